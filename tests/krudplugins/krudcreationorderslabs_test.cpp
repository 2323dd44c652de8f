#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "rudfilesdk/krudplugins/krudcreationorderslabs.h"

using namespace rudsdk_20102;

namespace {

TEST(CreationOrderSlabsTest, SlotsFollowOneAnotherAndAnEmptiedSlabStartsOver)
{
    KRudCreationOrderSlabs slabs(100);  // slots of 128 bytes
    std::vector<char*> slots;
    for (int i = 0; i < 3; ++i) {
        slots.push_back(static_cast<char*>(slabs.Allocate(100)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots.back()) % 64, 0u);
        std::memset(slots.back(), i, 100);
    }
    EXPECT_EQ(slots[1] - slots[0], 128);
    EXPECT_EQ(slots[2] - slots[1], 128);
    for (char* slot : slots)
        KRudCreationOrderSlabs::Release(slot);
    void* again = slabs.Allocate(1);
    EXPECT_EQ(again, slots[0]);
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

TEST(CreationOrderSlabsTest, ARequestThatDoesNotFitIsRefused)
{
    KRudCreationOrderSlabs small(100);
    EXPECT_THROW(small.Allocate(129), std::bad_alloc);
    KRudCreationOrderSlabs larger(size_t(2) << 20);  // larger than a slab
    EXPECT_THROW(larger.Allocate(1), std::bad_alloc);
}

}  // namespace
