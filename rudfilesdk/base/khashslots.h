#ifndef RUDFILESDK_BASE_KHASHSLOTS_H
#define RUDFILESDK_BASE_KHASHSLOTS_H

// KHashSlots: the slots of a hash table whose entries live in an array of
// their owner's. A slot holds an entry's number, or -1 when it is free;
// entries are found from the slot of their hash on (linear probing), and
// at most half the slots are used, so that a search soon meets a free one.
// The owner keeps each entry's hash and says which entries match.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rudsdk_20102 {

class KHashSlots {
public:
    bool IsEmpty() const { return mSlots.empty(); }
    // Makes count slots (a power of two) unless there are slots already.
    void Reserve(size_t count)
    {
        if (mSlots.empty())
            mSlots.assign(count, -1);
    }
    void Clear() { mSlots.clear(); }
    // Asks the processor for the slot a look-up of hash starts at: a caller
    // that knows a key some time before it looks it up has the slot read
    // meanwhile, where the look-up of a large table would wait for it.
    void Prefetch(uint32_t hash) const
    {
        if (!mSlots.empty())
            __builtin_prefetch(&mSlots[hash & (mSlots.size() - 1)]);
    }

    // The first entry of hash that matches (matches(entry) is true), or -1
    // with slot at the free slot where it would be filed. There are slots.
    template <typename Matches>
    int Look(uint32_t hash, Matches matches, size_t& slot) const
    {
        const size_t mask = mSlots.size() - 1;
        for (slot = hash & mask; mSlots[slot] >= 0; slot = (slot + 1) & mask) {
            if (matches(mSlots[slot]))
                return mSlots[slot];
        }
        return -1;
    }

    // Files entry, the owner's entryCount-th, at the free slot Look gave.
    // When more than half the slots are used, their number doubles and
    // every entry is filed again by hashOf(entry).
    template <typename HashOf>
    void Fill(size_t slot, int entry, size_t entryCount, HashOf hashOf)
    {
        mSlots[slot] = entry;
        if (entryCount * 2 <= mSlots.size())
            return;
        mSlots.assign(mSlots.size() * 2, -1);
        const size_t mask = mSlots.size() - 1;
        for (size_t i = 0; i < entryCount; ++i) {
            size_t free = hashOf(i) & mask;
            while (mSlots[free] >= 0)
                free = (free + 1) & mask;
            mSlots[free] = static_cast<int>(i);
        }
    }

private:
    std::vector<int> mSlots;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KHASHSLOTS_H
