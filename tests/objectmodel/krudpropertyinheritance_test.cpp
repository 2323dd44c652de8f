#include <gtest/gtest.h>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// A class whose first object built "Speed" (a number, default 2.5) and
// "Size" (a vector) and pushed them into the class root page; objects A and
// B instantiate the class root page, and a clone C instantiates A.
class PropertyInheritanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mVector = KRudDataType::KRudDataTypeFromName("Vector", eRUD_VECTOR);
        mClassRoot = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);

        KRudPropertyHandle first = KRudPropertyHandle::CreatePage(mClassRoot);
        const double speed = 2.5;
        mSpeedId = first.Add("Speed", mNumber).GetId();
        EXPECT_TRUE(Property(first, mSpeedId).Set(&speed, eRUD_NUMBER, false));
        EXPECT_TRUE(Property(first, mSpeedId).ModifyFlag(eFLAG_ANIMATABLE, true));
        mSizeId = first.Add("Size", mVector).GetId();
        EXPECT_TRUE(first.PushPropertiesToInstanceOf());
        EXPECT_EQ(first.GetPage()->GetLocalEntry(mSpeedId), nullptr);
        first.Destroy();

        mObjectA = KRudPropertyHandle::CreatePage(mClassRoot);
        mObjectB = KRudPropertyHandle::CreatePage(mClassRoot);
        mCloneC = KRudPropertyHandle::CreatePage(mObjectA);
    }
    void TearDown() override {
        for (KRudPropertyHandle* page : {&mCloneC, &mObjectB, &mObjectA, &mClassRoot}) {
            page->Destroy();
        }
        mNumber.Destroy();
        mVector.Destroy();
        KStringPool::Destroy();
    }

    static KRudPropertyHandle Property(const KRudPropertyHandle& page, int id) {
        return KRudPropertyHandle(page.GetPage(), id);
    }
    static bool HoldsEntry(const KRudPropertyHandle& property) {
        return property.GetPage()->GetLocalEntry(property.GetId()) != nullptr;
    }
    static double Speed(const KRudPropertyHandle& property) {
        double value = -1.0;
        EXPECT_TRUE(property.Get(&value, eRUD_NUMBER));
        return value;
    }

    KRudDataType mNumber, mVector;
    KRudPropertyHandle mClassRoot, mObjectA, mObjectB, mCloneC;
    int mSpeedId = -1, mSizeId = -1;
};

}  // namespace

TEST_F(PropertyInheritanceTest, PushedDefaultsAreSharedByEveryObject) {
    for (const KRudPropertyHandle& object : {mObjectA, mObjectB, mCloneC}) {
        const KRudPropertyHandle speed = Property(object, mSpeedId);
        EXPECT_STREQ(speed.GetName(), "Speed");
        EXPECT_EQ(Speed(speed), 2.5);
        EXPECT_EQ(speed.GetFlags(), eFLAG_ANIMATABLE);
        EXPECT_FALSE(HoldsEntry(speed));
        EXPECT_TRUE(speed.IsValueInherited(true));
    }
    EXPECT_TRUE(HoldsEntry(Property(mClassRoot, mSpeedId)));
    EXPECT_FALSE(Property(mObjectA, mSpeedId).PushPropertiesToInstanceOf());  // not a root handle
}

// A later push from a page that changed only a value keeps the class's flags.
TEST_F(PropertyInheritanceTest, PushOfAValueKeepsTheClassFlags) {
    const double pushed = 8.0;
    ASSERT_TRUE(Property(mObjectB, mSpeedId).Set(&pushed, eRUD_NUMBER, true));
    EXPECT_TRUE(mObjectB.PushPropertiesToInstanceOf());
    EXPECT_FALSE(HoldsEntry(Property(mObjectB, mSpeedId)));
    EXPECT_EQ(Speed(Property(mObjectA, mSpeedId)), 8.0);
    EXPECT_EQ(Property(mClassRoot, mSpeedId).GetFlags(), eFLAG_ANIMATABLE);
}

// While the class root page's name index is active, a pushed property is
// found through it, and an id it already indexed keeps its key.
TEST_F(PropertyInheritanceTest, PushUpdatesTheClassRootNameIndex) {
    mClassRoot.BeginCreateOrFindProperty();
    const int addedId = mObjectB.Add("Added", mNumber).GetId();
    EXPECT_EQ(mClassRoot.Find("Added", true).GetId(), -1);
    EXPECT_TRUE(mObjectB.PushPropertiesToInstanceOf());
    EXPECT_EQ(mClassRoot.Find("Added", true).GetId(), addedId);
    EXPECT_EQ(mClassRoot.Find("Speed", true).GetId(), mSpeedId);
    EXPECT_EQ(mObjectA.Find("Added", true).GetId(), addedId);
    mClassRoot.EndCreateOrFindProperty();
    EXPECT_EQ(mClassRoot.Find("Added", true).GetId(), addedId);
}

TEST_F(PropertyInheritanceTest, CopyOnWriteAndReturnToInheriting) {
    KRudPropertyHandle speed = Property(mObjectA, mSpeedId);
    const double classDefault = 2.5, other = 7.0;

    // The class default written with the check: nothing changes.
    EXPECT_FALSE(speed.Set(&classDefault, eRUD_NUMBER, true));
    EXPECT_FALSE(HoldsEntry(speed));

    // Another value: a local copy, the other objects keep the default.
    EXPECT_TRUE(speed.Set(&other, eRUD_NUMBER, true));
    EXPECT_TRUE(HoldsEntry(speed));
    EXPECT_FALSE(speed.IsValueInherited(false));
    EXPECT_EQ(Speed(speed), 7.0);
    EXPECT_EQ(Speed(Property(mObjectB, mSpeedId)), 2.5);
    // The clone inherits A's value, which is not the class default.
    EXPECT_TRUE(Property(mCloneC, mSpeedId).IsValueInherited(false));
    EXPECT_FALSE(Property(mCloneC, mSpeedId).IsValueInherited(true));
    EXPECT_EQ(Speed(Property(mCloneC, mSpeedId)), 7.0);

    // Restoring the default with the check drops the local value and entry.
    const int asInteger = 0;
    EXPECT_TRUE(speed.Set(&classDefault, eRUD_NUMBER, true));
    EXPECT_FALSE(HoldsEntry(speed));
    EXPECT_TRUE(speed.IsValueInherited(false));
    EXPECT_EQ(Speed(Property(mCloneC, mSpeedId)), 2.5);

    // Without the check even the default gives a local copy; values convert.
    EXPECT_TRUE(speed.Set(&classDefault, eRUD_NUMBER, false));
    EXPECT_TRUE(HoldsEntry(speed));
    EXPECT_TRUE(speed.Set(&asInteger, eRUD_INTEGER, false));
    float asFloat = -1.0f;
    EXPECT_TRUE(speed.Get(&asFloat, eRUD_FLOAT));
    EXPECT_EQ(asFloat, 0.0f);
}

TEST_F(PropertyInheritanceTest, WriteThatConvertsNothingKeepsInheriting) {
    KRudPropertyHandle speed = Property(mObjectB, mSpeedId);
    KRudPropertyHandle size = Property(mObjectB, mSizeId);
    const double number = 4.0;
    EXPECT_TRUE(size.Set(&number, eRUD_NUMBER, false));  // splat
    rudDouble3 read;
    EXPECT_TRUE(size.Get(&read, eRUD_VECTOR));
    EXPECT_EQ(read, (rudDouble3{{4, 4, 4}}));

    const uint8_t reference = 1;  // no conversion reads a reference
    EXPECT_FALSE(speed.Set(&reference, eRUD_REFERENCE, false));
    EXPECT_FALSE(HoldsEntry(speed));
    EXPECT_TRUE(speed.IsValueInherited(true));
}

TEST_F(PropertyInheritanceTest, FlagsAreInheritedPerBit) {
    KRudPropertyHandle speed = Property(mObjectA, mSpeedId);

    // Setting a bit the class leaves clear makes a local word ...
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_NOT_SAVED, true));
    ASSERT_TRUE(HoldsEntry(speed));
    EXPECT_EQ(speed.GetPage()->GetLocalEntry(mSpeedId)->mFlags, 0x00200020u);
    EXPECT_EQ(speed.GetFlags(), eFLAG_ANIMATABLE | eFLAG_NOT_SAVED);
    EXPECT_FALSE(speed.IsFlagInherited(eFLAG_NOT_SAVED, true));
    EXPECT_TRUE(speed.IsFlagInherited(eFLAG_ANIMATABLE, true));
    // ... and clearing it again agrees with the class: the word and entry go.
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_NOT_SAVED, false));
    EXPECT_FALSE(HoldsEntry(speed));
    EXPECT_TRUE(speed.IsFlagInherited(eFLAG_NOT_SAVED, true));

    // Asking for what is already shown changes nothing.
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_NOT_SAVED, false));
    EXPECT_FALSE(HoldsEntry(speed));

    // Clearing a bit the class sets is a local override.
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_ANIMATABLE, false));
    EXPECT_EQ(speed.GetPage()->GetLocalEntry(mSpeedId)->mFlags, 0x00010000u);
    EXPECT_EQ(speed.GetFlags(), 0u);
    EXPECT_EQ(Property(mObjectB, mSpeedId).GetFlags(), eFLAG_ANIMATABLE);
    EXPECT_FALSE(speed.IsFlagInherited(eFLAG_ANIMATABLE, false));

    // Giving one bit back keeps a word that still sets another.
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_UIH, true));
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_ANIMATABLE, true));
    EXPECT_EQ(speed.GetPage()->GetLocalEntry(mSpeedId)->mFlags, 0x00400040u);
    // So a later change of the class default shows through.
    EXPECT_TRUE(Property(mClassRoot, mSpeedId).ModifyFlag(eFLAG_ANIMATABLE, false));
    EXPECT_EQ(speed.GetFlags(), eFLAG_UIH);
}

// Entries held for a value only set no flag: pages below them, and the
// pages holding them, show and override the class's bits like any other.
TEST_F(PropertyInheritanceTest, FlagsBelowAnEntryThatSetsNoFlag) {
    const double other = 9.0;
    KRudPropertyHandle onClone = Property(mCloneC, mSpeedId);
    ASSERT_TRUE(onClone.Set(&other, eRUD_NUMBER, false));
    EXPECT_TRUE(onClone.IsFlagInherited(eFLAG_ANIMATABLE, true));
    const double classDefault = 2.5;
    ASSERT_TRUE(onClone.Set(&classDefault, eRUD_NUMBER, true));
    ASSERT_FALSE(HoldsEntry(onClone));

    ASSERT_TRUE(Property(mObjectA, mSpeedId).Set(&other, eRUD_NUMBER, false));
    EXPECT_EQ(onClone.GetFlags(), eFLAG_ANIMATABLE);
    EXPECT_TRUE(onClone.IsFlagInherited(eFLAG_ANIMATABLE, true));

    EXPECT_TRUE(onClone.ModifyFlag(eFLAG_ANIMATABLE, false));
    EXPECT_EQ(onClone.GetFlags(), 0u);
    EXPECT_FALSE(onClone.IsFlagInherited(eFLAG_ANIMATABLE, true));
    EXPECT_EQ(Property(mObjectA, mSpeedId).GetFlags(), eFLAG_ANIMATABLE);

    EXPECT_TRUE(onClone.ModifyFlag(eFLAG_ANIMATABLE, true));
    EXPECT_FALSE(HoldsEntry(onClone));
}

// Writes through a page holding the property's entry without its value (a
// flag set there): a page holding nothing makes its entry under the
// property's parent, and the page's own entry takes the value beside its
// flag word, which outlives the value's return to inheriting.
TEST_F(PropertyInheritanceTest, WritesThroughEntriesWithoutValues) {
    KRudPropertyHandle onA = Property(mObjectA, mSpeedId);
    KRudPropertyHandle onClone = Property(mCloneC, mSpeedId);
    ASSERT_TRUE(onA.ModifyFlag(eFLAG_NOT_SAVED, true));
    ASSERT_EQ(onA.GetPage()->GetLocalEntry(mSpeedId)->mValue, nullptr);
    const double other = 7.0, classDefault = 2.5;

    EXPECT_TRUE(onClone.Set(&other, eRUD_NUMBER, true));
    ASSERT_TRUE(HoldsEntry(onClone));
    EXPECT_EQ(onClone.GetParent().GetId(), 0);
    EXPECT_EQ(Speed(onClone), 7.0);
    EXPECT_EQ(Speed(onA), 2.5);
    EXPECT_EQ(onClone.GetFlags(), eFLAG_ANIMATABLE | eFLAG_NOT_SAVED);

    EXPECT_TRUE(onA.Set(&other, eRUD_NUMBER, true));
    EXPECT_EQ(Speed(onA), 7.0);
    EXPECT_EQ(onA.GetPage()->GetLocalEntry(mSpeedId)->mFlags, 0x00200020u);
    EXPECT_TRUE(onA.Set(&classDefault, eRUD_NUMBER, true));
    ASSERT_TRUE(HoldsEntry(onA));
    EXPECT_TRUE(onA.IsValueInherited(false));
    EXPECT_EQ(onA.GetFlags(), eFLAG_ANIMATABLE | eFLAG_NOT_SAVED);
}

TEST_F(PropertyInheritanceTest, DestroyingAnInstancedPageKeepsItsDependants) {
    const double onA = 7.0, onClone = 1.0;
    ASSERT_TRUE(Property(mObjectA, mSpeedId).Set(&onA, eRUD_NUMBER, true));
    ASSERT_TRUE(Property(mObjectA, mSpeedId).ModifyFlag(eFLAG_NOT_SAVED, true));
    ASSERT_TRUE(Property(mCloneC, mSizeId).Set(&onClone, eRUD_NUMBER, true));
    ASSERT_TRUE(Property(mCloneC, mSizeId).ModifyFlag(eFLAG_ANIMATABLE, true));

    mObjectA.Destroy();
    EXPECT_EQ(mCloneC.GetPage()->GetInstanceOf(), nullptr);
    const KRudPropertyHandle speed = Property(mCloneC, mSpeedId);
    EXPECT_EQ(Speed(speed), 7.0);
    EXPECT_EQ(speed.GetFlags(), eFLAG_ANIMATABLE | eFLAG_NOT_SAVED);
    EXPECT_STREQ(speed.GetName(), "Speed");
    const KRudPropertyHandle size = Property(mCloneC, mSizeId);
    rudDouble3 read;
    EXPECT_TRUE(size.Get(&read, eRUD_VECTOR));
    EXPECT_EQ(read, (rudDouble3{{1, 1, 1}}));
    EXPECT_EQ(size.GetFlags(), eFLAG_ANIMATABLE);
    // The class default is untouched.
    EXPECT_EQ(Speed(Property(mObjectB, mSpeedId)), 2.5);
}

// Along an object and its clone each bit shows the value of the lowest page
// that sets it, whatever the pages above set.
TEST_F(PropertyInheritanceTest, LowestPageSettingABitDecidesIt) {
    struct Setting {
        uint32_t mask;
        bool value;
    };
    struct Case {
        Setting onObject, onClone;
        uint32_t objectShows, cloneShows;
    };
    const uint32_t kAnimatable = eFLAG_ANIMATABLE, kNotSaved = eFLAG_NOT_SAVED, kUih = eFLAG_UIH;
    const Case cases[] = {
        {{kNotSaved, true}, {0, false}, kAnimatable | kNotSaved, kAnimatable | kNotSaved},
        {{kAnimatable, false}, {0, false}, 0, 0},
        {{kAnimatable, false}, {kAnimatable, true}, 0, kAnimatable},
        {{kNotSaved, true}, {kNotSaved, false}, kAnimatable | kNotSaved, kAnimatable},
        {{kAnimatable, false}, {kUih, true}, 0, kUih},
        {{0, false}, {kAnimatable | kUih, false}, kAnimatable, 0},
    };
    for (const Case& c : cases) {
        KRudPropertyHandle object = KRudPropertyHandle::CreatePage(mClassRoot);
        KRudPropertyHandle clone = KRudPropertyHandle::CreatePage(object);
        if (c.onObject.mask) Property(object, mSpeedId).ModifyFlag(c.onObject.mask, c.onObject.value);
        if (c.onClone.mask) Property(clone, mSpeedId).ModifyFlag(c.onClone.mask, c.onClone.value);
        EXPECT_EQ(Property(object, mSpeedId).GetFlags(), c.objectShows)
            << std::hex << c.onObject.mask << "/" << c.onClone.mask;
        EXPECT_EQ(Property(clone, mSpeedId).GetFlags(), c.cloneShows)
            << std::hex << c.onObject.mask << "/" << c.onClone.mask;
        EXPECT_EQ(Property(mObjectB, mSpeedId).GetFlags(), kAnimatable);
        clone.Destroy();
        object.Destroy();
    }
}

// A clone without an entry of its own that asks for the bits it already
// shows changes nothing, whichever page above holds the entry it shows and
// whatever the raw words along the way set; asking for other bits gives it
// a word of its own.
TEST_F(PropertyInheritanceTest, CloneAskingForWhatItShowsAddsNoEntry) {
    struct Case {
        uint32_t objectMask;  // set on the object first (0: the class holds)
        bool objectValue;
        uint32_t cloneMask;
        bool cloneValue;
        bool cloneHoldsEntry;
        uint32_t cloneShows;
    };
    const uint32_t kAnimatable = eFLAG_ANIMATABLE, kNotSaved = eFLAG_NOT_SAVED;
    const Case cases[] = {
        {0, false, kAnimatable, true, false, kAnimatable},
        {0, false, kNotSaved, false, false, kAnimatable},
        {0, false, kAnimatable, false, true, 0},
        {kNotSaved, true, kAnimatable | kNotSaved, true, false, kAnimatable | kNotSaved},
        {kNotSaved, true, kAnimatable, false, true, kNotSaved},
        {kAnimatable, false, kAnimatable, false, false, 0},
        {kAnimatable, false, kAnimatable, true, true, kAnimatable},
    };
    for (const Case& c : cases) {
        KRudPropertyHandle object = KRudPropertyHandle::CreatePage(mClassRoot);
        KRudPropertyHandle clone = KRudPropertyHandle::CreatePage(object);
        if (c.objectMask) {
            ASSERT_TRUE(Property(object, mSpeedId).ModifyFlag(c.objectMask, c.objectValue));
        }
        const KRudPropertyHandle speed = Property(clone, mSpeedId);
        EXPECT_TRUE(Property(clone, mSpeedId).ModifyFlag(c.cloneMask, c.cloneValue));
        EXPECT_EQ(HoldsEntry(speed), c.cloneHoldsEntry)
            << std::hex << c.objectMask << "/" << c.cloneMask << " " << c.cloneValue;
        EXPECT_EQ(speed.GetFlags(), c.cloneShows)
            << std::hex << c.objectMask << "/" << c.cloneMask << " " << c.cloneValue;
        clone.Destroy();
        object.Destroy();
    }
}

// A checked write compares with the inherited value in the written type, for
// every kind of storage: a different value gives the object its own copy,
// the inherited one gives it back, and writing it again changes nothing.
TEST_F(PropertyInheritanceTest, CheckedWritesOfEveryStorageKind) {
    const bool flag = true;
    const int count = 7;
    const double number = 2.0;
    rudDouble3 vector;
    vector[2] = 3.0;
    rudDouble44 matrix;
    matrix.Data()[15] = 1.0;
    const KString text("text");
    const KTime time(5);
    struct Case {
        const char* typeName;
        int type;
        const void* other;
    };
    const Case cases[] = {
        {"Bool", eRUD_BOOL, &flag},       {"Integer", eRUD_INTEGER, &count},
        {"Number", eRUD_NUMBER, &number}, {"Vector", eRUD_VECTOR, &vector},
        {"Matrix", eRUD_MATRIX, &matrix}, {"KString", eRUD_KSTRING, &text},
        {"KTime", eRUD_TIME, &time},
    };
    for (const Case& c : cases) {
        KRudDataType dataType = KRudDataType::KRudDataTypeFromName(c.typeName, c.type);
        KRudPropertyHandle classRoot = KRudPropertyHandle::CreatePage("Kinds", eRUD_UNDEFINED);
        const int id = classRoot.Add("Value", dataType).GetId();
        KRudPropertyHandle object = KRudPropertyHandle::CreatePage(classRoot);
        KRudPropertyHandle value = Property(object, id);
        void* inherited = KRudTypeAllocate(c.type);

        EXPECT_TRUE(value.Set(c.other, c.type, true)) << c.typeName;
        EXPECT_TRUE(HoldsEntry(value)) << c.typeName;
        EXPECT_TRUE(value.Set(inherited, c.type, true)) << c.typeName;
        EXPECT_FALSE(HoldsEntry(value)) << c.typeName;
        EXPECT_FALSE(value.Set(inherited, c.type, true)) << c.typeName;
        EXPECT_FALSE(HoldsEntry(value)) << c.typeName;

        KRudTypeDeallocate(c.type, inherited);
        object.Destroy();
        classRoot.Destroy();
        dataType.Destroy();
    }
}
