// ColladaXml: the token and list parsers.

#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <new>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaitemlayout.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// The separators of ParseInt, and those of every other parser.
bool IsIntSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsSpace(char c) { return IsIntSpace(c) || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

// Digits a float keeps: their value fits 64 bits and is more than a double
// holds.
constexpr uint64_t kKeptDigitsLimit = 1000000000000000000ull;  // 10^18
// Beyond 10^400 either way every non-zero value is infinite or zero in
// single precision, and the power stays within int.
constexpr int64_t kScaleLimit = 400;

// The value of mantissa x 10^scale in single precision, as a double.
double SinglePrecision(uint64_t mantissa, int64_t scale, bool negative)
{
    double value = 0.0;
    if (mantissa != 0) {
        const int power = static_cast<int>(scale < -kScaleLimit  ? -kScaleLimit
                                           : scale > kScaleLimit ? kScaleLimit
                                                                 : scale);
        value = static_cast<double>(mantissa);
        value = power >= 0 ? value * IntPower(10.0, power) : value / IntPower(10.0, -power);
    }
    if (negative)
        value = -value;
    // Out of the float range the conversion would be undefined.
    if (value > FLT_MAX)
        return std::numeric_limits<double>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<double>::infinity();
    return static_cast<float>(value);
}

// Reads items one after the other until only white space is left, or
// limit items are read: items already in the array are overwritten, the
// rest appended. A failed append ends the list.
template <typename T, typename Read>
int ParseItems(const char*& cursor, KArrayTemplate<T>& items, Read read, int limit = INT_MAX)
{
    int count = 0;
    while (count < limit && cursor && *(cursor = SkipSpace(cursor)) && PutItem(items, count, read(cursor)))
        ++count;
    return count;
}

}  // namespace

int ParseInt(const char*& cursor)
{
    if (!cursor)
        return 0;
    // Limited to 2^31, the magnitude of INT_MIN.
    constexpr int64_t kLimit = int64_t(INT_MAX) + 1;
    int64_t magnitude = 0;
    bool negative = false;
    bool taken = false;
    const char* p = cursor;
    for (; *p; ++p) {
        if (IsDigit(*p)) {
            // A run of digits at once: an index list holds little else.
            do {
                magnitude = magnitude * 10 + (*p - '0');
                if (magnitude > kLimit)
                    magnitude = kLimit;
            } while (IsDigit(*++p));
            taken = true;
            if (!*p)
                break;
        }
        if (IsIntSpace(*p)) {
            if (taken)
                break;
        } else if (*p == '-') {
            negative = !negative;
            taken = true;
        }
    }
    while (IsIntSpace(*p))
        ++p;
    cursor = p;
    if (negative)
        return static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

double IntPower(double x, int n)
{
    uint64_t power = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    double result = 1.0;
    for (double square = x; power; power >>= 1, square *= square) {
        if (power & 1)
            result *= square;
    }
    return n < 0 ? 1.0 / result : result;
}

double ParseFloat(const char*& cursor)
{
    if (!cursor || !*cursor)
        return 0.0;
    const char* p = SkipSpace(cursor);
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint64_t mantissa = 0;
    int64_t dropped = 0;   // digits past the kept ones, each a power of ten
    int64_t fraction = 0;  // digits since the last point
    bool point = false;
    int exponent = 0;
    bool exponentRead = false;
    for (;; ++p) {
        if (IsDigit(*p)) {
            if (mantissa < kKeptDigitsLimit)
                mantissa = mantissa * 10 + uint64_t(*p - '0');
            else
                ++dropped;
            fraction += point;
        } else if (*p == '.') {
            point = true;
            fraction = 0;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            // ParseInt leaves the cursor at the next token already.
            exponent = ParseInt(p);
            exponentRead = true;
            break;
        } else {
            break;
        }
    }
    const double value = SinglePrecision(mantissa, dropped - fraction + exponent, negative);
    if (!exponentRead) {
        // The rest of the token ("f" of "1.0f") goes with it.
        while (*p && !IsSpace(*p))
            ++p;
        p = SkipSpace(p);
    }
    cursor = p;
    return value;
}

KString NextToken(const char*& cursor)
{
    if (!cursor)
        return KString();
    const char* start = SkipSpace(cursor);
    const char* end = start;
    while (*end && !IsSpace(*end))
        ++end;
    cursor = SkipSpace(end);
    return KString(start, static_cast<size_t>(end - start));
}

KRudVector4 ParseVector3(const char* text)
{
    if (!text || !*text)
        return KRudVector4(1.0, 1.0, 1.0, 0.0);
    const double x = ParseFloat(text);
    const double y = ParseFloat(text);
    const double z = ParseFloat(text);
    return KRudVector4(x, y, z, 0.0);
}

void ParseMatrix(const char*& cursor, rudDouble44& matrix)
{
    for (int k = 0; k < 16; ++k)
        matrix[k % 4][k / 4] = ParseFloat(cursor);
}

int ParseIntList(const char*& cursor, KArrayTemplate<int>& values, int limit)
{
    return ParseItems(cursor, values, [](const char*& c) { return ParseInt(c); }, limit);
}

int ParseFloatList(const char*& cursor, KArrayTemplate<double>& values, int limit)
{
    return ParseItems(cursor, values, [](const char*& c) { return ParseFloat(c); }, limit);
}

int ParseTokenList(const char*& cursor, KArrayTemplate<KString*>& tokens, int limit)
{
    int count = 0;
    while (count < limit && cursor && *(cursor = SkipSpace(cursor)) && PutToken(tokens, count, NextToken(cursor)))
        ++count;
    return count;
}

bool PutToken(KArrayTemplate<KString*>& tokens, int index, KString token)
{
    if (index < tokens.GetCount() && tokens[index]) {
        *tokens[index] = static_cast<KString&&>(token);
        return true;
    }
    KString* added = new (std::nothrow) KString(static_cast<KString&&>(token));
    if (!added || !PutItem(tokens, index, added)) {
        delete added;
        return false;
    }
    return true;
}

int ParseVector2List(const char*& cursor, KArrayTemplate<KRudVector2>& vectors, int stride)
{
    return ParseItemList(cursor, vectors, ColladaItemLayout::Consecutive(2, stride < 2 ? 2 : stride), {0.0, 0.0}, 0,
                         [](const double* v) { return KRudVector2(v[0], v[1]); });
}

int ParseVector3List(const char*& cursor, KArrayTemplate<KRudVector4>& vectors)
{
    return ParseItemList(cursor, vectors, ColladaItemLayout::Consecutive(3, 3), {0.0, 0.0, 0.0}, 0,
                         [](const double* v) { return KRudVector4(v[0], v[1], v[2], 0.0); });
}

int ParseColorRGBList(const char*& cursor, KArrayTemplate<KRudColor>& colors)
{
    return ParseItemList(cursor, colors, ColladaItemLayout::Consecutive(4, 3), {0.0, 0.0, 0.0, 1.0}, 0,
                         [](const double* v) { return KRudColor(v[0], v[1], v[2], v[3]); });
}

int ParseColorRGBAList(const char*& cursor, KArrayTemplate<KRudColor>& colors)
{
    return ParseItemList(cursor, colors, ColladaItemLayout::Consecutive(4, 4), {0.0, 0.0, 0.0, 1.0}, 0,
                         [](const double* v) { return KRudColor(v[0], v[1], v[2], v[3]); });
}

int ParseMatrixList(const char*& cursor, KArrayTemplate<KRudMatrix>& matrices)
{
    return ParseItemList(cursor, matrices, ColladaItemLayout::Consecutive(16, 16), std::vector<double>(16, 0.0),
                         matrices.GetCount(), AffineMatrixFromValues);
}

KRudMatrix AffineMatrixFromValues(const double* values)
{
    KRudMatrix matrix;
    for (int k = 0; k < 16; ++k)
        matrix[k % 4][k / 4] = values[k];
    for (int row = 0; row < 3; ++row)
        matrix[row][3] = 0.0;
    matrix[3][3] = 1.0;
    return matrix;
}

void SkipToken(const char*& cursor)
{
    if (!cursor)
        return;
    const char* p = SkipSpace(cursor);
    while (*p && !IsSpace(*p))
        ++p;
    cursor = SkipSpace(p);
}

}  // namespace ColladaXml

ColladaItemLayout::ColladaItemLayout(int components, int64_t stride)
    : mComponentCount(components),
      mStride(stride < 1 ? 1 : stride),
      mPlaced(size_t(components > 0 ? components : 0), false)
{
}

ColladaItemLayout ColladaItemLayout::Consecutive(int components, int64_t stride)
{
    ColladaItemLayout layout(components, stride);
    for (int component = 0; component < components; ++component)
        layout.Place(component, component);
    return layout;
}

bool ColladaItemLayout::Place(int component, int64_t position)
{
    if (component < 0 || component >= mComponentCount || position < 0 || position >= mStride ||
        IsPlaced(component) || (position < GetSpan() && mComponentAt[size_t(position)] >= 0))
        return false;
    if (position >= int64_t(mComponentAt.size()))
        mComponentAt.resize(size_t(position) + 1, -1);
    mComponentAt[size_t(position)] = component;
    mPlaced[size_t(component)] = true;
    return true;
}

bool ColladaItemLayout::IsPlaced(int component) const
{
    return component >= 0 && component < mComponentCount && mPlaced[size_t(component)];
}

}  // namespace rudsdk_20102
