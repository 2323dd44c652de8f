// Internal to the Collada plug-ins: things of one document filed by their
// Collada id.
#ifndef RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAIDTABLE_H
#define RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAIDTABLE_H

// A document refers to its parts by id ("#geom1"), and a large one holds
// thousands of them, so ids are found by hash. Ids compare byte for byte,
// letter case included; the first value entered under an id keeps it, as
// in a document whose ids repeat the first element of an id is the one its
// references reach. Entries keep the order they were entered in.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

template <typename T>
class ColladaIdTable {
public:
    // Files value under id unless the id has one already; false then, and
    // the table is unchanged. A null id counts as "".
    bool Insert(const char* id, const T& value)
    {
        id = id ? id : "";
        if (mSlots.empty())
            mSlots.assign(kFirstSlotCount, -1);
        const uint32_t hash = KHashText(id);
        size_t slot = 0;
        if (Look(id, hash, slot) >= 0)
            return false;
        mSlots[slot] = static_cast<int>(mEntries.size());
        mEntries.push_back(Entry{id, hash, value});
        if (mEntries.size() * 2 > mSlots.size())
            Grow();
        return true;
    }

    // The value filed under id, or null.
    const T* Find(const char* id) const
    {
        id = id ? id : "";
        size_t slot = 0;
        const int found = mSlots.empty() ? -1 : Look(id, KHashText(id), slot);
        return found >= 0 ? &mEntries[static_cast<size_t>(found)].mValue : nullptr;
    }

    // Entries in the order they were entered.
    int GetCount() const { return static_cast<int>(mEntries.size()); }
    const char* GetId(int index) const { return mEntries[static_cast<size_t>(index)].mId.c_str(); }
    const T& GetValue(int index) const { return mEntries[static_cast<size_t>(index)].mValue; }

    void Clear()
    {
        mEntries.clear();
        mSlots.clear();
    }

private:
    struct Entry {
        std::string mId;
        uint32_t mHash;
        T mValue;
    };

    // The entry of id, or -1 with slot at the free slot where it would go;
    // the slots exist.
    int Look(const char* id, uint32_t hash, size_t& slot) const
    {
        const size_t mask = mSlots.size() - 1;
        for (slot = hash & mask; mSlots[slot] >= 0; slot = (slot + 1) & mask) {
            const Entry& entry = mEntries[static_cast<size_t>(mSlots[slot])];
            if (entry.mHash == hash && entry.mId == id)
                return mSlots[slot];
        }
        return -1;
    }

    // Doubles the slots and files every entry again.
    void Grow()
    {
        mSlots.assign(mSlots.size() * 2, -1);
        const size_t mask = mSlots.size() - 1;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            size_t slot = mEntries[i].mHash & mask;
            while (mSlots[slot] >= 0)
                slot = (slot + 1) & mask;
            mSlots[slot] = static_cast<int>(i);
        }
    }

    static constexpr size_t kFirstSlotCount = 16;

    std::vector<Entry> mEntries;
    // Open addressing over mEntries by hash: entry numbers, -1 for a free
    // slot; at most half the slots are used.
    std::vector<int> mSlots;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAIDTABLE_H
