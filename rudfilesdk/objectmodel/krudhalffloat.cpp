/*
 * Converts between float and half-float bit patterns with integer arithmetic alone, moving the
 * exponent by 112, the difference between the two biases, 127 and 15. The functions share no
 * state.
 */
#include "rudfilesdk/objectmodel/krudhalffloat.h"

#include <cstring>

namespace rudsdk_20102 {

namespace {

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copying the bytes is the defined way to see a float's bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

uint16_t FloatToHalfFloat(float value)
{
    const uint32_t bits = FloatBits(value);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;

    // Exponent 143 means 2^16, one past the largest half exponent. A NaN needs a nonzero mantissa
    // here, or it would read back as infinity.
    if (exponent >= 143) {
        const bool isNaN = exponent == 255 && mantissa != 0;
        return static_cast<uint16_t>(sign | 0x7C00u | (isNaN ? 0x3FFu : 0u));
    }
    if (exponent >= 113)
        return static_cast<uint16_t>(sign | ((exponent - 112) << 10) | (mantissa >> 13));

    // Denormal: the mantissa with its implicit bit, shifted down; shifts of
    // 24 and more leave nothing.
    const uint32_t shift = 126 - exponent;
    if (shift >= 24) return sign;
    // Exponent 112 gives shift 14, so 2^-15 becomes 0x200; exponent 103 gives shift 23 and the
    // smallest half, 1.
    return static_cast<uint16_t>(sign | (((mantissa | 0x800000u) >> shift) & 0x3FFu));
}

float HalfFloatToFloat(uint16_t bits)
{
    const uint32_t sign = static_cast<uint32_t>(bits & 0x8000u) << 16;
    const uint32_t exponent = (bits >> 10) & 0x1Fu;
    uint32_t mantissa = bits & 0x3FFu;

    if (exponent == 31)
        return BitsFloat(sign | 0x7F800000u | (mantissa ? 0x7FFFFFu : 0u));
    if (exponent == 0) {
        if (mantissa == 0) return BitsFloat(sign);
        // Normalise: each shift past the first lowers the exponent by one.
        uint32_t floatExponent = 113;
        // A mantissa of 1 takes ten shifts to reach 0x400, which leaves exponent 103, or 2^-24.
        while ((mantissa & 0x400u) == 0) {
            mantissa <<= 1;
            --floatExponent;
        }
        return BitsFloat(sign | (floatExponent << 23) | ((mantissa & 0x3FFu) << 13));
    }
    return BitsFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

}  // namespace rudsdk_20102
