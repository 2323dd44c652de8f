/*
 * Runs KSortedPairArray with and without inline pairs through the same edits, then watches its
 * heap use through KCountingHooks. The array doesn't sort by itself: Search gives the place for a
 * key and InsertAt puts the pair there, so order depends on using the two together.
 */
#include "rudfilesdk/base/ksortedpairarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

void* Value(intptr_t v) { return reinterpret_cast<void*>(v); }

// Inserts each key at its sorted place, its value being the key.
template <class Pairs>
void InsertSorted(Pairs& pairs, const std::vector<int>& keys) {
    // The comparison is negative when the key belongs before the other one. The found flag is
    // ignored because the tests insert distinct keys.
    for (int key : keys) {
        bool found = false;
        const int index =
            pairs.Search([key](int other) { return key < other ? -1 : (key > other ? 1 : 0); }, found);
        ASSERT_TRUE(pairs.InsertAt(index, key, Value(key)));
    }
}

template <class Pairs>
std::vector<int> KeysWithTheirValues(const Pairs& pairs) {
    // Each value was made from its key, so a pair torn apart by a shift or a move shows up here.
    std::vector<int> keys;
    for (int i = 0; i < pairs.GetCount(); ++i) {
        EXPECT_EQ(pairs[i].mValue, Value(pairs[i].mKey));
        keys.push_back(pairs[i].mKey);
    }
    return keys;
}

// The same inserts and removals give the same pairs whether the first pairs
// live in the array or on the heap, across the move from one to the other.
template <class Pairs>
void CheckInsertsAndRemovals(int blockSize) {
    SCOPED_TRACE(blockSize);
    Pairs pairs(blockSize);
    // Three keys just fill the inline pairs of the <int, 3> variant; the next four force its move
    // to the heap.
    InsertSorted(pairs, {40, 10, 30});
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{10, 30, 40}));
    InsertSorted(pairs, {20, 50, 0, 35});
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{0, 10, 20, 30, 35, 40, 50}));
    pairs.RemoveAt(0);
    pairs.RemoveAt(pairs.GetCount() - 1);
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{10, 20, 30, 35, 40}));
    pairs.Clear();
    EXPECT_EQ(pairs.GetCount(), 0);
    InsertSorted(pairs, {7, 3, 5, 1, 9});
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{1, 3, 5, 7, 9}));
}

TEST(KSortedPairArrayTest, InlinePairsKeepOrderAcrossGrowthAndClear) {
    for (int blockSize : {1, 2, 4, 32}) {
        CheckInsertsAndRemovals<KSortedPairArray<int>>(blockSize);
        CheckInsertsAndRemovals<KSortedPairArray<int, 3>>(blockSize);
    }
}

TEST(KSortedPairArrayTest, InlinePairsTakeNoHeapBlockUntilFull) {
    KCountingHooks hooks;
    {
        KSortedPairArray<int, 3> pairs(4);
        InsertSorted(pairs, {2, 1, 3});
        // Both counters are added so that a block obtained either way would be noticed.
        EXPECT_EQ(KCountingHooks::sMallocs + KCountingHooks::sReallocs, 0);
        InsertSorted(pairs, {4});
        EXPECT_EQ(KCountingHooks::sReallocs, 1);
        // The fourth pair asks for one block of four pairs, the block size given above.
        EXPECT_EQ(KCountingHooks::sLastSize, 4 * sizeof(KSortedPairArray<int, 3>::Pair));
        pairs.Clear();
        EXPECT_EQ(KCountingHooks::sFrees, 1);
        // Clear went back to the inline pairs, so this insert needs no block and the destructor
        // has none to free.
        InsertSorted(pairs, {5});
        EXPECT_EQ(KCountingHooks::sReallocs, 1);
    }
    EXPECT_EQ(KCountingHooks::sFrees, 1);
}

TEST(KSortedPairArrayTest, FailedGrowthOutOfTheInlinePairsKeepsThem) {
    KSortedPairArray<int, 2> pairs(1);
    InsertSorted(pairs, {20, 10});
    // Installed once both inline pairs are taken, so the next insert is the one that must
    // allocate.
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    // Inserting at the front would expose pairs shifted before the allocation was known to work.
    EXPECT_FALSE(pairs.InsertAt(0, 5, Value(5)));
    KCountingHooks::sFail = false;
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{10, 20}));
    InsertSorted(pairs, {15});
    EXPECT_EQ(KeysWithTheirValues(pairs), (std::vector<int>{10, 15, 20}));
}

}  // namespace
}  // namespace rudsdk_20102
