#include "rudfilesdk/formats/3ds/ftk/internal/3dshash.h"

#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr uint32_t kFirstCapacity = 16;
}  // namespace

bool HashIndex3ds::Add(uint32_t hash)
{
    if (mCount == mCapacity && !Grow())
        return false;
    mHashes[mCount] = hash;
    Place(mCount++);
    return true;
}

// Doubles the items and the slots; the slots are filled again in item
// order, so that each hash keeps its items in the order they were added.
bool HashIndex3ds::Grow()
{
    if (mCapacity > 0x3FFFFFFFu) {
        PushError3ds(ERR_NO_MEM);
        return false;
    }
    const uint32_t capacity = mCapacity ? mCapacity * 2 : kFirstCapacity;
    uint32_t* hashes = static_cast<uint32_t*>(ReallocMemory3ds(mHashes, size_t{capacity} * sizeof(uint32_t)));
    if (!hashes) {
        PushError3ds(ERR_NO_MEM);
        return false;
    }
    mHashes = hashes;
    mCapacity = capacity;
    // Twice the items: look-ups stay short.
    uint32_t* slots = static_cast<uint32_t*>(AllocZeroed3ds(size_t{capacity} * 2, sizeof(uint32_t)));
    if (!slots) {
        PushError3ds(ERR_NO_MEM);
        return false;
    }
    FreeMemory3ds(mSlots);
    mSlots = slots;
    mSlotMask = capacity * 2 - 1;
    for (uint32_t item = 0; item < mCount; ++item)
        Place(item);
    return true;
}

void HashIndex3ds::Place(uint32_t item)
{
    uint32_t slot = mHashes[item] & mSlotMask;
    while (mSlots[slot] != 0)
        slot = (slot + 1) & mSlotMask;
    mSlots[slot] = item + 1;
}

void HashIndex3ds::Release()
{
    FreeMemory3ds(mHashes);
    FreeMemory3ds(mSlots);
    mHashes = nullptr;
    mSlots = nullptr;
    mCapacity = mCount = mSlotMask = 0;
}

// The hashes are the SDK's keyed text hash: a file cannot choose names
// that crowd one run of slots.
uint32_t HashText3ds(const char* text)
{
    return KHashText(text);
}

uint32_t HashTexts3ds(const char* first, size_t firstLength, const char* second)
{
    // Hashed apart, "ab" + "c" and "a" + "bc" differ.
    size_t length = 0;
    while (length < firstLength && first[length] != '\0')
        ++length;
    return KHashBytes(first, length) * 0x9E3779B1u ^ KHashText(second);
}

uint32_t HashNumber3ds(uint32_t number)
{
    return (number ^ (number >> 16)) * 0x45D9F3Bu;
}

}  // namespace rudsdk_20102
