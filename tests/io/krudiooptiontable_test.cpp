/*
 * Checks how items are added to an Enum option, in bulk by KRudAddEnumItems and one at a time by
 * KRudAddEnumItemNoCase. Each case makes its own option under Import|AdvOptGrp, puts the held
 * items in directly, runs the bulk call and reads the list back through ItemsOf. The single calls
 * then run on the same option, so they rely on the bulk call having put everything in already.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

using KRudIOOptionEnumItems = IOSettingsTest;

std::vector<std::string> ItemsOf(const KRudProperty& option)
{
    std::vector<std::string> items;
    for (int i = 0; i < option.GetEnumCount(); ++i)
        items.push_back(option.GetEnumValue(i));
    return items;
}

// Items go in once each, ignoring the case of ASCII letters only, whether
// the equal item was there before or came earlier in the same list.
TEST_F(KRudIOOptionEnumItems, EachItemGoesInUnlessAnEqualOneIgnoringCaseIsThere)
{
    // mItems is the whole list afterwards: held items first, in their own spelling, then the new
    // ones in order of arrival. In "Held", ALPHA and BETA match what is there and gamma matches
    // the Gamma just added, so only Gamma goes in.
    const struct {
        const char* mName;
        std::vector<const char*> mHeld;
        std::vector<const char*> mAdded;
        std::vector<std::string> mItems;
    } cases[] = {
        {"Empty", {}, {"A", "b", "a", "B", "c"}, {"A", "b", "c"}},
        {"Held", {"Alpha", "beta"}, {"ALPHA", "Gamma", "BETA", "gamma"}, {"Alpha", "beta", "Gamma"}},
        {"Prefixes", {"Unit"}, {"Units", "Uni", "unit"}, {"Unit", "Units", "Uni"}},
        {"NotAscii", {"\xC3\x89t\xC3\xA9"}, {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\xA9"},
         {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},
        {"EmptyText", {""}, {"", "x"}, {"", "x"}},
    };
    const KRudProperty parent = mSettings->GetProperty("Import|AdvOptGrp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const int32_t first = 0;
        KRudProperty option = mSettings->AddProperty(parent, c.mName, KRudGetDataType(eDT_ENUM),
                                                     c.mName, &first, eRUD_ENUM, true, true, true);
        ASSERT_TRUE(option.IsValid());
        for (const char* item : c.mHeld)
            ASSERT_GE(option.AddEnumValue(item), 0);
        std::vector<const char*> added = c.mAdded;
        // The bulk call takes no count, so a null pointer has to end the list. It goes into a copy
        // because the loop below walks mAdded as strings.
        added.push_back(nullptr);
        KRudAddEnumItems(*mSettings, (std::string("Import|AdvOptGrp|") + c.mName).c_str(),
                         added.data());
        EXPECT_EQ(ItemsOf(option), c.mItems);
        // One at a time gives the same, and says whether the item went in.
        for (const char* item : c.mAdded)
            EXPECT_FALSE(KRudAddEnumItemNoCase(option, item)) << item;
        EXPECT_TRUE(KRudAddEnumItemNoCase(option, "Another"));
        EXPECT_EQ(option.GetEnumCount(), int(c.mItems.size()) + 1);
    }
}

TEST_F(KRudIOOptionEnumItems, MissingOptionOrListChangesNothing)
{
    const char* const items[] = {"x", nullptr};
    KRudAddEnumItems(*mSettings, "Import|No|Such", items);
    const KRudProperty option = mSettings->GetProperty("Import|IncludeGrp|MergeMode");
    const std::vector<std::string> before = ItemsOf(option);
    // An empty list would make the comparison at the end prove nothing.
    ASSERT_EQ(before.size(), 3u);
    KRudAddEnumItems(*mSettings, "Import|IncludeGrp|MergeMode", nullptr);
    EXPECT_EQ(ItemsOf(option), before);
}

}  // namespace
