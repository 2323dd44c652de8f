#include "rudfilesdk/base/krudcreationorderslabs.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "rudfilesdk/base/internal/kmemorypages.h"
#include "rudfilesdk/base/internal/kmemorypoison.h"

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

// Emptied slabs kept for the next slabs of any class, up to a bound (32
// MB). A scene's release empties its slabs while its many small blocks go
// back to the heap; handing a slab back there makes the heap merge all its
// small free blocks at once (as it does for any large block given back or
// asked for), and the next scene's slabs come from the heap again, from
// memory long out of the caches or from pages to be faulted in anew. A
// slab kept spare costs neither: an import of 5,000 small objects after
// the release of the one before misses the last-level cache a sixth as
// often.
class SpareSlabs {
public:
    static constexpr int kCapacity = 32;

    // Null when none is kept.
    void* Take()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCount > 0 ? mSlabs[--mCount] : nullptr;
    }
    // False when the bound is reached: the slab is the caller's to free.
    bool Keep(void* slab)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mCount == kCapacity)
            return false;
        mSlabs[mCount++] = slab;
        return true;
    }
    int Count()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCount;
    }

private:
    std::mutex mMutex;
    int mCount = 0;
    void* mSlabs[kCapacity];
};

SpareSlabs& Spares()
{
    // Never destroyed, as the slab numbers: slabs may be emptied at exit.
    static SpareSlabs& spares = *new SpareSlabs;
    return spares;
}

// Slabs being filled whose every slot was released: their class fills them
// again from the start. Counted so that, like the spares, they read as held
// by no object.
std::atomic<int> sEmptiedFillingSlabs{0};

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
    if (!mFilling)
        return;
    if (mFilling->mLive == 0)
        sEmptiedFillingSlabs.fetch_sub(1, std::memory_order_relaxed);
    DeleteSlab(mFilling);
}

KRudCreationOrderSlabs::Slab* KRudCreationOrderSlabs::NewSlab()
{
    uint32_t number = 0;
    if (mNumbered && (number = Numbers().Take()) == 0)
        throw std::bad_alloc();
    void* memory = Spares().Take();
    if (memory) {
        KSetMemoryPoisoned(memory, sizeof(Slab), false);
    } else {
        try {
            memory = ::operator new(kSlabBytes, std::align_val_t(kSlabBytes));
        } catch (const std::bad_alloc&) {
            if (number)
                Numbers().GiveBack(number);
            throw;
        }
    }
    Slab* slab = new (memory) Slab(this);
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
    // A slab being filled has no live slot between calls only when all were
    // released.
    if (mFilling && mFilling->mLive == 0)
        sEmptiedFillingSlabs.fetch_sub(1, std::memory_order_relaxed);
    if (!mFilling || mFilled == mSlotsPerSlab) {
        // A full slab is deleted by the release of its last slot. Objects
        // that filled a slab are being made in bulk (a large scene read or
        // built): the next slab will fill too, and when it is fresh memory
        // its pages are asked for at once rather than faulted in one by one.
        const bool bulk = mFilling != nullptr;
        mFilling = NewSlab();
        mFilled = 0;
        if (bulk && !KArePagesPresent(mFilling, kSlabBytes))
            KMakePagesPresent(mFilling, kSlabBytes);
    }
    char* slot = mFilling->Slot(mFilled++);
    ++mFilling->mLive;
    KSetMemoryPoisoned(slot, size, false);
    return slot;
}

size_t KRudCreationOrderSlabs::SpareBytes()
{
    const int emptied = sEmptiedFillingSlabs.load(std::memory_order_relaxed);
    return size_t(Spares().Count() + emptied) * kSlabBytes;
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
        sEmptiedFillingSlabs.fetch_add(1, std::memory_order_relaxed);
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
    slab->~Slab();
    // Poisoned before another thread may take it from the spares.
    KSetMemoryPoisoned(slab, kSlabBytes, true);
    if (Spares().Keep(slab))
        return;
    KSetMemoryPoisoned(slab, kSlabBytes, false);
    ::operator delete(slab, std::align_val_t(kSlabBytes));
}

}  // namespace rudsdk_20102
