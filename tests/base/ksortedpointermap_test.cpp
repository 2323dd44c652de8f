/*
 * Checks KSortedPointerMap, which keeps pointer values under word-sized keys in ascending order
 * and permits equal keys. Pairs are read back by position with GetFromIndex or by key with Find,
 * and both report a miss as null.
 */
#include "rudfilesdk/base/ksortedpointermap.h"

#include <gtest/gtest.h>

#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

void* Value(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(KSortedPointerMapTest, KeepsUnsignedKeyOrderAndEqualKeys) {
    KSortedPointerMap map(3);
    // Compared as signed, this word would be -1 and sort first.
    const uintptr_t high = ~uintptr_t{0};  // the largest word sorts last
    for (uintptr_t key : {uintptr_t{30}, high, uintptr_t{10}, uintptr_t{20}, uintptr_t{10}}) {
        ASSERT_TRUE(map.Add(key, Value(static_cast<intptr_t>(key & 0xff))));
    }
    std::vector<uintptr_t> keys;
    for (int i = 0; i < map.GetCount(); ++i) {
        uintptr_t key = 0;
        map.GetFromIndex(i, &key);
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<uintptr_t>{10, 10, 20, 30, high}));
    // Starts at a value that is neither a position nor the -1 of a miss, so the checks prove that
    // Find wrote it.
    int index = -2;
    EXPECT_EQ(map.Find(20, &index), Value(20));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(map.Find(25, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(KSortedPointerMapTest, GetFromIndexOutsideGivesNull) {
    KSortedPointerMap map;
    map.Add(1, Value(1));
    uintptr_t key = 99;
    EXPECT_EQ(map.GetFromIndex(map.GetCount(), &key), nullptr);
    EXPECT_EQ(map.GetFromIndex(-1, &key), nullptr);
    EXPECT_EQ(key, 99u);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Find(1), nullptr);
}

TEST(KSortedPointerMapTest, BlockSizeBelowOneStillGrows) {
    for (int blockSize : {0, -3}) {
        KSortedPointerMap map(blockSize);
        // Descending keys each go to the front, so key 1 must end at index 0.
        for (uintptr_t key = 5; key > 0; --key) ASSERT_TRUE(map.Add(key, Value(1)));
        EXPECT_EQ(map.GetCount(), 5);
        int index = -2;
        map.Find(1, &index);
        EXPECT_EQ(index, 0);
    }
}

TEST(KSortedPointerMapTest, FailedGrowthKeepsThePairs) {
    KSortedPointerMap map(1);
    map.Add(1, Value(1));
    // The first pair is stored before the hooks start, so the refused allocation is the one for
    // the second pair.
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    EXPECT_FALSE(map.Add(2, Value(2)));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find(1), Value(1));
}

}  // namespace
}  // namespace rudsdk_20102
