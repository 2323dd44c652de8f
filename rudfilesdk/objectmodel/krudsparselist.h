#ifndef RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H

// KRudSparseList: an ordered list of items that lose items anywhere, as the
// manager's object lists and long connection lists do when a scene is torn
// down in any order. A removal leaves a hole instead of moving what follows;
// a bit per slot says whether it is live, and a tree of the live counts of
// blocks of 64 slots (a Fenwick tree) turns a position into its slot and
// back in O(log n). Bits and tree take a fifth of a byte a slot, so they
// stay in cache while a teardown in random order removes items far apart.
// Keys whose hashes count up as they are made (an object's unique id, a
// connection record's serial) mostly join a list in that order: while
// every slot's hash is above the one before, a key is found by its hash
// in the slots themselves and the list keeps no table: the hash of each
// block's first slot (four bytes a block, kept in cache with the bits)
// gives the key's block, and its place in the block is guessed from the
// hashes at the block's ends, so that a look-up mostly reads one slot. The first append out of that order files
// every key in a table of where each key is listed, which then finds the
// first and the last slot of a key at once, until the list is cleared.
// When the holes
// outnumber the items the list is packed again, which costs no more than
// the removals that made the holes. The order of the items never changes.
//
// Item is a plain value; KeyOf(item) gives the pointer that identifies it,
// never null for an item (a null key marks a hole), KeyOf::Hash(key) the
// key's hash, always the same (see KRudSlotTable). All memory comes from
// the allocation hooks, and Reserve makes the next Append of its key
// certain.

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
    // An item and its key's hash, kept so that neither a removal nor a
    // packing reads the key's object.
    struct Slot {
        Item mItem;
        uint32_t mHash;
    };
    static constexpr int kBlockShift = 6;  // a block of slots is one word of live bits
    static constexpr int kBlockMask = (1 << kBlockShift) - 1;

public:
    KRudSparseList() = default;
    KRudSparseList(const KRudSparseList&) = delete;
    KRudSparseList& operator=(const KRudSparseList&) = delete;

    int GetCount() const { return mLive; }
    // 0 <= position < GetCount().
    const Item& At(int position) const { return mSlots[SlotOf(position)].mItem; }

    // Makes room for one more item of key, so that the Append of it that
    // follows cannot fail; false when the list cannot grow.
    bool Reserve(const void* key) {
        const bool newBlock = (mSlots.GetCount() & kBlockMask) == 0;
        if (!KRudReserveOneMore(mSlots) ||
            (newBlock && !(KRudReserveOneMore(mLiveBits) && KRudReserveOneMore(mBlockTree) &&
                           KRudReserveOneMore(mBlockHashes)))) {
            return false;
        }
        if (!mOrdered) return mListed.Reserve();
        return mSlots.GetCount() == 0 || KeyOf::Hash(key) > mSlots[mSlots.GetCount() - 1].mHash ||
               FileKeys();
    }
    // False, with the list unchanged, when it cannot grow.
    bool Append(const Item& item) {
        const void* key = KeyOf()(item);
        if (!Reserve(key)) return false;
        mFound = Found();
        const int slot = mSlots.GetCount();
        const int block = slot >> kBlockShift;
        if (block == mLiveBits.GetCount()) {
            // The new tree node covers the blocks (node - low, node]: the
            // new, empty block and those the nodes below it hold, found by
            // the short walk from node - 1 down to node - low.
            const int node = block + 1;
            const int low = node & -node;
            int tree = 0;
            for (int below = node - 1; below > node - low; below -= below & -below) tree += Node(below);
            mBlockTree.Add(tree);
            mLiveBits.Add(0);
        }
        const uint32_t hash = KeyOf::Hash(key);
        if (block == mBlockHashes.GetCount()) mBlockHashes.Add(hash);
        mLiveBits[block] |= uint64_t{1} << (slot & kBlockMask);
        AddToBlock(block, 1);
        mSlots.Add(Slot{item, hash});
        ++mLive;
        if (!mOrdered) mListed.Append(key, hash, slot);
        return true;
    }
    // The position of the last item of key; -1 when none.
    int LastPositionOf(const void* key) const {
        Listed listed;
        return FindListed(key, KeyOf::Hash(key), listed) ? PositionOf(listed.mLast) : -1;
    }
    // Removes the first item of key, which needs no position; false when
    // key is not listed.
    bool RemoveFirstOf(const void* key) {
        Listed listed;
        if (!FindListed(key, KeyOf::Hash(key), listed)) return false;
        RemoveSlot(listed.mFirst);
        return true;
    }
    // Removes the item at position, which must be the first or the last
    // item of its key.
    void RemoveAt(int position) { RemoveSlot(SlotOf(position)); }
    // Asks the processor for the slot of key that a look-up or removal
    // reads, so that its miss overlaps the work before it: a teardown in
    // any order knows its keys well ahead. A hint: an unordered list asks
    // for nothing.
    void PrefetchSlotOf(const void* key) const {
        if (mOrdered) PrefetchSlotOfHash(KeyOf::Hash(key));
    }
    // The same for a key of hash, known before the key can be read: any
    // hash is safe, a wrong one costs a useless fetch.
    void PrefetchSlotOfHash(uint32_t hash) const {
        // Asked for already since the list last changed.
        if (!mOrdered || (mFound.mGuess.mSlot >= 0 && mFound.mGuess.mHash == hash)) return;
        int low = 0;
        int high = 0;
        const int at = GuessedSlot(hash, low, high);
        if (at < 0) return;
        __builtin_prefetch(&mSlots[at], 1);
        mFound.mGuess = Guess{hash, at, low, high};
    }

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
        mLiveBits.Clear();
        mBlockTree.Clear();
        mBlockHashes.Clear();
        mListed.Clear();
        mOrdered = true;
        mLive = 0;
        mFound = Found();
        mLead = 0;
    }

private:
    using Listed = KRudSlotTable::Listed;

    // Where key, of hash, is listed; false when it is not.
    bool FindListed(const void* key, uint32_t hash, Listed& listed) const {
        if (!mOrdered) return mListed.Find(key, hash, listed);
        const int slot = SlotOfHash(hash);
        if (slot < 0 || KeyOf()(mSlots[slot].mItem) != key) return false;
        listed = Listed{slot, slot};
        return true;
    }
    // The slot of hash in an ordered list (holes keep their hashes); -1
    // when none has it. The place GuessedSlot gives (or PrefetchSlotOf
    // kept) is reached by steps to neighbouring slots, which share the
    // guess's cache line or follow it.
    int SlotOfHash(uint32_t hash) const {
        int low = 0;
        int high = 0;
        const Guess& guess = mFound.mGuess;
        int at = -1;
        if (guess.mSlot >= 0 && guess.mHash == hash) {
            at = guess.mSlot;
            low = guess.mLow;
            high = guess.mHigh;
        } else {
            at = GuessedSlot(hash, low, high);
        }
        if (at < 0) return -1;
        while (at > low && mSlots[at].mHash > hash) --at;
        while (at < high && mSlots[at].mHash < hash) ++at;
        return mSlots[at].mHash == hash ? at : -1;
    }
    // In an ordered list, the slot hash mostly has, read from nothing but
    // the blocks' first hashes (and the last slot, for the last block):
    // the block is found in the blocks' first hashes; in it the place is
    // guessed from the hashes at its ends (the next block's first bounds
    // it). low and high receive the block's first and last slot; -1 when
    // no block can hold hash.
    int GuessedSlot(uint32_t hash, int& low, int& high) const {
        const int count = mSlots.GetCount();
        if (count == 0 || hash < mBlockHashes[0]) return -1;
        const int block = BlockOfHash(hash);
        low = block << kBlockShift;
        high = count - low > kBlockMask ? low + kBlockMask : count - 1;
        const uint32_t lowHash = mBlockHashes[block];
        const uint32_t highHash =
            block + 1 < mBlockHashes.GetCount() ? mBlockHashes[block + 1] - 1 : mSlots[high].mHash;
        if (hash > highHash) return -1;
        return highHash == lowHash
                   ? low
                   : low + static_cast<int>(uint64_t{hash - lowHash} * uint64_t(high - low) /
                                            (highHash - lowHash));
    }
    // The last block whose first hash is at most hash, which is at least
    // the first block's. Keys made one after another have hashes that
    // count up about evenly, so the block is first guessed from the hashes
    // of the first and the last block. A wrong guess is mostly a few
    // blocks off: the search widens from it by doubling steps to the first
    // block past hash on its side, then halves what lies between.
    int BlockOfHash(uint32_t hash) const {
        int block = 0;
        int last = mBlockHashes.GetCount() - 1;
        const uint32_t firstHash = mBlockHashes[0];
        const uint32_t lastHash = mBlockHashes[last];
        if (hash >= lastHash) return last;
        const int guess = static_cast<int>(uint64_t{hash - firstHash} * uint64_t(last) /
                                           (lastHash - firstHash));
        if (mBlockHashes[guess] > hash) {
            last = guess - 1;
            for (int step = 1; guess - step > 0; step *= 2) {
                if (mBlockHashes[guess - step] <= hash) {
                    block = guess - step;
                    break;
                }
                last = guess - step - 1;
            }
        } else if (mBlockHashes[guess + 1] > hash) {
            return guess;
        } else {
            const int from = guess + 1;
            block = from;
            for (int step = 1; from + step <= last; step *= 2) {
                if (mBlockHashes[from + step] > hash) {
                    last = from + step - 1;
                    break;
                }
                block = from + step;
            }
        }
        while (block < last) {
            const int middle = block + (last - block + 1) / 2;
            if (mBlockHashes[middle] <= hash)
                block = middle;
            else
                last = middle - 1;
        }
        return block;
    }
    // Files every listed key in the table, with room for one more: the
    // list is ordered no longer. False, with the list still ordered, when
    // the table cannot grow.
    bool FileKeys() {
        for (int slot = 0; slot < mSlots.GetCount(); ++slot) {
            if (IsHole(slot)) continue;
            if (!mListed.Reserve()) {
                mListed.Clear();
                return false;
            }
            mListed.Append(KeyOf()(mSlots[slot].mItem), mSlots[slot].mHash, slot);
        }
        if (!mListed.Reserve()) {
            mListed.Clear();
            return false;
        }
        mOrdered = false;
        return true;
    }

    bool IsHole(int slot) const {
        return !((mLiveBits[slot >> kBlockShift] >> (slot & kBlockMask)) & 1);
    }
    int& Node(int node) { return mBlockTree[node - 1]; }
    int Node(int node) const { return mBlockTree[node - 1]; }
    void AddToBlock(int block, int change) {
        for (int node = block + 1; node <= mBlockTree.GetCount(); node += node & -node)
            Node(node) += change;
    }

    void RemoveSlot(int slot) {
        mFound = Found();
        const void* key = KeyOf()(mSlots[slot].mItem);
        const uint32_t hash = mSlots[slot].mHash;
        KeyOf::MakeHole(mSlots[slot].mItem);
        mLiveBits[slot >> kBlockShift] &= ~(uint64_t{1} << (slot & kBlockMask));
        AddToBlock(slot >> kBlockShift, -1);
        --mLive;
        if (!mOrdered) Unlist(key, hash, slot);
        if (slot == mSlots.GetCount() - 1) DropTrailingHoles();
        // An emptied list takes its keys in order again.
        if (mLive == 0 && !mOrdered) {
            mListed.Clear();
            mOrdered = true;
        }
        if (mLead > mSlots.GetCount()) mLead = mSlots.GetCount();
        if (mSlots.GetCount() - mLive > mLive) Pack();
    }
    // The table forgets slot as a slot of key, of hash, which it lists.
    void Unlist(const void* key, uint32_t hash, int slot) {
        // Every live slot's key is listed; were it not, there is nothing
        // to erase.
        Listed listed{slot, slot};
        mListed.Find(key, hash, listed);
        if (listed.mFirst == listed.mLast) {
            mListed.Erase(key, hash);
            return;
        }
        if (slot == listed.mFirst)
            listed.mFirst = NextSlotOf(key, slot, 1);
        else
            listed.mLast = NextSlotOf(key, slot, -1);
        mListed.Update(key, hash, listed);
    }
    // Holes at the end are dropped at once, found by the live bits, with
    // the blocks left empty; the tree stays right for the blocks before.
    void DropTrailingHoles() {
        int blocks = mLiveBits.GetCount();
        while (blocks > 0 && mLiveBits[blocks - 1] == 0) --blocks;
        mLiveBits.Truncate(blocks);
        mBlockTree.Truncate(blocks);
        mBlockHashes.Truncate(blocks);
        const int slots =
            blocks == 0 ? 0
                        : ((blocks - 1) << kBlockShift) + 64 - __builtin_clzll(mLiveBits[blocks - 1]);
        mSlots.Truncate(slots);
    }
    // A look-up is mostly followed by the removal of what it found: the
    // pair is kept so that the removal does not walk the tree again.
    int PositionOf(int slot) const {
        if (mLive == mSlots.GetCount()) return slot;
        mFound = Found{Prefix(slot + 1) - 1, slot, Guess()};
        return mFound.mPosition;
    }
    // Live items in the first count slots.
    int Prefix(int count) const {
        int live = 0;
        for (int node = count >> kBlockShift; node > 0; node -= node & -node) live += Node(node);
        if (count & kBlockMask) {
            const uint64_t below = (uint64_t{1} << (count & kBlockMask)) - 1;
            live += __builtin_popcountll(mLiveBits[count >> kBlockShift] & below);
        }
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
        // The block: the most blocks whose prefix holds fewer than
        // position + 1 items.
        const int nodes = mBlockTree.GetCount();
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
        // The left-th live slot of that block, narrowed by halves.
        uint64_t bits = mLiveBits[node];
        int slot = node << kBlockShift;
        for (int width = 32; width >= 8; width /= 2) {
            const uint64_t low = bits & ((uint64_t{1} << width) - 1);
            const int inLow = __builtin_popcountll(low);
            if (inLow < left) {
                left -= inLow;
                bits >>= width;
                slot += width;
            } else {
                bits = low;
            }
        }
        while (--left > 0) bits &= bits - 1;
        return slot + __builtin_ctzll(bits);
    }
    int NextSlotOf(const void* key, int slot, int direction) const {
        do slot += direction;
        while (KeyOf()(mSlots[slot].mItem) != key);
        return slot;
    }
    // Moves the items together, in order, and rebuilds the live bits and
    // the tree; the table keeps its keys, and the first and last slot of
    // each move with them. Only shrinks the arrays, so it cannot fail.
    void Pack() {
        int packed = 0;
        for (int slot = 0; slot < mSlots.GetCount(); ++slot) {
            if (IsHole(slot)) continue;
            const Slot& from = mSlots[slot];
            const void* key = KeyOf()(from.mItem);
            Listed listed{-1, -1};
            if (!mOrdered) mListed.Find(key, from.mHash, listed);
            // A key's first slot is met before its others, and moves to a
            // slot no later one can have been.
            if (!mOrdered && (listed.mFirst == slot || listed.mLast == slot)) {
                if (listed.mFirst == slot) listed.mFirst = packed;
                if (listed.mLast == slot) listed.mLast = packed;
                mListed.Update(key, from.mHash, listed);
            }
            mSlots[packed++] = from;
        }
        mSlots.Truncate(packed);
        const int blocks = (packed + kBlockMask) >> kBlockShift;
        mLiveBits.Truncate(blocks);
        mBlockTree.Truncate(blocks);
        mBlockHashes.Truncate(blocks);
        for (int block = 0; block < blocks; ++block) {
            mBlockHashes[block] = mSlots[block << kBlockShift].mHash;
            const int live = packed - (block << kBlockShift);
            mLiveBits[block] = live >= 64 ? ~uint64_t{0} : (uint64_t{1} << live) - 1;
            Node(block + 1) = live >= 64 ? 64 : live;
        }
        for (int node = 1; node <= blocks; ++node) {
            const int parent = node + (node & -node);
            if (parent <= blocks) Node(parent) += Node(node);
        }
        mLead = 0;
    }

    KArrayTemplate<Slot> mSlots;
    // Bit s % 64 of word s / 64: slot s holds an item.
    KArrayTemplate<uint64_t> mLiveBits;
    // A Fenwick tree of the live counts of the blocks of 64 slots (node b,
    // 1-based, in element b - 1): small enough to stay in cache however
    // the list is torn down.
    KArrayTemplate<int> mBlockTree;
    // The hash of each block's first slot, live or a hole.
    KArrayTemplate<uint32_t> mBlockHashes;
    int mLive = 0;
    // Every slot's hash is above the one before (holes keep theirs): keys
    // are found by their hashes, and mListed holds nothing.
    bool mOrdered = true;
    KRudSlotTable mListed;
    // Where PrefetchSlotOf guessed a hash to be, and its block's first and
    // last slot: the look-up of the key that mostly follows starts there.
    struct Guess {
        uint32_t mHash = 0;
        int mSlot = -1;
        int mLow = 0;
        int mHigh = 0;
    };
    struct Found {
        int mPosition = -1;
        int mSlot = -1;
        Guess mGuess;
    };
    mutable Found mFound;   // forgotten at every change
    mutable int mLead = 0;  // every slot before it is a hole
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSPARSELIST_H
