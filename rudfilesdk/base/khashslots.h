#ifndef RUDFILESDK_BASE_KHASHSLOTS_H
#define RUDFILESDK_BASE_KHASHSLOTS_H

// KHashSlots: the slots of a hash table whose entries live in an array of
// their owner's. A slot holds an entry's number and hash, or -1 when it is
// free; entries are found from the slot of their hash on (linear probing),
// and at most half the slots are used, so that a search soon meets a free
// one. The owner keeps each entry's hash and says which entries match; a
// search asks only about the entries of its own hash, whose slots say so.
//
// Keys that crowd into few slots (a file naming its objects so that their
// hashes meet) must not turn each look-up into a walk along them all: a
// search goes at most kProbeLimit slots from its hash's, and an entry that
// finds no free slot within them goes to an overflow ordered by hash,
// searched by halving. A look-up thus costs a few slots plus the entries
// of its own hash, whatever the keys.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace rudsdk_20102 {

class KHashSlots {
public:
    // Slots searched from a hash's own before the overflow. Random hashes
    // at most half filling the slots nearly never run this far.
    static constexpr size_t kProbeLimit = 32;

    bool IsEmpty() const { return mSlots.empty(); }
    // Makes count slots (a power of two) unless there are slots already.
    void Reserve(size_t count)
    {
        if (mSlots.empty())
            mSlots.assign(count, kFree);
    }
    void Clear()
    {
        mSlots.clear();
        mOverflow.clear();
    }
    // Asks the processor for the slot a look-up of hash starts at: a caller
    // that knows a key some time before it looks it up has the slot read
    // meanwhile, where the look-up of a large table would wait for it.
    void Prefetch(uint32_t hash) const
    {
        if (!mSlots.empty())
            __builtin_prefetch(&mSlots[hash & (mSlots.size() - 1)]);
    }

    // The first entry of hash that matches (matches(entry) is true), or -1
    // with slot at the place where it would be filed: a free slot, or past
    // the slots for the overflow. There are slots.
    template <typename Matches>
    int Look(uint32_t hash, Matches matches, size_t& slot) const
    {
        const size_t mask = mSlots.size() - 1;
        slot = hash & mask;
        for (size_t probe = 0; probe < kProbeLimit; ++probe, slot = (slot + 1) & mask) {
            const Slot& at = mSlots[slot];
            if (at.mEntry < 0)
                return -1;
            if (at.mHash == hash && matches(at.mEntry))
                return at.mEntry;
        }
        slot = mSlots.size();
        const auto sameHash = mOverflow.equal_range(hash);
        for (auto at = sameHash.first; at != sameHash.second; ++at) {
            if (matches(at->second))
                return at->second;
        }
        return -1;
    }

    // Files entry, the owner's entryCount-th, at the place Look gave.
    // When more than half the slots would be used, their number doubles and
    // every entry is filed again by hashOf(entry). Memory that runs out on
    // the way (std::bad_alloc) leaves the slots as they were, entry not
    // filed: a table half filed would lose entries.
    template <typename HashOf>
    void Fill(size_t slot, int entry, size_t entryCount, HashOf hashOf)
    {
        const uint32_t hash = hashOf(static_cast<size_t>(entry));
        if (entryCount * 2 > mSlots.size()) {
            std::vector<Slot> slots(mSlots.size() * 2, kFree);
            std::multimap<uint32_t, int> overflow;
            for (size_t i = 0; i < entryCount; ++i)
                Refile(slots, overflow, static_cast<int>(i), hashOf(i));
            mSlots.swap(slots);
            mOverflow.swap(overflow);
        } else if (slot < mSlots.size()) {
            mSlots[slot] = Slot{entry, hash};
        } else {
            mOverflow.emplace(hash, entry);
        }
    }

    // How many entries the overflow holds.
    size_t GetOverflowCount() const { return mOverflow.size(); }

private:
    struct Slot;

    // Files entry in the first free slot of slots within reach of hash,
    // else in overflow.
    static void Refile(std::vector<Slot>& slots, std::multimap<uint32_t, int>& overflow, int entry,
                       uint32_t hash)
    {
        const size_t mask = slots.size() - 1;
        size_t slot = hash & mask;
        for (size_t probe = 0; probe < kProbeLimit; ++probe, slot = (slot + 1) & mask) {
            if (slots[slot].mEntry < 0) {
                slots[slot] = Slot{entry, hash};
                return;
            }
        }
        overflow.emplace(hash, entry);
    }

    struct Slot {
        int mEntry;  // -1 when free
        uint32_t mHash;
    };
    static constexpr Slot kFree{-1, 0};

    std::vector<Slot> mSlots;
    // The entries past the reach of their hash's slot, by hash; those of
    // one hash in the order filed.
    std::multimap<uint32_t, int> mOverflow;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KHASHSLOTS_H
