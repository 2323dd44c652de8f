// KRudCreationOrderSlabs: storage handed out in creation order. Public
// because the classes it allocates derive from KRudCreationOrderAllocated.
#ifndef RUDFILESDK_BASE_KRUDCREATIONORDERSLABS_H
#define RUDFILESDK_BASE_KRUDCREATIONORDERSLABS_H

// A pass over a large scene is bound by memory latency rather than by
// arithmetic when every object it visits lies on a page of its own among
// the other allocations made with it: each visit then waits for a page
// walk and a cache miss before it can start. Objects taken from
// KRudCreationOrderSlabs lie next to the one made before them, in slabs of
// fixed-size slots, so a pass in creation order (as a reader makes a
// hierarchy, parents first) reads them as a stream the processor fetches
// ahead.
//
// Slots are not reused one by one, which would scatter the order: a slab
// is emptied when its last slot is released, or starts over when it is
// the slab being filled. An emptied slab is kept for the next new slab of
// any class, a few dozen at most, beyond which it goes back to the heap:
// a scene released and another read (a reader run in a loop) then takes
// the same memory again. A slot outlives nothing: under the
// address sanitizer, memory of a slab that is not a live slot reads as
// freed memory. Allocation and release are safe on several threads.
//
// Slabs may be numbered: every slot of numbered slabs then has a 32-bit
// number, from which the slot is found again by one table look-up, so that
// what names many such objects (property handles name pages) needs half
// the room of a pointer. A number names its slot while the slot's slab
// lives; a slab's number is given to a new slab only after every other
// number was given out.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace rudsdk_20102 {

class KRudCreationOrderSlabs {
public:
    // Bits of a slot number that give the slot within its slab; the others
    // give the slab.
    static constexpr int kSlotNumberBits = 13;

    // Slots of slotBytes rounded up to 16, aligned to 16 bytes (to 64 when
    // their size is a multiple of 64, as that of a 64-byte aligned type
    // is); with numbered, in numbered slabs, for slots large enough that a
    // slab holds at most 2^kSlotNumberBits of them.
    explicit KRudCreationOrderSlabs(size_t slotBytes, bool numbered = false);
    // Every slot must have been released.
    ~KRudCreationOrderSlabs();
    KRudCreationOrderSlabs(const KRudCreationOrderSlabs&) = delete;
    KRudCreationOrderSlabs& operator=(const KRudCreationOrderSlabs&) = delete;

    // A slot for size bytes, size at most the slot size; std::bad_alloc
    // when the heap has no slab left.
    void* Allocate(size_t size);
    // Gives back a slot that Allocate of any KRudCreationOrderSlabs
    // returned.
    static void Release(void* slot);
    // Bytes of emptied slabs, kept for the next new slabs or being filled
    // again by their class: held by the process, though by no object.
    static size_t SpareBytes();

    // The size of the slots of objects of objectBytes. Rounding to a whole
    // cache line would cost a page or a null of a large scene a sixth of
    // its bytes for no faster pass.
    static constexpr size_t SlotBytes(size_t objectBytes) { return (objectBytes + 15) & ~size_t(15); }
    // The number of a slot of numbered slabs of slots of SlotBytes; 0 for
    // null.
    template <size_t SlotBytes>
    static uint32_t NumberOf(const void* slot)
    {
        if (!slot)
            return 0;
        const uintptr_t address = reinterpret_cast<uintptr_t>(slot);
        const Slab* slab = reinterpret_cast<const Slab*>(address & ~uintptr_t(kSlabBytes - 1));
        const uintptr_t index = (address - reinterpret_cast<uintptr_t>(slab + 1)) / SlotBytes;
        return slab->mNumber << kSlotNumberBits | static_cast<uint32_t>(index);
    }
    // The slot of a number NumberOf gave, while its slab lives; null for 0.
    template <size_t SlotBytes>
    static void* SlotOf(uint32_t number)
    {
        char* first = sFirstSlots[number >> kSlotNumberBits];
        return first ? first + (number & ((1u << kSlotNumberBits) - 1)) * SlotBytes : nullptr;
    }

    // Asks the processor for bytes bytes at address in the object ahead
    // slots further, objects of objectBytes: a pass in creation order reads
    // them soon, and their misses then overlap the work on this object. A
    // hint only: it reads nothing and never faults, whatever lies there.
    static void Prefetch(const void* address, size_t objectBytes, int ahead, size_t bytes)
    {
        const char* start = static_cast<const char*>(address) + ahead * SlotBytes(objectBytes);
        for (size_t line = 0; line < bytes; line += 64)
            __builtin_prefetch(start + line);
    }

private:
    // A slab is aligned to its own size, so that a slot finds its slab by
    // masking its address. Smaller slabs measured slower: each change of
    // slab breaks the stream a pass reads.
    static constexpr size_t kSlabBytes = size_t(1) << 20;

    struct alignas(64) Slab {
        explicit Slab(KRudCreationOrderSlabs* owner) : mOwner(owner) {}
        char* Slot(int index) { return reinterpret_cast<char*>(this + 1) + size_t(index) * mOwner->mSlotBytes; }

        KRudCreationOrderSlabs* const mOwner;
        int mLive = 0;
        uint32_t mNumber = 0;  // 0 for a slab that is not numbered
    };

    // The first slot of each numbered slab by its number; number 0 names
    // none.
    static char* sFirstSlots[size_t(1) << (32 - kSlotNumberBits)];

    Slab* NewSlab();
    static void DeleteSlab(Slab* slab);

    // Held for a few instructions (but while a new slab is fetched): a
    // waiter yields and tries again, and a take costs one exchange rather
    // than a mutex's two library calls, which cost as much as the rest of
    // an allocation.
    class Lock {
    public:
        void lock();
        void unlock() { mHeld.clear(std::memory_order_release); }

    private:
        std::atomic_flag mHeld = ATOMIC_FLAG_INIT;
    };

    const size_t mSlotBytes;
    const int mSlotsPerSlab;
    const bool mNumbered;
    Lock mLock;
    Slab* mFilling = nullptr;  // the slab new slots come from
    int mFilled = 0;           // slots handed out from it
};

// The class operators new and delete of a class T whose objects are taken
// from creation-order slabs of their own (T derives from
// KRudCreationOrderAllocated<T>), numbered with Numbered. An object of a
// derived class of another size comes from the heap as usual (a class with
// numbered slabs is final).
template <class T, bool Numbered = false>
class KRudCreationOrderAllocated {
public:
    static void* operator new(size_t size)
    {
        return size == sizeof(T) ? Slabs().Allocate(size) : ::operator new(size);
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept
    {
        try {
            return operator new(size);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    static void operator delete(void* object, size_t size) noexcept
    {
        if (size == sizeof(T))
            KRudCreationOrderSlabs::Release(object);
        else
            ::operator delete(object);
    }

private:
    // Never destroyed: an object may outlive the end of the program's
    // statics.
    static KRudCreationOrderSlabs& Slabs()
    {
        static KRudCreationOrderSlabs& slabs = *new KRudCreationOrderSlabs(sizeof(T), Numbered);
        return slabs;
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDCREATIONORDERSLABS_H
