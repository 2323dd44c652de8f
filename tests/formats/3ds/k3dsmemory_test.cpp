// The 3DS toolkit's memory calls: small blocks come from shared slabs, so
// they must keep their bytes whatever their neighbours do, move to the heap
// and back when resized, and leave no more held than the newest slab (and
// the list of slabs) once all are freed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/strdup.h"
#include "tests/base/kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

// A block of size bytes, each the block's number plus its position.
uint8_t* Filled(size_t size, size_t number)
{
    auto* block = static_cast<uint8_t*>(AllocMemory3ds(size));
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<uint8_t>(number + i);
    return block;
}

bool Holds(const uint8_t* block, size_t size, size_t number)
{
    for (size_t i = 0; i < size; ++i)
        if (block[i] != static_cast<uint8_t>(number + i))
            return false;
    return true;
}

// Heap blocks still held: the newest slab and the slab list at most.
constexpr int kHeldAtRest = 2;

int Held()
{
    return KCountingHooks::sMallocs + KCountingHooks::sCallocs - KCountingHooks::sFrees;
}

TEST(Memory3dsTest, BlocksFreedInAnyOrderLeaveTheOthersWholeAndNothingHeld)
{
    KCountingHooks hooks;
    // Enough blocks of every small size, and some large ones, for many slabs.
    std::vector<uint8_t*> blocks;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 6000; ++i) {
        sizes.push_back(i % 7 == 0 ? 600 + i % 50 : i % 513);
        blocks.push_back(Filled(sizes.back(), i));
        ASSERT_NE(blocks.back(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % alignof(std::max_align_t), 0u);
    }
    // Every third block first, then the rest from the last.
    for (size_t i = 0; i < blocks.size(); i += 3) {
        FreeMemory3ds(blocks[i]);
        blocks[i] = nullptr;
    }
    for (size_t i = blocks.size(); i-- > 0;) {
        if (!blocks[i])
            continue;
        EXPECT_TRUE(Holds(blocks[i], sizes[i], i)) << i;
        FreeMemory3ds(blocks[i]);
    }
    EXPECT_LE(Held(), kHeldAtRest);
}

TEST(Memory3dsTest, ResizingKeepsTheBytesAcrossTheSmallAndLargeSizes)
{
    KCountingHooks hooks;
    uint8_t* block = Filled(40, 3);
    uint8_t* neighbour = Filled(40, 9);
    block = static_cast<uint8_t*>(ReallocMemory3ds(block, 100));
    EXPECT_TRUE(Holds(block, 40, 3));
    block = static_cast<uint8_t*>(ReallocMemory3ds(block, 5000));
    EXPECT_TRUE(Holds(block, 40, 3));
    block = static_cast<uint8_t*>(ReallocMemory3ds(block, 20));
    EXPECT_TRUE(Holds(block, 20, 3));
    EXPECT_TRUE(Holds(neighbour, 40, 9));

    void* zeroed = AllocZeroed3ds(12, 4);
    EXPECT_EQ(std::memcmp(zeroed, std::vector<uint8_t>(48, 0).data(), 48), 0);
    char* text = DuplicateString3ds("BOX01");
    EXPECT_STREQ(text, "BOX01");
    for (void* each : {static_cast<void*>(block), static_cast<void*>(neighbour), zeroed, static_cast<void*>(text)})
        FreeMemory3ds(each);
    EXPECT_LE(Held(), kHeldAtRest);
}

TEST(Memory3dsTest, ExhaustionGivesNoBlock)
{
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    EXPECT_EQ(AllocZeroed3ds(4, 200), nullptr);
    EXPECT_EQ(DuplicateString3ds(std::string(600, 'x').c_str()), nullptr);
    // Small blocks come from the newest slab while it has room, then fail.
    std::vector<void*> blocks;
    void* block = nullptr;
    while ((block = AllocMemory3ds(500)) != nullptr && blocks.size() < 100)
        blocks.push_back(block);
    EXPECT_EQ(block, nullptr);
    KCountingHooks::sFail = false;
    for (void* each : blocks)
        FreeMemory3ds(each);
}

}  // namespace
}  // namespace rudsdk_20102
