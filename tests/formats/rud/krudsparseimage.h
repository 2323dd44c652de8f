#ifndef TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H
#define TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H

// An image file of gigabytes that takes no room on disk, for the size
// limits of the formats: the header of a one-pixel PNG image, then a hole
// that the file system holds as zeros.

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace rudsdk_20102 {

inline bool MakeSparseImage(const std::string& path, int64_t size)
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // IHDR: 1 x 1 pixels, 8-bit RGB, then the CRC of its type and data.
    const unsigned char header[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
    bytes.append(reinterpret_cast<const char*>(header), sizeof header);
    const uLong crc = crc32(0, header + 4, sizeof header - 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((crc >> shift) & 0xff);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            return false;
    }
    return truncate(path.c_str(), size) == 0;
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDSPARSEIMAGE_H
