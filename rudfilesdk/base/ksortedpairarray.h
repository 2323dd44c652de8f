#ifndef RUDFILESDK_BASE_KSORTEDPAIRARRAY_H
#define RUDFILESDK_BASE_KSORTEDPAIRARRAY_H

// Storage of the sorted maps: an array of (key, value word) pairs kept in key
// order, grown with KRealloc one block of pairs at a time while it holds a
// few blocks, then by half the blocks it holds, so that filling a large map
// does not copy it over and over.
//
// Equal keys are allowed and never merged: Search stops at any equal pair
// and a new pair goes in front of it.
//
// With InlineCount above 0 the first InlineCount pairs live in the array
// itself, so that a map that mostly stays that small takes no block from
// the heap.

#include <cstddef>
#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

template <class Key>
struct KSortedPair {
    Key mKey;
    void* mValue;
};

// The pairs held in the array itself; none for a count of 0.
template <class Key, int Count>
struct KSortedPairInline {
    KSortedPair<Key>* InlinePairs() { return mInline; }
    KSortedPair<Key> mInline[Count];
};

template <class Key>
struct KSortedPairInline<Key, 0> {
    KSortedPair<Key>* InlinePairs() { return nullptr; }
};

template <class Key, int InlineCount = 0>
class KSortedPairArray : private KSortedPairInline<Key, InlineCount> {
public:
    using Pair = KSortedPair<Key>;

    // A block size below 1 counts as 1.
    explicit KSortedPairArray(int blockSize) : mBlockSize(blockSize < 1 ? 1 : blockSize) {}
    ~KSortedPairArray() { FreeHeapPairs(); }
    KSortedPairArray(const KSortedPairArray&) = delete;
    KSortedPairArray& operator=(const KSortedPairArray&) = delete;

    int GetCount() const { return mCount; }
    bool InRange(int index) const { return index >= 0 && index < mCount; }
    Pair& operator[](int index) { return mPairs[index]; }
    const Pair& operator[](int index) const { return mPairs[index]; }
    Pair* begin() { return mPairs; }
    Pair* end() { return mPairs + mCount; }

    // Binary search with compare(pair key) -> <0, 0, >0 as the sought key is
    // smaller than, equal to or greater than the pair's. Returns the index
    // of an equal pair (found) or the position where the key belongs.
    template <class Compare>
    int Search(const Compare& compare, bool& found) const {
        int low = 0;
        int high = mCount - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int order = compare(mPairs[middle].mKey);
            if (order > 0) {
                low = middle + 1;
            } else if (order < 0) {
                high = middle - 1;
            } else {
                found = true;
                return middle;
            }
        }
        found = false;
        return low;
    }

    // Inserts at index (0..count), growing when full; false when the pairs
    // cannot be grown.
    bool InsertAt(int index, const Key& key, void* value) {
        if (mCount == Capacity() && !Grow()) {
            return false;
        }
        std::memmove(mPairs + index + 1, mPairs + index,
                     static_cast<size_t>(mCount - index) * sizeof(Pair));
        mPairs[index] = Pair{key, value};
        ++mCount;
        return true;
    }

    // Index must be in range.
    void RemoveAt(int index) {
        std::memmove(mPairs + index, mPairs + index + 1,
                     static_cast<size_t>(mCount - index - 1) * sizeof(Pair));
        --mCount;
    }

    // Keeps the first count pairs; count must be in 0..GetCount().
    void Truncate(int count) { mCount = count; }

    void Clear() {
        FreeHeapPairs();
        mPairs = this->InlinePairs();
        mCount = 0;
        mBlockCount = 0;
    }

private:
    bool OnHeap() const { return mBlockCount > 0; }
    int Capacity() const { return OnHeap() ? mBlockCount * mBlockSize : InlineCount; }
    void FreeHeapPairs() {
        if (OnHeap()) KFree(mPairs);
    }

    // The heap blocks first hold more pairs than the array itself does.
    bool Grow() {
        long long blocks = !OnHeap() ? InlineCount / mBlockSize + 1
                           : mBlockCount + (mBlockCount < kSmallBlockCount ? 1 : mBlockCount / 2);
        if (blocks * mBlockSize > kMaxPairs) {
            blocks = mBlockCount + 1;
        }
        if (blocks * mBlockSize > kMaxPairs) {
            return false;
        }
        const size_t bytes = static_cast<size_t>(blocks * mBlockSize) * sizeof(Pair);
        void* pairs = KRealloc(OnHeap() ? mPairs : nullptr, bytes);
        if (!pairs) {
            return false;
        }
        if (!OnHeap() && mCount > 0) {
            std::memcpy(pairs, mPairs, static_cast<size_t>(mCount) * sizeof(Pair));
        }
        mPairs = static_cast<Pair*>(pairs);
        mBlockCount = static_cast<int>(blocks);
        return true;
    }

    static constexpr long long kMaxPairs = 0x7fffffff;
    static constexpr int kSmallBlockCount = 4;

    Pair* mPairs = this->InlinePairs();
    int mCount = 0;
    int mBlockCount = 0;
    int mBlockSize;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSORTEDPAIRARRAY_H
