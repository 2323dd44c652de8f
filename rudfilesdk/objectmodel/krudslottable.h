#ifndef RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H
#define RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H

// KRudSlotTable: where each key of a KRudSparseList is listed. Keys are
// pointers, each with a hash the list gives; the table is open (linear
// probing, no block per key) and at most half full, and all its memory
// comes from the allocation hooks.
//
// A bucket holds a key's first slot. A key listed more than once (rare: the
// same two points connected twice) has a second bucket, filed under the
// complement of its hash, that holds its last slot; the long lists of a
// large scene take 16 bytes a bucket so.
//
// Hashes that count up as keys are made (an object's unique id) fill the
// table in order: keys made one after another share a cache line instead of
// each missing it, as random homes would. Pointers without such a number
// take HashPointer.
//
// A grown table takes its buckets zeroed (free) from the heap: the long
// lists of a big scene grow to megabytes of buckets, which the heap then
// hands over as fresh pages that nothing needs to clear.

#include <climits>
#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

class KRudSlotTable {
public:
    // A key's first and last slot; the same slot for a key listed once.
    struct Listed {
        int mFirst;
        int mLast;
    };

    KRudSlotTable() = default;
    KRudSlotTable(const KRudSlotTable&) = delete;
    KRudSlotTable& operator=(const KRudSlotTable&) = delete;
    ~KRudSlotTable() { KFree(mBuckets); }

    // A hash for a key that has no number of its own.
    static uint32_t HashPointer(const void* key) {
        const uint64_t mixed = reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<uint32_t>(mixed >> 32);
    }

    // False when key is not in the table; hash is the key's, always the
    // same.
    bool Find(const void* key, uint32_t hash, Listed& listed) const {
        const Bucket* first = FindBucket(key, hash);
        if (!first) return false;
        listed.mFirst = first->FirstSlot();
        listed.mLast = first->IsRepeated() ? FindBucket(key, ~hash)->mSlot : listed.mFirst;
        return true;
    }
    // Room for one more slot of any key; false when the table cannot grow.
    // Asked at every append: the growth stays out of the callers.
    bool Reserve() { return 2 * (mCount + 2) <= mCapacity || Grow(); }
    // Notes slot as key's last; needs the room of a Reserve.
    void Append(const void* key, uint32_t hash, int slot) {
        bool added = false;
        Bucket& first = Place(key, hash, added);
        if (added) {
            first.mSlot = slot;
            return;
        }
        if (!first.IsRepeated()) first.mSlot = ~first.mSlot;
        Place(key, ~hash, added).mSlot = slot;
    }
    // Key, listed, gets listed as its first and last slot: listed once
    // when they are the same.
    void Update(const void* key, uint32_t hash, const Listed& listed) {
        Bucket* first = FindBucket(key, hash);
        if (!first->IsRepeated()) {
            first->mSlot = listed.mFirst;
        } else if (listed.mFirst == listed.mLast) {
            first->mSlot = listed.mFirst;
            EraseBucket(key, ~hash);
        } else {
            first->mSlot = ~listed.mFirst;
            FindBucket(key, ~hash)->mSlot = listed.mLast;
        }
    }
    // Forgets key, listed.
    void Erase(const void* key, uint32_t hash) {
        if (FindBucket(key, hash)->IsRepeated()) EraseBucket(key, ~hash);
        EraseBucket(key, hash);
    }
    void Clear() {
        KFree(mBuckets);
        mBuckets = nullptr;
        mCapacity = 0;
        mCount = 0;
        mShift = 0;
    }

private:
    struct Bucket {
        // Whether the key has a bucket of its last slot (told by its bucket
        // of its first slot), and that first slot.
        bool IsRepeated() const { return mSlot < 0; }
        int FirstSlot() const { return mSlot < 0 ? ~mSlot : mSlot; }

        const void* mKey;
        // Kept, so that moving a bucket never reads its key; a key's bucket
        // of its last slot is filed under the complement of its hash.
        uint32_t mHash;
        // The slot; a first slot as its complement while the key is
        // repeated.
        int32_t mSlot;
    };
    static_assert(sizeof(Bucket) == 16, "a bucket takes 16 bytes");

    const Bucket* FindBucket(const void* key, uint32_t hash) const {
        if (mCount == 0) return nullptr;
        for (uint32_t at = Home(hash);; at = (at + 1) & Mask()) {
            const Bucket& bucket = mBuckets[at];
            if (bucket.mKey == key && bucket.mHash == hash) return &bucket;
            if (!bucket.mKey) return nullptr;
        }
    }
    Bucket* FindBucket(const void* key, uint32_t hash) {
        return const_cast<Bucket*>(static_cast<const KRudSlotTable*>(this)->FindBucket(key, hash));
    }
    // The bucket filed under key and hash, added when missing (added
    // tells); needs the room of a Reserve for a new bucket.
    Bucket& Place(const void* key, uint32_t hash, bool& added) {
        // One probe: the bucket, or the free one that ends its chain.
        uint32_t at = Home(hash);
        while (mBuckets[at].mKey && (mBuckets[at].mKey != key || mBuckets[at].mHash != hash))
            at = (at + 1) & Mask();
        Bucket& bucket = mBuckets[at];
        added = !bucket.mKey;
        if (added) {
            ++mCount;
            bucket = Bucket{key, hash, 0};
        }
        return bucket;
    }
    void EraseBucket(const void* key, uint32_t hash) {
        uint32_t hole = Home(hash);
        while (mBuckets[hole].mKey != key || mBuckets[hole].mHash != hash) hole = (hole + 1) & Mask();
        // Shift back the keys after the hole that may not probe past it.
        for (uint32_t at = (hole + 1) & Mask();; at = (at + 1) & Mask()) {
            const Bucket& bucket = mBuckets[at];
            if (!bucket.mKey) break;
            const uint32_t home = Home(bucket.mHash);
            if (((at - home) & Mask()) >= ((at - hole) & Mask())) {
                mBuckets[hole] = bucket;
                hole = at;
            }
        }
        mBuckets[hole].mKey = nullptr;
        --mCount;
    }

    // Doubles the table and files its keys again.
    [[gnu::noinline]] bool Grow() {
        if (mCapacity > INT_MAX / 2) return false;
        const int capacity = mCapacity == 0 ? 8 : 2 * mCapacity;
        if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(Bucket)) return false;
        auto* grown = static_cast<Bucket*>(KCalloc(static_cast<size_t>(capacity), sizeof(Bucket)));
        if (!grown) return false;
        Bucket* const old = mBuckets;
        const int oldCapacity = mCapacity;
        mBuckets = grown;
        mCapacity = capacity;
        mShift = oldCapacity == 0 ? 3 : mShift + 1;
        for (int i = 0; i < oldCapacity; ++i) {
            if (old[i].mKey) Refile(old[i]);
        }
        KFree(old);
        return true;
    }

    uint32_t Mask() const { return static_cast<uint32_t>(mCapacity) - 1; }
    // Within a window of a quarter as many hashes as there are buckets,
    // hash h goes to bucket 4h, moved by an offset mixed from the window:
    // hashes that count up stay close, and hashes a power of two apart that
    // wrap around the table still spread over it. The offset's last two
    // bits are the window's: the at most three windows a run of counted
    // hashes crosses (the table is at most half full) fill three buckets of
    // every four, so that the probe chains stay short and an erasure finds
    // a free bucket at once.
    uint32_t Home(uint32_t hash) const {
        const uint64_t window = hash >> (mShift - 2);
        const uint32_t mixed = static_cast<uint32_t>((window * 0x9E3779B97F4A7C15ull) >> 32);
        const uint32_t offset = (mixed & ~3u) | static_cast<uint32_t>(window & 3);
        return (4 * hash + offset) & Mask();
    }
    void Refile(const Bucket& entry) {
        uint32_t at = Home(entry.mHash);
        while (mBuckets[at].mKey) at = (at + 1) & Mask();
        mBuckets[at] = entry;
    }

    Bucket* mBuckets = nullptr;  // mCapacity of them, a power of two, or none
    int mCapacity = 0;
    int mCount = 0;
    int mShift = 0;  // log2 of the bucket count
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSLOTTABLE_H
