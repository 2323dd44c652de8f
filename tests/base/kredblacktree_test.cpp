/*
 * The red-black tree is checked here against std::set and against its own structural rules.
 * ExpectValidTree combines both: CheckSubtree descends from the root through the links, then a
 * walk with First and Next must give the set's sorted keys. The remaining tests cover duplicate
 * keys, memory release, failed allocation and the key orders of the string types. Where the
 * counting hooks are used, they cover only the calls made during the hooks object's lifetime.
 */
#include "rudfilesdk/base/kredblacktree.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "kmemory_test_hooks.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringlist.h"

namespace rudsdk_20102 {
namespace {

using IntTree = KRedBlackTree<int, int>;

// Checks parent links, key order and the red-black rules below node; returns
// the black height, or -1 when a rule is broken.
int CheckSubtree(const KRedBlackLinks* node, const KRedBlackLinks* parent, const int* low,
                 const int* high) {
    // A missing child counts as a black leaf of height 1, so a valid subtree never returns less
    // than 1.
    if (!node) return 1;
    const int key = static_cast<const IntTree::Node*>(node)->mKey;
    // The bounds come from all ancestors, not just the parent, and are exclusive, so equal keys
    // fail too. A null bound means that side is open.
    if (node->mParent != parent || (low && key <= *low) || (high && key >= *high)) return -1;
    if (node->IsRed() && ((node->mLeft && node->mLeft->IsRed()) ||
                          (node->mRight && node->mRight->IsRed()))) {
        return -1;
    }
    const int left = CheckSubtree(node->mLeft, node, low, &key);
    const int right = CheckSubtree(node->mRight, node, &key, high);
    // A broken right side returns -1, which cannot equal a valid left height, so one comparison
    // covers it. For a black node with two red leaves, both sides give 1 and the node returns 2.
    if (left < 0 || left != right) return -1;
    return left + (node->IsBlack() ? 1 : 0);
}

void ExpectValidTree(const IntTree& tree, const std::set<int>& expected) {
    const IntTree::Node* root = tree.GetRoot();
    if (root) {
        EXPECT_TRUE(root->IsBlack());
    }
    // An empty tree passes as well, because a null root has height 1.
    EXPECT_GT(CheckSubtree(root, nullptr, nullptr, nullptr), 0);
    std::vector<int> walked;
    for (const IntTree::Node* node = tree.First(); node; node = IntTree::Next(node)) {
        walked.push_back(node->mKey);
    }
    EXPECT_EQ(walked, std::vector<int>(expected.begin(), expected.end()));
    EXPECT_EQ(tree.GetCount(), static_cast<int>(expected.size()));
}

TEST(KRedBlackTreeTest, AscendingKeysKeepTheInvariants) {
    IntTree tree;
    std::set<int> expected;
    for (int key = 1; key <= 1000; ++key) {
        // Sorted input is the hard case for balance: without rotations, each key would hang to the
        // right of the last, making a chain 1000 nodes long.
        const auto inserted = tree.Insert(key, -key);
        ASSERT_TRUE(inserted.second);
        expected.insert(key);
    }
    ExpectValidTree(tree, expected);
    ASSERT_NE(tree.Find(500), nullptr);
    EXPECT_EQ(tree.Find(500)->mValue, -500);
    EXPECT_EQ(tree.Find(1001), nullptr);
}

TEST(KRedBlackTreeTest, InsertFindsAnExistingKeyAndKeepsItsValue) {
    IntTree tree;
    const auto first = tree.Insert(7, 70);
    const auto second = tree.Insert(7, 71);
    EXPECT_TRUE(first.second);
    EXPECT_FALSE(second.second);
    // The duplicate insert hands back the node already stored, so a caller wanting the new value
    // must assign it through that pointer.
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.first->mValue, 70);
    EXPECT_EQ(tree.GetCount(), 1);
}

TEST(KRedBlackTreeTest, RandomInsertsAndErasesKeepTheInvariants) {
    IntTree tree;
    std::set<int> expected;
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(random() % 500);
        if (random() % 3 == 0) {
            // Each step changes tree and set together and compares their answers. With only 500
            // possible keys, erasing absent keys and inserting present ones both occur.
            EXPECT_EQ(tree.Erase(key), expected.erase(key) == 1);
        } else {
            EXPECT_EQ(tree.Insert(key, key).second, expected.insert(key).second);
        }
        if (step % 500 == 0) ExpectValidTree(tree, expected);
    }
    ExpectValidTree(tree, expected);
    for (int key : std::set<int>(expected)) {
        ASSERT_TRUE(tree.Erase(key));
    }
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0);
}

TEST(KRedBlackTreeTest, ClearReleasesEveryNodeAndKey) {
    KCountingHooks hooks;
    KRedBlackTree<KString, int> tree;
    for (const char* name : {"b", "a", "c"}) tree.Insert(name, 0);
    EXPECT_GT(KCountingHooks::sMallocs, KCountingHooks::sFrees);
    tree.Clear();
    // Equal counts mean that the nodes, their key strings and the temporary KStrings made for
    // Insert have all been released.
    EXPECT_EQ(KCountingHooks::sMallocs, KCountingHooks::sFrees);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.First(), nullptr);
}

TEST(KRedBlackTreeTest, ExhaustedMemoryGivesNoNode) {
    IntTree tree;
    // This node is allocated before the hooks exist, and the tree outlives them because it is
    // declared first.
    tree.Insert(1, 1);
    KCountingHooks hooks;
    KCountingHooks::sFail = true;
    const auto inserted = tree.Insert(2, 2);
    // A null node tells exhausted memory from a duplicate key, which also returns false but with
    // the existing node.
    EXPECT_EQ(inserted.first, nullptr);
    EXPECT_FALSE(inserted.second);
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.Find(2), nullptr);
}

TEST(KRedBlackTreeTest, KeyOrders) {
    KRedBlackTree<KString, int> strings;
    // As a signed char, 0xE9 would be negative and sort before the letters.
    for (const char* text : {"b", "B", "a", "\xe9"}) strings.Insert(text, 0);
    std::vector<std::string> stringOrder;
    for (auto* node = strings.First(); node; node = strings.Next(node)) {
        stringOrder.push_back(node->mKey.Buffer());
    }
    // Unsigned byte order: upper case first, bytes above 127 last.
    EXPECT_EQ(stringOrder, (std::vector<std::string>{"B", "a", "b", "\xe9"}));

    // Pairs order by their second string first.
    KRedBlackTree<KStringPair, int, KStringPairLess> pairs;
    pairs.Insert({"z", "r1"}, 1);
    pairs.Insert({"a", "r2"}, 2);
    pairs.Insert({"b", "r1"}, 3);
    std::vector<int> pairOrder;
    for (auto* node = pairs.First(); node; node = pairs.Next(node)) {
        pairOrder.push_back(node->mValue);
    }
    // The two "r1" pairs come first and are ordered by their first strings, "b" before "z"; "r2"
    // follows although its first string is "a".
    EXPECT_EQ(pairOrder, (std::vector<int>{3, 1, 2}));

    // The node holds only the pointer, so a key's text must outlive its entry; literals do.
    KRedBlackTree<const char*, int, KCStringLess> texts;
    texts.Insert("beta", 1);
    EXPECT_FALSE(texts.Insert("beta", 2).second);
    EXPECT_NE(texts.Find("beta"), nullptr);
    EXPECT_TRUE(texts.Erase("beta"));
    EXPECT_FALSE(texts.Erase("beta"));
}

}  // namespace
}  // namespace rudsdk_20102
