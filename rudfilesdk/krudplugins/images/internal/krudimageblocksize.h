#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDIMAGEBLOCKSIZE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDIMAGEBLOCKSIZE_H

// Internal header of the image classes: the size of a pixel block.
//
// Image sizes come from properties and files, so their products are
// checked: pixel offsets inside a block are computed in int, and a block
// larger than an int can address is refused like one without pixels.

#include <climits>
#include <cstdint>

namespace rudsdk_20102 {

// a x b x c in bytes; -1 when a factor is not positive or the product
// exceeds INT_MAX.
inline int KRudImageBlockSize(int64_t a, int64_t b, int64_t c)
{
    if (a <= 0 || b <= 0 || c <= 0)
        return -1;
    if (a > INT_MAX / b)
        return -1;
    const int64_t ab = a * b;
    if (ab > INT_MAX / c)
        return -1;
    return static_cast<int>(ab * c);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDIMAGEBLOCKSIZE_H
