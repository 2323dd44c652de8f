/*
 * Checks how a typed property is initialised on an object: which data type it gets, when the value
 * is written, and what happens when a property of that name is already there. The fixture gives
 * each test a fresh manager and owner, so names used in one test do not reach another. A property
 * is found or created on the owner by name, so two wrappers that name the same property share one
 * stored value.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

using namespace rudsdk_20102;

namespace {

class TypedPropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        ASSERT_NE(mManager, nullptr);
        mOwner = KRudObject::Create(mManager, "owner");
    }
    void TearDown() override { mManager->Destroy(); }

    KRudSdkManager* mManager = nullptr;
    KRudObject* mOwner = nullptr;
};

TEST_F(TypedPropertyTest, FormsWithoutADataTypeUseTheValueTypesDefault)
{
    KRudTypedProperty<rudBool1> flag;
    KRudTypedProperty<rudInteger1> count;
    flag.StaticInit(mOwner, "Flag", true, false, eFLAG_ANIMATABLE);
    count.StaticInit(mOwner, "Count", 10, false);
    EXPECT_STREQ(flag.GetPropertyDataType().GetName(), "Bool");
    EXPECT_STREQ(count.GetPropertyDataType().GetName(), "Integer");
    EXPECT_TRUE(flag.Get());
    EXPECT_TRUE(flag.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_EQ(count.Get(), 10);

    // Found again: the value stays unless forced.
    const int32_t changed = 3;
    // Moves the stored value away from the default, so that a rewrite by the next StaticInit would
    // show.
    ASSERT_TRUE(count.Set(&changed, eRUD_INTEGER));
    KRudTypedProperty<rudInteger1> again;
    again.StaticInit(mOwner, "Count", 10, false);
    EXPECT_EQ(again, count);
    EXPECT_EQ(again.Get(), 3);
    // Forcing through one wrapper is read back through the other: the 3 becomes 10 again for count
    // as well.
    again.StaticInit(mOwner, "Count", 10, true);
    EXPECT_EQ(count.Get(), 10);
}

TEST_F(TypedPropertyTest, NoDefaultAndReferenceFormsWriteFlagsButNoValue)
{
    KRudTypedProperty<rudBool1> sync;
    sync.StaticInitNoDefault(mOwner, "Sync", eFLAG_UIH);
    EXPECT_STREQ(sync.GetPropertyDataType().GetName(), "Bool");
    EXPECT_TRUE(sync.GetFlag(eFLAG_UIH));
    const bool on = true;
    ASSERT_TRUE(sync.Set(&on, eRUD_BOOL));
    // The value is true by now, so a second initialisation that wrote a value would be noticed.
    sync.StaticInitNoDefault(mOwner, "Sync", eFLAG_NOT_SAVED);
    EXPECT_TRUE(sync.Get());
    EXPECT_TRUE(sync.GetFlag(eFLAG_NOT_SAVED));

    KRudTypedProperty<rudReference> target;
    target.StaticInit(mOwner, "Target", KRudGetDataType(eDT_OBJECT));
    EXPECT_STREQ(target.GetPropertyDataType().GetName(), "object");
    // One mask covers the low sixteen bits, in place of a check for each flag.
    EXPECT_FALSE(target.GetFlag(0xFFFF));
    target.StaticInit(mOwner, "Target", KRudGetDataType(eDT_OBJECT), eFLAG_NOT_SAVED);
    EXPECT_TRUE(target.GetFlag(eFLAG_NOT_SAVED));

    KRudTypedProperty<rudReference> wordless;
    wordless.StaticInit(mOwner, "Kind", KRudGetDataType(eDT_ENUM));
    EXPECT_EQ(wordless.GetEnumCount(), 0);
    EXPECT_EQ(KRudGet<int32_t>(wordless), 0);
}

TEST_F(TypedPropertyTest, EnumFormWritesAnIndex)
{
    KRudTypedProperty<rudEnum> mode;
    // Index 1 is written while the enum still has no names, so the index is not held against the
    // list at this point. The names added next give it its meaning, "Auto".
    mode.StaticInit(mOwner, "Mode", KRudGetDataType(eDT_ENUM), 1, false);
    mode.AddEnumValue("Off");
    mode.AddEnumValue("Auto");
    EXPECT_STREQ(mode.GetPropertyDataType().GetName(), "Enum");
    EXPECT_EQ(mode.Get(), 1);
    const int32_t off = 0;
    ASSERT_TRUE(mode.Set(&off, eRUD_ENUM));
    mode.StaticInit(mOwner, "Mode", KRudGetDataType(eDT_ENUM), 1, false);
    EXPECT_EQ(mode.Get(), 0);
    mode.StaticInit(mOwner, "Mode", KRudGetDataType(eDT_ENUM), 1, true);
    EXPECT_EQ(mode.Get(), 1);
    // Neither repeated StaticInit drops or doubles the two names.
    EXPECT_EQ(mode.GetEnumCount(), 2);
}

}  // namespace
