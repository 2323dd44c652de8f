#ifndef RUDFILESDK_OBJECTMODEL_KRUDHALFFLOAT_H
#define RUDFILESDK_OBJECTMODEL_KRUDHALFFLOAT_H

// 16-bit IEEE 754 half floats (binary16): 1 sign, 5 exponent, 10 mantissa bits.

#include <cstdint>

namespace rudsdk_20102 {

// The stored bit pattern of a half-float value; 0 (+0.0) by default.
struct rudHalfFloat
{
    uint16_t mBits = 0;

    bool operator==(rudHalfFloat other) const { return mBits == other.mBits; }
    bool operator!=(rudHalfFloat other) const { return mBits != other.mBits; }
};

// Truncating conversion: extra mantissa bits are dropped, magnitudes of
// 65,536 and above become infinities, NaNs stay NaNs, values too small even
// for a denormal become a zero of the same sign.
uint16_t FloatToHalfFloat(float value);
// Exact: every half value is a float value.
float HalfFloatToFloat(uint16_t bits);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDHALFFLOAT_H
