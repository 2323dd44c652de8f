#ifndef RUDFILESDK_BASE_INTERNAL_KRUDNUMBERTEXT_H
#define RUDFILESDK_BASE_INTERNAL_KRUDNUMBERTEXT_H

// Internal to the SDK: the text forms of numbers in ASCII field files and in
// every other text the SDK stores, exchanges or reads back (strings made of
// numbers, frame-rate names, data-type and option texts). They never look at
// the locale of the process or of the thread, so a program that has set one
// with a decimal comma reads and writes the same texts as any other, and no
// locale is switched on the way.
//
// Reading takes the number at the start of a value text as the C library's
// conversions do in the "C" locale (leading white space, a sign, the longest
// number that follows; 0 when there is none; out-of-range integers
// saturate, out-of-range doubles give infinity or zero), so files read as
// they always did. A double whose digits, leading zeros aside, make an
// integer below 2^64 (up to 19 digits), with or without a point and an
// exponent, is read here, exactly to the nearest, when it is a normal
// double; other forms writers produce go through std::from_chars, and only
// rare ones (leading blanks or '+', hexadecimal, out of range) take the C
// library's conversion bound to a "C" locale object of its own.
//
// Writing gives every double and float the shortest text that reads back to
// the same bits. Doubles keep the layout of "%.15g": plain notation, exponent
// notation below 1e-4 and from 10^15 (from 10^16 or 10^17 for values that need
// 16 or 17 digits); a normal double that "%.15g" already reproduced keeps that
// very text. Floats keep the plain notation of "%f" without trailing zeros, so
// values that it reproduced mostly keep their text too, and small ones are
// no longer cut to 0.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {
namespace krudnumbertext {

// Room for the longest text the writers below produce (a float in plain
// notation is at most 48 characters).
constexpr size_t kMaxNumberText = 64;

// As strtod, strtof, strtoll and strtoull with base 10 in the "C" locale.
// pText is NUL-terminated, and every byte from it up to pEnd may be read:
// pEnd lies at or past the NUL, so that no strlen is needed, or at a byte
// that ends any number (white space), for a parser that has found its
// token's end already.
double ReadDouble(const char* pText, const char* pEnd);
float ReadFloat(const char* pText, const char* pEnd);
int64_t ReadInt64(const char* pText, const char* pEnd);
uint64_t ReadUInt64(const char* pText, const char* pEnd);

// The same, also telling where the number ended: pNext is set past its last
// character, or to pText itself when no number starts there (the value is
// then 0). For parsers that read a run of numbers or must tell "0" from no
// number at all.
double ReadDouble(const char* pText, const char* pEnd, const char*& pNext);
float ReadFloat(const char* pText, const char* pEnd, const char*& pNext);
int64_t ReadInt64(const char* pText, const char* pEnd, const char*& pNext);
uint64_t ReadUInt64(const char* pText, const char* pEnd, const char*& pNext);

// Up to pCount numbers separated by white space (spaces, tabs, carriage
// returns, line feeds), each read as ReadDouble reads it, into pValues:
// the white space before each is passed over. pText is NUL-terminated and
// pEnd lies at or past the NUL. Reading stops at the NUL and before a
// token that is not one number alone: one that starts with no digit, point
// or '-' before either ("+1", "inf"), or that goes on past its number
// ("1.0f", "2,"). Returns how many were read, with pNext set past the
// white space after the last one. For lists of numbers, read in one call
// rather than one call a number.
size_t ReadDoubles(const char* pText, const char* pEnd, double* pValues, size_t pCount, const char*& pNext);

// Each writes the value's text at pOut (kMaxNumberText bytes of room, no
// NUL) and returns its length. Integers in decimal, as "%d" and "%u" would.
size_t FormatNumber(char* pOut, double pValue);
size_t FormatNumber(char* pOut, float pValue);
size_t FormatNumber(char* pOut, int64_t pValue);
size_t FormatNumber(char* pOut, uint64_t pValue);

// Room for "%.17f" of any double: a sign, 309 integer digits, the point and
// 17 decimals.
constexpr size_t kMaxFixedText = 330;

// The text "%.<pDecimals>f" gives in the "C" locale (pDecimals 0 to 17), at
// pOut (kMaxFixedText bytes of room, no NUL); returns its length.
size_t FormatFixed(char* pOut, double pValue, int pDecimals);
// The text "%.<pDigits>g" gives in the "C" locale (pDigits 1 to 17), at pOut
// (kMaxNumberText bytes of room, no NUL); returns its length.
size_t FormatGeneral(char* pOut, double pValue, int pDigits);

}  // namespace krudnumbertext
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_INTERNAL_KRUDNUMBERTEXT_H
