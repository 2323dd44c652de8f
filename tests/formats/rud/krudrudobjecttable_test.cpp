#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjecttable.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kcollidingtexts.h"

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
    table.Insert("Model::Cube", cube);
    table.Insert("Model::Cube", other);
    table.Insert("Model::cube", other);
    table.Insert("Model::Alias", cube);

    const struct {
        const char* mName;
        KRudObject* mObject;
    } found[] = {{"Model::Cube", cube},   {"Model::cube", other}, {"Model::CUBE", nullptr},
                 {"Model::Cube ", nullptr}, {"Model::", nullptr},  {"", nullptr},
                 {"Model::Alias", cube}};
    for (const auto& row : found) {
        SCOPED_TRACE(row.mName);
        EXPECT_EQ(table.Find(row.mName), row.mObject);
    }

    table.Replace("Model::Cube", other);
    EXPECT_EQ(table.Find("Model::Cube"), other);
    table.Remove(*other);
    EXPECT_EQ(table.Find("Model::Cube"), nullptr);
    EXPECT_EQ(table.Find("Model::cube"), nullptr);
    EXPECT_EQ(table.Find("Model::Alias"), cube);
    table.Clear();
    EXPECT_EQ(table.Find("Model::Alias"), nullptr);
    manager->Destroy();
}

// A name whose object left is free for the next object entered under it,
// and names entered by the thousand, some prefixes of others, are all found
// again after the table grew.
TEST(KRudObjectTable, NamesStayFoundThroughRemovalAndGrowth)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudNode* first = KRudNode::Create(manager, "First");
    KRudNode* second = KRudNode::Create(manager, "Second");
    KRudObjectTable table;
    table.Insert("Model::Cube", first);
    table.Remove(*first);
    table.Insert("Model::Cube", second);
    EXPECT_EQ(table.Find("Model::Cube"), second);
    table.Insert("Model::Cube", first);
    EXPECT_EQ(table.Find("Model::Cube"), second);
    EXPECT_EQ(table.Find(nullptr), nullptr);

    const int kNames = 5000;
    for (int i = 0; i < kNames; ++i)
        table.Insert(("Model::N" + std::to_string(i)).c_str(), i % 2 ? first : second);
    for (int i = 0; i < kNames; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(table.Find(("Model::N" + std::to_string(i)).c_str()), i % 2 ? first : second);
    }
    EXPECT_EQ(table.Find("Model::N"), nullptr);
    EXPECT_EQ(table.Find("Model::N5000"), nullptr);
    table.Remove(*first);
    EXPECT_EQ(table.Find("Model::N1"), nullptr);
    EXPECT_EQ(table.Find("Model::N2"), second);
    EXPECT_EQ(table.Find("Model::Cube"), second);
    manager->Destroy();
}

// Full names that a file chose so that their hashes meet (here under a
// known key), beyond the reach of the slots they all start from: each is
// entered, found, replaced and removed as any other name.
TEST(KRudObjectTable, CollidingNamesAreEnteredFoundAndRemoved)
{
    const KTextHashKey replaced = KSetTextHashKey(KTextHashKey{{0x5eed, 0x1234}});
    // 300 names take 1,024 slots: all have one home.
    const std::vector<std::string> names = CollidingTexts("Model::N", 300, 10);
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudNode* even = KRudNode::Create(manager, "Even");
    KRudNode* odd = KRudNode::Create(manager, "Odd");
    KRudObjectTable table;
    for (size_t i = 0; i < names.size(); ++i)
        table.Insert(names[i].c_str(), i % 2 ? odd : even);
    table.Insert(names[0].c_str(), odd);
    table.Replace(names.back().c_str(), even);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(table.Find(names[i].c_str()), i % 2 && i + 1 < names.size() ? odd : even);
    }
    table.Remove(*odd);
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(table.Find(names[i].c_str()), i % 2 && i + 1 < names.size() ? nullptr : even);
    table.Insert(names[1].c_str(), odd);
    EXPECT_EQ(table.Find(names[1].c_str()), odd);
    EXPECT_EQ(table.Find("Model::N"), nullptr);
    manager->Destroy();
    KSetTextHashKey(replaced);
}

}  // namespace
}  // namespace rudsdk_20102
