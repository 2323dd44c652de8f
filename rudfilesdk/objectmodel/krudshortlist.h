// KRudShortList, a member of the object model's public classes.
#ifndef RUDFILESDK_OBJECTMODEL_KRUDSHORTLIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSHORTLIST_H

// KRudShortList: a list of plain items whose first kInline items live in
// the list itself. Most connection points list one or two entries (a
// node's attribute and its parent): kept in place, in the record that holds
// the point, they cost neither an allocation when the point is first
// connected nor a second cache line when it is read. A longer list moves to
// a block from the array allocator, doubling as it grows, and keeps that
// block until it is cleared.
//
// The items are reached through a pointer to wherever they are, so reading
// one costs no test of the form; the list therefore stays where it was made
// (it is neither copied nor moved).

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

template <typename T, int kInline>
class KRudShortList {
    static_assert(std::is_trivially_copyable<T>::value, "items are moved as plain bytes");
    static_assert(kInline > 0, "a short list keeps at least one item in place");

public:
    KRudShortList() = default;
    KRudShortList(const KRudShortList&) = delete;
    KRudShortList& operator=(const KRudShortList&) = delete;
    ~KRudShortList() { Clear(); }

    int GetCount() const { return mCount; }
    // 0 <= index < GetCount().
    const T& operator[](int index) const { return mItems[index]; }
    T& operator[](int index) { return mItems[index]; }

    // Room for count items in all, so that the inserts up to that count
    // cannot fail; false, with the list unchanged, when the block cannot
    // grow.
    bool Reserve(int count) { return count <= mCapacity || Grow(count); }
    // Inserts item before index (0 <= index <= GetCount()); false, with the
    // list unchanged, when it cannot grow.
    bool InsertAt(int index, const T& item) {
        if (mCount == INT_MAX || !Reserve(mCount + 1)) return false;
        T* const at = mItems + index;
        std::memmove(at + 1, at, static_cast<size_t>(mCount - index) * sizeof(T));
        *at = item;
        ++mCount;
        return true;
    }
    bool Add(const T& item) { return InsertAt(mCount, item); }
    // 0 <= index < GetCount(); the items after it move down.
    void RemoveAt(int index) {
        T* const at = mItems + index;
        std::memmove(at, at + 1, static_cast<size_t>(mCount - index - 1) * sizeof(T));
        --mCount;
    }
    // Empties the list and gives its block back.
    void Clear() {
        if (mItems != mInline) KArrayFree(mItems);
        mItems = mInline;
        mCount = 0;
        mCapacity = kInline;
    }

private:
    // Moves the items to a block of at least count items, twice the room
    // they had at least. Kept out of the callers, which mostly find room.
    [[gnu::noinline]] bool Grow(int count) {
        int capacity = mCapacity > INT_MAX / 2 ? INT_MAX : 2 * mCapacity;
        if (capacity < count) capacity = count;
        if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(T)) return false;
        const bool inPlace = mItems == mInline;
        void* block = KArrayRealloc(inPlace ? nullptr : mItems, static_cast<size_t>(capacity) * sizeof(T));
        if (!block) return false;
        if (inPlace) std::memcpy(block, mInline, static_cast<size_t>(mCount) * sizeof(T));
        mItems = static_cast<T*>(block);
        mCapacity = capacity;
        return true;
    }

    T* mItems = mInline;  // mInline, or a block of mCapacity items
    int mCount = 0;
    int mCapacity = kInline;
    T mInline[kInline];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSHORTLIST_H
