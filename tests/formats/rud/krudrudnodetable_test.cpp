#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudnodetable.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {
namespace {

// Select lists the kept nodes by name without regard to ASCII case (which
// is what orders the children a legacy file names), equal names the newest
// first, and skips what the filter refuses.
TEST(KRudNodeTable, SelectOrdersByNameWithoutCaseNewestFirst)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudNode* nodes[6];
    for (KRudNode*& node : nodes)
        node = KRudNode::Create(manager, "");
    KRudNodeTable table;
    table.Add("b", nodes[0]);
    table.Add("A2", nodes[1]);
    table.Add("a", nodes[2]);
    table.Add("_", nodes[3]);  // byte for byte between "A" and "a", folded before both
    table.Add("A", nodes[4]);
    table.Add("skipped", nodes[5]);

    const std::vector<KRudNode*> selected =
        table.Select([&](KRudNode& node) { return &node != nodes[5]; });
    const std::vector<KRudNode*> expected = {nodes[3], nodes[4], nodes[2], nodes[1], nodes[0]};
    EXPECT_EQ(selected, expected);
    manager->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
