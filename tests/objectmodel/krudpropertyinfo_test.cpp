/*
 * Replays a table of additions on one enumeration property and checks the returned indices and the
 * stored words, then adds to a second property to show that the lists are separate; the fixture
 * creates the string pool before each test and destroys it after.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

class PropertyInfoTest : public ::testing::Test {
protected:
    void SetUp() override { KStringPool::Create(); }
    void TearDown() override { KStringPool::Destroy(); }
};

}  // namespace

// Enumeration words are compared byte for byte, in the order added, each
// property with its own list even where the words are the same.
TEST_F(PropertyInfoTest, EnumerationWordsKeepOrderAndRefuseOnlyExactRepeats) {
    KRudPropertyInfo* mode = KRudPropertyInfo::Create("Mode", nullptr, eRUD_ENUM);
    KRudPropertyInfo* other = KRudPropertyInfo::Create("Other", nullptr, eRUD_ENUM);
    struct Case {
        const char* word;
        int index;
    };
    // A refused word uses up no index: the repeated "On" gives -1, and "on" after it still gets 2.
    // The empty string is a word like any other and takes 4, while null is refused.
    const Case cases[] = {
        {"On", 0}, {"Off", 1}, {"On", -1}, {"on", 2}, {"On ", 3}, {"", 4}, {nullptr, -1}, {"Off", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode->AddEnumValue(c.word), c.index) << (c.word ? c.word : "(null)");
    }
    const char* const expected[] = {"On", "Off", "on", "On ", ""};
    ASSERT_EQ(mode->GetEnumCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(mode->GetEnumValue(i), expected[i]);
    EXPECT_EQ(mode->GetEnumValue(5), nullptr);

    EXPECT_EQ(other->AddEnumValue("Off"), 0);
    EXPECT_EQ(other->AddEnumValue("On"), 1);
    EXPECT_EQ(other->GetEnumCount(), 2);
    EXPECT_EQ(mode->GetEnumCount(), 5);
    mode->Release();
    other->Release();
}
