/*
 * Checks KSortedStringMap, which keeps its own copies of text keys in sorted order, by default
 * without regard to case. Changing the case rule affects both the order and what Find matches. The
 * remaining tests cover equal keys, refused indices, released memory and the number of
 * reallocations for a large map.
 */
#include "rudfilesdk/base/ksortedstringmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

void* Value(intptr_t v) { return reinterpret_cast<void*>(v); }

// Reads the keys in stored order, so comparing the result checks the sorting too.
std::vector<std::string> Keys(const KSortedStringMap& map) {
    std::vector<std::string> keys;
    for (int i = 0; i < map.GetCount(); ++i) {
        const char* key = nullptr;
        map.GetFromIndex(i, &key);
        keys.push_back(key);
    }
    return keys;
}

TEST(KSortedStringMapTest, FindIgnoresCaseUnlessCaseSensitive) {
    KSortedStringMap map;
    ASSERT_TRUE(map.Add("key", Value(1)));
    ASSERT_TRUE(map.Add("Beta", Value(2)));
    int index = -2;
    EXPECT_EQ(map.Find("KEY", &index), Value(1));
    // "Beta" sorts before "key", so the later insert moved "key" from 0 to 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(map.Find("beta"), Value(2));
    EXPECT_EQ(map.Find("kez", &index), nullptr);
    EXPECT_EQ(index, -1);

    KSortedStringMap exact;
    exact.SetCaseSensitive(true);
    exact.Add("key", Value(1));
    EXPECT_EQ(exact.Find("KEY", &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(exact.Find("key"), Value(1));
}

TEST(KSortedStringMapTest, KeysStaySortedAcrossGrowthAndOrderChange) {
    KSortedStringMap map(2);  // several growth steps
    for (const char* key : {"delta", "Alpha", "charlie", "Bravo", "echo"}) {
        ASSERT_TRUE(map.Add(key, nullptr));
    }
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "echo"}));
    map.SetCaseSensitive(true);  // upper case sorts before lower case byte-wise
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "echo"}));
    // 'Z' (0x5a) is below 'c' (0x63), so the key lands after "Bravo" at index 2. Without case it
    // would have gone last.
    map.Add("Zulu", nullptr);
    EXPECT_EQ(Keys(map)[2], "Zulu");
    EXPECT_EQ(map.Find("zulu"), nullptr);
}

TEST(KSortedStringMapTest, EqualKeysAreKept) {
    KSortedStringMap map;
    map.Add("name", Value(1));
    map.Add("NAME", Value(2));  // equal without case: goes in front
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.GetFromIndex(0), Value(2));
    EXPECT_EQ(map.GetFromIndex(1), Value(1));
    // Removing the front pair uncovers the older equal one, which Find then returns.
    ASSERT_TRUE(map.RemoveAt(0));
    EXPECT_EQ(map.Find("name"), Value(1));
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(KSortedStringMapTest, IndicesOutsideTheMapAreRefused) {
    KSortedStringMap map;
    map.Add("a", Value(1));
    const char* key = "untouched";
    // With one pair stored, 1 is the first index past the end.
    for (int index : {-1, 1}) {
        EXPECT_EQ(map.GetFromIndex(index, &key), nullptr);
        EXPECT_EQ(map.GetValueRefAt(index), nullptr);
        EXPECT_FALSE(map.RemoveAt(index));
    }
    EXPECT_STREQ(key, "untouched");
    *map.GetValueRefAt(0) = Value(5);
    EXPECT_EQ(map.Find("a"), Value(5));
    EXPECT_FALSE(map.Add(nullptr, nullptr));
    EXPECT_EQ(map.Find(nullptr), nullptr);
}

TEST(KSortedStringMapTest, KeysAreCopiesReleasedByClear) {
    KCountingHooks hooks;
    KSortedStringMap map;
    std::string key = "original";
    map.Add(key.c_str(), Value(1));
    // Changes only the caller's buffer; a map that kept the pointer would no longer find
    // "original".
    key[0] = 'X';
    EXPECT_EQ(map.Find("original"), Value(1));
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    // The key copy and the pairs (grown by realloc) are both given back.
    EXPECT_EQ(KCountingHooks::sMallocs + KCountingHooks::sReallocs, KCountingHooks::sFrees);

    // From here every allocation is refused, and Add must leave the map empty, with no half-stored
    // key.
    KCountingHooks::sFail = true;
    EXPECT_FALSE(map.Add("refused", Value(1)));
    EXPECT_EQ(map.GetCount(), 0);
}

// Filling a large map reallocates its pairs a few dozen times at most, not
// once per block of 20 (which copied the whole map 500 times for 10,000
// keys), and keeps every key in order.
TEST(KSortedStringMapTest, ALargeMapGrowsInFewSteps) {
    KCountingHooks hooks;
    KSortedStringMap map;
    // Numbers sort as text, with "Node10" between "Node1" and "Node2", so many inserts land in the
    // middle and shift later pairs.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(map.Add(("Node" + std::to_string(i)).c_str(), Value(i)));
    }
    EXPECT_LT(KCountingHooks::sReallocs, 40);
    const std::vector<std::string> keys = Keys(map);
    ASSERT_EQ(keys.size(), 10000u);
    for (size_t i = 1; i < keys.size(); ++i) {
        // A strict comparison also rules out a key stored twice.
        ASSERT_LT(keys[i - 1], keys[i]);
    }
    EXPECT_EQ(map.Find("node9999"), Value(9999));
}

}  // namespace
}  // namespace rudsdk_20102
