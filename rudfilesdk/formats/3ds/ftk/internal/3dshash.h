#ifndef RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSHASH_H
#define RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSHASH_H

// Internal to the 3DS toolkit: a hash index over the items of a list, so
// that finding an item by name or number costs the same for a file of five
// thousand objects as for one of five.
//
// The index files the items of a list under their hashes in list order:
// the first item added is 0, the next 1, and so on. A look-up walks the
// items filed under one hash in the order they were added and gives the
// first that the caller's test accepts, which is the first such item of
// the list. Its memory comes from the toolkit's memory calls; exhaustion is
// ERR_NO_MEM.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

class HashIndex3ds {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    HashIndex3ds() = default;
    ~HashIndex3ds() { Release(); }
    HashIndex3ds(const HashIndex3ds&) = delete;
    HashIndex3ds& operator=(const HashIndex3ds&) = delete;

    // Files the next item under the hash; false when memory ran out.
    bool Add(uint32_t hash);
    uint32_t Count() const { return mCount; }
    // The first item filed under the hash that accepts(item) takes, or
    // kNone.
    template <typename Accepts>
    uint32_t Find(uint32_t hash, Accepts accepts) const
    {
        if (mSlotMask == 0)
            return kNone;
        for (uint32_t slot = hash & mSlotMask; mSlots[slot] != 0; slot = (slot + 1) & mSlotMask) {
            const uint32_t item = mSlots[slot] - 1;
            if (mHashes[item] == hash && accepts(item))
                return item;
        }
        return kNone;
    }
    void Release();

private:
    bool Grow();
    void Place(uint32_t item);

    uint32_t* mHashes = nullptr;   // per item
    uint32_t mCapacity = 0;        // items mHashes holds
    uint32_t mCount = 0;
    uint32_t* mSlots = nullptr;    // item + 1; 0 for a free slot
    uint32_t mSlotMask = 0;        // slot count - 1; 0 before the first item
};

// The hash of a text; of the first length characters of a text followed
// by a second text (a name and an instance).
uint32_t HashText3ds(const char* text);
uint32_t HashTexts3ds(const char* first, size_t firstLength, const char* second);
uint32_t HashNumber3ds(uint32_t number);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSHASH_H
