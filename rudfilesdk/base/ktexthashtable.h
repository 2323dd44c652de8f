// KTextHashTable: values filed by a text (a document's ids, the names a renaming
// strategy has seen).
#ifndef RUDFILESDK_BASE_KTEXTHASHTABLE_H
#define RUDFILESDK_BASE_KTEXTHASHTABLE_H

// Tables of thousands of texts find them by hash. Texts compare byte for
// byte, letter case included; the first value entered under a text keeps
// it (in a Collada document whose ids repeat, the first element of an id
// is the one its references reach). Entries keep the order they were
// entered in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

template <typename T>
class KTextHashTable {
public:
    // Files value under id unless the id has one already; false then, and
    // the table is unchanged. A null id counts as "".
    bool Insert(const char* id, const T& value)
    {
        id = id ? id : "";
        mSlots.Reserve(kFirstSlotCount);
        const uint32_t hash = KHashText(id);
        size_t slot = 0;
        if (Look(id, hash, slot) >= 0)
            return false;
        mEntries.push_back(Entry{id, hash, value});
        mSlots.Fill(slot, static_cast<int>(mEntries.size() - 1), mEntries.size(),
                    [this](size_t entry) { return mEntries[entry].mHash; });
        return true;
    }

    // The value filed under id, a value-initialised one filed first when
    // the id has none.
    T& FindOrInsert(const char* id)
    {
        if (T* found = Find(id))
            return *found;
        Insert(id, T());
        return mEntries.back().mValue;
    }

    // The value filed under id, or null.
    const T* Find(const char* id) const
    {
        id = id ? id : "";
        size_t slot = 0;
        const int found = mSlots.IsEmpty() ? -1 : Look(id, KHashText(id), slot);
        return found >= 0 ? &mEntries[static_cast<size_t>(found)].mValue : nullptr;
    }
    T* Find(const char* id)
    {
        return const_cast<T*>(static_cast<const KTextHashTable&>(*this).Find(id));
    }

    // Entries in the order they were entered.
    int GetCount() const { return static_cast<int>(mEntries.size()); }
    const char* GetId(int index) const { return mEntries[static_cast<size_t>(index)].mId.c_str(); }
    const T& GetValue(int index) const { return mEntries[static_cast<size_t>(index)].mValue; }

    void Clear()
    {
        mEntries.clear();
        mSlots.Clear();
    }

private:
    struct Entry {
        std::string mId;
        uint32_t mHash;
        T mValue;
    };

    int Look(const char* id, uint32_t hash, size_t& slot) const
    {
        return mSlots.Look(
            hash,
            [&](int entry) {
                const Entry& candidate = mEntries[static_cast<size_t>(entry)];
                return candidate.mHash == hash && candidate.mId == id;
            },
            slot);
    }

    static constexpr size_t kFirstSlotCount = 16;

    std::vector<Entry> mEntries;
    KHashSlots mSlots;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTEXTHASHTABLE_H
