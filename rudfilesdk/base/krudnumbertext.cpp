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
// their precision, then both give 1). In another mode short decimals are
// left to the full conversion, so that they read as they always did.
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
__attribute__((always_inline)) inline uint32_t WordDigits(uint64_t pWord, int& pCount) {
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
// eight bytes at a time where they may be read, and returns its end. The
// digits' value wraps past 64 bits; callers count the digits.
const char* ReadDigits(const char* pText, const char* pEnd, uint64_t& pValue) {
#ifdef KRUD_DIGIT_WORDS
    while (pEnd - pText >= 8) {
        uint64_t word;
        memcpy(&word, pText, sizeof word);
        int count;
        const uint32_t digits = WordDigits(word, count);
        pValue = pValue * kScales[count] + digits;
        pText += count;
        if (count < 8) return pText;
    }
#endif
    for (; pText < pEnd && IsDigit(*pText); ++pText) pValue = pValue * 10 + static_cast<unsigned>(*pText - '0');
    return pText;
}

// The commonest text of all, a fixed-point decimal of up to seven digits
// before an optional point and fifteen in all ("-12.500000", "3",
// "0.02539998"), read with two words, or three for more than seven
// decimals: true with pValue and pNext set; false leaves the text to
// ReadShortDecimal. Its digits make an integer below 10^15, an exact
// double, and one division by an exact power of ten rounds the quotient
// once to the nearest, as the full conversion rounds the exact value.
bool ReadFixedPoint(const char* pText, const char* pEnd, double& pValue, const char*& pNext) {
#ifdef KRUD_DIGIT_WORDS
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMostDigits = 15;
    const bool negative = *pText == '-';
    const char* p = pText + negative;
    // Both words lie within the readable bytes: the point is at most at
    // p + 7 and its word ends by p + 16.
    if (pEnd - p < 16 || FLT_EVAL_METHOD != 0) return false;
    uint64_t word;
    memcpy(&word, p, sizeof word);
    int count;
    uint64_t mantissa = WordDigits(word, count);
    if (count == 0 || count == 8) return false;
    p += count;
    int decimals = 0;
    if (*p == '.') {
        memcpy(&word, p + 1, sizeof word);
        const uint32_t fraction = WordDigits(word, decimals);
        mantissa = mantissa * kScales[decimals] + fraction;
        if (decimals == 8) {
            // The third word, when readable, holds the rest.
            if (pEnd - (p + 9) < 8) return false;
            memcpy(&word, p + 9, sizeof word);
            int more;
            const uint32_t rest = WordDigits(word, more);
            if (more == 8 || count + decimals + more > kMostDigits) return false;
            mantissa = mantissa * kScales[more] + rest;
            decimals += more;
        }
        p += 1 + decimals;
    }
    // An exponent or a hexadecimal number ("0x1p3") is read further on.
    const char next = static_cast<char>(*p | 0x20);
    if (next == 'e' || next == 'x' || !RoundsToNearest()) return false;
    const double exact = static_cast<double>(mantissa);
    pValue = (negative ? -exact : exact) / kPowersOfTen[decimals];
    pNext = p;
    return true;
#else
    (void)pText, (void)pEnd, (void)pValue, (void)pNext;
    return false;
#endif
}

// The common short decimal ("-12.500000", "3e-5"): true with pValue and
// pNext set when the text's digits make an integer m up to 2^53 and its
// value is m x 10^e with |e| <= 22. Both are then exact doubles, and one
// multiplication or division rounds their product or quotient once to the
// nearest, as the full conversion rounds the exact decimal value. False
// leaves the text to the full conversion.
bool ReadShortDecimal(const char* pText, const char* pEnd, double& pValue, const char*& pNext) {
    static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxDigits = 19;  // below 10^19: no overflow of 64 bits
    constexpr uint64_t kMaxExactInteger = uint64_t(1) << 53;
    // Arithmetic in a wider format would round twice.
    if (FLT_EVAL_METHOD != 0) return false;
    const char* p = pText;
    const bool negative = p < pEnd && *p == '-';
    p += negative;
    uint64_t mantissa = 0;
    const char* digits = p;
    p = ReadDigits(p, pEnd, mantissa);
    ptrdiff_t digitCount = p - digits;
    ptrdiff_t fractionDigits = 0;
    if (p < pEnd && *p == '.') {
        const char* fraction = ++p;
        p = ReadDigits(p, pEnd, mantissa);
        fractionDigits = p - fraction;
        digitCount += fractionDigits;
    }
    if (digitCount == 0 || digitCount > kMaxDigits) return false;
    int exponent = -static_cast<int>(fractionDigits);
    if (p < pEnd && (*p == 'e' || *p == 'E')) {
        // An exponent without digits is not part of the number.
        const char* q = p + 1;
        const bool negativeExponent = q < pEnd && *q == '-';
        q += q < pEnd && (*q == '-' || *q == '+');
        const char* exponentDigits = q;
        int written = 0;
        for (; q < pEnd && IsDigit(*q) && q - exponentDigits < 4; ++q) written = written * 10 + (*q - '0');
        if (q < pEnd && IsDigit(*q)) return false;
        if (q > exponentDigits) {
            exponent += negativeExponent ? -written : written;
            p = q;
        }
    }
    // A hexadecimal number starts as "0x".
    if (p < pEnd && (*p == 'x' || *p == 'X')) return false;
    if (mantissa > kMaxExactInteger || exponent < -22 || exponent > 22 || !RoundsToNearest()) return false;
    const double exact = negative ? -static_cast<double>(mantissa) : static_cast<double>(mantissa);
    pValue = exponent < 0 ? exact / kPowersOfTen[-exponent] : exact * kPowersOfTen[exponent];
    pNext = p;
    return true;
}

// ReadDouble past the fixed-point form, apart so that the common read
// saves no registers for it.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
double ReadOtherDouble(const char* pText, const char* pEnd, const char*& pNext) {
    double value;
    if (ReadShortDecimal(pText, pEnd, value, pNext)) return value;
    if (ReadAsFromChars(pText, pEnd, value, pNext)) return value;
    return ReadByCLibrary<double>(pText, pNext, [](const char* t, char** e, locale_t c) {
        return strtod_l(t, e, c);
    });
}

}  // namespace

double ReadDouble(const char* pText, const char* pEnd, const char*& pNext) {
    double value;
    if (ReadFixedPoint(pText, pEnd, value, pNext)) return value;
    return ReadOtherDouble(pText, pEnd, pNext);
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
