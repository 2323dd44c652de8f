#ifndef RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H
#define RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H

// Internal header of the object model.
//
// KRudSlotTable: where each key of a KRudSparseList is listed. Keys are
// pointers; the table is open (linear probing, no block per key) and at
// most half full, and all its memory comes from the allocation hooks.

#include <cstdint>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudSlotTable {
public:
    // How often the key is listed, and its first and last slot.
    struct Listed {
        int mCount;
        int mFirst;
        int mLast;
    };

    // Null when key is not in the table.
    Listed* Find(const void* key) const {
        if (mCount == 0) return nullptr;
        for (uint32_t at = Home(key);; at = (at + 1) & Mask()) {
            Bucket& bucket = const_cast<Bucket&>(mBuckets[static_cast<int>(at)]);
            if (bucket.mKey == key) return &bucket.mListed;
            if (!bucket.mKey) return nullptr;
        }
    }
    // Room for one more key; false when the table cannot grow.
    bool Reserve() {
        const int capacity = mBuckets.GetCount();
        if (2 * (mCount + 1) <= capacity) return true;
        KArrayTemplate<Bucket> old;
        old.Swap(mBuckets);
        if (!mBuckets.SetCount(capacity == 0 ? 8 : 2 * capacity)) {
            mBuckets.Swap(old);
            return false;
        }
        for (const Bucket& bucket : old) {
            if (bucket.mKey) Place(bucket);
        }
        return true;
    }
    // The entry of key, added (zeroed) when missing; needs the room of a
    // Reserve for a new key.
    Listed& Get(const void* key) {
        if (Listed* listed = Find(key)) return *listed;
        ++mCount;
        return Place(Bucket{key, Listed{0, 0, 0}});
    }
    void Erase(const void* key) {
        uint32_t hole = Home(key);
        while (mBuckets[static_cast<int>(hole)].mKey != key) hole = (hole + 1) & Mask();
        // Shift back the keys after the hole that may not probe past it.
        for (uint32_t at = (hole + 1) & Mask();; at = (at + 1) & Mask()) {
            const Bucket& bucket = mBuckets[static_cast<int>(at)];
            if (!bucket.mKey) break;
            const uint32_t home = Home(bucket.mKey);
            if (((at - home) & Mask()) >= ((at - hole) & Mask())) {
                mBuckets[static_cast<int>(hole)] = bucket;
                hole = at;
            }
        }
        mBuckets[static_cast<int>(hole)].mKey = nullptr;
        --mCount;
    }
    // Empties the table, keeping its room.
    void Empty() {
        for (Bucket& bucket : mBuckets) bucket.mKey = nullptr;
        mCount = 0;
    }
    void Clear() {
        mBuckets.Clear();
        mCount = 0;
    }

private:
    struct Bucket {
        const void* mKey;
        Listed mListed;
    };

    uint32_t Mask() const { return static_cast<uint32_t>(mBuckets.GetCount()) - 1; }
    uint32_t Home(const void* key) const {
        const uint64_t mixed = reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<uint32_t>(mixed >> 32) & Mask();
    }
    Listed& Place(const Bucket& entry) {
        uint32_t at = Home(entry.mKey);
        while (mBuckets[static_cast<int>(at)].mKey) at = (at + 1) & Mask();
        mBuckets[static_cast<int>(at)] = entry;
        return mBuckets[static_cast<int>(at)].mListed;
    }

    KArrayTemplate<Bucket> mBuckets;  // a power of two, or empty
    int mCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H
