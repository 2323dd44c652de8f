// ColladaXml: the source readers.
//
// A source's accessor announces how many items its array holds. The
// announcement is only compared with what the text held: arrays are sized
// by it up to what the text can hold at all, so "count" cannot make a
// small document allocate much.

#include <climits>
#include <cstdint>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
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

// What a source announces and the text of its array.
class SourceData {
public:
    // countArrays: the array elements whose "count" stands in for a
    // missing accessor's, in order; none when only the accessor counts.
    SourceData(const Element* source, const char* paramType,
               std::initializer_list<const char*> countArrays, int64_t defaultStride)
        : mAccessor(FindChild(FindTechniqueCommon(source), "accessor")),
          mArray(FindArrayElement(source, paramType)),
          mText(mArray),
          mStride(defaultStride)
    {
        if (mAccessor) {
            ReadIntAttribute(mAccessor, "count", mCount);
            ReadIntAttribute(mAccessor, "stride", mStride);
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
    int64_t GetStride() const { return mStride; }
    // The array's text, at its start.
    const char* Text() const { return mText.Begin(); }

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
    const Element* mAccessor;
    const Element* mArray;
    ColladaText mText;
    int64_t mCount = 0;
    int64_t mStride;
};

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

}  // namespace

bool ReadFloatSource(const Element* source, KArrayTemplate<double>& values)
{
    if (!source)
        return false;
    const SourceData data(source, "float", {"float_array"}, 1);
    const int64_t stride = data.GetStride();
    SetCount(values, static_cast<int>(data.SizeFor(data.GetCount(), stride) * stride));
    const char* cursor = data.Text();
    return Matches(ParseFloatList(cursor, values), data.GetCount(), stride);
}

bool ReadNameSource(const Element* source, KArrayTemplate<KString*>& names)
{
    if (!source)
        return false;
    const char* type = FindArrayElement(source, "name") ? "name" : "IDREF";
    const SourceData data(source, type, {"Name_array", "IDREF_array"}, 1);
    const int64_t stride = data.GetStride();
    SetCount(names, static_cast<int>(data.SizeFor(data.GetCount(), stride) * stride));
    const char* cursor = data.Text();
    return Matches(ParseTokenList(cursor, names), data.GetCount(), stride);
}

bool ReadMatrixSource(const Element* source, KArrayTemplate<KRudMatrix>& matrices)
{
    if (!source)
        return false;
    const SourceData data(source, "float", {"float_array"}, 1);
    const char* cursor = data.Text();
    return Matches(ParseMatrixList(cursor, matrices), data.GetCount(), 1);
}

bool ReadVector2Source(const Element* source, KArrayTemplate<KRudVector2>& vectors)
{
    if (!source)
        return false;
    const SourceData data(source, "float", {"float_array"}, 1);
    if (data.GetStride() <= 1)
        return false;
    SetCount(vectors, data.SizeFor(data.GetCount(), data.GetStride()));
    const char* cursor = data.Text();
    const int stride = data.GetStride() > INT32_MAX ? INT32_MAX : int(data.GetStride());
    return Matches(ParseVector2List(cursor, vectors, stride), data.GetCount(), 1);
}

bool ReadVector3Source(const Element* source, KArrayTemplate<KRudVector4>& vectors)
{
    if (!source)
        return false;
    const SourceData data(source, "float", {"float_array"}, 1);
    SetCount(vectors, data.SizeFor(data.GetCount(), 3));
    const char* cursor = data.Text();
    return Matches(ParseVector3List(cursor, vectors), data.GetCount(), 1);
}

bool ReadColorSource(const Element* source, KArrayTemplate<KRudColor>& colors)
{
    if (!source)
        return false;
    const SourceData data(source, "float", {}, 4);
    if (GetAttribute(data.GetAccessor(), "count").IsEmpty())
        return true;
    const int64_t stride = data.GetStride();
    if (stride != 3 && stride != 4)
        return false;
    SetCount(colors, data.SizeFor(data.GetCount(), stride));
    const char* cursor = data.Text();
    const int read =
        stride == 3 ? ParseColorRGBList(cursor, colors) : ParseColorRGBAList(cursor, colors);
    return Matches(read, data.GetCount(), 1);
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
