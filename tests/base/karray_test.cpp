/*
 * Checks the growable array in its typed form and in the form whose item size is set at run time.
 * Capacity comes in blocks of four items: single inserts double it, while calls that name a count
 * round up to the next multiple of four. Items reads only the counted part and Slots the whole
 * block, which makes stale values past the count visible. KCountingHooks counts allocations and
 * makes them fail.
 */
#include "rudfilesdk/base/karray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

// Yields 10, 11, 12 and so on. The items are added singly, so the capacity follows the doubling
// rule: 5 items leave room for 8, and 10 leave room for 16.
KArrayTemplate<int> Numbers(int count) {
    KArrayTemplate<int> numbers;
    for (int i = 0; i < count; ++i) numbers.Add(10 + i);
    return numbers;
}

std::vector<int> Items(const KArrayTemplate<int>& numbers) {
    return std::vector<int>(numbers.begin(), numbers.end());
}

// Every slot of the block, including those past the count.
std::vector<int64_t> Slots(const KArrayTemplate<int64_t>& numbers) {
    const int64_t* items = numbers.GetArray();
    return std::vector<int64_t>(items, items + numbers.GetCapacity());
}

TEST(KArrayTest, CapacityDoublesFromOneBlock) {
    KArrayTemplate<int> numbers;
    EXPECT_EQ(numbers.GetArray(), nullptr);
    const int expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(numbers.Add(i), i);
        EXPECT_EQ(numbers.GetCapacity(), expected[i]) << "after insert " << i + 1;
    }
}

TEST(KArrayTest, InsertPlacesAndClampsIndex) {
    KArrayTemplate<int> numbers = Numbers(3);
    // An index past the end is clamped to the count, and the return value is the place really
    // used, here 3.
    EXPECT_EQ(numbers.InsertAt(100, 99), 3);
    EXPECT_EQ(numbers.InsertAt(-5, 98), 4);  // negative indices append too
    EXPECT_EQ(numbers.InsertAt(1, 7), 1);
    EXPECT_EQ(numbers.InsertAt(0, 6), 0);
    EXPECT_EQ(Items(numbers), (std::vector<int>{6, 10, 7, 11, 12, 99, 98}));
}

TEST(KArrayTest, InsertsAnItemOfItsOwn) {
    // Each insert into a full block moves the block and shifts the source.
    KArrayTemplate<int> numbers = Numbers(4);
    // The argument refers into the array's own block. Its value, 12, must be taken before the
    // shift, because slot 2 holds 11 afterwards.
    EXPECT_EQ(numbers.InsertAt(0, numbers[2]), 0);
    EXPECT_EQ(numbers.Add(numbers[1]), 5);
    numbers.Add(0);
    numbers.Add(0);
    ASSERT_EQ(numbers.GetCount(), numbers.GetCapacity());
    // The same hazard with the source behind the insert point: slot 5 holds 10 before the shift
    // and 13 after it.
    EXPECT_EQ(numbers.InsertAt(3, numbers[5]), 3);
    EXPECT_EQ(Items(numbers), (std::vector<int>{12, 10, 11, 10, 12, 13, 10, 0, 0}));
}

TEST(KArrayTest, RemoveShiftsAndKeepsTheBlock) {
    KArrayTemplate<int> numbers = Numbers(5);
    numbers.Add(11);
    EXPECT_EQ(numbers.RemoveAt(0), 10);
    EXPECT_EQ(numbers.RemoveLast(), 11);
    EXPECT_TRUE(numbers.Remove(11));  // only the first of the two
    EXPECT_FALSE(numbers.Remove(42));
    EXPECT_EQ(Items(numbers), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(numbers.Find(14), 2);
    EXPECT_EQ(numbers.GetCapacity(), 8);
    // Clear gives the block back, whereas the removals above left the capacity at 8.
    numbers.Clear();
    EXPECT_EQ(numbers.GetCount(), 0);
    EXPECT_EQ(numbers.GetCapacity(), 0);
}

// SetCount fits the block in both directions. Ten single adds leave a capacity of 16, and a count
// of 9 then shrinks it to 12. A count of 0 still keeps one block of 4.
TEST(KArrayTest, SetCountResizesToExactBlocksAndZeroes) {
    struct Case {
        int mStart;
        int mCount;
        int mCapacity;
    } const cases[] = {{10, 0, 4}, {0, 6, 8}, {10, 9, 12}, {3, 4, 4}, {3, 17, 20}};
    for (const Case& c : cases) {
        KArrayTemplate<int64_t> numbers;
        for (int i = 0; i < c.mStart; ++i) numbers.Add(i + 1);
        ASSERT_TRUE(numbers.SetCount(c.mCount));
        EXPECT_EQ(numbers.GetCount(), c.mCount);
        const std::vector<int64_t> slots = Slots(numbers);
        ASSERT_EQ(static_cast<int>(slots.size()), c.mCapacity);
        for (int i = 0; i < c.mCapacity; ++i) {
            // A value survives only below both the old and the new count. Dropped items and the
            // spare slots up to the capacity must read zero.
            const int64_t expected = i < c.mStart && i < c.mCount ? i + 1 : 0;
            EXPECT_EQ(slots[i], expected) << c.mStart << " -> " << c.mCount << " slot " << i;
        }
    }
}

TEST(KArrayTest, AddMultipleGrowsToExactlyTheBlocksNeeded) {
    KArrayTemplate<int64_t> numbers;
    numbers.Add(1);
    numbers.Add(2);
    numbers.Add(3);
    numbers.RemoveLast();  // leaves a stale byte pattern in slot 2
    // The result is the index of the first new item. Nine items need three blocks, so the capacity
    // becomes 12, where doubling from 4 would have given 16.
    EXPECT_EQ(numbers.AddMultiple(7), 2);
    EXPECT_EQ(numbers.GetCount(), 9);
    EXPECT_EQ(numbers.GetCapacity(), 12);
    EXPECT_EQ(Slots(numbers), (std::vector<int64_t>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(numbers.AddMultiple(0), 9);
    EXPECT_EQ(numbers.GetCapacity(), 12);
}

TEST(KArrayTest, AddMultipleIntoReservedRoomZeroesOnlyTheBlocksNeeded) {
    KArrayTemplate<int64_t> numbers;
    ASSERT_EQ(numbers.SetCapacity(16), 16);
    ASSERT_TRUE(numbers.SetCount(16));
    for (int i = 0; i < 16; ++i) numbers[i] = 7;
    // Truncate leaves the sevens in place, so the slots that AddMultiple zeroes can be told from
    // those it skips.
    numbers.Truncate(1);
    EXPECT_EQ(numbers.AddMultiple(2), 1);
    EXPECT_EQ(numbers.GetCapacity(), 16);
    // Slots 1 to 3 (the first block) are zeroed, the reserved room after
    // them is not touched.
    EXPECT_EQ(Slots(numbers), (std::vector<int64_t>{7, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
}

TEST(KArrayTest, AFirstBlockComesZeroedFromCalloc) {
    // Large first blocks are not zeroed again: the calloc hook's zeroing is
    // what every slot reads.
    KCountingHooks hooks;
    KArrayTemplate<int64_t> added, counted, reserved;
    EXPECT_EQ(added.AddMultiple(100000), 0);
    EXPECT_TRUE(counted.SetCount(100000));
    EXPECT_EQ(reserved.SetCapacity(100000), 100000);
    // One calloc for each of the three arrays and no realloc: a first block must come from calloc,
    // since the array relies on it for the zeroes.
    EXPECT_EQ(KCountingHooks::sCallocs, 3);
    EXPECT_EQ(KCountingHooks::sReallocs, 0);
    for (const KArrayTemplate<int64_t>* array : {&added, &counted, &reserved})
        EXPECT_EQ(Slots(*array), std::vector<int64_t>(100000, 0));
}

TEST(KArrayTest, SetCapacityCutsTheCountAndZeroes) {
    KArrayTemplate<int> numbers = Numbers(10);
    // The capacity is rounded up to 8, but the count is cut to the 5 asked for. Slots 5 to 7 held
    // 15, 16 and 17 before and must now be zero.
    EXPECT_EQ(numbers.SetCapacity(5), 8);
    EXPECT_EQ(Items(numbers), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(numbers.GetArray()[5], 0);
    EXPECT_EQ(numbers.GetArray()[7], 0);
    EXPECT_EQ(numbers.SetCapacity(13), 16);
    EXPECT_EQ(numbers.GetCount(), 5);
    EXPECT_EQ(numbers.GetArray()[15], 0);
}

TEST(KArrayTest, TruncateLowersTheCountOnly) {
    KArrayTemplate<int> numbers = Numbers(6);
    numbers.Truncate(2);
    EXPECT_EQ(Items(numbers), (std::vector<int>{10, 11}));
    EXPECT_EQ(numbers.GetCapacity(), 8);
    EXPECT_EQ(numbers.GetArray()[5], 15);  // the dropped slots keep their bytes
    numbers.Truncate(0);
    EXPECT_EQ(numbers.GetCount(), 0);
    EXPECT_EQ(numbers.GetCapacity(), 8);
}

TEST(KArrayTest, CopyGrowsByDoubling) {
    const KArrayTemplate<int> source = Numbers(5);
    KArrayTemplate<int> copy = Numbers(20);
    copy = source;
    EXPECT_EQ(Items(copy), Items(source));
    // The target had room for 32 after its 20 adds. Assignment does not keep that block's size:
    // five items end in a capacity of 8, as single adds would give.
    EXPECT_EQ(copy.GetCapacity(), 8);
    // Self-assignment must not release the items before they are read.
    copy = copy;
    EXPECT_EQ(Items(copy), Items(source));
    KArrayTemplate<int> moved(std::move(copy));
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(Items(moved), Items(source));
}

TEST(KArrayTest, FailedGrowthKeepsEveryItem) {
    KArrayTemplate<int> numbers = Numbers(4);
    // Installed after the four items are in, so that only the growth attempts below meet the
    // failing allocator. Each of them needs more than the current block of 4.
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    EXPECT_EQ(numbers.Add(99), -1);
    EXPECT_EQ(numbers.AddMultiple(3), -1);
    EXPECT_FALSE(numbers.SetCount(9));
    EXPECT_EQ(numbers.SetCapacity(40), -1);
    EXPECT_EQ(Items(numbers), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(numbers.GetCapacity(), 4);
    // Allocation works again here, so the refusals that follow come from the count check and not
    // from the hook.
    KCountingHooks::sFail = false;
    // Counts past the 32-bit item limit are refused before allocating.
    EXPECT_FALSE(numbers.SetCount(INT32_MAX));
    EXPECT_EQ(numbers.AddMultiple(INT32_MAX), -1);
    EXPECT_EQ(numbers.GetCount(), 4);
    EXPECT_EQ(numbers.Add(99), 4);
}

// Writes its id to the log on destruction, which records the order of deletes. The log is borrowed
// and must outlive the object.
struct Tracked {
    explicit Tracked(std::vector<int>* log, int id) : mLog(log), mId(id) {}
    virtual ~Tracked() { mLog->push_back(mId); }
    std::vector<int>* mLog;
    int mId;
};

TEST(KArrayTest, DeleteAllAndClearDeletesInReverseOrder) {
    std::vector<int> deleted;
    KArrayTemplate<Tracked*> owned;
    owned.Add(new Tracked(&deleted, 1));
    // A null entry must pass through the deletion without harm and leaves no trace in the log.
    owned.Add(nullptr);
    owned.Add(new Tracked(&deleted, 3));
    owned.DeleteAllAndClear();
    EXPECT_EQ(deleted, (std::vector<int>{3, 1}));
    EXPECT_EQ(owned.GetCount(), 0);
    EXPECT_EQ(owned.GetArray(), nullptr);
}

TEST(KArrayTest, RunTimeItemSize) {
    struct Triple {
        int32_t mA, mB, mC;
    };
    // The item size is given in bytes, and items go in and come out through untyped pointers, so
    // the caller must keep to one type.
    KBaseArraySize triples(sizeof(Triple));
    for (int32_t i = 0; i < 5; ++i) {
        const Triple t = {i, i * 2, i * 3};
        EXPECT_EQ(triples.Add(&t), i);
    }
    const Triple first = {-1, -2, -3};
    EXPECT_EQ(triples.InsertAt(0, &first), 0);
    // The items are now -1, 0, 1, 2, 3, 4, so index 3 removes the 2.
    triples.RemoveAt(3);
    const int32_t expectedA[] = {-1, 0, 1, 3, 4};
    ASSERT_EQ(triples.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const Triple* t = static_cast<const Triple*>(triples.GetAt(i));
        EXPECT_EQ(t->mA, expectedA[i]);
        // Checking the last member as well shows that whole items were shifted, not just their
        // first bytes.
        EXPECT_EQ(t->mC, expectedA[i] * 3);
    }
    EXPECT_EQ(triples.GetCapacity(), 8);
}

}  // namespace
}  // namespace rudsdk_20102
