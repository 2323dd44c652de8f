#include "rudfilesdk/base/internal/krudnumbertext.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstring>

namespace rudsdk_20102 {
namespace krudnumbertext {

namespace {

// The steps of a run's numbers, inlined into the loop that reads them.
#if defined(__GNUC__)
#define KRUD_RUN_STEP __attribute__((always_inline)) inline
#else
#define KRUD_RUN_STEP inline
#endif

// The C library's conversions need a locale; this one is never installed
// anywhere, only handed to them. Null only when the library cannot make one.
locale_t CLocale() {
    static const locale_t sLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return sLocale;
}

// from_chars takes neither leading white space nor a '+'.
bool StartsAsFromChars(char pFirst) {
    return pFirst != '+' && pFirst != ' ' && (pFirst < '\t' || pFirst > '\r');
}

// The number at the start of pText by from_chars, where it reads as the C
// library would: true with pValue and pNext set (0 and pText when there is
// no number); false when the text is left to the C library (leading blanks
// or '+', hexadecimal, out of range).
template <typename T>
bool ReadAsFromChars(const char* pText, const char* pEnd, T& pValue, const char*& pNext) {
    pValue = 0;
    pNext = pText;
    if (!StartsAsFromChars(pText[0])) return false;
    const std::from_chars_result result = std::from_chars(pText, pEnd, pValue);
    if (result.ec == std::errc::invalid_argument) return true;
    // A number that stops at an 'x' may be hexadecimal ("0x1p3").
    if (result.ec != std::errc() || *result.ptr == 'x' || *result.ptr == 'X') return false;
    pNext = result.ptr;
    return true;
}

// The C library's conversion of the number at pText in the "C" locale, with
// pNext set where it stopped.
template <typename T, typename Convert>
T ReadByCLibrary(const char* pText, const char*& pNext, Convert pConvert) {
    pNext = pText;
    const locale_t c = CLocale();
    if (!c) return 0;
    char* end = nullptr;
    const T value = pConvert(pText, &end, c);
    pNext = end ? end : pText;
    return value;
}

bool IsDigit(char pChar) { return static_cast<unsigned char>(pChar - '0') < 10; }

// Whether doubles round to the nearest (1 + x and 1 - x, for x far below
// their precision, then both give 1). In another mode every number is left
// to the full conversion, so that it reads as it always did.
bool RoundsToNearest() {
    static volatile float sTiny = FLT_MIN;
    const float tiny = sTiny;
    return tiny + 1.0f == 1.0f - tiny;
}

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KRUD_DIGIT_WORDS 1
constexpr uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The decimal digits that start the eight bytes of word (the first byte
// lowest): pCount is set to how many there are, up to the first byte that
// is no digit (8 when all are), and their value is returned.
KRUD_RUN_STEP uint32_t WordDigits(uint64_t pWord, int& pCount) {
    constexpr uint64_t kZeros = 0x3030303030303030ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    // A byte below '0' or above '9' sets its high bit in one of the two; a
    // borrow or carry only reaches the bytes after it, so the first flagged
    // byte is the first that is no digit.
    const uint64_t flags = ((pWord + 0x4646464646464646ull) | (pWord - kZeros)) & kHighs;
    pCount = flags ? __builtin_ctzll(flags) >> 3 : 8;
    // The digits, first one lowest, moved up behind zeros to make eight
    // (in two steps: a shift by 64 is undefined); then pairs, fours and
    // the eight are joined.
    const int shift = 32 - 4 * pCount;
    uint64_t digits = ((pWord - kZeros) << shift) << shift;
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFull) * 0x000F424000000064ull) +
              (((digits >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
             32;
    return static_cast<uint32_t>(digits);
}
#endif

// Reads a run of decimal digits at pText into pValue (times ten for each),
// eight bytes at a time where they may be read, and returns its end.
// pExact turns false when the value passes 64 bits, where it wraps.
KRUD_RUN_STEP const char* ReadDigits(const char* pText, const char* pEnd, uint64_t& pValue, bool& pExact) {
    uint64_t value = pValue;
    bool exact = pExact;
#ifdef KRUD_DIGIT_WORDS
    while (pEnd - pText >= 8) {
        uint64_t word;
        memcpy(&word, pText, sizeof word);
        int count;
        const uint32_t digits = WordDigits(word, count);
        // Below 10^11 no word of digits can carry the value past 64 bits.
        if (value < 100000000000ull) {
            value = value * kScales[count] + digits;
        } else {
            exact = exact && !__builtin_mul_overflow(value, kScales[count], &value);
            exact = exact && !__builtin_add_overflow(value, digits, &value);
        }
        pText += count;
        if (count < 8) {
            pValue = value;
            pExact = exact;
            return pText;
        }
    }
#endif
    for (; pText < pEnd && IsDigit(*pText); ++pText) {
        const unsigned digit = static_cast<unsigned>(*pText - '0');
        exact = exact && value <= (UINT64_MAX - digit) / 10;
        value = value * 10 + digit;
    }
    pValue = value;
    pExact = exact;
    return pText;
}

// A decimal as read from its text: (-1)^negative x mantissa x 10^exponent,
// the mantissa exact (below 2^64).
struct Decimal {
    uint64_t mMantissa;
    int mExponent;
    bool mNegative;
};

// The exponent after a number's digits at pText, which is 'e' or 'E' (an
// optional sign, up to four digits), added to pExponent, with pText moved
// past it; none when no digit follows the mark, which is then no part of
// the number. False when more digits follow, for the full conversion.
bool ReadExponent(const char*& pText, const char* pEnd, int& pExponent) {
    const char* p = pText + 1;
    const bool negative = p < pEnd && *p == '-';
    p += p < pEnd && (*p == '-' || *p == '+');
    const char* digits = p;
    int written = 0;
    for (; p < pEnd && IsDigit(*p) && p - digits < 4; ++p) written = written * 10 + (*p - '0');
    if (p < pEnd && IsDigit(*p)) return false;
    if (p > digits) {
        pExponent += negative ? -written : written;
        pText = p;
    }
    return true;
}

// The decimal at pText in any layout, read in one pass ("-12.5", ".25",
// "1.", "3e-5", "-0.00848478", "0.000001234567890123456"): true with
// pDecimal and pNext set when its digits make a mantissa below 2^64, as
// any of up to 19 digits past the leading zeros do; false leaves the text
// to the full conversion (a longer mantissa, an exponent of five digits or
// more, a hexadecimal number, no digit at all).
KRUD_RUN_STEP bool ReadDecimal(const char* pText, const char* pEnd, Decimal& pDecimal, const char*& pNext) {
    // Every byte up to the one after the last digit or point is readable:
    // none of them is the NUL, and the byte at pEnd is one when it ends a
    // number.
    const bool negative = *pText == '-';
    const char* const integer = pText + negative;
    const char* p = integer;
    uint64_t mantissa = 0;
    bool exact = true;
    // Most numbers have one digit before the point: it is taken alone.
    if (IsDigit(p[0]) && !IsDigit(p[1])) {
        mantissa = static_cast<unsigned>(p[0] - '0');
        ++p;
        // A digit alone, as many are in a run ("0 1 0"), ends here.
        if (*p == ' ') {
            pDecimal = {mantissa, 0, negative};
            pNext = p;
            return true;
        }
    } else {
        p = ReadDigits(p, pEnd, mantissa, exact);
    }
    const bool point = *p == '.';
    const char* const fraction = p + point;
    if (point) {
#ifdef KRUD_DIGIT_WORDS
        // Mostly up to eight decimals: a word of them, any more after it.
        if (pEnd - fraction >= 8 && mantissa < 100000000000ull) {
            uint64_t word;
            memcpy(&word, fraction, sizeof word);
            int count;
            const uint32_t digits = WordDigits(word, count);
            mantissa = mantissa * kScales[count] + digits;
            p = fraction + count;
            // Decimals that end at a space end the number.
            if (*p == ' ' && exact) {
                pDecimal = {mantissa, -count, negative};
                pNext = p;
                return true;
            }
            if (count == 8) p = ReadDigits(p, pEnd, mantissa, exact);
        } else
#endif
        {
            p = ReadDigits(fraction, pEnd, mantissa, exact);
        }
        // So many decimals that the exponent cannot count them.
        if (p - fraction > INT32_MAX / 2) return false;
    }
    // Past 64 bits, or no digit at all (none before the point and none
    // after it).
    if (!exact || p == integer + point) return false;
    int exponent = -static_cast<int>(p - fraction);
    // Most numbers end at a space; others may go on with an exponent, or
    // be hexadecimal ("0x1p3").
    if (*p != ' ') {
        const char mark = static_cast<char>(*p | 0x20);
        if (mark == 'e' && !ReadExponent(p, pEnd, exponent)) return false;
        if (mark == 'x') return false;
    }
    pDecimal = {mantissa, exponent, negative};
    pNext = p;
    return true;
}

#ifdef __SIZEOF_INT128__
#define KRUD_POWERS_OF_FIVE 1

// The decimal exponents past which no mantissa below 2^64 gives a normal
// double: 2^64 x 10^-327 lies below the least normal double, 10^309 above
// the largest.
constexpr int kLeastPowerOfTen = -327;
constexpr int kMostPowerOfTen = 308;

// The 128 leading bits of 5^q for q from kLeastPowerOfTen to
// kMostPowerOfTen, rounded down: for a negative q, those of 2^k / 5^-q
// with k making them 128 bits. 10^q is 5^q x 2^q, so these are the leading
// bits of the powers of ten too. Made once, exactly, with integers as wide
// as the largest of them needs.
class PowersOfFive {
public:
    struct Bits {
        uint64_t mHigh;
        uint64_t mLow;
    };

    static const Bits& Of(int pPower) {
        static const PowersOfFive sPowers;
        return sPowers.mBits[pPower - kLeastPowerOfTen];
    }

private:
    // Little-endian 32-bit words: 2^kQuotientBit / 5^n and 5^n need fewer.
    static constexpr int kWords = 32;
    static constexpr int kQuotientBit = 960;
    using Wide = uint32_t[kWords];

    PowersOfFive() {
        Wide power = {1};       // 5^n
        Wide quotient = {};     // 2^kQuotientBit / 5^n, rounded down
        quotient[kQuotientBit / 32] = uint32_t(1) << (kQuotientBit % 32);
        for (int n = 0; n <= std::max(-kLeastPowerOfTen, kMostPowerOfTen); ++n) {
            if (n > 0) {
                uint64_t carry = 0;
                for (uint32_t& word : power) {
                    carry += uint64_t(word) * 5;
                    word = uint32_t(carry);
                    carry >>= 32;
                }
                uint64_t remainder = 0;
                for (int i = kWords - 1; i >= 0; --i) {
                    remainder = remainder << 32 | quotient[i];
                    quotient[i] = uint32_t(remainder / 5);
                    remainder %= 5;
                }
            }
            const int length = BitLength(power);
            if (n <= kMostPowerOfTen) mBits[n - kLeastPowerOfTen] = Leading128(power, length - 128);
            // 2^(length + 127) / 5^n, rounded down (as the quotient was),
            // lies in [2^127, 2^128).
            if (n > 0 && -n >= kLeastPowerOfTen)
                mBits[-n - kLeastPowerOfTen] = Leading128(quotient, kQuotientBit - length - 127);
        }
    }

    static int BitLength(const Wide& pValue) {
        for (int i = kWords - 1; i >= 0; --i) {
            if (pValue[i]) return 32 * i + 32 - __builtin_clz(pValue[i]);
        }
        return 0;
    }

    // Bits pFrom to pFrom + 63 of the value (zeros below bit 0); pFrom is
    // -128 at least.
    static uint64_t Bits64(const Wide& pValue, int pFrom) {
        const auto word = [&](int pIndex) -> unsigned __int128 {
            return pIndex >= 0 && pIndex < kWords ? pValue[pIndex] : 0;
        };
        const int index = (pFrom + 128) / 32 - 4;
        const unsigned __int128 window = word(index) | word(index + 1) << 32 | word(index + 2) << 64;
        return uint64_t(window >> (pFrom - 32 * index));
    }

    static Bits Leading128(const Wide& pValue, int pFrom) { return {Bits64(pValue, pFrom + 64), Bits64(pValue, pFrom)}; }

    Bits mBits[kMostPowerOfTen - kLeastPowerOfTen + 1];
};

// The double nearest mantissa x 10^exponent by the leading 128 bits of the
// power (the method of Eisel and Lemire): true with pValue set; false when
// the product cannot tell the rounding (a value within its error of a
// half-way point), or the value is no normal double.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool ScaleByPowerOfTen(const Decimal& pDecimal, double& pValue) {
    static_assert((-1 >> 1) == -1, "the exponent's estimate shifts with the sign");
    const int power = pDecimal.mExponent;
    if (power < kLeastPowerOfTen || power > kMostPowerOfTen) return false;
    const PowersOfFive::Bits& five = PowersOfFive::Of(power);
    // The mantissa's leading bit at the top; the product's exponent from
    // floor(power x log2(10)), which 217706 / 2^16 gives over this range.
    const int zeros = __builtin_clzll(pDecimal.mMantissa);
    const uint64_t mantissa = pDecimal.mMantissa << zeros;
    uint64_t exponent = uint64_t(((217706 * power) >> 16) + 64 + 1023 - zeros);
    const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * five.mHigh;
    uint64_t high = uint64_t(product >> 64);
    uint64_t low = uint64_t(product);
    // The power's lower bits may carry into the ten bits below the 54 kept:
    // then they are taken too, and when a carry still may come, the
    // product cannot tell.
    if ((high & 0x1FF) == 0x1FF && low + mantissa < mantissa) {
        const unsigned __int128 lower = static_cast<unsigned __int128>(mantissa) * five.mLow;
        const uint64_t lowerHigh = uint64_t(lower >> 64);
        uint64_t mergedHigh = high;
        const uint64_t mergedLow = low + lowerHigh;
        if (mergedLow < low) ++mergedHigh;
        if ((mergedHigh & 0x1FF) == 0x1FF && mergedLow + 1 == 0 && uint64_t(lower) + mantissa < mantissa) return false;
        high = mergedHigh;
        low = mergedLow;
    }
    // 54 bits, one more than a double holds, then rounded to the nearest,
    // ties to even; an exact half-way point the truncated power cannot
    // tell from a value just above it.
    const uint64_t top = high >> 63;
    uint64_t bits = high >> (top + 9);
    exponent -= 1 ^ top;
    if (low == 0 && (high & 0x1FF) == 0 && (bits & 3) == 1) return false;
    bits += bits & 1;
    bits >>= 1;
    if (bits >> 53) {
        bits >>= 1;
        ++exponent;
    }
    // Sub-normal, infinite: for the full conversion.
    if (exponent - 1 >= 0x7FF - 1) return false;
    bits = exponent << 52 | (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(pDecimal.mNegative) << 63);
    memcpy(&pValue, &bits, sizeof pValue);
    return true;
}
#endif

// Whether the quick conversions below round as the full conversion does:
// doubles round to the nearest, in one operation (arithmetic in a wider
// format would round twice). Otherwise every text is left to the full
// conversion, so that it reads as it always did in that mode.
bool QuickConversionRounds() { return FLT_EVAL_METHOD == 0 && RoundsToNearest(); }

// The double nearest the decimal, as the full conversion rounds it, where
// pQuick (QuickConversionRounds) allows: true with pValue set; false leaves
// the text to the full conversion. A mantissa up to 2^53 with a power of
// ten up to 10^22, both exact doubles, takes one multiplication or
// division, rounded once; any other, the leading bits of the power.
KRUD_RUN_STEP bool ToDouble(const Decimal& pDecimal, bool pQuick, double& pValue) {
    static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t kMaxExactInteger = uint64_t(1) << 53;
    if (!pQuick) return false;
    const int exponent = pDecimal.mExponent;
    if (pDecimal.mMantissa <= kMaxExactInteger && static_cast<unsigned>(exponent + 22) <= 44) {
        // Below 2^53: converted as signed, in one instruction.
        const double exact = static_cast<double>(static_cast<int64_t>(pDecimal.mMantissa));
        const double value = exponent < 0 ? exact / kPowersOfTen[-exponent] : exact * kPowersOfTen[exponent];
        pValue = pDecimal.mNegative ? -value : value;
        return true;
    }
    if (pDecimal.mMantissa == 0) {
        pValue = pDecimal.mNegative ? -0.0 : 0.0;
        return true;
    }
#ifdef KRUD_POWERS_OF_FIVE
    return ScaleByPowerOfTen(pDecimal, pValue);
#else
    return false;
#endif
}

// The full conversion of the number at pText: from_chars where it reads
// as the C library would, else the C library's.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
double ReadByFullConversion(const char* pText, const char* pEnd, const char*& pNext) {
    double value;
    if (ReadAsFromChars(pText, pEnd, value, pNext)) return value;
    return ReadByCLibrary<double>(pText, pNext, [](const char* t, char** e, locale_t c) {
        return strtod_l(t, e, c);
    });
}

bool IsRunSpace(char pChar) { return pChar == ' ' || pChar == '\n' || pChar == '\t' || pChar == '\r'; }

}  // namespace

double ReadDouble(const char* pText, const char* pEnd, const char*& pNext) {
    Decimal decimal;
    double value;
    if (ReadDecimal(pText, pEnd, decimal, pNext) && ToDouble(decimal, QuickConversionRounds(), value)) return value;
    return ReadByFullConversion(pText, pEnd, pNext);
}

size_t ReadDoubles(const char* pText, const char* pEnd, double* pValues, size_t pCount, const char*& pNext) {
    // The rounding mode cannot change within a run: it is asked once.
    const bool quick = QuickConversionRounds();
    const char* p = pText;
    size_t count = 0;
    for (; count < pCount; ++count) {
        while (IsRunSpace(*p)) ++p;
        const char* next;
        Decimal decimal;
        double value;
        if (!ReadDecimal(p, pEnd, decimal, next) || !ToDouble(decimal, quick, value)) {
            const char* digits = p + (*p == '-');
            if (!IsDigit(*digits) && *digits != '.') break;
            value = ReadByFullConversion(p, pEnd, next);
        }
        if (*next != '\0' && !IsRunSpace(*next)) break;
        pValues[count] = value;
        p = next;
    }
    while (IsRunSpace(*p)) ++p;
    pNext = p;
    return count;
}

float ReadFloat(const char* pText, const char* pEnd, const char*& pNext) {
    float value;
    if (ReadAsFromChars(pText, pEnd, value, pNext)) return value;
    return ReadByCLibrary<float>(pText, pNext, [](const char* t, char** e, locale_t c) {
        return strtof_l(t, e, c);
    });
}

int64_t ReadInt64(const char* pText, const char* pEnd, const char*& pNext) {
    // Up to 18 plain digits, the common case, cannot overflow: they are
    // read here, the rest as below.
    const char* digits = pText + (pText < pEnd && *pText == '-');
    const char* end = pEnd - digits > 18 ? digits + 18 : pEnd;
    uint64_t magnitude = 0;
    const char* p = digits;
    for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p) magnitude = magnitude * 10 + (*p - '0');
    if (p > digits && (p == pEnd || (static_cast<unsigned char>(*p - '0') >= 10 && *p != 'x' && *p != 'X'))) {
        pNext = p;
        const int64_t value = static_cast<int64_t>(magnitude);
        return digits > pText ? -value : value;
    }
    int64_t value;
    if (ReadAsFromChars(pText, pEnd, value, pNext)) return value;
    return ReadByCLibrary<int64_t>(pText, pNext, [](const char* t, char** e, locale_t c) {
        return static_cast<int64_t>(strtoll_l(t, e, 10, c));
    });
}

uint64_t ReadUInt64(const char* pText, const char* pEnd, const char*& pNext) {
    uint64_t value;
    // strtoull negates what follows a minus sign in unsigned arithmetic, so
    // "-1" is the largest value; a magnitude out of range is left to it.
    if (pText[0] == '-' && pText[1] >= '0' && pText[1] <= '9') {
        const std::from_chars_result result = std::from_chars(pText + 1, pEnd, value);
        if (result.ec == std::errc()) {
            pNext = result.ptr;
            return 0 - value;
        }
    } else if (ReadAsFromChars(pText, pEnd, value, pNext)) {
        return value;
    }
    return ReadByCLibrary<uint64_t>(pText, pNext, [](const char* t, char** e, locale_t c) {
        return static_cast<uint64_t>(strtoull_l(t, e, 10, c));
    });
}

double ReadDouble(const char* pText, const char* pEnd) {
    const char* next;
    return ReadDouble(pText, pEnd, next);
}

float ReadFloat(const char* pText, const char* pEnd) {
    const char* next;
    return ReadFloat(pText, pEnd, next);
}

int64_t ReadInt64(const char* pText, const char* pEnd) {
    const char* next;
    return ReadInt64(pText, pEnd, next);
}

uint64_t ReadUInt64(const char* pText, const char* pEnd) {
    const char* next;
    return ReadUInt64(pText, pEnd, next);
}

size_t FormatNumber(char* pOut, double pValue) {
    // The shortest digits come as "[-]d[.ddd]e<sign><exponent>", or as "inf"
    // or "nan" with their sign.
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, pValue,
                                    std::chars_format::scientific)
                          .ptr;
    const char* mark = std::find(static_cast<const char*>(scientific), end, 'e');
    const bool negative = scientific[0] == '-';
    char digits[20];
    int count = 0;
    for (const char* p = scientific + (negative ? 1 : 0); p < mark; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    int exponent = 0;
    if (mark != end) std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);

    // "%.Pg" with P the digit count, at least 15: exponent notation outside
    // 1e-4 <= |value| < 10^P, as to_chars gave it.
    if (mark == end || exponent < -4 || exponent >= std::max(count, 15)) {
        const size_t length = static_cast<size_t>(end - scientific);
        memcpy(pOut, scientific, length);
        return length;
    }
    char* out = pOut;
    if (negative) *out++ = '-';
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + count, out);
    } else {
        const int integerDigits = exponent + 1;
        for (int i = 0; i < integerDigits; ++i) *out++ = i < count ? digits[i] : '0';
        if (count > integerDigits) {
            *out++ = '.';
            out = std::copy(digits + integerDigits, digits + count, out);
        }
    }
    return static_cast<size_t>(out - pOut);
}

size_t FormatNumber(char* pOut, float pValue) {
    return static_cast<size_t>(
        std::to_chars(pOut, pOut + kMaxNumberText, pValue, std::chars_format::fixed).ptr - pOut);
}

size_t FormatNumber(char* pOut, int64_t pValue) {
    return static_cast<size_t>(std::to_chars(pOut, pOut + kMaxNumberText, pValue).ptr - pOut);
}

size_t FormatNumber(char* pOut, uint64_t pValue) {
    return static_cast<size_t>(std::to_chars(pOut, pOut + kMaxNumberText, pValue).ptr - pOut);
}

size_t FormatFixed(char* pOut, double pValue, int pDecimals) {
    return static_cast<size_t>(std::to_chars(pOut, pOut + kMaxFixedText, pValue,
                                             std::chars_format::fixed, pDecimals)
                                   .ptr -
                               pOut);
}

size_t FormatGeneral(char* pOut, double pValue, int pDigits) {
    return static_cast<size_t>(std::to_chars(pOut, pOut + kMaxNumberText, pValue,
                                             std::chars_format::general, pDigits)
                                   .ptr -
                               pOut);
}

}  // namespace krudnumbertext
}  // namespace rudsdk_20102
