// A page's name index while properties are added: an addition goes to its
// place whether or not the look-up just before it was for the same name.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

TEST(PropertyNameIndexTest, AdditionsAfterAnyLookUpAreFound) {
    KStringPool::Create();
    KRudDataType number = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
    KRudPropertyHandle page = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);
    page.BeginCreateOrFindProperty();
    const KRudPropertyHandle group = page.Add("Group", number);

    struct Step {
        const char* lookedUp;  // looked up (and missed) just before the addition, or null
        bool underGroup;       // added below "Group" rather than the root
        const char* added;
    };
    const Step steps[] = {
        {"M", false, "M"},       // the look-up's slot is the place
        {"Zeta", false, "A"},    // a look-up elsewhere: its slot is not the place
        {nullptr, false, "Z"},
        {"A", true, "A"},        // the same name below another parent
        {"Mb", false, "Ma"},     // another name whose place is the same slot
        {"B", false, "B"},
        {"Group", true, "Group"},
    };
    std::vector<std::pair<KRudPropertyHandle, int>> added;  // parent, id
    for (const Step& step : steps) {
        KRudPropertyHandle parent = step.underGroup ? group : page;
        if (step.lookedUp) {
            EXPECT_EQ(parent.Find(step.lookedUp, true).GetId(), -1) << step.lookedUp;
        }
        const int id = parent.Add(step.added, number).GetId();
        ASSERT_GE(id, 0) << step.added;
        added.emplace_back(parent, id);
        for (const auto& [holder, heldId] : added) {
            const char* name = KRudPropertyHandle(page.GetPage(), heldId).GetName();
            EXPECT_EQ(holder.Find(name, true).GetId(), heldId) << name << " after " << step.added;
        }
    }
    EXPECT_EQ(page.Find("Zeta", true).GetId(), -1);
    EXPECT_EQ(page.Find("Mb", true).GetId(), -1);
    // A repeated name keeps the first id.
    const int firstB = page.Find("B", true).GetId();
    EXPECT_EQ(page.Find("B", true).GetId(), firstB);
    page.Add("B", number);
    EXPECT_EQ(page.Find("B", true).GetId(), firstB);

    page.EndCreateOrFindProperty();
    page.Destroy();
    number.Destroy();
    KStringPool::Destroy();
}
