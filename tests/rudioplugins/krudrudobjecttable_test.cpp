/*
 * Takes one KRudObjectTable through inserting, finding, replacing, removing and clearing, with two
 * nodes registered under overlapping names; each step relies on the entries the earlier ones left.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudrudobjecttable.h"

namespace rudsdk_20102 {
namespace {

// Names are told apart byte for byte, the first object of a name keeps it
// unless replaced, and an object leaves under every name it had.
TEST(KRudObjectTable, NamesKeepTheirFirstObjectAndCompareExactly)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudNode* cube = KRudNode::Create(manager, "Cube");
    KRudNode* other = KRudNode::Create(manager, "Other");
    KRudObjectTable table;
    table.Insert(KString("Model::Cube"), cube);
    // The name is taken, so this insert must leave cube in place.
    table.Insert(KString("Model::Cube"), other);
    table.Insert(KString("Model::cube"), other);
    table.Insert(KString("Model::Alias"), cube);

    const struct {
        const char* mName;
        KRudObject* mObject;
    } found[] = {{"Model::Cube", cube},   {"Model::cube", other}, {"Model::CUBE", nullptr},
                 {"Model::Cube ", nullptr}, {"Model::", nullptr},  {"", nullptr},
                 {"Model::Alias", cube}};
    // Besides case, the misses cover a trailing space, a bare prefix and the empty name.
    for (const auto& row : found) {
        SCOPED_TRACE(row.mName);
        EXPECT_EQ(table.Find(KString(row.mName)), row.mObject);
    }

    // Now other holds both "Model::Cube" and "Model::cube", so the Remove below has to drop two
    // entries. Cube does not return to its old name but stays under "Model::Alias".
    table.Replace(KString("Model::Cube"), other);
    EXPECT_EQ(table.Find(KString("Model::Cube")), other);
    table.Remove(*other);
    EXPECT_EQ(table.Find(KString("Model::Cube")), nullptr);
    EXPECT_EQ(table.Find(KString("Model::cube")), nullptr);
    EXPECT_EQ(table.Find(KString("Model::Alias")), cube);
    table.Clear();
    EXPECT_EQ(table.Find(KString("Model::Alias")), nullptr);
    manager->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
