// ColladaXml: the token and list parsers.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "rudfilesdk/base/internal/krudnumbertext.h"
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

// The number of the token at start, read by the SDK's number reader with
// every byte up to end readable (the token's end, or the text's
// terminating zero): an optional '-', digits with an optional point and
// exponent, exactly to the nearest double (infinity or zero past its
// range). A token that starts otherwise ('+', letters: "inf" and "nan" too)
// reads as 0. next is set past the characters read.
double TokenNumber(const char* start, const char* end, const char*& next)
{
    const char* digits = start + (*start == '-');
    next = start;
    if (!IsDigit(*digits) && *digits != '.')
        return 0.0;
    return krudnumbertext::ReadDouble(start, end, next);
}

// Reads items until only white space is left, or limit items are read:
// items already in the array are overwritten, the rest appended. A failed
// append ends the list. The items go straight into the array's slots,
// readInto(cursor, slots, most) reading up to most of them at a time (fewer
// only where the text ends): a list is mostly thousands of numbers, and an
// append of each, which looks the block up again after every store, costs
// about what reading a short number does. A limit given is the count the
// list announces: room is made for it at once, as far as the text can hold
// items (a character and a separator each); without one, room is made by
// doubling. The slots past the last item read are cut off again.
template <typename T, typename ReadInto>
int ParseItems(const char*& cursor, KArrayTemplate<T>& items, ReadInto readInto, int limit = INT_MAX)
{
    if (!cursor)
        return 0;
    const int held = items.GetCount();
    T* slots = items.GetArray();
    int room = held;
    int count = 0;
    const char* p = cursor;
    while (count < limit && *(p = SkipSpace(p))) {
        if (count == room) {
            int grown = room > INT_MAX / 2 ? INT_MAX : std::max(2 * room, 16);
            if (limit < INT_MAX) {
                const size_t wanted = size_t(limit - count);
                grown = count + int(std::min(wanted, (strnlen(p, 2 * wanted) + 1) / 2));
            }
            if (grown == room || !items.SetCount(grown))
                break;
            slots = items.GetArray();
            room = grown;
        }
        count += readInto(p, slots + count, std::min(room, limit) - count);
    }
    if (room > held)
        items.Truncate(std::max(held, count));
    cursor = p;
    return count;
}

// Up to most items read one at a time by read(cursor) into slots, fewer
// only where the text ends.
template <typename T, typename Read>
int ReadEach(const char*& cursor, T* slots, int most, Read read)
{
    int count = 0;
    while (count < most && *(cursor = SkipSpace(cursor)))
        slots[count++] = read(cursor);
    return count;
}

// The number of the token at cursor, which starts there, as ParseFloat
// reads it; the cursor moved past the token and the white space after it.
inline double ReadFloatToken(const char*& cursor, const char* textEnd)
{
    const char* start = cursor;
    const char* end = textEnd;
    if (!end) {
        for (end = start; *end && !IsSpace(*end);)
            ++end;
    }
    const char* next = start;
    const double value = TokenNumber(start, end, next);
    // The rest of the token ("f" of "1.0f") goes with it.
    while (*next && !IsSpace(*next))
        ++next;
    cursor = SkipSpace(next);
    return value;
}

// An item of an integer list, which is mostly indices: a token of up to
// nine digits (no overflow) ended by a separator or the text's end is read
// in one pass; every other token, by ParseInt.
int ParseListInt(const char*& cursor)
{
    const char* p = cursor;
    const char* const last = p + 9;
    unsigned value = 0;
    for (; p < last && IsDigit(*p); ++p)
        value = value * 10 + unsigned(*p - '0');
    if (p == cursor || !(IsIntSpace(*p) || !*p))
        return ParseInt(cursor);
    while (IsIntSpace(*p))
        ++p;
    cursor = p;
    return static_cast<int>(value);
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

double ParseFloat(const char*& cursor)
{
    return ParseFloat(cursor, nullptr);
}

double ParseFloat(const char*& cursor, const char* textEnd)
{
    if (!cursor)
        return 0.0;
    cursor = SkipSpace(cursor);
    return ReadFloatToken(cursor, textEnd);
}

int ParseFloats(const char*& cursor, const char* textEnd, double* values, int count)
{
    if (!cursor)
        return 0;
    // Runs of plain numbers in one call of the number reader where the
    // text's end is known; a token it leaves (a sign, a suffix, a word) read
    // on its own.
    const char* p = cursor;
    int read = 0;
    for (;;) {
        if (textEnd)
            read += int(krudnumbertext::ReadDoubles(p, textEnd, values + read, size_t(count - read), p));
        if (read == count || !*(p = SkipSpace(p)))
            break;
        values[read++] = ReadFloatToken(p, textEnd);
    }
    cursor = p;
    return read;
}

KString NextToken(const char*& cursor)
{
    const char* token = nullptr;
    size_t length = 0;
    NextTokenSpan(cursor, token, length);
    return KString(token, length);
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
    return ParseItems(
        cursor, values, [](const char*& c, int* slots, int most) { return ReadEach(c, slots, most, ParseListInt); },
        limit);
}

int ParseFloatList(const char*& cursor, KArrayTemplate<double>& values, int limit, const char* textEnd)
{
    return ParseItems(
        cursor, values,
        [textEnd](const char*& c, double* slots, int most) { return ParseFloats(c, textEnd, slots, most); },
        limit);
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

void NextTokenSpan(const char*& cursor, const char*& token, size_t& length)
{
    token = "";
    length = 0;
    if (!cursor)
        return;
    token = SkipSpace(cursor);
    const char* end = token;
    while (*end && !IsSpace(*end))
        ++end;
    length = static_cast<size_t>(end - token);
    cursor = SkipSpace(end);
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

bool ColladaItemLayout::IsDense() const
{
    if (int64_t(mComponentCount) != mStride || GetSpan() != mStride)
        return false;
    for (int position = 0; position < mComponentCount; ++position) {
        if (mComponentAt[size_t(position)] != position)
            return false;
    }
    return true;
}

bool ColladaItemLayout::IsPlaced(int component) const
{
    return component >= 0 && component < mComponentCount && mPlaced[size_t(component)];
}

}  // namespace rudsdk_20102
