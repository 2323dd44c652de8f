#ifndef TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H
#define TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H

// An image file of gigabytes that takes no room on disk, for the size
// limits of the formats: the header of a one-pixel PNG image, then a hole
// that the file system holds as zeros.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/base/kimagesamples.h"

namespace rudsdk_20102 {

inline bool MakeSparseImage(const std::string& path, int64_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << imagesample::PngHeader(1, 1);
        if (!out)
            return false;
    }
    return truncate(path.c_str(), size) == 0;
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H
