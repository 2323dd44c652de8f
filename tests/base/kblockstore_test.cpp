#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rudfilesdk/base/kblockstore.h"

using namespace rudsdk_20102;

namespace {

// Counts the items alive, so that a store is seen to destroy each once.
struct Counted {
    static int sAlive;
    Counted() { ++sAlive; }
    ~Counted() { --sAlive; }
    int mValue = 7;
};
int Counted::sAlive = 0;

// Items keep their places across blocks, are known as the store's own, and
// go with Clear or the store.
TEST(KBlockStore, ItemsStayPutAcrossBlocksUntilTheStoreIsCleared)
{
    const Counted outside;
    {
        KBlockStore<Counted, 4> store;
        std::vector<Counted*> items;
        for (int i = 0; i < 10; ++i) {
            Counted* item = store.Add();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->mValue, 7);
            item->mValue = i;
            items.push_back(item);
        }
        EXPECT_EQ(store.GetCount(), 10);
        EXPECT_EQ(std::set<Counted*>(items.begin(), items.end()).size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(items[i]->mValue, i);  // later blocks moved nothing
            EXPECT_TRUE(store.Contains(items[i]));
        }
        // Made but not handed out yet: the rest of the last block.
        EXPECT_FALSE(store.Contains(items[9] + 1));
        EXPECT_FALSE(store.Contains(&outside));
        EXPECT_FALSE(store.Contains(nullptr));
        EXPECT_EQ(Counted::sAlive, 1 + 12);  // three blocks of four

        store.Clear();
        EXPECT_EQ(store.GetCount(), 0);
        EXPECT_EQ(Counted::sAlive, 1);
        ASSERT_NE(store.Add(), nullptr);
        EXPECT_EQ(Counted::sAlive, 1 + 4);
    }
    EXPECT_EQ(Counted::sAlive, 1);
}

}  // namespace
