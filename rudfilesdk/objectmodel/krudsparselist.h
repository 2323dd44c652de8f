#ifndef RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H

// Internal header of the object model.
//
// KRudSparseList: an ordered list of items that lose items anywhere, as the
// manager's object lists and long connection lists do when a scene is torn
// down in any order. A removal leaves a hole instead of moving what follows;
// a tree of live counts over the slots (a Fenwick tree, its nodes kept
// beside the items so that a removal touches one place) turns a position
// into its slot and back in O(log n), and a table of where each key is
// listed finds the first and the last slot of a key at once. When the holes
// outnumber the items the list is packed again, which costs no more than
// the removals that made the holes. The order of the items never changes.
//
// Item is a plain value; KeyOf(item) gives the pointer that identifies it,
// never null for an item (a null key marks a hole), KeyOf::Hash(key) the
// key's hash in the table (see KRudSlotTable). All memory comes from
// the allocation hooks, and Reserve makes the next Append certain.

#include <cstddef>
#include <iterator>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/objectmodel/krudslottable.h"

namespace rudsdk_20102 {

// Grows array's block as an append does, doubling it, without clearing the
// slots it gains: lists that grow to many thousands of items are not zeroed
// on the way. Kept out of the callers, which mostly find room.
template <typename T>
[[gnu::noinline]] bool KRudGrowByOne(KArrayTemplate<T>& array) {
    const int count = array.GetCount();
    if (array.Add(T{}) < 0) return false;
    array.Truncate(count);
    return true;
}

// Makes room for one more item in array, so that the Add that follows
// cannot fail; false when the block cannot grow.
template <typename T>
bool KRudReserveOneMore(KArrayTemplate<T>& array) {
    return array.GetCount() < array.GetCapacity() || KRudGrowByOne(array);
}

template <typename Item, typename KeyOf>
class KRudSparseList {
    // An item, the tree node that ends at it (node n is in slot n - 1) and
    // its key's hash, kept so that neither a removal nor a packing reads
    // the key's object.
    struct Slot {
        Item mItem;
        int mTree;
        uint32_t mHash;
    };

public:
    KRudSparseList() = default;
    KRudSparseList(const KRudSparseList&) = delete;
    KRudSparseList& operator=(const KRudSparseList&) = delete;

    int GetCount() const { return mLive; }
    // 0 <= position < GetCount().
    const Item& At(int position) const { return mSlots[SlotOf(position)].mItem; }

    // Makes room for one more item, so that the Append that follows cannot
    // fail; false when the list cannot grow.
    bool Reserve() { return KRudReserveOneMore(mSlots) && mListed.Reserve(); }
    // False, with the list unchanged, when it cannot grow.
    bool Append(const Item& item) {
        if (!Reserve()) return false;
        mFound = Found();
        const int slot = mSlots.GetCount();
        // The new node covers the slots (node - low, node]: the new item
        // and the live ones the nodes below it hold, found by the short
        // walk from node - 1 down to node - low; without holes every one
        // of them is live.
        const int node = slot + 1;
        const int low = node & -node;
        int tree = low;
        if (mLive != slot) {
            tree = 1;
            for (int below = node - 1; below > node - low; below -= below & -below) {
                tree += Node(below);
            }
        }
        const void* key = KeyOf()(item);
        const uint32_t hash = KeyOf::Hash(key);
        mSlots.Add(Slot{item, tree, hash});
        ++mLive;
        mListed.Append(key, hash, slot);
        return true;
    }
    // The position of the last item of key; -1 when none.
    int LastPositionOf(const void* key) const {
        Listed listed;
        return mListed.Find(key, KeyOf::Hash(key), listed) ? PositionOf(listed.mLast) : -1;
    }
    // Removes the first item of key, which needs no position; false when
    // key is not listed.
    bool RemoveFirstOf(const void* key) {
        Listed listed;
        if (!mListed.Find(key, KeyOf::Hash(key), listed)) return false;
        RemoveSlot(listed.mFirst);
        return true;
    }
    // Removes the item at position, which must be the first or the last
    // item of its key.
    void RemoveAt(int position) { RemoveSlot(SlotOf(position)); }

    // The items in order; the list must not change during the walk.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = const Item*;
        using reference = const Item&;

        Iterator(const Slot* at, const Slot* end) : mAt(at), mEnd(end) { SkipHoles(); }
        const Item& operator*() const { return mAt->mItem; }
        Iterator& operator++() {
            ++mAt;
            SkipHoles();
            return *this;
        }
        bool operator==(const Iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

    private:
        void SkipHoles() {
            while (mAt != mEnd && !KeyOf()(mAt->mItem)) ++mAt;
        }
        const Slot* mAt;
        const Slot* mEnd;
    };
    Iterator begin() const { return Iterator(mSlots.begin(), mSlots.end()); }
    Iterator end() const { return Iterator(mSlots.end(), mSlots.end()); }

    void Clear() {
        mSlots.Clear();
        mListed.Clear();
        mLive = 0;
        mFound = Found();
        mLead = 0;
    }

private:
    using Listed = KRudSlotTable::Listed;

    bool IsHole(int slot) const { return !KeyOf()(mSlots[slot].mItem); }
    int& Node(int node) { return mSlots[node - 1].mTree; }
    int Node(int node) const { return mSlots[node - 1].mTree; }

    void RemoveSlot(int slot) {
        mFound = Found();
        const void* key = KeyOf()(mSlots[slot].mItem);
        const uint32_t hash = mSlots[slot].mHash;
        KeyOf::MakeHole(mSlots[slot].mItem);
        for (int node = slot + 1; node <= mSlots.GetCount(); node += node & -node) --Node(node);
        --mLive;
        // Every live slot's key is listed; were it not, there is nothing
        // to erase.
        Listed listed{slot, slot};
        mListed.Find(key, hash, listed);
        if (listed.mFirst == listed.mLast) {
            mListed.Erase(key, hash);
        } else {
            if (slot == listed.mFirst)
                listed.mFirst = NextSlotOf(key, slot, 1);
            else
                listed.mLast = NextSlotOf(key, slot, -1);
            mListed.Update(key, hash, listed);
        }
        // Holes at the end are dropped at once; the tree stays right for
        // the slots before them.
        while (mSlots.GetCount() > 0 && IsHole(mSlots.GetCount() - 1)) mSlots.RemoveLast();
        if (mLead > mSlots.GetCount()) mLead = mSlots.GetCount();
        if (mSlots.GetCount() - mLive > mLive) Pack();
    }
    // A look-up is mostly followed by the removal of what it found: the
    // pair is kept so that the removal does not walk the tree again.
    int PositionOf(int slot) const {
        if (mLive == mSlots.GetCount()) return slot;
        mFound = Found{Prefix(slot + 1) - 1, slot};
        return mFound.mPosition;
    }
    // Live items in the first count slots.
    int Prefix(int count) const {
        int live = 0;
        for (int node = count; node > 0; node -= node & -node) live += Node(node);
        return live;
    }
    int SlotOf(int position) const {
        if (mLive == mSlots.GetCount()) return position;
        if (position == mFound.mPosition) return mFound.mSlot;
        if (position == 0) {
            // Teardowns read the first item again and again: the holes
            // before it are skipped once.
            while (IsHole(mLead)) ++mLead;
            return mLead;
        }
        // The smallest slot count whose prefix holds position + 1 items.
        const int nodes = mSlots.GetCount();
        int node = 0;
        int left = position + 1;
        int step = 1;
        while (step * 2 <= nodes) step *= 2;
        for (; step > 0; step /= 2) {
            const int next = node + step;
            if (next <= nodes && Node(next) < left) {
                node = next;
                left -= Node(next);
            }
        }
        return node;
    }
    int NextSlotOf(const void* key, int slot, int direction) const {
        do slot += direction;
        while (KeyOf()(mSlots[slot].mItem) != key);
        return slot;
    }
    // Moves the items together, in order, and rebuilds the tree; the table
    // keeps its keys, and the first and last slot of each move with them.
    // Only shrinks the arrays, so it cannot fail.
    void Pack() {
        int packed = 0;
        for (int slot = 0; slot < mSlots.GetCount(); ++slot) {
            if (IsHole(slot)) continue;
            const Slot& from = mSlots[slot];
            const void* key = KeyOf()(from.mItem);
            Listed listed{-1, -1};
            mListed.Find(key, from.mHash, listed);
            // A key's first slot is met before its others, and moves to a
            // slot no later one can have been.
            if (listed.mFirst == slot || listed.mLast == slot) {
                if (listed.mFirst == slot) listed.mFirst = packed;
                if (listed.mLast == slot) listed.mLast = packed;
                mListed.Update(key, from.mHash, listed);
            }
            mSlots[packed].mItem = from.mItem;
            mSlots[packed++].mHash = from.mHash;
        }
        while (mSlots.GetCount() > packed) mSlots.RemoveLast();
        for (int node = 1; node <= packed; ++node) Node(node) = 1;
        for (int node = 1; node <= packed; ++node) {
            const int parent = node + (node & -node);
            if (parent <= packed) Node(parent) += Node(node);
        }
        mLead = 0;
    }

    KArrayTemplate<Slot> mSlots;
    int mLive = 0;
    KRudSlotTable mListed;
    struct Found {
        int mPosition = -1;
        int mSlot = -1;
    };
    mutable Found mFound;   // forgotten at every change
    mutable int mLead = 0;  // every slot before it is a hole
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
