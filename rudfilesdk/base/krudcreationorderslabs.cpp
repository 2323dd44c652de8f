#include "rudfilesdk/base/krudcreationorderslabs.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

// The address sanitizer, as GCC and as Clang announce it.
#if defined(__SANITIZE_ADDRESS__)
#define RUD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUD_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(RUD_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace rudsdk_20102 {

namespace {

// A slab is aligned to its own size, so that a slot finds its slab by
// masking its address. Smaller slabs measured slower: each change of slab
// breaks the stream a pass reads.
constexpr size_t kSlabBytes = size_t(1) << 20;

// Under the sanitizer, memory of a slab that is not a live slot reads as
// freed memory.
void SetPoisoned(const void* address, size_t size, bool poisoned)
{
#if defined(RUD_ADDRESS_SANITIZER)
    if (poisoned)
        ASAN_POISON_MEMORY_REGION(address, size);
    else
        ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address, (void)size, (void)poisoned;
#endif
}

}  // namespace

struct alignas(64) KRudCreationOrderSlabs::Slab {
    explicit Slab(KRudCreationOrderSlabs* owner) : mOwner(owner) {}

    char* Slot(int index) { return reinterpret_cast<char*>(this + 1) + size_t(index) * mOwner->mSlotBytes; }

    KRudCreationOrderSlabs* const mOwner;
    int mLive = 0;
};

KRudCreationOrderSlabs::KRudCreationOrderSlabs(size_t slotBytes)
    : mSlotBytes(SlotBytes(slotBytes)),
      mSlotsPerSlab(int((kSlabBytes - sizeof(Slab)) / SlotBytes(slotBytes)))
{
}

KRudCreationOrderSlabs::~KRudCreationOrderSlabs()
{
    if (mFilling)
        DeleteSlab(mFilling);
}

KRudCreationOrderSlabs::Slab* KRudCreationOrderSlabs::NewSlab()
{
    Slab* slab = new (::operator new(kSlabBytes, std::align_val_t(kSlabBytes))) Slab(this);
    SetPoisoned(slab + 1, kSlabBytes - sizeof(Slab), true);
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
    SetPoisoned(slot, size, false);
    return slot;
}

void KRudCreationOrderSlabs::Release(void* slot)
{
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(kSlabBytes - 1));
    KRudCreationOrderSlabs& owner = *slab->mOwner;
    const std::lock_guard<Lock> lock(owner.mLock);
    SetPoisoned(slot, owner.mSlotBytes, true);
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
    SetPoisoned(slab, kSlabBytes, false);
    slab->~Slab();
    ::operator delete(slab, std::align_val_t(kSlabBytes));
}

}  // namespace rudsdk_20102
