// Internal to the Collada plug-ins: how the numbers of a list make items.
#ifndef RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAITEMLAYOUT_H
#define RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAITEMLAYOUT_H

// A list holds items of stride values each. An item's components (a
// point's x, y and z, a colour's red, green, blue and alpha) are the values
// at some of its positions; the values at the others are passed over, and
// a component no position gives keeps its default. The list parsers of
// krudcolladaxml.h take their components from an item's first values; a
// source's accessor may lay them out otherwise (krudcolladaxmlsources.cpp).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {

class KRudMatrix;

class ColladaItemLayout {
public:
    // Items of stride values without components; Place gives them some.
    // An item holds one value at least, so that every item read moves on.
    ColladaItemLayout(int components, int64_t stride);
    // Components 0, 1 ... at an item's first positions, those within it.
    static ColladaItemLayout Consecutive(int components, int64_t stride);

    // The component takes the value at position (one within the item);
    // false when either has been placed already or the position lies past
    // the item.
    bool Place(int component, int64_t position);
    bool IsPlaced(int component) const;

    int GetComponentCount() const { return mComponentCount; }
    // Whether an item is its components alone, in order: component k at
    // position k, and no position passed over.
    bool IsDense() const;
    int64_t GetStride() const { return mStride; }
    // The component at each position up to the last one placed, -1 for a
    // value passed over; those after it are all passed over.
    const int* GetComponents() const { return mComponentAt.data(); }
    int64_t GetSpan() const { return int64_t(mComponentAt.size()); }

private:
    int mComponentCount;
    int64_t mStride;
    // By position, up to the last one placed.
    std::vector<int> mComponentAt;
    std::vector<bool> mPlaced;
};

namespace ColladaXml {

// Passes over the next token and the white space after it.
void SkipToken(const char*& cursor);
// The next token where the text holds it (not terminated; empty at the
// end of the text), the cursor moved as NextToken moves it.
void NextTokenSpan(const char*& cursor, const char*& token, size_t& length);

// Reads items laid out so until only white space is left: components
// holds an item's defaults (one a component), read(cursor) reads a value,
// and take(values) takes an item's components, false to stop. An item the
// text ends in keeps the defaults of the components it lacks. Returns the
// number of items taken.
template <typename Value, typename Read, typename Take>
int ParseLaidOutItems(const char*& cursor, const ColladaItemLayout& layout, const std::vector<Value>& defaults,
                      Read read, Take take)
{
    // Components no position gives keep their defaults from the start;
    // the others take a value every item, but in one the text ends in.
    std::vector<Value> values = defaults;
    const int* components = layout.GetComponents();
    const int64_t span = layout.GetSpan();
    int count = 0;
    for (;;) {
        while (cursor && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n'))
            ++cursor;
        if (!cursor || !*cursor)
            break;
        int64_t position = 0;
        for (; position < span && *cursor; ++position) {
            if (components[position] >= 0)
                values[size_t(components[position])] = read(cursor);
            else
                SkipToken(cursor);
        }
        for (int64_t left = position; left < span; ++left) {
            if (components[left] >= 0)
                values[size_t(components[left])] = defaults[size_t(components[left])];
        }
        // Never past the end of the text: a huge stride must not spin there.
        for (; position < layout.GetStride() && *cursor; ++position)
            SkipToken(cursor);
        if (!take(values.data()))
            break;
        ++count;
    }
    return count;
}

// Puts item at index of items: over the item there, else appended; false
// when it cannot be appended.
template <typename T>
bool PutItem(KArrayTemplate<T>& items, int index, const T& item)
{
    if (index < items.GetCount()) {
        items[index] = item;
        return true;
    }
    return items.Add(item) >= 0;
}

// Puts the items made by make(components) at index of items on, one after
// another: into the slots the array holds, in place (a source sizes its
// array from its count first), and appended past them (PutItem), which
// only a list whose count understates it needs. Put is false when an item
// cannot be appended.
template <typename T, typename Make>
class ItemPutter {
public:
    ItemPutter(KArrayTemplate<T>& items, int index, Make make)
        : mItems(items), mSlots(items.GetArray()), mHeld(items.GetCount()), mIndex(index), mMake(make)
    {
    }

    int GetIndex() const { return mIndex; }

    bool Put(const double* values)
    {
        if (mIndex < mHeld) {
            mSlots[mIndex++] = mMake(values);
            return true;
        }
        if (!PutItem(mItems, mIndex++, mMake(values)))
            return false;
        mSlots = mItems.GetArray();
        mHeld = mItems.GetCount();
        return true;
    }

private:
    KArrayTemplate<T>& mItems;
    T* mSlots;
    int mHeld;
    int mIndex;
    Make mMake;
};

// At most limit items made by make(components) from numbers, put over the
// items of the array from index first on and appended after them
// (ItemPutter); textEnd as ParseFloat takes it. Returns the number of
// items read.
template <typename T, typename Make>
int ParseItemList(const char*& cursor, KArrayTemplate<T>& items, const ColladaItemLayout& layout,
                  const std::vector<double>& defaults, int first, Make make, int limit = INT_MAX,
                  const char* textEnd = nullptr)
{
    ItemPutter<T, Make> putter(items, first, make);
    const auto take = [&](const double* values) { return putter.GetIndex() - first < limit && putter.Put(values); };
    // The common layout (points, vectors, matrices) reads the numbers of
    // many items in one run, into room of its own that allocates nothing;
    // an item the text ends in keeps the defaults of the components it
    // lacks.
    constexpr int kBatchValues = 512;
    const int span = layout.GetComponentCount();
    if (!layout.IsDense() || span > kBatchValues)
        return ParseLaidOutItems(
            cursor, layout, defaults, [textEnd](const char*& c) { return ParseFloat(c, textEnd); }, take);
    const int itemsPerBatch = kBatchValues / span;
    double batch[kBatchValues];
    int count = 0;
    while (count < limit && cursor && *cursor) {
        const int read = ParseFloats(cursor, textEnd, batch, std::min(itemsPerBatch, limit - count) * span);
        if (read == 0)
            break;
        const int items = (read + span - 1) / span;
        for (int k = read; k < items * span; ++k)
            batch[k] = defaults[size_t(k % span)];
        for (int item = 0; item < items; ++item, ++count) {
            if (!putter.Put(batch + item * span))
                return count;
        }
    }
    return count;
}

// Puts token at index of tokens (PutItem), over the text of a string there
// or as a new string, which the array's holder owns; false when it cannot.
bool PutToken(KArrayTemplate<KString*>& tokens, int index, KString token);

// Sixteen values stored as ParseMatrix stores them, the matrix made affine
// (last column 0, 0, 0, 1).
KRudMatrix AffineMatrixFromValues(const double* values);

}  // namespace ColladaXml
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAITEMLAYOUT_H
