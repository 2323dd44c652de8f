#ifndef RUDFILESDK_BASE_KRUDVECTORBYTES_H
#define RUDFILESDK_BASE_KRUDVECTORBYTES_H

#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {

// Compares `count` doubles as the bytes of their little-endian encoding,
// byte by byte and unsigned, whatever the host's byte order: 0 when all bytes
// are equal, otherwise -1 or 1 by the first byte that differs. This is the
// exact ("tolerance 0") comparison of vectors and matrices.
inline int CompareLittleEndianBytes(const double* a, const double* b, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint64_t bitsA;
        std::uint64_t bitsB;
        std::memcpy(&bitsA, a + i, sizeof bitsA);
        std::memcpy(&bitsB, b + i, sizeof bitsB);
        if (bitsA == bitsB) {
            continue;
        }
        for (int shift = 0; shift < 64; shift += 8) {
            const unsigned byteA = static_cast<unsigned>((bitsA >> shift) & 0xffu);
            const unsigned byteB = static_cast<unsigned>((bitsB >> shift) & 0xffu);
            if (byteA != byteB) {
                return byteA < byteB ? -1 : 1;
            }
        }
    }
    return 0;
}

} // namespace rudsdk_20102

#endif
