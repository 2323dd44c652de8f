#include "rudfilesdk/base/krudcreationorderslabs.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "rudfilesdk/base/kmemorypoison.h"

namespace rudsdk_20102 {

namespace {

constexpr uint32_t kSlabNumberCount = uint32_t(1) << (32 - KRudCreationOrderSlabs::kSlotNumberBits);

// The numbers of numbered slabs: first those never given out, then those
// given back, oldest first, so that a number is given again as late as it
// can be.
class SlabNumbers {
public:
    // 0 when every number is taken.
    uint32_t Take()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mNext < kSlabNumberCount)
            return mNext++;
        if (mReturned == 0)
            return 0;
        --mReturned;
        const uint32_t number = mRing[mOldest];
        mOldest = (mOldest + 1) % kSlabNumberCount;
        return number;
    }
    void GiveBack(uint32_t number)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mRing[(mOldest + mReturned++) % kSlabNumberCount] = number;
    }

private:
    std::mutex mMutex;
    uint32_t mNext = 1;  // 0 names no slab
    uint32_t mOldest = 0;
    uint32_t mReturned = 0;
    uint32_t mRing[kSlabNumberCount];
};

SlabNumbers& Numbers()
{
    // Never destroyed: slabs may outlive the end of the program's statics.
    static SlabNumbers& numbers = *new SlabNumbers;
    return numbers;
}

}  // namespace

char* KRudCreationOrderSlabs::sFirstSlots[size_t(1) << (32 - kSlotNumberBits)];

KRudCreationOrderSlabs::KRudCreationOrderSlabs(size_t slotBytes, bool numbered)
    : mSlotBytes(SlotBytes(slotBytes)),
      mSlotsPerSlab(numbered ? int(std::min<size_t>((kSlabBytes - sizeof(Slab)) / SlotBytes(slotBytes),
                                                    size_t(1) << kSlotNumberBits))
                             : int((kSlabBytes - sizeof(Slab)) / SlotBytes(slotBytes))),
      mNumbered(numbered)
{
}

KRudCreationOrderSlabs::~KRudCreationOrderSlabs()
{
    if (mFilling)
        DeleteSlab(mFilling);
}

KRudCreationOrderSlabs::Slab* KRudCreationOrderSlabs::NewSlab()
{
    uint32_t number = 0;
    if (mNumbered && (number = Numbers().Take()) == 0)
        throw std::bad_alloc();
    Slab* slab;
    try {
        slab = new (::operator new(kSlabBytes, std::align_val_t(kSlabBytes))) Slab(this);
    } catch (const std::bad_alloc&) {
        if (number)
            Numbers().GiveBack(number);
        throw;
    }
    slab->mNumber = number;
    if (number)
        sFirstSlots[number] = slab->Slot(0);
    KSetMemoryPoisoned(slab + 1, kSlabBytes - sizeof(Slab), true);
    return slab;
}

void KRudCreationOrderSlabs::Lock::lock()
{
    while (mHeld.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void* KRudCreationOrderSlabs::Allocate(size_t size)
{
    if (size > mSlotBytes || mSlotsPerSlab == 0)
        throw std::bad_alloc();
    const std::lock_guard<Lock> lock(mLock);
    if (!mFilling || mFilled == mSlotsPerSlab) {
        // A full slab is deleted by the release of its last slot.
        mFilling = NewSlab();
        mFilled = 0;
    }
    char* slot = mFilling->Slot(mFilled++);
    ++mFilling->mLive;
    KSetMemoryPoisoned(slot, size, false);
    return slot;
}

void KRudCreationOrderSlabs::Release(void* slot)
{
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(kSlabBytes - 1));
    KRudCreationOrderSlabs& owner = *slab->mOwner;
    const std::lock_guard<Lock> lock(owner.mLock);
    KSetMemoryPoisoned(slot, owner.mSlotBytes, true);
    if (--slab->mLive > 0)
        return;
    if (slab == owner.mFilling) {
        owner.mFilled = 0;
        return;
    }
    DeleteSlab(slab);
}

void KRudCreationOrderSlabs::DeleteSlab(Slab* slab)
{
    if (const uint32_t number = slab->mNumber) {
        sFirstSlots[number] = nullptr;
        Numbers().GiveBack(number);
    }
    KSetMemoryPoisoned(slab, kSlabBytes, false);
    slab->~Slab();
    ::operator delete(slab, std::align_val_t(kSlabBytes));
}

}  // namespace rudsdk_20102
