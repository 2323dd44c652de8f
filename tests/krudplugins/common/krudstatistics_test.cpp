/*
 * Checks that the statistics base class refuses items by itself, while a subclass can fill its two
 * parallel arrays of names and counts. Assignment and Reset work on those arrays directly, so they
 * serve plain and collecting objects alike.
 */
#include "rudfilesdk/krudplugins/common/krudstatistics.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/kstring.h"

using namespace rudsdk_20102;

namespace {

// Collects items as the readers' statistics do.
class CollectingStatistics : public KRudStatistics {
public:
    // Name and count go in together, so that index i of both arrays describes the same item. The
    // name array holds pointers, hence a new string for each item.
    bool AddItem(const KString& name, int count) override
    {
        mItemName.Add(new KString(name));
        mItemCount.Add(count);
        return true;
    }
};

}  // namespace

TEST(KRudStatistics, APlainObjectTakesNoItems)
{
    KRudStatistics statistics;
    EXPECT_FALSE(statistics.AddItem("Model", 3));
    EXPECT_EQ(statistics.mItemName.GetCount(), 0);
    EXPECT_EQ(statistics.mItemCount.GetCount(), 0);
}

TEST(KRudStatistics, AssignmentReplacesTheItemsInOrder)
{
    CollectingStatistics two;
    two.AddItem("Model", 3);
    two.AddItem("Geometry", 2);
    CollectingStatistics five;
    for (int i = 0; i < 5; ++i)
        five.AddItem(("Item" + std::to_string(i)).c_str(), i);

    // The cast picks the base class assignment. The target starts with five items and must end
    // with two, so leftovers or appended items would show in the counts.
    static_cast<KRudStatistics&>(five) = two;
    ASSERT_EQ(five.mItemName.GetCount(), 2);
    ASSERT_EQ(five.mItemCount.GetCount(), 2);
    EXPECT_STREQ(five.mItemName[0]->Buffer(), "Model");
    EXPECT_EQ(five.mItemCount[0], 3);
    EXPECT_STREQ(five.mItemName[1]->Buffer(), "Geometry");
    EXPECT_EQ(five.mItemCount[1], 2);
    EXPECT_NE(five.mItemName[0], two.mItemName[0]);  // own copies

    // A plain statistics object takes the items too, not through AddItem.
    KRudStatistics plain;
    plain = two;
    EXPECT_EQ(plain.mItemName.GetCount(), 2);
    // Self-assignment must not clear the source before copying from it.
    plain = plain;
    EXPECT_EQ(plain.mItemCount.GetCount(), 2);
    plain.Reset();
    EXPECT_EQ(plain.mItemName.GetCount(), 0);
    EXPECT_EQ(plain.mItemCount.GetCount(), 0);
}
