// The push of a class's first page into the class root page: whatever the
// first page showed, every page of the class shows afterwards, read through
// the class root, and the first page keeps only what it cannot give up (its
// connection records).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

class PropertyPushTest : public ::testing::Test {
protected:
    void SetUp() override {
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mEnum = KRudDataType::KRudDataTypeFromName("Enum", eRUD_ENUM);
        mText = KRudDataType::KRudDataTypeFromName("KString", eRUD_KSTRING);
        mClassRoot = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);
    }
    void TearDown() override {
        mClassRoot.Destroy();
        mNumber.Destroy();
        mEnum.Destroy();
        mText.Destroy();
        KStringPool::Destroy();
    }

    // Every property page shows, one line each in id order: id, parent,
    // name, type, label, flags, value, enumeration words and limits.
    static std::vector<std::string> Describe(const KRudPropertyHandle& page) {
        std::vector<std::string> lines;
        for (KRudPropertyHandle p = page.GetFirstDescendent(); p.IsValid();
             p = page.GetNextDescendent(p)) {
            std::string line = std::to_string(p.GetId()) + " " +
                               std::to_string(p.GetParent().GetId()) + " " + p.GetName() + " " +
                               std::to_string(p.GetType()) + " [" + p.GetLabel() + "] " +
                               std::to_string(p.GetFlags()) + " ";
            if (p.GetType() == eRUD_KSTRING) {
                KString text;
                EXPECT_TRUE(p.Get(&text, eRUD_KSTRING));
                line += text.Buffer();
            } else {
                double value = -1.0;
                EXPECT_TRUE(p.Get(&value, eRUD_NUMBER));
                line += std::to_string(value);
            }
            for (int i = 0; i < p.GetEnumCount(); ++i) line += std::string(" ") + p.GetEnumValue(i);
            for (int slot = 0; slot < KRudPropertyInfo::eLIMIT_SLOT_COUNT; ++slot) {
                double limit = 0.0;
                if (p.GetLimit(slot, &limit, eRUD_NUMBER)) line += " <" + std::to_string(limit) + ">";
            }
            lines.push_back(line);
        }
        return lines;
    }
    static bool HoldsEntry(const KRudPropertyHandle& page, int id) {
        return page.GetPage()->GetLocalEntry(id) != nullptr;
    }

    KRudDataType mNumber, mEnum, mText;
    KRudPropertyHandle mClassRoot;
};

}  // namespace

// Labels, flags, values, enumeration words, limits, children and a
// connection between two of the first page's properties all come through
// the push, for the class root, the first page and a later page alike.
TEST_F(PropertyPushTest, EverythingTheFirstPageShowedStays) {
    mClassRoot.BeginCreateOrFindProperty();
    KRudPropertyHandle first = KRudPropertyHandle::CreatePage(mClassRoot);

    KRudPropertyHandle speed = first.Add("Speed", mNumber);
    const double speedValue = 2.5, low = -1.0, high = 9.0;
    ASSERT_TRUE(speed.Set(&speedValue, eRUD_NUMBER, false));
    ASSERT_TRUE(speed.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_UIH, true));
    ASSERT_TRUE(speed.SetLabel("Speed of it"));
    ASSERT_TRUE(speed.SetLimit(KRudPropertyInfo::eMIN_LIMIT, &low, eRUD_NUMBER));
    ASSERT_TRUE(speed.SetLimit(KRudPropertyInfo::eMAX_LIMIT, &high, eRUD_NUMBER));

    KRudPropertyHandle mode = first.Add("Mode", mEnum);
    for (const char* word : {"Off", "Slow", "Fast"}) mode.AddEnumValue(word);
    const int modeIndex = 2;
    ASSERT_TRUE(mode.Set(&modeIndex, eRUD_ENUM, false));

    KRudPropertyHandle title = first.Add("Title", mText);
    const KString titleText("a title");
    ASSERT_TRUE(title.Set(&titleText, eRUD_KSTRING, false));
    KRudPropertyHandle subtitle = title.Add("Subtitle", mText);
    ASSERT_TRUE(subtitle.ModifyFlag(eFLAG_NOT_SAVED, true));

    KRudPropertyHandle target = first.Add("Target", mNumber);
    ASSERT_TRUE(target.ConnectSrc(speed, 0x06));

    const std::vector<std::string> before = Describe(first);
    ASSERT_EQ(before.size(), 5u);
    ASSERT_TRUE(first.PushPropertiesToInstanceOf());

    EXPECT_EQ(Describe(first), before);
    EXPECT_EQ(Describe(mClassRoot), before);
    KRudPropertyHandle later = KRudPropertyHandle::CreatePage(mClassRoot);
    EXPECT_EQ(Describe(later), before);

    // Only the two ends of the connection keep an entry on the first page.
    for (const KRudPropertyHandle& p : {speed, mode, title, subtitle, target}) {
        const bool connected = p == speed || p == target;
        EXPECT_EQ(HoldsEntry(first, p.GetId()), connected) << p.GetName();
        EXPECT_TRUE(HoldsEntry(mClassRoot, p.GetId())) << p.GetName();
        EXPECT_TRUE(p.IsValueInherited(true)) << p.GetName();
    }
    EXPECT_TRUE(target.IsConnectedSrc(speed));
    EXPECT_TRUE(speed.IsConnectedDst(target));

    // The class root's name index took every pushed name.
    EXPECT_EQ(mClassRoot.Find("Mode", true).GetId(), mode.GetId());
    EXPECT_EQ(KRudPropertyHandle(mClassRoot.GetPage(), title.GetId()).Find("Subtitle", true).GetId(),
              subtitle.GetId());
    mClassRoot.EndCreateOrFindProperty();

    later.Destroy();
    first.Destroy();
}

// A page that instantiates an object's page pushes into that page, which
// then holds the records of every id itself; the class root and the other
// objects keep theirs.
TEST_F(PropertyPushTest, PushIntoAnObjectPageLeavesTheClassAlone) {
    KRudPropertyHandle first = KRudPropertyHandle::CreatePage(mClassRoot);
    const int speedId = first.Add("Speed", mNumber).GetId();
    const double classDefault = 2.5, objectValue = 4.0, cloneValue = 6.0;
    ASSERT_TRUE(KRudPropertyHandle(first.GetPage(), speedId).Set(&classDefault, eRUD_NUMBER, false));
    ASSERT_TRUE(first.PushPropertiesToInstanceOf());
    first.Destroy();

    KRudPropertyHandle object = KRudPropertyHandle::CreatePage(mClassRoot);
    KRudPropertyHandle other = KRudPropertyHandle::CreatePage(mClassRoot);
    ASSERT_TRUE(KRudPropertyHandle(object.GetPage(), speedId).Set(&objectValue, eRUD_NUMBER, false));
    KRudPropertyHandle clone = KRudPropertyHandle::CreatePage(object);
    ASSERT_TRUE(KRudPropertyHandle(clone.GetPage(), speedId).Set(&cloneValue, eRUD_NUMBER, false));
    const std::vector<std::string> cloneBefore = Describe(clone);

    ASSERT_TRUE(clone.PushPropertiesToInstanceOf());
    EXPECT_EQ(Describe(clone), cloneBefore);
    EXPECT_EQ(Describe(object), cloneBefore);
    EXPECT_FALSE(HoldsEntry(clone, speedId));
    EXPECT_TRUE(HoldsEntry(object, speedId));
    EXPECT_TRUE(HoldsEntry(object, 0));  // the root's records, from the class root
    double value = -1.0;
    ASSERT_TRUE(KRudPropertyHandle(other.GetPage(), speedId).Get(&value, eRUD_NUMBER));
    EXPECT_EQ(value, classDefault);
    ASSERT_TRUE(KRudPropertyHandle(mClassRoot.GetPage(), speedId).Get(&value, eRUD_NUMBER));
    EXPECT_EQ(value, classDefault);

    clone.Destroy();
    other.Destroy();
    object.Destroy();
}
