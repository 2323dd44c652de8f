/*
 * Checks the concrete constraint classes against tables of expected properties, then their offsets
 * and their cloning. The table kCases drives the shared tests: each entry names a class, which the
 * fixture's Make creates through the class registry, and supplies its property table and the
 * property that SetOffset writes. ExpectProperties walks an object and its table in step, so rows
 * must stand in property order. Separate tests cover what does not fit the common pattern: the
 * custom and base constraints, the per-source offsets of the parent constraint, and the typed
 * members of a clone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudconstraintaim.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaxes.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintcustom.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintsinglechainik.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// One expected property: name, data type name, default (the three
// components of a vector, the first of a number or bool; none for
// references and enums) and whether it is an animated setting (flags 9).
struct Expected {
    const char* mName;
    const char* mDataType;
    // The number of elements decides which check ExpectProperties makes: three compare a vector,
    // one compares a single number, and none compares no default, apart from the fixed
    // expectations for an Enum.
    std::vector<double> mDefault;
    // Stands for two flags at once: animatable and animated are expected to be both set or both
    // clear.
    bool mAnimated;
};

const std::vector<double> kNone;
const std::vector<double> kTrue{1};
const std::vector<double> kFalse{0};

// Position, rotation and scale constraints share this layout and differ only in the name of their
// offset property. The table keeps the pointer to that name, so the caller must pass a string that
// outlives it, such as a literal.
std::vector<Expected> AxesTable(const char* offsetName)
{
    return {{"Active", "Bool", kTrue, false},
            {"Lock", "Bool", kFalse, false},
            {"Constrained Object", "object", kNone, false},
            {"Source", "object", kNone, false},
            {"AffectX", "Bool", kTrue, false},
            {"AffectY", "Bool", kTrue, false},
            {"AffectZ", "Bool", kTrue, false},
            {offsetName, "Vector", {0, 0, 0}, true},
            {"Weight", "Weight", {100.0}, true}};
}

// Translation and rotation are affected by default on all axes, scaling on none. There is no
// offset row, because this class keeps its offsets in properties named after each source. Names
// are compared exactly, including the lower-case "object" in the child's name, which the axes
// table spells with a capital.
std::vector<Expected> ParentTable()
{
    return {{"Active", "Bool", kTrue, false},
            {"Lock", "Bool", kFalse, false},
            {"Constrained object (Child)", "object", kNone, false},
            {"Source (Parent)", "object", kNone, false},
            {"AffectTranslationX", "Bool", kTrue, false},
            {"AffectTranslationY", "Bool", kTrue, false},
            {"AffectTranslationZ", "Bool", kTrue, false},
            {"AffectRotationX", "Bool", kTrue, false},
            {"AffectRotationY", "Bool", kTrue, false},
            {"AffectRotationZ", "Bool", kTrue, false},
            {"AffectScalingX", "Bool", kFalse, false},
            {"AffectScalingY", "Bool", kFalse, false},
            {"AffectScalingZ", "Bool", kFalse, false},
            {"Weight", "Weight", {100.0}, true}};
}

// The three Enum rows carry no default here; ExpectProperties expects them to have no words and
// the value 0. Twist has a one-element default, so its 0.0 is really compared.
std::vector<Expected> SingleChainIKTable()
{
    return {{"Active", "Bool", kTrue, false},
            {"Lock", "Bool", kFalse, false},
            {"First Joint", "object", kNone, false},
            {"End Joint", "object", kNone, false},
            {"Effector", "object", kNone, false},
            {"Pole Vector Object", "object", kNone, false},
            {"SolverType", "Enum", kNone, false},
            {"PoleVectorType", "Enum", kNone, false},
            {"EvaluateTSAnim", "Enum", kNone, false},
            {"PoleVector", "Vector", {0, 1, 0}, true},
            {"Twist", "Number", {0.0}, true},
            {"Weight", "Weight", {100.0}, true}};
}

// Here the object references and WorldUpType come before Active and Lock, unlike in the other
// tables. Sorting the rows to match the others would break the walk.
std::vector<Expected> AimTable()
{
    return {{"Constrained Object", "object", kNone, false},
            {"Aim At Object", "object", kNone, false},
            {"World Up Object", "object", kNone, false},
            {"WorldUpType", "Enum", kNone, false},
            {"Active", "Bool", kTrue, false},
            {"Lock", "Bool", kFalse, false},
            {"Weight", "Weight", {100.0}, true},
            {"RotationOffset", "Vector", {0, 0, 0}, true},
            {"WorldUpVector", "Vector", {0, 1, 0}, true},
            {"UpVector", "Vector", {0, 1, 0}, true},
            {"AimVector", "Vector", {1, 0, 0}, true},
            {"AffectX", "Bool", kTrue, false},
            {"AffectY", "Bool", kTrue, false},
            {"AffectZ", "Bool", kTrue, false}};
}

struct ConstraintCase {
    const char* mClassName;
    int mType;
    // Used for two checks: the name the object returns itself and the subtype name its class id
    // reports for the file.
    const char* mTypeName;
    // A function instead of a finished table, so that an entry can use a plain table function or a
    // lambda that supplies the offset name.
    std::function<std::vector<Expected>()> mTable;
    // The property SetOffset writes; null when it writes none.
    const char* mOffsetProperty;
};

// The custom constraint is absent because it has no properties, while the shared tests rely on
// each class here having a "Weight". A class added here is picked up by the property, offset and
// clone tests alike.
const ConstraintCase kCases[] = {
    {"KRudConstraintPosition", KRudConstraint::ePOSITION, "Position From Positions",
     [] { return AxesTable("Translation"); }, "Translation"},
    {"KRudConstraintRotation", KRudConstraint::eROTATION, "Rotation From Rotations",
     [] { return AxesTable("Rotation"); }, "Rotation"},
    {"KRudConstraintScale", KRudConstraint::eSCALE, "Scale From Scales",
     [] { return AxesTable("Scaling"); }, "Scaling"},
    {"KRudConstraintParent", KRudConstraint::ePARENT, "Parent-Child", ParentTable, nullptr},
    {"KRudConstraintSingleChainIK", KRudConstraint::eSINGLECHAIN_IK, "Single Chain IK",
     SingleChainIKTable, nullptr},
    {"KRudConstraintAim", KRudConstraint::eAIM, "Aim", AimTable, "RotationOffset"},
};

class ConstraintTest : public SceneManagerTest {
protected:
    // Creates by registered class name, so the tests also cover registration, and returns the base
    // type that all cases share. A failed lookup is reported with EXPECT because gtest's ASSERT
    // macros need a function returning void; callers that depend on the result check it for null.
    KRudConstraint* Make(const char* className, const char* name = "constraint")
    {
        const KRudClassId classId = KRudClassRegistry::FindClass(className);
        EXPECT_TRUE(classId.IsValid()) << className;
        return KRudCast<KRudConstraint>(KRudObjectRegistrar::CreateClass(mManager, classId, name));
    }

    // Every property value of object, in property order, as text.
    static std::vector<std::string> Values(const KRudObject& object)
    {
        std::vector<std::string> values;
        for (KRudProperty p = object.GetFirstProperty(); p.IsValid(); p = object.GetNextProperty(p))
            values.push_back(std::string(p.GetName().Buffer()) + "=" +
                             KRudGet<KString>(p).Buffer());
        return values;
    }
};

// Walks the object's property list and the table side by side. The ASSERT in the loop leaves only
// this function, so the calling test goes on with its next object.
void ExpectProperties(const KRudObject& object, const std::vector<Expected>& table,
                      const char* className)
{
    SCOPED_TRACE(className);
    KRudProperty property = object.GetFirstProperty();
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.mName);
        ASSERT_TRUE(property.IsValid());
        EXPECT_EQ(property.GetName(), expected.mName);
        EXPECT_STREQ(property.GetPropertyDataType().GetName(), expected.mDataType);
        EXPECT_EQ(property.GetFlag(eFLAG_ANIMATABLE), expected.mAnimated);
        EXPECT_EQ(property.GetFlag(eFLAG_ANIMATED), expected.mAnimated);
        // The mask is the low sixteen bits without the two flags checked above. As those two make
        // 9, it is 0xFFF6, and the property may carry no flag from it.
        EXPECT_FALSE(property.GetFlag(~uint32_t(eFLAG_ANIMATABLE | eFLAG_ANIMATED) & 0xFFFF));
        // Chooses the check by the size of the default. References match none of the branches, so
        // for them only name, type and flags are compared.
        if (expected.mDefault.size() == 3) {
            const rudDouble3 value = KRudGet<rudDouble3>(property);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(value[i], expected.mDefault[i]);
        } else if (expected.mDefault.size() == 1) {
            EXPECT_EQ(KRudGet<double>(property), expected.mDefault[0]);
        } else if (std::string(expected.mDataType) == "Enum") {
            EXPECT_EQ(property.GetEnumCount(), 0);
            EXPECT_EQ(KRudGet<int32_t>(property), 0);
        }
        // Advances together with the table row, so one missing or extra property shifts all later
        // comparisons and the first reported mismatch is the telling one.
        property = object.GetNextProperty(property);
    }
    // After the last row the walk must be at its end; otherwise properties beyond the table would
    // go unnoticed.
    EXPECT_FALSE(property.IsValid()) << "more properties than the table";
}

TEST_F(ConstraintTest, EachClassListsItsPropertiesInOrderWithTypesDefaultsAndFlags)
{
    for (const ConstraintCase& c : kCases) {
        // The first object builds the class's properties, the second
        // inherits them: both must read alike.
        for (const char* name : {"first", "second"}) {
            KRudConstraint* constraint = Make(c.mClassName, name);
            ASSERT_NE(constraint, nullptr) << c.mClassName;
            EXPECT_EQ(constraint->GetConstraintType(), c.mType);
            EXPECT_EQ(constraint->GetTypeName(), c.mTypeName);
            EXPECT_STREQ(constraint->GetRuntimeClassId().GetRudFileTypeName(true), "Constraint");
            EXPECT_STREQ(constraint->GetRuntimeClassId().GetRudFileSubTypeName(), c.mTypeName);
            EXPECT_EQ(constraint->GetTypePrefix(), "Constraint::");
            const KStringList flags = constraint->GetTypeFlags();
            // The list is not empty but holds one empty string. The count is asserted first
            // because the next line indexes element 0.
            ASSERT_EQ(flags.GetCount(), 1);
            EXPECT_STREQ(flags[0], "");
            EXPECT_EQ(constraint->GetTakeNodeCount(), 1);
            ExpectProperties(*constraint, c.mTable(), c.mClassName);
        }
    }
}

// Covers both kinds of case: classes with an offset property must take the first three components,
// and those without one must stay completely unchanged.
TEST_F(ConstraintTest, SetOffsetWritesTheOffsetPropertyOnlyWhereThereIsOne)
{
    for (const ConstraintCase& c : kCases) {
        SCOPED_TRACE(c.mClassName);
        KRudConstraint* constraint = Make(c.mClassName);
        // Taken before the call, so the classes without an offset property can be compared as a
        // whole, which also reveals a write to some unrelated property.
        const std::vector<std::string> before = Values(*constraint);
        // All four components differ, so a swapped axis would show. The offset property is a
        // three-component vector, so the 4.0 has no place in it.
        constraint->SetOffset(KRudVector4(1.0, 2.0, 3.0, 4.0));
        if (!c.mOffsetProperty) {
            EXPECT_EQ(Values(*constraint), before);
            continue;
        }
        const rudDouble3 value = KRudGet<rudDouble3>(constraint->FindProperty(c.mOffsetProperty));
        EXPECT_EQ(value[0], 1.0);
        EXPECT_EQ(value[1], 2.0);
        EXPECT_EQ(value[2], 3.0);
    }
}

TEST_F(ConstraintTest, BaseAndCustomConstraints)
{
    // Registered names are case-sensitive, and this class is registered with a lower-case "r" as
    // "KrudConstraintCustom", although its C++ name has a capital one. Lookups by name must use
    // the registered spelling.
    EXPECT_FALSE(KRudClassRegistry::FindClass("KRudConstraintCustom").IsValid());
    KRudConstraint* custom = Make("KrudConstraintCustom");
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->Is(KRudConstraintCustom::ClassId));
    EXPECT_EQ(custom->GetConstraintType(), KRudConstraint::eCUSTOM);
    EXPECT_EQ(custom->GetTypeName(), "Custom");
    EXPECT_FALSE(custom->GetFirstProperty().IsValid());

    KRudConstraint* base = KRudConstraint::Create(mManager, "base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetConstraintType(), KRudConstraint::eUNIDENTIFIED);
    EXPECT_EQ(base->GetTypeName(), "Constraint");
    // The base class returns no clone even for type 2, the one clone type that the concrete
    // constraints accept.
    EXPECT_EQ(base->Clone(nullptr, 2), nullptr);
    KRudObject* node = KRudNode::Create(mManager, "node");
    // KRudCast checks the actual class and yields null for an unrelated object, which is why
    // results of Make and Clone can be tested against null.
    EXPECT_EQ(KRudCast<KRudConstraint>(node), nullptr);
    EXPECT_EQ(KRudCast<KRudConstraint>(base), base);
}

TEST_F(ConstraintTest, ParentOffsetsAreFoundByTheSourcesName)
{
    KRudConstraintParent* parent = KRudConstraintParent::Create(mManager, "parent");
    KRudNode* arm = KRudNode::Create(mManager, "Arm");
    KRudNode* leg = KRudNode::Create(mManager, "Leg");
    ASSERT_TRUE(parent->mSource.ConnectSrcObject(arm));
    EXPECT_EQ(parent->GetConstraintSource(0), arm);
    // One source is connected, so index 0 is the only valid one; an index past the end or below
    // zero gives null.
    EXPECT_EQ(parent->GetConstraintSource(1), nullptr);
    EXPECT_EQ(parent->GetConstraintSource(-1), nullptr);

    // The property is created by hand because the setters do not add it. Its name must be exactly
    // the source's name followed by ".Offset T".
    KRudProperty offset = KRudProperty::CreateOnObject(parent, "Arm.Offset T",
                                                       KRudGetDataType(eDT_VECTOR));
    const rudDouble3 value = Triple(1, 2, 3);
    ASSERT_TRUE(offset.Set(&value, eRUD_VECTOR));

    const KRudVector4 found = parent->GetTranslationOffset(arm);
    // The property stores three components, and the getter supplies 1 as the fourth.
    EXPECT_EQ(found, KRudVector4(1, 2, 3, 1));
    // A source without a property, a null source and an offset kind that was never created all
    // read as (0, 0, 0, 1), so a caller cannot tell a missing offset from a zero one.
    for (const KRudVector4& none :
         {parent->GetTranslationOffset(leg), parent->GetTranslationOffset(nullptr),
          parent->GetRotationOffset(arm)})
        EXPECT_EQ(none, KRudVector4(0, 0, 0, 1));

    // Without a rotation-offset property nothing is created.
    parent->SetRotationOffset(arm, KRudVector4(4, 5, 6, 1));
    // A null source is accepted and has no effect.
    parent->SetRotationOffset(nullptr, KRudVector4(4, 5, 6, 1));
    EXPECT_FALSE(parent->FindProperty("Arm.Offset R").IsValid());
}

// Renaming a source must not lose its offset: getter and setter both keep finding the property
// made under the name the node was created with.
TEST_F(ConstraintTest, RotationOffsetReadsBackWhatWasSetAfterTheSourceWasRenamed)
{
    KRudConstraintParent* parent = KRudConstraintParent::Create(mManager, "parent");
    KRudNode* arm = KRudNode::Create(mManager, "Arm");
    KRudProperty::CreateOnObject(parent, "Arm.Offset R", KRudGetDataType(eDT_VECTOR));
    arm->SetName("RenamedArm");
    // The test proves something only if the current and the initial name now differ, so this is
    // asserted before the offset is used.
    ASSERT_STRNE(arm->GetName(), arm->GetInitialName());

    parent->SetRotationOffset(arm, KRudVector4(4, 5, 6, 1));
    EXPECT_EQ(parent->GetRotationOffset(arm), KRudVector4(4, 5, 6, 1));
    // The setter must have written the existing "Arm.Offset R" and not have started a second
    // property under the new name.
    EXPECT_FALSE(parent->FindProperty("RenamedArm.Offset R").IsValid());

    // A name carrying the type prefix finds the property by the plain name.
    KRudNode* prefixed = KRudNode::Create(mManager, "Model::Arm");
    // This is a different node, yet it reads the value set through the first one: without its
    // "Model::" prefix its name is also "Arm". Sources with the same plain name share one offset.
    EXPECT_EQ(parent->GetRotationOffset(prefixed), KRudVector4(4, 5, 6, 1));
}

// Runs through the whole life of a clone: which clone types are accepted, what is carried over
// from the source, and whether the clone still works once the source is gone.
TEST_F(ConstraintTest, ClonesAreType2OnlyAndOutliveTheirSource)
{
    KRudObject* container = KRudObject::Create(mManager, "container");
    for (const ConstraintCase& c : kCases) {
        SCOPED_TRACE(c.mClassName);
        KRudConstraint* source = Make(c.mClassName, "source");
        // Adds a second take node to the one each constraint starts with, hence the count of 2
        // expected on the clone. Making "Walk" current shows that the selection is carried over as
        // well.
        source->CreateTakeNode("Walk");
        source->SetCurrentTakeNodeByName("Walk");
        // Differs from the default of 100.0, so a value copied into the clone would show up as 42.
        const double weight = 42.0;
        ASSERT_TRUE(source->FindProperty("Weight").Set(&weight, eRUD_NUMBER));

        EXPECT_EQ(source->Clone(container, 1), nullptr);
        EXPECT_EQ(source->Clone(container, 3), nullptr);
        KRudConstraint* clone = KRudCast<KRudConstraint>(source->Clone(container, 2));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetClassId(), source->GetClassId());
        EXPECT_STREQ(clone->GetName(), "source");
        EXPECT_TRUE(Root(container).IsConnectedSrcObject(clone));
        EXPECT_EQ(clone->GetTakeNodeCount(), 2);
        EXPECT_STREQ(clone->GetCurrentTakeNodeName(), "Walk");
        // Values are not copied: the clone starts from the defaults.
        EXPECT_EQ(KRudGet<double>(clone->FindProperty("Weight")), 100.0);

        // Destroyed before the clone is used any further, so a member or setter still tied to the
        // source's properties could not pass the checks below.
        source->Destroy();
        // The clone's setters and members address its own properties.
        clone->SetOffset(KRudVector4(7, 8, 9, 1));
        // For the parent and single chain IK constraints there is no property to read back; for
        // them the SetOffset call above only has to leave the clone usable.
        if (c.mOffsetProperty) {
            const rudDouble3 offset = KRudGet<rudDouble3>(clone->FindProperty(c.mOffsetProperty));
            EXPECT_EQ(offset[0], 7.0);
        }
        const double cloneWeight = 5.0;
        ASSERT_TRUE(clone->FindProperty("Weight").Set(&cloneWeight, eRUD_NUMBER));
        EXPECT_EQ(KRudGet<double>(clone->FindProperty("Weight")), 5.0);
        clone->Destroy();
    }
    // The custom constraint clones too.
    KRudConstraint* custom = Make("KrudConstraintCustom");
    // A null container is accepted: the clone is created without being connected to one.
    KRudObject* customClone = custom->Clone(nullptr, 2);
    ASSERT_NE(customClone, nullptr);
    EXPECT_TRUE(customClone->Is(KRudConstraintCustom::ClassId));
}

// The typed members, such as mWeight, are handles bound to a property of one particular object. In
// a clone they must be bound to the clone's own properties, which lookups by name alone would not
// show.
TEST_F(ConstraintTest, CloneMembersAddressTheClonesProperties)
{
    KRudConstraintPosition* source = KRudConstraintPosition::Create(mManager, "source");
    KRudConstraintPosition* clone =
        KRudCast<KRudConstraintPosition>(source->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mWeight.GetRudObject(), clone);
    EXPECT_EQ(clone->mSource.GetRudObject(), clone);
    source->Destroy();
    // Reads through the clone's member after the source is destroyed and expects the default,
    // true.
    EXPECT_TRUE(clone->mAffectX.Get());
}

}  // namespace
