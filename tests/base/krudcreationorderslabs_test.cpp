#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <thread>
#include <vector>

#include "rudfilesdk/base/krudcreationorderslabs.h"

using namespace rudsdk_20102;

namespace {

TEST(CreationOrderSlabsTest, SlotsFollowOneAnotherAndAnEmptiedSlabStartsOver)
{
    KRudCreationOrderSlabs slabs(100);  // slots of 112 bytes
    std::vector<char*> slots;
    for (int i = 0; i < 3; ++i) {
        slots.push_back(static_cast<char*>(slabs.Allocate(100)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots.back()) % 16, 0u);
        std::memset(slots.back(), i, 100);
    }
    EXPECT_EQ(slots[1] - slots[0], 112);
    EXPECT_EQ(slots[2] - slots[1], 112);
    const size_t spare = KRudCreationOrderSlabs::SpareBytes();
    for (char* slot : slots)
        KRudCreationOrderSlabs::Release(slot);
    // Emptied, the slab is held by no object until its class fills it again.
    EXPECT_GT(KRudCreationOrderSlabs::SpareBytes(), spare);
    void* again = slabs.Allocate(1);
    EXPECT_EQ(again, slots[0]);
    EXPECT_EQ(KRudCreationOrderSlabs::SpareBytes(), spare);
    KRudCreationOrderSlabs::Release(again);
}

// About 15 slots of 64 KB per slab: 100 slots fill several slabs, which go
// back to the heap (the leak checker would see one kept) whatever the
// order of release.
TEST(CreationOrderSlabsTest, SlotsOfManySlabsKeepTheirContentsAndAreReleasedInAnyOrder)
{
    constexpr size_t kBytes = 64 * 1024 - 8;
    KRudCreationOrderSlabs slabs(kBytes);
    std::vector<unsigned char*> slots;
    for (int i = 0; i < 100; ++i) {
        slots.push_back(static_cast<unsigned char*>(slabs.Allocate(kBytes)));
        std::memset(slots.back(), i, kBytes);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(slots[i][0], i);
        EXPECT_EQ(slots[i][kBytes - 1], i);
    }
    for (int start : {1, 0}) {
        for (int i = start; i < 100; i += 2)
            KRudCreationOrderSlabs::Release(slots[i]);
    }
}

// A slab emptied while another is being filled is kept: the next new slab,
// of slots of any size, is the same memory.
TEST(CreationOrderSlabsTest, AnEmptiedSlabIsTakenAgainByTheNextNewSlab)
{
    constexpr size_t kBytes = 64 * 1024 - 8;  // about 15 slots a slab
    KRudCreationOrderSlabs large(kBytes);
    std::vector<char*> slots{static_cast<char*>(large.Allocate(kBytes))};
    // Filled until a slot does not follow the one before: it is the first
    // of a second slab.
    do
        slots.push_back(static_cast<char*>(large.Allocate(kBytes)));
    while (slots.back() - slots[slots.size() - 2] ==
           std::ptrdiff_t(KRudCreationOrderSlabs::SlotBytes(kBytes)));
    void* const inSecondSlab = slots.back();
    slots.pop_back();
    const size_t spare = KRudCreationOrderSlabs::SpareBytes();
    for (char* slot : slots)
        KRudCreationOrderSlabs::Release(slot);
    EXPECT_GT(KRudCreationOrderSlabs::SpareBytes(), spare);
    KRudCreationOrderSlabs small(100);
    void* const again = small.Allocate(100);
    EXPECT_EQ(again, slots[0]);
    EXPECT_EQ(KRudCreationOrderSlabs::SpareBytes(), spare);
    KRudCreationOrderSlabs::Release(again);
    KRudCreationOrderSlabs::Release(inSecondSlab);
}

// Threads taking and giving back slots of the same slabs at once, across
// many slabs: no slot is handed out twice, and every slab goes back to the
// heap at the end (the leak checker would see one kept).
TEST(CreationOrderSlabsTest, ThreadsShareTheSlabsSafely)
{
    constexpr size_t kBytes = 16 * 1024;  // about 60 slots a slab
    constexpr int kThreads = 4;
    constexpr int kSlots = 1000;
    KRudCreationOrderSlabs slabs(kBytes);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&slabs, &mismatches, t] {
            std::vector<unsigned char*> slots;
            for (int i = 0; i < kSlots; ++i) {
                slots.push_back(static_cast<unsigned char*>(slabs.Allocate(kBytes)));
                std::memset(slots.back(), t * 16 + i % 16, kBytes);
                // Every other slot goes back at once: slabs empty and start
                // over while the other threads fill them.
                if (i % 2 == 1) {
                    KRudCreationOrderSlabs::Release(slots.back());
                    slots.pop_back();
                }
            }
            for (size_t i = 0; i < slots.size(); ++i) {
                const unsigned char expected = static_cast<unsigned char>(t * 16 + (2 * i) % 16);
                if (slots[i][0] != expected || slots[i][kBytes - 1] != expected)
                    ++mismatches[t];
                KRudCreationOrderSlabs::Release(slots[i]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A class taking its objects from slabs of its own: objects made one
// after another lie next to each other; an object of a larger derived
// class comes from the heap and goes back there, also when deleted as the
// base (the sanitizer would catch a slot given back to the wrong place).
struct KSlabbed : KRudCreationOrderAllocated<KSlabbed> {
    virtual ~KSlabbed() = default;
    char mBytes[100] = {};
};
struct KLargerThanSlabbed : KSlabbed {
    char mMore[200] = {};
};

TEST(CreationOrderSlabsTest, ClassesTakeTheirObjectsFromSlabsOfTheirOwn)
{
    KSlabbed* first = new KSlabbed;
    KSlabbed* second = new (std::nothrow) KSlabbed;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(second) - reinterpret_cast<char*>(first),
              std::ptrdiff_t(KRudCreationOrderSlabs::SlotBytes(sizeof(KSlabbed))));
    KSlabbed* larger = new KLargerThanSlabbed;
    KSlabbed* third = new KSlabbed;
    EXPECT_EQ(reinterpret_cast<char*>(third) - reinterpret_cast<char*>(second),
              std::ptrdiff_t(KRudCreationOrderSlabs::SlotBytes(sizeof(KSlabbed))));
    for (KSlabbed* object : {first, larger, second, third})
        delete object;
}

TEST(CreationOrderSlabsTest, ARequestThatDoesNotFitIsRefused)
{
    KRudCreationOrderSlabs small(100);
    EXPECT_THROW(small.Allocate(113), std::bad_alloc);
    KRudCreationOrderSlabs larger(size_t(2) << 20);  // larger than a slab
    EXPECT_THROW(larger.Allocate(1), std::bad_alloc);
}

// Numbered slabs: every slot's number gives the slot back, across slabs
// (of 2^kSlotNumberBits slots of 112 bytes, where a slab has room for more),
// and a released slab's number is not given to the next slab.
TEST(CreationOrderSlabsTest, NumberedSlotsAreFoundByTheirNumbers)
{
    constexpr size_t kSlot = KRudCreationOrderSlabs::SlotBytes(100);
    constexpr int kPerSlab = 1 << KRudCreationOrderSlabs::kSlotNumberBits;
    KRudCreationOrderSlabs slabs(100, true);
    EXPECT_EQ(KRudCreationOrderSlabs::NumberOf<kSlot>(nullptr), 0u);
    EXPECT_EQ(KRudCreationOrderSlabs::SlotOf<kSlot>(0), nullptr);
    std::vector<void*> slots;
    std::vector<uint32_t> numbers;
    for (int i = 0; i < 3 * kPerSlab + 10; ++i) {
        slots.push_back(slabs.Allocate(100));
        numbers.push_back(KRudCreationOrderSlabs::NumberOf<kSlot>(slots.back()));
        ASSERT_NE(numbers.back(), 0u);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        ASSERT_EQ(KRudCreationOrderSlabs::SlotOf<kSlot>(numbers[i]), slots[i]) << i;
        for (size_t j = i + 1; j < i + 3 && j < slots.size(); ++j)
            ASSERT_NE(numbers[i], numbers[j]);
    }
    // A slab holds kPerSlab slots: the slot after them starts the next one.
    EXPECT_NE(numbers[kPerSlab - 1] >> KRudCreationOrderSlabs::kSlotNumberBits,
              numbers[kPerSlab] >> KRudCreationOrderSlabs::kSlotNumberBits);
    // The first slab goes back; a new one takes a number not seen yet.
    for (int i = 0; i < kPerSlab; ++i)
        KRudCreationOrderSlabs::Release(slots[i]);
    for (int i = 0; i < 2 * kPerSlab; ++i)
        slots.push_back(slabs.Allocate(100));
    const uint32_t firstSlab = numbers[0] >> KRudCreationOrderSlabs::kSlotNumberBits;
    for (size_t i = 3 * kPerSlab + 10; i < slots.size(); ++i)
        EXPECT_NE(KRudCreationOrderSlabs::NumberOf<kSlot>(slots[i]) >> KRudCreationOrderSlabs::kSlotNumberBits,
                  firstSlab);
    for (size_t i = kPerSlab; i < slots.size(); ++i)
        KRudCreationOrderSlabs::Release(slots[i]);
}

}  // namespace
