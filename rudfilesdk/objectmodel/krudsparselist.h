#ifndef RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H

// Internal header of the object model.
//
// KRudSparseList: an ordered list of items that lose items anywhere, as the
// manager's object lists and long connection lists do when a scene is torn
// down in any order. A removal leaves a hole instead of moving what follows;
// a tree of live counts over the slots (a Fenwick tree) turns a position
// into its slot and back in O(log n), and a table of where each key is
// listed finds the first and the last slot of a key at once. When the holes
// outnumber the items the list is packed again, which costs no more than
// the removals that made the holes. The order of the items never changes.
//
// Item is a plain value; KeyOf(item) gives the pointer that identifies it,
// never null for an item (a null key marks a hole).

#include <cstddef>
#include <iterator>
#include <unordered_map>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

template <typename Item, typename KeyOf>
class KRudSparseList {
public:
    KRudSparseList() = default;
    KRudSparseList(const KRudSparseList&) = delete;
    KRudSparseList& operator=(const KRudSparseList&) = delete;

    int GetCount() const { return mLive; }
    // 0 <= position < GetCount().
    const Item& At(int position) const { return mSlots[SlotOf(position)]; }

    // Makes room for one more item, so that the Append that follows cannot
    // fail; false when the list cannot grow.
    bool Reserve() {
        return Grow(mSlots) && Grow(mTree);
    }
    // False, with the list unchanged, when it cannot grow.
    bool Append(const Item& item) {
        if (!Reserve()) return false;
        const int slot = mSlots.GetCount();
        mSlots.Add(item);
        // The new node of the tree covers the slots (slot + 1 - lowbit, slot].
        const int node = slot + 1;
        mTree.Add(1 + Prefix(slot) - Prefix(node - (node & -node)));
        ++mLive;
        Listed& listed = mListed[KeyOf()(item)];
        if (listed.mCount++ == 0) listed.mFirst = slot;
        listed.mLast = slot;
        return true;
    }
    // How often key is listed.
    int CountOf(const void* key) const {
        const auto found = mListed.find(key);
        return found == mListed.end() ? 0 : found->second.mCount;
    }
    // The position of the first or the last item of key; -1 when none.
    int FirstPositionOf(const void* key) const {
        const auto found = mListed.find(key);
        return found == mListed.end() ? -1 : Prefix(found->second.mFirst + 1) - 1;
    }
    int LastPositionOf(const void* key) const {
        const auto found = mListed.find(key);
        return found == mListed.end() ? -1 : Prefix(found->second.mLast + 1) - 1;
    }
    // Removes the item at position, which must be the first or the last
    // item of its key.
    void RemoveAt(int position) {
        const int slot = SlotOf(position);
        const void* key = KeyOf()(mSlots[slot]);
        KeyOf::MakeHole(mSlots[slot]);
        for (int node = slot + 1; node <= mTree.GetCount(); node += node & -node) --mTree[node - 1];
        --mLive;
        const auto listed = mListed.find(key);
        if (--listed->second.mCount == 0) {
            mListed.erase(listed);
        } else if (slot == listed->second.mFirst) {
            listed->second.mFirst = NextSlotOf(key, slot, 1);
        } else {
            listed->second.mLast = NextSlotOf(key, slot, -1);
        }
        // Holes at the end are dropped at once; the tree stays right for
        // the slots before them.
        while (mSlots.GetCount() > 0 && !KeyOf()(mSlots[mSlots.GetCount() - 1])) {
            mSlots.RemoveLast();
            mTree.RemoveLast();
        }
        if (mSlots.GetCount() - mLive > mLive) Pack();
    }
    // The items in order; the list must not change during the walk.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = const Item*;
        using reference = const Item&;

        Iterator(const Item* at, const Item* end) : mAt(at), mEnd(end) { SkipHoles(); }
        const Item& operator*() const { return *mAt; }
        Iterator& operator++() {
            ++mAt;
            SkipHoles();
            return *this;
        }
        bool operator==(const Iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

    private:
        void SkipHoles() {
            while (mAt != mEnd && !KeyOf()(*mAt)) ++mAt;
        }
        const Item* mAt;
        const Item* mEnd;
    };
    Iterator begin() const { return Iterator(mSlots.begin(), mSlots.end()); }
    Iterator end() const { return Iterator(mSlots.end(), mSlots.end()); }
    void Clear() {
        mSlots.Clear();
        mTree.Clear();
        mListed.clear();
        mLive = 0;
    }

private:
    struct Listed {
        int mCount = 0;
        int mFirst = 0;  // slots
        int mLast = 0;
    };

    template <typename T>
    static bool Grow(KArrayTemplate<T>& array) {
        const int capacity = array.GetCapacity();
        if (array.GetCount() < capacity) return true;
        return array.SetCapacity(capacity == 0 ? 4 : 2 * capacity) >= 0;
    }
    // Live items in the first count slots.
    int Prefix(int count) const {
        int live = 0;
        for (int node = count; node > 0; node -= node & -node) live += mTree[node - 1];
        return live;
    }
    int SlotOf(int position) const {
        if (mLive == mSlots.GetCount()) return position;
        // The smallest slot count whose prefix holds position + 1 items.
        int node = 0;
        int left = position + 1;
        int step = 1;
        while (step * 2 <= mTree.GetCount()) step *= 2;
        for (; step > 0; step /= 2) {
            const int next = node + step;
            if (next <= mTree.GetCount() && mTree[next - 1] < left) {
                node = next;
                left -= mTree[next - 1];
            }
        }
        return node;
    }
    int NextSlotOf(const void* key, int slot, int direction) const {
        do slot += direction;
        while (KeyOf()(mSlots[slot]) != key);
        return slot;
    }
    // Moves the items together, in order, and rebuilds the tree and the
    // table. Only shrinks the arrays, so it cannot fail.
    void Pack() {
        int packed = 0;
        for (int slot = 0; slot < mSlots.GetCount(); ++slot) {
            if (KeyOf()(mSlots[slot])) mSlots[packed++] = mSlots[slot];
        }
        while (mSlots.GetCount() > packed) {
            mSlots.RemoveLast();
            mTree.RemoveLast();
        }
        for (int node = 1; node <= packed; ++node) mTree[node - 1] = 1;
        for (int node = 1; node <= packed; ++node) {
            const int parent = node + (node & -node);
            if (parent <= packed) mTree[parent - 1] += mTree[node - 1];
        }
        for (auto& listed : mListed) listed.second.mCount = 0;
        for (int slot = 0; slot < packed; ++slot) {
            Listed& listed = mListed[KeyOf()(mSlots[slot])];
            if (listed.mCount++ == 0) listed.mFirst = slot;
            listed.mLast = slot;
        }
    }

    KArrayTemplate<Item> mSlots;
    KArrayTemplate<int> mTree;  // node n (1-based) at n - 1
    int mLive = 0;
    std::unordered_map<const void*, Listed> mListed;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
