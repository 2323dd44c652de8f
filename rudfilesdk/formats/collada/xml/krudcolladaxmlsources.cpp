// ColladaXml: the source readers.
//
// A source's accessor says how its array holds items: "count" items of
// "stride" values from value "offset" on. Its <param>s name an item's
// values in order, each param as many values as its type holds ("float"
// one, "float3" three, "float4x4" sixteen); a param without a name stands
// for values that are passed over. A reader wants an item's components in
// an order of its own (a point's x, y and z): a param named as a component
// gives it ("X", "Y", "Z"; "S" or "U", "T" or "V"; "R", "G", "B", "A"),
// a param of any other name the next components no param names, and a
// component no param gives keeps its default, so that points of the
// params X and Y lie at z 0. Float and name sources give every value a
// param names. An accessor whose params name nothing gives an item's
// first values (all of them, for float and name sources). A stride below
// what the params hold, or none, is taken as theirs; without params a
// missing stride is the kind's.
//
// An array may hold more values than its accessor reads; the items the
// accessor announces are read from it, and a source fails only when its
// array holds fewer. Arrays are sized by the announcement up to what the
// text can hold at all, so "count" cannot make a small document allocate
// much.

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaitemlayout.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// An integer attribute as the C library's "%d" conversion takes it; false,
// leaving value, when it is absent or not a number.
bool ReadIntAttribute(const Element* element, const char* name, int64_t& value)
{
    const ColladaText text(FindAttribute(element, name));
    const char* next = nullptr;
    const int64_t read = krudnumbertext::ReadInt64(text.Begin(), text.Begin() + text.GetLength(), next);
    if (next == text.Begin())
        return false;
    value = read;
    return true;
}

// The values of a param of the type: the "N" or "NxM" at its end
// ("float3", "float4x4"), else one.
int64_t ValuesOfType(const KString& type)
{
    const char* text = type.Buffer();
    const size_t length = std::strlen(text);
    const auto digit = [&](size_t fromEnd) {
        const char c = length >= fromEnd ? text[length - fromEnd] : '\0';
        return c >= '1' && c <= '9' ? c - '0' : 0;
    };
    if (digit(1) && length >= 3 && text[length - 2] == 'x' && digit(3))
        return int64_t(digit(3)) * digit(1);
    return digit(1) ? digit(1) : 1;
}

// Whether name is one of the component's names, letter case aside
// ("S U": "S" or "U"); a null component has none.
bool NamesComponent(const KString& name, const char* component)
{
    for (const char* p = component; p && *p;) {
        const char* end = std::strchr(p, ' ');
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        if (size_t(name.GetLen()) == length && KString(p, length).Upper() == KString(name).Upper())
            return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

// A named param of an accessor: where its values start within an item,
// and how many it holds.
struct NamedParam {
    KString mName;
    int64_t mPosition;
    int64_t mValues;
};

// Whether the element is an array of the generic name "array" or of one
// of the names.
bool IsArrayOf(const Element* element, std::initializer_list<const char*> names)
{
    return IsNamed(element, "array") ||
           std::any_of(names.begin(), names.end(), [element](const char* name) { return IsNamed(element, name); });
}

// The first array among the children of element (of the id, unless null).
const Element* FindArray(const Element* element, std::initializer_list<const char*> names, const char* id)
{
    for (const Element* child = FirstChild(element); child; child = NextSibling(child)) {
        if (!IsArrayOf(child, names))
            continue;
        const ColladaText childId(FindAttribute(child, "id"));
        if (!id || std::strcmp(childId.Begin(), id) == 0)
            return child;
    }
    return nullptr;
}

// The array the accessor names: the source's own, or that of another
// <source> beside it, which several sources may share; the source's first
// array when the accessor names none of these.
const Element* AccessedArray(const Element* source, const Element* accessor,
                             std::initializer_list<const char*> names)
{
    const ColladaText url(FindAttribute(accessor, "source"));
    const char* id = UrlFragment(url.Begin());
    if (accessor && *id) {
        if (const Element* own = FindArray(source, names, id))
            return own;
        for (const Element* other = FirstChild(source->parent); other; other = NextSibling(other)) {
            const Element* shared = other != source && IsNamed(other, "source") ? FindArray(other, names, id) : nullptr;
            if (shared)
                return shared;
        }
    }
    return FindArray(source, names, nullptr);
}

// What a source announces and the text of its array.
class SourceData {
public:
    // arrays: the names of the array elements that hold the values.
    // countArrays: the array elements whose "count" stands in for a
    // missing accessor's, in order; none when only the accessor counts.
    SourceData(const Element* source, std::initializer_list<const char*> arrays,
               std::initializer_list<const char*> countArrays, int64_t defaultStride)
        : mAccessor(FindChild(FindTechniqueCommon(source), "accessor")),
          mArray(AccessedArray(source, mAccessor, arrays)),
          mText(mArray),
          mStride(defaultStride)
    {
        if (mAccessor) {
            ReadIntAttribute(mAccessor, "count", mCount);
            mStrideGiven = ReadIntAttribute(mAccessor, "stride", mStride);
            ReadIntAttribute(mAccessor, "offset", mOffset);
            ReadParams();
            return;
        }
        for (const char* name : countArrays) {
            if (const Element* array = FindChild(source, name)) {
                ReadIntAttribute(array, "count", mCount);
                return;
            }
        }
    }

    const Element* GetAccessor() const { return mAccessor; }
    int64_t GetCount() const { return mCount; }
    // The values of an item: the stride, or what the params hold when that
    // is more or no stride is given.
    int64_t GetStride() const { return mStride < mSpan || (!mStrideGiven && mSpan > 0) ? mSpan : mStride; }
    // Whether a param names values.
    bool NamesValues() const { return !mParams.empty(); }

    // Where the array's text ends (its terminating zero).
    const char* TextEnd() const { return mText.Begin() + mText.GetLength(); }

    // The array's text from the accessor's offset on.
    const char* Text() const
    {
        const char* cursor = mText.Begin();
        for (int64_t skipped = 0; skipped < mOffset && *cursor; ++skipped)
            SkipToken(cursor);
        return cursor;
    }

    // The layout of components with the names (null: none) by the named
    // params, or, when none names a value, at an item's first positions.
    ColladaItemLayout ComponentLayout(std::initializer_list<const char*> names) const
    {
        const std::vector<const char*> components(names);
        const int count = int(components.size());
        if (!NamesValues())
            return ColladaItemLayout::Consecutive(count, GetStride());
        ColladaItemLayout layout(count, GetStride());
        std::vector<bool> named(components.size(), false);
        std::vector<bool> byName(mParams.size(), false);
        for (size_t p = 0; p < mParams.size(); ++p) {
            for (int k = 0; k < count; ++k) {
                if (NamesComponent(mParams[p].mName, components[size_t(k)])) {
                    byName[p] = named[size_t(k)] = true;
                    if (mParams[p].mValues == 1)
                        layout.Place(k, mParams[p].mPosition);
                }
            }
        }
        // The other params' values fill the components no param names.
        int next = 0;
        for (size_t p = 0; p < mParams.size(); ++p) {
            for (int64_t value = 0; !byName[p] && value < mParams[p].mValues; ++value) {
                while (next < count && (named[size_t(next)] || layout.IsPlaced(next)))
                    ++next;
                if (next == count)
                    return layout;
                layout.Place(next++, mParams[p].mPosition + value);
            }
        }
        return layout;
    }

    // A component for each value the params name, in order.
    ColladaItemLayout ValueLayout() const
    {
        int64_t values = 0;
        for (const NamedParam& param : mParams)
            values += param.mValues;
        ColladaItemLayout layout(int(values), GetStride());
        int component = 0;
        for (const NamedParam& param : mParams) {
            for (int64_t value = 0; value < param.mValues; ++value)
                layout.Place(component++, param.mPosition + value);
        }
        return layout;
    }

    // count items of valuesPerItem numbers or tokens, cut to what the text
    // can hold: every value takes a character and a separator. The text is
    // measured only as far as the count needs.
    int SizeFor(int64_t count, int64_t valuesPerItem) const
    {
        if (count <= 0 || valuesPerItem <= 0)
            return 0;
        const int64_t values = count > INT_MAX / valuesPerItem ? INT_MAX : count * valuesPerItem;
        const int64_t mostValues = int64_t(mText.GetLengthUpTo(size_t(2 * values)) + 1) / 2;
        const int64_t mostItems = mostValues / valuesPerItem;
        return static_cast<int>(count < mostItems ? count : mostItems);
    }

private:
    // The params that name values, and the values all params hold. A
    // position past what the array's text can hold (a value and a
    // separator each) names nothing it holds.
    void ReadParams()
    {
        const int64_t most = int64_t(mText.GetLengthUpTo(size_t(INT_MAX)) + 1) / 2;
        int64_t position = 0;
        for (const Element* param = FirstChild(mAccessor); param && position <= most;
             param = NextSibling(param)) {
            if (!IsNamed(param, "param"))
                continue;
            const int64_t values = ValuesOfType(GetAttribute(param, "type"));
            KString name = GetAttribute(param, "name");
            if (!name.IsEmpty())
                mParams.push_back({static_cast<KString&&>(name), position, values});
            position += values;
        }
        mSpan = position;
    }

    const Element* mAccessor;
    const Element* mArray;
    ColladaText mText;
    int64_t mCount = 0;
    int64_t mStride;
    bool mStrideGiven = false;
    int64_t mOffset = 0;
    std::vector<NamedParam> mParams;
    int64_t mSpan = 0;
};

// The values of count items of valuesPerItem, as a list's limit: none for
// a negative count, at most INT_MAX.
int LimitOf(int64_t count, int64_t valuesPerItem)
{
    if (count <= 0 || valuesPerItem <= 0)
        return 0;
    return count > INT_MAX / valuesPerItem ? INT_MAX : int(count * valuesPerItem);
}

// Whether read matches count x valuesPerItem, in 64 bits.
bool Matches(int read, int64_t count, int64_t valuesPerItem)
{
    if (count < 0 || valuesPerItem < 0)
        return false;
    if (valuesPerItem != 0 && count > INT64_MAX / valuesPerItem)
        return false;
    return int64_t(read) == count * valuesPerItem;
}

template <typename T>
bool SetCount(KArrayTemplate<T>& items, int count)
{
    return items.SetCount(count);
}

// Token arrays own their strings: those cut off are deleted.
template <>
bool SetCount(KArrayTemplate<KString*>& items, int count)
{
    for (int i = count; i < items.GetCount(); ++i) {
        delete items[i];
        items[i] = nullptr;
    }
    return items.SetCount(count);
}

// count items of the components with the names read into items (sized to
// count first), each made by make from its components (defaults where no
// value gives one); whether count were read.
template <typename T, typename Make>
bool ReadComponents(const SourceData& data, KArrayTemplate<T>& items, std::initializer_list<const char*> names,
                    const std::vector<double>& defaults, Make make)
{
    SetCount(items, data.SizeFor(data.GetCount(), data.GetStride()));
    const char* cursor = data.Text();
    const int read =
        ParseItemList(cursor, items, data.ComponentLayout(names), defaults, 0, make, LimitOf(data.GetCount(), 1),
                      data.TextEnd());
    return Matches(read, data.GetCount(), 1);
}

// count items of the values the params name, each value read with read
// and handed in order to take(value), false to stop; whether count items
// were read.
template <typename Value, typename Read, typename Take>
bool ReadNamedValues(const SourceData& data, Read read, Take take)
{
    const ColladaItemLayout layout = data.ValueLayout();
    const int perItem = layout.GetComponentCount();
    const char* cursor = data.Text();
    const int limit = LimitOf(data.GetCount(), 1);
    int taken = 0;
    const int items = ParseLaidOutItems(cursor, layout, std::vector<Value>(size_t(perItem)), read,
                                        [&](const Value* item) {
                                            if (taken++ == limit)
                                                return false;
                                            for (int i = 0; i < perItem; ++i) {
                                                if (!take(item[i]))
                                                    return false;
                                            }
                                            return true;
                                        });
    return Matches(items, data.GetCount(), 1);
}

// The values a source's array holds for count items: those the params
// name, else stride x count.
int64_t ValuesPerItem(const SourceData& data)
{
    return data.NamesValues() ? data.ValueLayout().GetComponentCount() : data.GetStride();
}

// A token of a name source where the source's text holds it.
struct TokenSpan {
    const char* mBegin = "";
    size_t mLength = 0;
};

TokenSpan ReadTokenSpan(const char*& cursor)
{
    TokenSpan token;
    NextTokenSpan(cursor, token.mBegin, token.mLength);
    return token;
}

// The names of the array that hold a name source's tokens.
const std::initializer_list<const char*> kNameArrays = {"Name_array", "IDREF_array"};

// The tokens of a name source handed in order to take(token), false to
// stop: every value the params name, or count x stride tokens; whether
// count items were read.
template <typename Take>
bool ReadTokens(const SourceData& data, Take take)
{
    if (data.NamesValues())
        return ReadNamedValues<TokenSpan>(data, ReadTokenSpan, take);
    const char* cursor = data.Text();
    const int64_t stride = data.GetStride();
    const int limit = LimitOf(data.GetCount(), stride);
    int count = 0;
    for (; count < limit; ++count) {
        const TokenSpan token = ReadTokenSpan(cursor);
        if (token.mLength == 0 || !take(token))
            break;
    }
    return Matches(count, data.GetCount(), stride);
}

}  // namespace

bool ReadFloatSource(const Element* source, KArrayTemplate<double>& values)
{
    if (!source)
        return false;
    const SourceData data(source, {"float_array"}, {"float_array"}, 1);
    // A single named value an item (a time, a weight) is every value.
    if (data.NamesValues() && data.GetStride() > 1) {
        SetCount(values, static_cast<int>(data.SizeFor(data.GetCount(), data.GetStride()) * ValuesPerItem(data)));
        const char* const textEnd = data.TextEnd();
        ItemPutter<double, double (*)(const double*)> putter(values, 0, [](const double* value) { return *value; });
        return ReadNamedValues<double>(
            data, [textEnd](const char*& c) { return ParseFloat(c, textEnd); },
            [&](double value) { return putter.Put(&value); });
    }
    const int64_t stride = data.GetStride();
    SetCount(values, static_cast<int>(data.SizeFor(data.GetCount(), stride) * stride));
    const char* cursor = data.Text();
    return Matches(ParseFloatList(cursor, values, LimitOf(data.GetCount(), stride), data.TextEnd()),
                   data.GetCount(), stride);
}

bool ReadNameSource(const Element* source, KArrayTemplate<KString*>& names)
{
    if (!source)
        return false;
    const SourceData data(source, kNameArrays, kNameArrays, 1);
    SetCount(names, static_cast<int>(data.SizeFor(data.GetCount(), data.GetStride()) * ValuesPerItem(data)));
    int index = 0;
    return ReadTokens(data, [&](const TokenSpan& token) {
        return PutToken(names, index++, KString(token.mBegin, token.mLength));
    });
}

bool ReadNameTokens(const Element* source, const std::function<bool(const char*, size_t)>& take)
{
    if (!source)
        return false;
    const SourceData data(source, kNameArrays, kNameArrays, 1);
    return ReadTokens(data, [&](const TokenSpan& token) { return take(token.mBegin, token.mLength); });
}

bool ReadMatrixSource(const Element* source, KArrayTemplate<KRudMatrix>& matrices)
{
    if (!source)
        return false;
    const SourceData data(source, {"float_array"}, {"float_array"}, 16);
    const char* cursor = data.Text();
    // Matrices are appended, in room made for the count at once; their
    // sixteen values have no names of their own.
    const int first = matrices.GetCount();
    const int room = std::min(data.SizeFor(data.GetCount(), data.GetStride()), INT_MAX - first);
    SetCount(matrices, first + room);
    const int read = ParseItemList(cursor, matrices,
                                   data.ComponentLayout({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr}),
                                   std::vector<double>(16, 0.0), first, AffineMatrixFromValues,
                                   LimitOf(data.GetCount(), 1), data.TextEnd());
    if (matrices.GetCount() > first + read)
        matrices.Truncate(first + read);
    return Matches(read, data.GetCount(), 1);
}

bool ReadVector2Source(const Element* source, KArrayTemplate<KRudVector2>& vectors)
{
    if (!source)
        return false;
    const SourceData data(source, {"float_array"}, {"float_array"}, 1);
    if (data.GetStride() <= 1 && !data.NamesValues())
        return false;
    return ReadComponents(data, vectors, {"S U", "T V"}, {0.0, 0.0},
                          [](const double* v) { return KRudVector2(v[0], v[1]); });
}

bool ReadVector3Source(const Element* source, KArrayTemplate<KRudVector4>& vectors)
{
    if (!source)
        return false;
    const SourceData data(source, {"float_array"}, {"float_array"}, 3);
    return ReadComponents(data, vectors, {"X", "Y", "Z"}, {0.0, 0.0, 0.0},
                          [](const double* v) { return KRudVector4(v[0], v[1], v[2], 0.0); });
}

bool ReadColorSource(const Element* source, KArrayTemplate<KRudColor>& colors)
{
    if (!source)
        return false;
    const SourceData data(source, {"float_array"}, {}, 4);
    if (GetAttribute(data.GetAccessor(), "count").IsEmpty())
        return true;
    const int64_t stride = data.GetStride();
    if (stride != 3 && stride != 4 && !data.NamesValues())
        return false;
    return ReadComponents(data, colors, {"R", "G", "B", "A"}, {0.0, 0.0, 0.0, 1.0},
                          [](const double* v) { return KRudColor(v[0], v[1], v[2], v[3]); });
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
