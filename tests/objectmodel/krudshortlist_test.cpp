#include "rudfilesdk/objectmodel/krudshortlist.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kallocationtracker.h"

using namespace rudsdk_20102;

namespace {

struct Item {
    int mValue;
    char mTag;
};

using ShortList = KRudShortList<Item, 2>;

void ExpectSame(const ShortList& list, const std::vector<int>& model, int step) {
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size())) << step;
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(list[int(i)].mValue, model[i]) << step;
        ASSERT_EQ(list[int(i)].mTag, static_cast<char>(model[i])) << step;
    }
}

}  // namespace

// Inserts anywhere and removals anywhere agree with a plain vector at every
// step, while the list grows past the items it keeps in place, shrinks
// below them again, and starts over after a clear; every block it took is
// given back.
TEST(KRudShortList, AgreesWithAPlainListAcrossItsForms) {
    KAllocationTracker tracker;
    for (const int peak : {1, 2, 3, 40}) {
        ShortList list;
        std::vector<int> model;
        std::minstd_rand random(static_cast<unsigned>(peak));
        for (int step = 0; step < 600; ++step) {
            // Grow towards peak, then wander around it.
            const bool insert = model.empty() || (int(model.size()) < peak && random() % 4 != 0) ||
                                random() % 2 == 0;
            if (insert && int(model.size()) <= peak) {
                const int at = int(random() % (model.size() + 1));
                ASSERT_TRUE(list.InsertAt(at, Item{step, static_cast<char>(step)}));
                model.insert(model.begin() + at, step);
            } else {
                const int at = int(random() % model.size());
                list.RemoveAt(at);
                model.erase(model.begin() + at);
            }
            ExpectSame(list, model, step);
            if (step == 300) {
                list.Clear();
                model.clear();
            }
        }
    }
    EXPECT_EQ(KAllocationTracker::LiveBlocks(), 0u);
}

// The first items need no block; a list that cannot grow past them, or
// past its block, refuses the insert and keeps what it had. A reservation
// makes the inserts up to its count certain.
TEST(KRudShortList, GrowthThatFailsLeavesTheListAsItWas) {
    struct Case {
        int mBefore;        // items inserted before the failing one
        long mAllocations;  // blocks those took
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{4, 1}, Case{5, 2}}) {
        ShortList list;
        std::vector<int> model;
        {
            KAllocationTracker counting;
            for (int i = 0; i < c.mBefore; ++i) {
                ASSERT_TRUE(list.Add(Item{i, static_cast<char>(i)}));
                model.push_back(i);
            }
            EXPECT_EQ(KAllocationTracker::Allocations(), c.mAllocations) << c.mBefore;
        }
        {
            KAllocationTracker failing(1);
            const bool inserted = list.InsertAt(0, Item{99, 99});
            if (KAllocationTracker::Failed()) {
                EXPECT_FALSE(inserted) << c.mBefore;
            } else {
                ASSERT_TRUE(inserted) << c.mBefore;
                model.insert(model.begin(), 99);
            }
        }
        ExpectSame(list, model, c.mBefore);
        ASSERT_TRUE(list.Reserve(list.GetCount() + 9));
        KAllocationTracker failing(1);
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(list.Add(Item{100 + i, static_cast<char>(100 + i)}));
            model.push_back(100 + i);
        }
        EXPECT_FALSE(KAllocationTracker::Failed()) << c.mBefore;
        ExpectSame(list, model, c.mBefore);
    }
}
