/*
 * Pins down the behaviour of a property as a view of one id on a page: its value may be its own or
 * inherited from the page that its page instantiates. KTestOwner stands at the receiving end of
 * the notifications, writes them into a journal and can veto access, while the fixture supplies a
 * class page and one owner whose page inherits from it. Most tests set up values, clear or compare
 * the journal, and then check value, inheritance and flags separately. Pages that inherit must be
 * destroyed before the page they inherit from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"

using namespace rudsdk_20102;

namespace {

// An object stand-in: owns a page that instantiates a class root page (or
// another owner's page), records every notification and can refuse reads
// or writes.
class KTestOwner final : public KRudPropertyOwner {
public:
    // instanceOf decides what the owner inherits: the class root gives an ordinary object, another
    // owner's root gives an instance clone, for which referenceTo names that owner.
    KTestOwner(const char* name, const KRudPropertyHandle& instanceOf, KTestOwner* referenceTo)
        : mName(name), mRoot(KRudPropertyHandle::CreatePage(instanceOf)), mReferenceTo(referenceTo) {
        // Ties the page to this owner; the properties on it then report their owner and their
        // notifications here.
        mRoot.SetOwner(this);
    }
    ~KTestOwner() { mRoot.Destroy(); }

    // The entry is "code:name" and is written before the decision, so refused accesses show up in
    // the journal too. The tests see code 0 before a write, 1 after it and 2 before a read.
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override {
        mJournal.push_back(std::to_string(type) + ":" + property->GetName().Buffer());
        if (type == eVALUE_GETTING && mOnGetting) {
            // Once: what it writes is notified too.
            const std::function<void(KRudProperty&)> reaction = std::move(mOnGetting);
            // A moved-from std::function is left in an unspecified state, so it is emptied
            // explicitly. This happens before the call because the reaction can re-enter this
            // method.
            mOnGetting = nullptr;
            reaction(*property);
        }
        // False is a veto and counts only for the two questions asked beforehand; the notice after
        // a write gets true in every case.
        return !(type == eVALUE_SETTING && mRefuseWrites) && !(type == eVALUE_GETTING && mRefuseReads);
    }
    void PropertyAdded(KRudProperty* property) override {
        mJournal.push_back(std::string("added:") + property->GetName().Buffer());
    }
    void PropertyRemoved(KRudProperty* property) override {
        mJournal.push_back(std::string("removed:") + property->GetName().Buffer());
    }
    const char* GetName() const override { return mName.c_str(); }
    const KRudPropertyHandle& GetRootProperty() const override { return mRoot; }
    KRudPropertyOwner* GetReferenceTo() const override { return mReferenceTo; }

    KRudProperty Root() const { return KRudProperty(mRoot); }

    std::string mName;
    KRudPropertyHandle mRoot;
    KTestOwner* mReferenceTo;
    std::vector<std::string> mJournal;
    bool mRefuseReads = false;
    bool mRefuseWrites = false;
    // Run on the next read asked for, before it is allowed.
    std::function<void(KRudProperty&)> mOnGetting;
};

// Gives each test a fresh class page and one owner inheriting from it. Names given to class
// properties become visible on the owner's page under the same id.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The string pool encloses all the rest: it is made before the first data type and
        // destroyed after the last one.
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mVector2D = KRudDataType::KRudDataTypeFromName("Vector2D", eRUD_VECTOR2);
        mEnum = KRudDataType::KRudDataTypeFromName("Enum", eRUD_ENUM);
        mClassRoot = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);
        mOwner = new KTestOwner("Cube", mClassRoot, nullptr);
    }
    void TearDown() override {
        // The owner's page instantiates the class page, so it goes first; the data types follow
        // once no property of the fixture uses them.
        delete mOwner;
        mClassRoot.Destroy();
        for (KRudDataType* type : {&mNumber, &mVector2D, &mEnum}) type->Destroy();
        KStringPool::Destroy();
    }
    // A class default of the owner's class.
    KRudProperty ClassNumber(const char* name, double value) {
        // The property is defined on the class page, not on the owner's, so making it leaves the
        // owner's journal empty.
        KRudProperty property = KRudProperty::Create(KRudProperty(mClassRoot), name, mNumber);
        EXPECT_TRUE(property.Set(&value, eRUD_NUMBER, false));
        // The same id seen from the owner's page. Nothing is stored there yet, so reads fall back
        // to the class value until the first write makes an own one.
        return KRudProperty(KRudPropertyHandle(mOwner->mRoot.GetPage(), property.GetHandle().GetId()));
    }

    KRudDataType mNumber, mVector2D, mEnum;
    KRudPropertyHandle mClassRoot;
    KTestOwner* mOwner = nullptr;
};

}  // namespace

TEST_F(PropertyTest, NamesAndLabels) {
    KRudProperty child = KRudProperty::Create(mOwner->Root(), "Child", mNumber);
    KRudProperty grandchild = KRudProperty::Create(child, "Grandchild", mNumber, "Shown");
    // The root takes its name from the owner, although the page it instantiates is called "Class".
    EXPECT_EQ(mOwner->Root().GetName(), "Cube");
    EXPECT_EQ(child.GetOwner(), mOwner);
    EXPECT_EQ(child.GetRudObject(), nullptr);  // the test owner is not an SDK object
    EXPECT_EQ(KRudProperty(mClassRoot).GetName(), "Class");  // no owner: the definition's name
    EXPECT_EQ(child.GetName(), "Child");
    // The path leaves out the root, so a direct child has just its own name and the next level
    // reads "Child|Grandchild".
    EXPECT_EQ(child.GetHierarchicalName(), "Child");
    EXPECT_EQ(grandchild.GetHierarchicalName(), "Child|Grandchild");
    EXPECT_EQ(grandchild.GetParent(), child);

    // With true an empty label is replaced by the name; with false the empty label is returned as
    // it is.
    EXPECT_EQ(child.GetLabel(true), "Child");
    EXPECT_EQ(child.GetLabel(false), "");
    EXPECT_EQ(grandchild.GetLabel(false), "Shown");
    // Only the two creations are heard. Reading names and labels asks the owner nothing.
    EXPECT_EQ(mOwner->mJournal, (std::vector<std::string>{"added:Child", "added:Grandchild"}));

    const KRudProperty invalid;
    EXPECT_EQ(invalid.GetName(), "");
    EXPECT_EQ(invalid.GetHierarchicalName(), "");
    EXPECT_FALSE(invalid.GetParent().IsValid());
}

TEST_F(PropertyTest, CreateFindsDuplicatesUnlessAskedNotTo) {
    // Starts as true so that the first check proves Create wrote false into it.
    bool found = true;
    KRudProperty first = KRudProperty::Create(mOwner->Root(), "Speed", mNumber, nullptr, true, &found);
    EXPECT_FALSE(found);
    // The existing child wins even when another data type is asked for.
    KRudProperty again = KRudProperty::Create(mOwner->Root(), "Speed", mVector2D, nullptr, true, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again.GetPropertyDataType(), mNumber);

    // With the check for duplicates off, a second child of the same name is made. A later search
    // by name still returns the first.
    KRudProperty second = KRudProperty::Create(mOwner->Root(), "Speed", mNumber, nullptr, false, &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(second.IsValid());
    EXPECT_NE(second, first);
    EXPECT_EQ(KRudProperty::CreateOnObject(mOwner, "Speed", mNumber, nullptr, true, &found), first);
    EXPECT_TRUE(found);

    // An invalid parent gives an invalid property, and found is set back to false after the true
    // of the call before.
    EXPECT_FALSE(KRudProperty::Create(KRudProperty(), "Speed", mNumber, nullptr, true, &found).IsValid());
    EXPECT_FALSE(found);
}

TEST_F(PropertyTest, OwnerIsAskedBeforeAndToldAfterValueAccess) {
    KRudProperty speed = ClassNumber("Speed", 2.5);
    const double value = 4.0;
    double read = -1.0;

    mOwner->mRefuseReads = true;
    // A refused typed read gives the type's zero value, not the class default of 2.5.
    EXPECT_EQ(KRudGet<double>(speed), 0.0);
    EXPECT_FALSE(speed.Get(&read, eRUD_NUMBER));
    // A refused Get leaves the caller's buffer untouched, hence the -1.0 it was given at the
    // start.
    EXPECT_EQ(read, -1.0);

    mOwner->mRefuseWrites = true;
    EXPECT_FALSE(speed.Set(&value, eRUD_NUMBER));
    // The refused write must not leave an own value behind on the owner's page.
    EXPECT_TRUE(speed.IsValueInherited());
    // Two refused reads and one refused write. No "1:Speed" follows, since that code is sent only
    // for a write that was allowed.
    EXPECT_EQ(mOwner->mJournal, (std::vector<std::string>{"2:Speed", "2:Speed", "0:Speed"}));

    // An accepted write is followed by code 1, even when it stores nothing.
    mOwner->mRefuseReads = mOwner->mRefuseWrites = false;
    mOwner->mJournal.clear();
    EXPECT_TRUE(speed.Set(&value, eRUD_NUMBER));
    const uint8_t reference = 0;
    // A number cannot be set from a reference, so the result is false and the 4.0 stays, but the
    // pair of codes 0 and 1 is still sent.
    EXPECT_FALSE(speed.Set(&reference, eRUD_REFERENCE));
    EXPECT_EQ(KRudGet<double>(speed), 4.0);
    // The stored double is converted on reading: six decimals as text, a whole 4 as an integer.
    // Each conversion counts as one read in the journal.
    EXPECT_EQ(KRudGet<KString>(speed), "4.000000");
    EXPECT_EQ(KRudGet<int32_t>(speed), 4);
    EXPECT_EQ(mOwner->mJournal, (std::vector<std::string>{"0:Speed", "1:Speed", "0:Speed", "1:Speed",
                                                          "2:Speed", "2:Speed", "2:Speed"}));
}

TEST_F(PropertyTest, InheritanceSeenThroughTheProperty) {
    KRudProperty speed = ClassNumber("Speed", 2.5);
    const double classDefault = 2.5, other = 3.0;
    EXPECT_TRUE(speed.IsValueInherited());
    EXPECT_FALSE(speed.IsValueModified());
    EXPECT_TRUE(speed.HasDefaultValue());

    // With the last argument true, a value equal to the inherited one is not stored: the result is
    // false and the property goes on inheriting.
    EXPECT_FALSE(speed.Set(&classDefault, eRUD_NUMBER, true));
    EXPECT_TRUE(speed.IsValueInherited());
    EXPECT_TRUE(speed.Set(&other, eRUD_NUMBER, true));
    EXPECT_FALSE(speed.IsValueInherited());
    EXPECT_TRUE(speed.IsValueModified());
    EXPECT_FALSE(speed.HasDefaultValue());

    // An instance clone inherits the source's value: the clone's value is a
    // default only when it is one on the source.
    KTestOwner clone("Clone", mOwner->mRoot, mOwner);
    const KRudProperty onClone(KRudPropertyHandle(clone.mRoot.GetPage(), speed.GetHandle().GetId()));
    EXPECT_TRUE(onClone.IsValueInherited());
    // Inherited and modified at once: the clone stores nothing itself, but the 3.0 it finds on its
    // source differs from the class default of 2.5.
    EXPECT_TRUE(onClone.IsValueModified());
    EXPECT_FALSE(onClone.HasDefaultValue());
    // The same write returned false earlier, when nothing changed. Now it replaces the source's
    // own 3.0, so it returns true, and the clone shows the default again.
    EXPECT_TRUE(speed.Set(&classDefault, eRUD_NUMBER, true));
    EXPECT_TRUE(onClone.HasDefaultValue());
    EXPECT_TRUE(KRudProperty().HasDefaultValue());
}

TEST_F(PropertyTest, FlagsThroughTheProperty) {
    KRudProperty speed = ClassNumber("Speed", 0.0);
    EXPECT_FALSE(speed.GetFlag(eFLAG_ANIMATABLE | eFLAG_NOT_SAVED));
    EXPECT_FALSE(speed.IsFlagOverridden(eFLAG_NOT_SAVED));
    EXPECT_TRUE(speed.ModifyFlag(eFLAG_NOT_SAVED, true));
    // A mask of several flags is met by any one of them: only eFLAG_NOT_SAVED was set here.
    EXPECT_TRUE(speed.GetFlag(eFLAG_ANIMATABLE | eFLAG_NOT_SAVED));
    EXPECT_TRUE(speed.IsFlagOverridden(eFLAG_NOT_SAVED));
    // Overriding is tracked for each flag, so changing one does not mark its neighbours as
    // overridden.
    EXPECT_FALSE(speed.IsFlagOverridden(eFLAG_ANIMATABLE));
}

TEST_F(PropertyTest, Limits) {
    KRudProperty speed = KRudProperty::Create(mOwner->Root(), "Speed", mNumber);
    EXPECT_FALSE(speed.HasMaxLimit());
    // A missing limit also reads as 0.0, so only HasMaxLimit tells it from a real limit of zero.
    EXPECT_EQ(speed.GetMaxLimit(), 0.0);
    EXPECT_TRUE(speed.SetLimits(-1.5, 8.0));
    EXPECT_TRUE(speed.HasMinLimit());
    EXPECT_TRUE(speed.HasMaxLimit());
    EXPECT_EQ(speed.GetMinLimit(), -1.5);
    EXPECT_EQ(speed.GetMaxLimit(), 8.0);
    // Limits are kept, not applied.
    const double above = 20.0;
    EXPECT_TRUE(speed.Set(&above, eRUD_NUMBER));
    EXPECT_EQ(KRudGet<double>(speed), 20.0);
}

TEST_F(PropertyTest, CompareAndCopyValuesOfEveryType) {
    // A local object, so its page is gone before TearDown destroys the class page it instantiates.
    KTestOwner other("Other", mClassRoot, nullptr);
    struct Case {
        const KRudDataType* type;
        const void* value;
        int valueType;
    };
    const double number = 6.25;
    const rudDouble2 vector{{1.5, -2.0}};
    const int32_t option = 3;
    const Case cases[] = {
        {&mNumber, &number, eRUD_NUMBER},
        {&mVector2D, &vector, eRUD_VECTOR2},  // two doubles: copied like any other type
        {&mEnum, &option, eRUD_ENUM},
    };
    for (const Case& c : cases) {
        const char* name = c.type->GetName();
        // Source and target share name and data type but lie on separate pages, so they can agree
        // only through the copy.
        KRudProperty source = KRudProperty::Create(other.Root(), name, *c.type);
        KRudProperty target = KRudProperty::Create(mOwner->Root(), name, *c.type);
        ASSERT_TRUE(source.Set(c.value, c.valueType)) << name;
        // The sample values are all nonzero and a new property starts at zero, so the two differ
        // and the copy has real work to do.
        EXPECT_FALSE(target.CompareValue(source)) << name;
        EXPECT_TRUE(target.CopyValue(source)) << name;
        EXPECT_TRUE(target.CompareValue(source)) << name;
    }

    // Different data types, or a refused read, copy nothing.
    KRudProperty number1 = KRudProperty::Create(mOwner->Root(), "Mass", mNumber);
    KRudProperty vector1 = KRudProperty::Create(other.Root(), "Mass", mVector2D);
    // The name "Mass" is the same on both sides; the data type alone decides.
    EXPECT_FALSE(number1.CopyValue(vector1));
    KRudProperty source = KRudProperty::Create(other.Root(), "Mass2", mNumber);
    ASSERT_TRUE(source.Set(&number, eRUD_NUMBER));
    other.mRefuseReads = true;
    EXPECT_FALSE(number1.CopyValue(source));
    // The refused read must not write a zero or a partial value either; the 0.0 is what number1
    // had from the start.
    EXPECT_EQ(KRudGet<double>(number1), 0.0);
    EXPECT_FALSE(number1.CompareValue(KRudProperty()));
}

// What a copy must keep, whatever shortcut it takes: only the value moves
// (never flags), only between properties of one data type (not merely one
// storage type), a value equal to the inherited one leaves the target
// inheriting, and both owners hear of it in order: the source is read, then
// the target is written.
TEST_F(PropertyTest, CopyValueMovesTheValueAloneWithItsNotifications) {
    KTestOwner other("Other", mClassRoot, nullptr);
    // A second data type with the same storage type as mNumber. A check of storage types alone
    // would let the third case through.
    KRudDataType speed = KRudDataType::KRudDataTypeFromName("Speed", eRUD_NUMBER);
    const KRudProperty classMass = ClassNumber("Mass", 1.0);
    const int massId = classMass.GetHandle().GetId();
    // The class's "Mass" seen from the other owner's page, so source and target have one id and
    // one class default but separate values.
    const auto otherMass = [&] { return KRudProperty(KRudPropertyHandle(other.mRoot.GetPage(), massId)); };
    struct Case {
        const char* label;
        double sourceValue;  // written on the source's own page first
        bool sameDataType;
        bool copied;         // CopyValue's result
        double targetValue;
        bool targetInherits;
        std::vector<std::string> sourceHeard, targetHeard;
    };
    // Against a class default of 1.0, copying 2.5 gives the target its own value. Copying 1.0 is
    // announced with codes 0 and 1 but stores nothing, so the result is false and the target keeps
    // inheriting. A different data type is turned down before either owner is asked, hence the two
    // empty journals.
    const Case cases[] = {
        {"a new value", 2.5, true, true, 2.5, false, {"2:Mass"}, {"0:Mass", "1:Mass"}},
        {"the inherited value", 1.0, true, false, 1.0, true, {"2:Mass"}, {"0:Mass", "1:Mass"}},
        {"another data type", 2.5, false, false, 1.0, true, {}, {}},
    };
    for (const Case& c : cases) {
        KRudProperty target(KRudPropertyHandle(mOwner->mRoot.GetPage(), massId));
        ASSERT_TRUE(target.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_UIH, true)) << c.label;
        // The class already has a "Mass", so the check for duplicates is off; otherwise the
        // inherited property would be returned in place of one with the other type.
        KRudProperty source = c.sameDataType
                                  ? otherMass()
                                  : KRudProperty::Create(other.Root(), "Mass", speed, nullptr, false);
        // The last argument false makes the page store its own value even when it equals the
        // inherited one, as the 1.0 of the second case does.
        ASSERT_TRUE(source.Set(&c.sourceValue, eRUD_NUMBER, false)) << c.label;
        ASSERT_TRUE(source.ModifyFlag(eFLAG_USER_DEFINED, true)) << c.label;
        // The setup has filled both journals with writes and a creation, so they are emptied just
        // before the copy.
        other.mJournal.clear();
        mOwner->mJournal.clear();

        EXPECT_EQ(target.CopyValue(source), c.copied) << c.label;
        // The journals have to be compared before the values, because reading target below adds
        // another "2:Mass".
        EXPECT_EQ(other.mJournal, c.sourceHeard) << c.label;
        EXPECT_EQ(mOwner->mJournal, c.targetHeard) << c.label;
        EXPECT_EQ(KRudGet<double>(target), c.targetValue) << c.label;
        EXPECT_EQ(target.IsValueInherited(), c.targetInherits) << c.label;
        // The flags stay each side's own.
        EXPECT_TRUE(target.GetFlag(eFLAG_ANIMATABLE) && target.GetFlag(eFLAG_UIH)) << c.label;
        EXPECT_FALSE(target.GetFlag(eFLAG_USER_DEFINED)) << c.label;
        EXPECT_TRUE(source.GetFlag(eFLAG_USER_DEFINED)) << c.label;
        EXPECT_FALSE(source.GetFlag(eFLAG_UIH)) << c.label;

        const double classValue = 1.0;
        // All cases share one target, so it must lose its own value and, further down, its flags
        // before the next case starts.
        target.Set(&classValue, eRUD_NUMBER);  // inheriting again
        ASSERT_TRUE(target.IsValueInherited()) << c.label;
        ASSERT_TRUE(target.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_UIH, false)) << c.label;
        if (!c.sameDataType)
            source.Destroy();
    }
    // The data type goes last, after the third case has destroyed the property that uses it.
    speed.Destroy();
}

// An owner asked before its property is read may change what it shows
// first: a copy carries the value shown once the owner has allowed the read,
// whether the write made the source's own value, changed it in place or
// gave it back to the class default.
TEST_F(PropertyTest, CopyValueReadsTheSourceAfterItsOwnerIsAsked) {
    KTestOwner other("Other", mClassRoot, nullptr);
    const int massId = ClassNumber("Mass", 1.0).GetHandle().GetId();
    struct Case {
        const char* label;
        bool sourceOwnsValue;  // 2.5 on the source's own page before the copy
        double writtenWhenAsked;
        double copied;
        bool targetInherits;
    };
    // In the first case the source inherits 1.0 and the write gives it an own 4.0. In the second
    // its own 2.5 becomes 4.0. In the third the own 2.5 is written to 1.0, the class default, so
    // the source inherits again and the target has no reason to store anything.
    const Case cases[] = {
        {"made its own", false, 4.0, 4.0, false},
        {"changed in place", true, 4.0, 4.0, false},
        {"given back to the default", true, 1.0, 1.0, true},
    };
    for (const Case& c : cases) {
        KRudProperty source(KRudPropertyHandle(other.mRoot.GetPage(), massId));
        KRudProperty target(KRudPropertyHandle(mOwner->mRoot.GetPage(), massId));
        const double own = 2.5;
        if (c.sourceOwnsValue) {
            ASSERT_TRUE(source.Set(&own, eRUD_NUMBER, false)) << c.label;
        }
        // Runs inside CopyValue, between asking for the read and reading. A copy that fetched the
        // value beforehand would deliver the old one. The reaction fires once, so the reads in the
        // checks below do not write again.
        other.mOnGetting = [&c](KRudProperty& property) {
            property.Set(&c.writtenWhenAsked, eRUD_NUMBER);
        };

        target.CopyValue(source);
        // The target's value and its inheritance are checked apart, since 1.0 would read the same
        // whether it was stored or inherited.
        EXPECT_EQ(KRudGet<double>(target), c.copied) << c.label;
        EXPECT_EQ(target.IsValueInherited(), c.targetInherits) << c.label;
        EXPECT_EQ(KRudGet<double>(source), c.writtenWhenAsked) << c.label;

        const double classValue = 1.0;
        source.Set(&classValue, eRUD_NUMBER);
        target.Set(&classValue, eRUD_NUMBER);
        ASSERT_TRUE(source.IsValueInherited() && target.IsValueInherited()) << c.label;
    }
}

TEST_F(PropertyTest, CreateFromCopiesTheDefinitionAndValue) {
    KTestOwner other("Other", mClassRoot, nullptr);
    KRudProperty source = KRudProperty::Create(other.Root(), "Mode", mEnum, "Shown mode");
    const int32_t option = 1;
    // Adding an enum value returns its index, counted from zero; the value set below is such an
    // index and selects "On".
    ASSERT_EQ(source.AddEnumValue("Off"), 0);
    ASSERT_EQ(source.AddEnumValue("On"), 1);
    ASSERT_TRUE(source.SetLimits(0.0, 1.0));
    ASSERT_TRUE(source.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_UIH, true));
    ASSERT_TRUE(source.SetUserTag(42));
    ASSERT_TRUE(source.Set(&option, eRUD_ENUM));

    KRudProperty copy = KRudProperty::CreateFrom(mOwner->Root(), source, true);
    ASSERT_TRUE(copy.IsValid());
    // The copy has a page of its own, so what follows is compared between two separate
    // definitions.
    EXPECT_NE(copy.GetHandle().GetPage(), source.GetHandle().GetPage());
    EXPECT_EQ(copy.GetName(), "Mode");
    EXPECT_EQ(copy.GetPropertyDataType(), mEnum);
    EXPECT_EQ(copy.GetLabel(false), "Shown mode");
    EXPECT_EQ(copy.GetMaxLimit(), 1.0);
    EXPECT_TRUE(copy.HasMinLimit());
    EXPECT_TRUE(copy.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_FALSE(copy.GetFlag(eFLAG_UIH));  // only flags 0x01 to 0x10 are copied
    EXPECT_EQ(copy.GetEnumCount(), 2);
    EXPECT_STREQ(copy.GetEnumValue(1), "On");
    EXPECT_EQ(copy.GetUserTag(), 42);
    EXPECT_EQ(KRudGet<int32_t>(copy), 1);

    // An existing child of the name is returned as it is.
    const int32_t changed = 0;
    ASSERT_TRUE(source.Set(&changed, eRUD_ENUM));
    // The source now holds 0 while the copy still holds 1. Finding an existing child must not
    // carry the new value over.
    EXPECT_EQ(KRudProperty::CreateFrom(mOwner->Root(), source, true), copy);
    EXPECT_EQ(KRudGet<int32_t>(copy), 1);
}

TEST_F(PropertyTest, EvaluatedChannelValuesAreStoredOrRefused) {
    struct Case {
        int type;
        int channels;
        bool stored;
        const char* text;  // the value read back as text
    };
    // All rows start from -3.5. Whole-number types cut it toward zero to -3, and the unsigned
    // 16-bit type wraps that to 65536 - 3 = 65533. Vectors take one channel per component and are
    // refused as a whole when one is missing, so the three zeros remain. Strings and blobs take no
    // channel values.
    const Case cases[] = {
        {eRUD_BYTE, 1, true, "-3"},
        {eRUD_USHORT, 1, true, "65533"},
        {eRUD_LONGLONG, 1, true, "-3"},
        {eRUD_HALFFLOAT, 1, true, "-3.500000"},
        {eRUD_NUMBER, 1, true, "-3.500000"},
        {eRUD_VECTOR2, 2, true, "-3.500000,2.000000"},
        {eRUD_VECTOR, 2, false, "0.000000,0.000000,0.000000"},  // too few channels
        {eRUD_VECTOR, 3, true, "-3.500000,2.000000,0.250000"},
        {eRUD_KSTRING, 1, false, ""},
        {eRUD_BLOB, 1, false, "<blob>"},
    };
    // The elements not listed are zero. The first four fill the first row of the matrix below,
    // which puts 4.0 at [0][3].
    const double channels[16] = {-3.5, 2.0, 0.25, 4.0};
    for (const Case& c : cases) {
        KRudDataType type = KRudDataType::KRudDataTypeFromName("Evaluated", c.type);
        KRudProperty property = KRudProperty::Create(mOwner->Root(), "Evaluated", type, nullptr, false);
        EXPECT_EQ(property.SetEvaluatedValue(channels, c.channels), c.stored) << c.type;
        EXPECT_STREQ(KRudGet<KString>(property).Buffer(), c.text) << c.type;
        // Property first, then its type, because each row makes a data type of its own.
        property.Destroy();
        type.Destroy();
    }
    KRudDataType matrixType = KRudDataType::KRudDataTypeFromName("Matrix", eRUD_MATRIX);
    KRudProperty matrix = KRudProperty::Create(mOwner->Root(), "Matrix", matrixType);
    EXPECT_FALSE(matrix.SetEvaluatedValue(channels, 15));
    // One channel short of 16 is refused before anything is written: the first cell is still 0.0
    // and not -3.5.
    EXPECT_EQ(KRudGet<rudDouble44>(matrix)[0][0], 0.0);
    EXPECT_TRUE(matrix.SetEvaluatedValue(channels, 16));
    EXPECT_EQ(KRudGet<rudDouble44>(matrix)[0][3], 4.0);
    matrix.Destroy();
    matrixType.Destroy();
    KRudProperty number = KRudProperty::Create(mOwner->Root(), "Number", mNumber);
    EXPECT_FALSE(number.SetEvaluatedValue(channels, 0));
    EXPECT_FALSE(number.SetEvaluatedValue(nullptr, 1));
}

TEST_F(PropertyTest, DestroyDisconnectsAndTellsTheOwnerFirst) {
    KTestOwner other("Other", mClassRoot, nullptr);
    KRudProperty speed = KRudProperty::Create(mOwner->Root(), "Speed", mNumber);
    KRudProperty source = KRudProperty::Create(other.Root(), "Source", mNumber);
    KRudProperty destination = KRudProperty::Create(other.Root(), "Destination", mNumber);
    // Test owners are not SDK objects: connected through the bare handles.
    KRudPropertyHandle handle = speed.GetHandle();
    ASSERT_TRUE(handle.ConnectSrc(source.GetHandle(), 0x06));
    ASSERT_TRUE(handle.ConnectDst(destination.GetHandle(), 0x06));
    // Drops the "added" entry so that only what Destroy causes is compared.
    mOwner->mJournal.clear();

    // The result is false here although the property is gone afterwards, so the checks look at
    // validity, the search by name and the connections.
    EXPECT_FALSE(speed.Destroy());
    EXPECT_FALSE(speed.IsValid());
    // The owner hears of the removal while the name can still be read, which its PropertyRemoved
    // depends on.
    EXPECT_EQ(mOwner->mJournal, (std::vector<std::string>{"removed:Speed"}));
    EXPECT_FALSE(mOwner->Root().Find("Speed").IsValid());
    // Both connections are cut from the far side too: neither the source nor the destination still
    // counts the destroyed property.
    EXPECT_EQ(source.GetHandle().GetDstCount(nullptr), 0);
    EXPECT_EQ(destination.GetHandle().GetSrcCount(nullptr), 0);
}

TEST_F(PropertyTest, PropertyChangedEventCarriesTheProperty) {
    // Keeps the property it was told about. The cast in FunctionCall relies on the emitter passing
    // only events of the type named by GetHandlerEventType.
    struct KHandler : krudevents::KRudEventHandler {
        int GetHandlerEventType() const override { return KRudObjectPropertyChanged::GetStaticTypeId(); }
        void FunctionCall(const krudevents::KRudEventBase& event) override {
            mSeen = static_cast<const KRudObjectPropertyChanged&>(event).GetProperty();
        }
        KRudProperty mSeen;
    };
    KRudProperty speed = KRudProperty::Create(mOwner->Root(), "Speed", mNumber);
    krudevents::KRudEmitter emitter;
    auto* handler = new KHandler;
    ASSERT_TRUE(emitter.AddHandler(handler));
    // The event is a temporary that ends with this statement, so the handler has to copy the
    // property out of it during the call.
    emitter.Emit(KRudObjectPropertyChanged(speed));
    EXPECT_EQ(handler->mSeen, speed);
    EXPECT_STREQ(KRudObjectPropertyChanged(speed).GetEventName(), "KRudObjectPropertyChanged");
}
