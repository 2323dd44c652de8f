/*
 * Tests the traffic between a node's properties and the records behind them: the pivot sets, the
 * limits and the transform definition. The first tests take single properties and both directions
 * of the update, UpdatePropertiesFromPivotsAndLimits and UpdatePivotsAndLimitsFromProperties.
 * After them, one table of set-ups, kCases, drives two suites that run each case on two nodes and
 * compare the texts that Snapshot makes of them. One suite sets a plain node against a node of a
 * derived class, the other a node given its transform data at once against one that makes it on
 * need. A new case therefore has to work on either class and with or without data.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

namespace rudsdk_20102 {

}  // namespace rudsdk_20102

using namespace rudsdk_20102;

namespace {

// Set takes an untyped pointer and a type tag, so the tag has to match what the pointer leads to:
// here a rudDouble3 and eRUD_VECTOR.
void SetTriple(KRudTypedProperty<rudDouble3>& property, double x, double y, double z)
{
    const rudDouble3 value = Triple(x, y, z);
    property.Set(&value, eRUD_VECTOR);
}

void SetBool(KRudTypedProperty<rudBool1>& property, bool value)
{
    property.Set(&value, eRUD_BOOL);
}

// One row of the property table: name, data type, default as text, flags.
struct PropertyRow {
    // Compared with the property's own name, spaces included, as in "Lcl Rotation".
    const char* mName;
    // An eDT_ constant, turned into the data type through KRudGetDataType.
    int mDataType;
    // Written the way ValueText writes it, so 1,1,1 has no spaces. Null for the two object rows,
    // whose value is not compared.
    const char* mDefault;
    // Holds the low 16 bits of the handle's flags; the test masks off the rest.
    uint32_t mFlags;
};

// The order of the rows is part of what is tested, since the node's properties are walked in step
// with them. The three maxima differ on purpose: scaling starts at 1,1,1, translation and rotation
// at 0,0,0.
const PropertyRow kPropertyTable[] = {
    {"QuaternionInterpolate", eDT_BOOL, "0", 0},
    {"RotationOffset", eDT_VECTOR, "0,0,0", 0},
    {"RotationPivot", eDT_VECTOR, "0,0,0", 0},
    {"ScalingOffset", eDT_VECTOR, "0,0,0", 0},
    {"ScalingPivot", eDT_VECTOR, "0,0,0", 0},
    {"TranslationActive", eDT_BOOL, "0", 0},
    {"TranslationMin", eDT_VECTOR, "0,0,0", 0},
    {"TranslationMax", eDT_VECTOR, "0,0,0", 0},
    {"TranslationMinX", eDT_BOOL, "0", 0},
    {"TranslationMinY", eDT_BOOL, "0", 0},
    {"TranslationMinZ", eDT_BOOL, "0", 0},
    {"TranslationMaxX", eDT_BOOL, "0", 0},
    {"TranslationMaxY", eDT_BOOL, "0", 0},
    {"TranslationMaxZ", eDT_BOOL, "0", 0},
    {"RotationOrder", eDT_ENUM, "0", 0},
    {"RotationSpaceForLimitOnly", eDT_BOOL, "0", 0},
    {"RotationStiffnessX", eDT_NUMBER, "0", 0},
    {"RotationStiffnessY", eDT_NUMBER, "0", 0},
    {"RotationStiffnessZ", eDT_NUMBER, "0", 0},
    {"AxisLen", eDT_NUMBER, "10", 0},
    {"PreRotation", eDT_VECTOR, "0,0,0", 0},
    {"PostRotation", eDT_VECTOR, "0,0,0", 0},
    {"RotationActive", eDT_BOOL, "0", 0},
    {"RotationMin", eDT_VECTOR, "0,0,0", 0},
    {"RotationMax", eDT_VECTOR, "0,0,0", 0},
    {"RotationMinX", eDT_BOOL, "0", 0},
    {"RotationMinY", eDT_BOOL, "0", 0},
    {"RotationMinZ", eDT_BOOL, "0", 0},
    {"RotationMaxX", eDT_BOOL, "0", 0},
    {"RotationMaxY", eDT_BOOL, "0", 0},
    {"RotationMaxZ", eDT_BOOL, "0", 0},
    {"InheritType", eDT_ENUM, "0", 0},
    {"ScalingActive", eDT_BOOL, "0", 0},
    {"ScalingMin", eDT_VECTOR, "0,0,0", 0},
    {"ScalingMax", eDT_VECTOR, "1,1,1", 0},
    {"ScalingMinX", eDT_BOOL, "0", 0},
    {"ScalingMinY", eDT_BOOL, "0", 0},
    {"ScalingMinZ", eDT_BOOL, "0", 0},
    {"ScalingMaxX", eDT_BOOL, "0", 0},
    {"ScalingMaxY", eDT_BOOL, "0", 0},
    {"ScalingMaxZ", eDT_BOOL, "0", 0},
    {"GeometricTranslation", eDT_VECTOR, "0,0,0", 0},
    {"GeometricRotation", eDT_VECTOR, "0,0,0", 0},
    {"GeometricScaling", eDT_VECTOR, "1,1,1", 0},
    {"MinDampRangeX", eDT_NUMBER, "0", 0},
    {"MinDampRangeY", eDT_NUMBER, "0", 0},
    {"MinDampRangeZ", eDT_NUMBER, "0", 0},
    {"MaxDampRangeX", eDT_NUMBER, "0", 0},
    {"MaxDampRangeY", eDT_NUMBER, "0", 0},
    {"MaxDampRangeZ", eDT_NUMBER, "0", 0},
    {"MinDampStrengthX", eDT_NUMBER, "0", 0},
    {"MinDampStrengthY", eDT_NUMBER, "0", 0},
    {"MinDampStrengthZ", eDT_NUMBER, "0", 0},
    {"MaxDampStrengthX", eDT_NUMBER, "0", 0},
    {"MaxDampStrengthY", eDT_NUMBER, "0", 0},
    {"MaxDampStrengthZ", eDT_NUMBER, "0", 0},
    {"PreferedAngleX", eDT_NUMBER, "0", 0},
    {"PreferedAngleY", eDT_NUMBER, "0", 0},
    {"PreferedAngleZ", eDT_NUMBER, "0", 0},
    {"LookAtProperty", eDT_OBJECT, nullptr, 0},
    {"UpVectorProperty", eDT_OBJECT, nullptr, 0},
    {"Show", eDT_BOOL, "1", 0},
    {"NegativePercentShapeSupport", eDT_BOOL, "1", 0},
    {"DefaultAttributeIndex", eDT_INTEGER, "-1", 0},
    {"Freeze", eDT_BOOL, "0", 0},
    {"LODBox", eDT_BOOL, "0", 0},
    {"Lcl Translation", eDT_LCL_TRANSLATION, "0,0,0", 9},
    {"Lcl Rotation", eDT_LCL_ROTATION, "0,0,0", 9},
    {"Lcl Scaling", eDT_LCL_SCALING, "1,1,1", 9},
    {"Visibility", eDT_VISIBILITY_NUMBER, "1", 9},
};

// The value as text, components joined by ",", numbers as "%g".
std::string ValueText(const KRudProperty& property)
{
    // Two ways of reading cover the table: vectors as three doubles, everything else as one. A
    // bool, an enum or an integer relies on Get to convert it, so true comes out as "1" and the
    // attribute index as "-1".
    const int type = property.GetPropertyDataType().GetType();
    std::vector<double> values;
    if (type == eRUD_VECTOR) {
        rudDouble3 value;
        property.Get(&value, eRUD_VECTOR);
        values.assign(value.Data(), value.Data() + 3);
    } else {
        double value = 0.0;
        property.Get(&value, eRUD_NUMBER);
        values.push_back(value);
    }
    // The comma goes in only once some text is there, so 1,1,1 gets two commas and a single number
    // none. "%g" gives six significant digits, which leaves ample room in 32 characters.
    std::string text;
    for (const double value : values) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", value);
        text += (text.empty() ? "" : ",") + std::string(buffer);
    }
    return text;
}

using NodePropertiesTest = NodeTest;

// Walks the node's property list and the table together. A property that is missing or out of
// place fails inside the loop, and one too many fails after it.
TEST_F(NodePropertiesTest, NewNodeListsTheSeventyPropertiesInOrder)
{
    KRudNode::Create(mManager, "first");  // builds the class's properties
    KRudNode* node = Node("second");
    KRudProperty property = node->GetFirstProperty();
    for (const PropertyRow& row : kPropertyTable) {
        SCOPED_TRACE(row.mName);
        ASSERT_TRUE(property.IsValid());
        EXPECT_EQ(property.GetName(), row.mName);
        EXPECT_EQ(property.GetPropertyDataType(), KRudGetDataType(row.mDataType));
        // Only the low half is compared, so higher bits of the handle's flags may take any value.
        EXPECT_EQ(property.GetHandle().GetFlags() & 0xFFFFu, row.mFlags);
        if (row.mDefault) {
            EXPECT_EQ(ValueText(property), row.mDefault);
        }
        property = node->GetNextProperty(property);
    }
    // The walk has to end exactly where the table does.
    EXPECT_FALSE(property.IsValid());

    // Visibility has a data type of its own in the table, but underneath it is a plain number.
    EXPECT_EQ(node->mVisibility.GetPropertyDataType().GetType(), eRUD_NUMBER);
    EXPECT_EQ(node->mVisibility.Get(), 1.0);
    // The count is asserted before item 6 is read, since that is the last of seven.
    ASSERT_EQ(node->mRotationOrder.GetEnumCount(), 7);
    EXPECT_STREQ(node->mRotationOrder.GetEnumValue(6), "Spheric XYZ");
    ASSERT_EQ(node->mInheritType.GetEnumCount(), 3);
    EXPECT_STREQ(node->mInheritType.GetEnumValue(1), "RSrs");
}

// Construction without force leaves the values a node already has; with force it puts the defaults
// back. The values written first all differ from their defaults, so the two outcomes cannot be
// confused.
TEST_F(NodePropertiesTest, ForcedConstructionResetsASecondNode)
{
    KRudNode::Create(mManager, "first");
    KRudNode* node = Node("second");
    const double length = 3.0;
    node->mAxisLen.Set(&length, eRUD_NUMBER);
    SetTriple(node->mScalingLimitProperties.mMax, 5, 5, 5);
    node->SetDefaultScaling(KRudVector4(2, 2, 2));

    // The length of 3 has to survive this call.
    node->ConstructProperties(false);
    EXPECT_EQ(node->mAxisLen.Get(), 3.0);
    // Now the length goes back to 10, and the scaling limit and default scaling to 1,1,1 rather
    // than to zero.
    node->ConstructProperties(true);
    EXPECT_EQ(node->mAxisLen.Get(), 10.0);
    EXPECT_EQ(node->mScalingLimitProperties.mMax.Get(), Triple(1, 1, 1));
    EXPECT_EQ(node->GetDefaultScaling(), KRudVector4(1, 1, 1));
    EXPECT_EQ(node->mDefaultAttributeIndex.Get(), -1);
}

// These setters need no update call afterwards: the limits, the definition and the "Lcl"
// properties show the value straight away.
TEST_F(NodePropertiesTest, SingleTransformPropertiesReachTheirRecords)
{
    KRudNode* node = Node();
    node->SetRotationActive(true);
    EXPECT_TRUE(node->GetRotationActive());
    EXPECT_TRUE(node->GetLimits().GetRotationActive());

    node->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    // The getter answers through its argument, and -1 is not an inherit type, so a getter that
    // wrote nothing would be noticed.
    int type = -1;
    node->GetTransformationInheritType(type);
    EXPECT_EQ(type, KRudTransformDefinition::eINHERIT_RRS);
    EXPECT_EQ(node->GetTransformData().mDefinition.mInheritType, KRudTransformDefinition::eINHERIT_RRS);

    node->SetDefaultTranslation(KRudVector4(1, 2, 3));
    node->SetDefaultRotation(KRudVector4(0, 0, 45));
    EXPECT_TRUE(node->SetDefaultScaling(KRudVector4(2, 2, 2)));
    EXPECT_EQ(node->GetDefaultTranslation(), KRudVector4(1, 2, 3));
    EXPECT_EQ(node->GetDefaultRotation(), KRudVector4(0, 0, 45));
    EXPECT_EQ(node->GetDefaultScaling(), KRudVector4(2, 2, 2));
    EXPECT_EQ(node->mLclRotation.Get(), Triple(0, 0, 45));
}

// Turning auto off for rotation shows at once in the source set's limit-only flag, but the
// properties stay behind until the records are written out to them.
TEST_F(NodePropertiesTest, AutoReachesRotationActiveOnlyThroughTheUpdate)
{
    KRudNode* node = Node();
    KRudNodeLimitsAccessor accessor(node->GetLimits());
    accessor.SetAuto(KRudLimits::eROTATION, false);

    // Read before the update to prove the delay; the same property is true after it.
    EXPECT_FALSE(node->mRotationLimitProperties.mActive.Get());
    EXPECT_TRUE(node->GetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET));
    node->UpdatePropertiesFromPivotsAndLimits();
    EXPECT_TRUE(node->mRotationLimitProperties.mActive.Get());
    EXPECT_TRUE(node->GetRotationActive());
    EXPECT_TRUE(node->mRotationSpaceForLimitOnly.Get());
}

// Goes round the whole circle: records to properties, properties to a second node by name, and
// from there back to records.
TEST_F(NodePropertiesTest, RecordsReachEveryMirrorProperty)
{
    KRudNode* node = Node();
    node->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(1, 0, 0));
    node->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 90));
    node->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(2, 2, 2));
    node->SetRotationOrder(KRudNode::eSOURCE_SET, 4);
    // A decoy in the other set. The properties mirror the source set only, so the rotation pivot
    // still has to read zero after the update.
    node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(9, 9, 9));
    KRudLimits& translation = node->GetLimits().GetTranslationLimits();
    // Only the middle axis is on, so a mix-up of the axes would show.
    translation.SetMinEnabled(false, true, false);
    translation.SetMax(KRudVector4(7, 8, 9));
    node->GetLimits().SetScalingActive(true);

    node->UpdatePropertiesFromPivotsAndLimits();
    EXPECT_EQ(node->mRotationOffset.Get(), Triple(1, 0, 0));
    EXPECT_EQ(node->mPreRotation.Get(), Triple(0, 0, 90));
    EXPECT_EQ(node->mGeometricScaling.Get(), Triple(2, 2, 2));
    EXPECT_EQ(node->mRotationPivot.Get(), Triple(0, 0, 0));  // the source set's
    EXPECT_EQ(node->mRotationOrder.Get(), 4);
    EXPECT_TRUE(node->mTranslationLimitProperties.mMinEnabled[1].Get());
    EXPECT_FALSE(node->mTranslationLimitProperties.mMinEnabled[0].Get());
    EXPECT_EQ(node->mTranslationLimitProperties.mMax.Get(), Triple(7, 8, 9));
    EXPECT_TRUE(node->mScalingLimitProperties.mActive.Get());
    // The scaling maximum was not touched, so the update has to carry over its starting value of 1
    // and not a zero.
    EXPECT_EQ(node->mScalingLimitProperties.mMax.Get(), Triple(1, 1, 1));

    // The values come back the other way unchanged.
    KRudNode* copy = Node("copy");
    // Both nodes are of the same class, so each name found on the first has its counterpart on the
    // second.
    for (KRudProperty from = node->GetFirstProperty(); from.IsValid(); from = node->GetNextProperty(from))
        copy->FindProperty(from.GetName().Buffer()).CopyValue(from);
    // Until this call the copied values are in the second node's properties only; the getters
    // below read its records.
    copy->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(copy->GetRotationOffset(KRudNode::eSOURCE_SET), KRudVector4(1, 0, 0));
    EXPECT_EQ(copy->GetGeometricScaling(KRudNode::eSOURCE_SET), KRudVector4(2, 2, 2));
    int order = -1;
    copy->GetRotationOrder(KRudNode::eSOURCE_SET, order);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(copy->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(7, 8, 9));
    EXPECT_TRUE(copy->GetLimits().GetScalingActive());
    const KRudTransformDefinition& definition = copy->GetTransformData().mDefinition;
    // Item 4 arrives as index 8, as the index counts two for each item.
    EXPECT_EQ(definition.mRotationSpace.mRotationOrder.GetIndex(), 8);
    // The geometric scaling was copied too but has no offset flag, which leaves the rotation
    // offset's alone.
    EXPECT_EQ(definition.mOffsetFlags, KRudTransformDefinition::eROTATION_OFFSET);
}

// With the pivot properties at their defaults the refresh makes no source set and keeps its hands
// off the destination set. One pivot value that differs is enough to change both.
TEST_F(NodePropertiesTest, PropertiesAtTheirDefaultsLeaveThePivotSetsAlone)
{
    KRudNode* node = Node();
    node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(9, 9, 9));
    SetBool(node->mRotationSpaceForLimitOnly, true);  // not part of the test for defaults
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(node->GetRotationPivot(KRudNode::eDESTINATION_SET), KRudVector4(9, 9, 9));

    // A pre-rotation other than zero is the first pivot value to count, so the next refresh makes
    // the source set and clears the destination.
    SetTriple(node->mPreRotation, 0, 0, 90);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(node->GetPreRotation(KRudNode::eSOURCE_SET), KRudVector4(0, 0, 90));
    const KRudTransformDefinition& definition = node->GetTransformData().mDefinition;
    EXPECT_EQ(definition.mRotationSpace.mRotationFlags, KRudRotationSpace::ePRE_ROTATION);
    // This is the flag set at the start of the test, which did not count as a reason to make the
    // set but is carried along once there is one.
    EXPECT_TRUE(definition.mRotationSpaceForLimitOnly);
    // The destination set was reset.
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(KRudNode::eDESTINATION_SET));
    // With its set gone the destination side answers with the default pivot, no longer with 9,9,9.
    EXPECT_EQ(node->GetRotationPivot(KRudNode::eDESTINATION_SET), KRudVector4(0, 0, 0));
}

// The refresh reads every input as the node shows it: its own value where it
// has one, else the class's default, even one changed after the class's
// first node was made.
TEST_F(NodePropertiesTest, RefreshReadsOwnValuesOverClassDefaults)
{
    // Two nodes of one class: the first holds no values of its own for these inputs, the second
    // overrides some of them.
    KRudNode* plain = Node("plain");
    KRudNode* own = Node("own");
    const rudDouble3 classMax = Triple(5, 5, 5);
    const bool yes = true;
    const KRudPropertyHandle classRoot = plain->GetClassRootProperty();
    ASSERT_TRUE(classRoot.IsValid());
    // Pairs the class's page with the property's own id, which gives the class's entry for that
    // property instead of the node's.
    const auto onClass = [&](const KRudProperty& property) {
        return KRudPropertyHandle(classRoot.GetPage(), property.GetHandle().GetId());
    };
    ASSERT_TRUE(onClass(plain->mTranslationLimitProperties.mMax).Set(&classMax, eRUD_VECTOR, false));
    ASSERT_TRUE(onClass(plain->mRotationLimitProperties.mMaxEnabled[2]).Set(&yes, eRUD_BOOL, false));
    // From here on the second node no longer shows the class's 5,5,5 for this maximum, but it
    // still shows the class's flag for the third rotation axis.
    SetTriple(own->mTranslationLimitProperties.mMax, 7, 8, 9);
    SetTriple(own->mGeometricRotation, 0, 45, 0);
    SetBool(own->mScalingLimitProperties.mActive, true);

    for (KRudNode* node : {plain, own})
        node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(plain->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(5, 5, 5));
    EXPECT_EQ(own->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(7, 8, 9));
    for (KRudNode* node : {plain, own}) {
        // Neither node wrote these flags itself, so both have to show the class's value: z on, x
        // and y off.
        bool x = false, y = false, z = false;
        node->GetLimits().GetRotationLimits().GetMaxEnabled(x, y, z);
        EXPECT_TRUE(!x && !y && z) << node->GetName();
        EXPECT_EQ(node->GetLimits().GetScalingLimits().GetMax(), KRudVector4(1, 1, 1));
    }
    EXPECT_FALSE(plain->GetLimits().GetScalingActive());
    EXPECT_TRUE(own->GetLimits().GetScalingActive());
    // Only limits differ for this node, and those do not make a pivot set; the other node's
    // geometric rotation does.
    EXPECT_FALSE(plain->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(own->GetGeometricRotation(KRudNode::eSOURCE_SET), KRudVector4(0, 45, 0));
}

// The one property acts on the rotation curves of both takes, not just of the default one, and
// leaves the translation curves alone.
TEST_F(NodePropertiesTest, QuaternionInterpolationReachesTheRotationChannelOfEveryTake)
{
    KRudNode* node = Node();
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    // The rotation curves are made before the refresh, so that it finds one in each take to mark.
    for (const char* take : {"Default", "Walk"})
        ASSERT_NE(node->mLclRotation.GetKFCurveNode(true, take), nullptr);

    SetBool(node->mQuaternionInterpolate, true);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetTransformData().GetPivotSet(KRudNode::eSOURCE_SET).mQuaternionInterpolation);
    for (const char* take : {"Default", "Walk"}) {
        SCOPED_TRACE(take);
        // Asked for with false, since the curves have to be the ones made above and not new ones.
        EXPECT_TRUE(node->mLclRotation.GetKFCurveNode(false, take)->GetQuaternionInterpolation());
        EXPECT_FALSE(node->mLclTranslation.GetKFCurveNode(true, take)->GetQuaternionInterpolation());
    }
}

// A reader sets "InheritType" as a property: the refresh hands it to the
// definition, which the default evaluation reads, as a timed one does.
TEST_F(NodePropertiesTest, TheInheritTypeReachesTheDefinition)
{
    KRudNode* parent = Node("parent");
    KRudNode* child = Node("child");
    parent->AddChild(child);
    // An uneven parent scaling above a rotated child gives the inherit type something to act on in
    // the global transform.
    parent->SetDefaultScaling(KRudVector4(1, 3, 1));
    child->SetDefaultRotation(KRudVector4(0, 0, 45));
    const rudInteger1 rrs = KRudTransformDefinition::eINHERIT_RRS;
    child->mInheritType.Set(&rrs, eRUD_INTEGER);
    child->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(child->GetTransformData().mDefinition.mInheritType, KRudTransformDefinition::eINHERIT_RRS);
    // The node has no keys, so the evaluation from its defaults and the one at time 0 have to give
    // the same matrix. They would part if the type had reached only one of them.
    const KRudAffineMatrix byDefault = child->EvaluateDefaultGlobalTransform();
    EXPECT_FALSE(byDefault != child->EvaluateGlobalTransform(KTime(0)));
}

// ---------------------------------------------------------------- one pass and one by one

// The pivot and limit refresh from the properties reads the inputs of a
// node of its very class in one pass over the page chain, and those of any
// other node one by one through each property's Get. Each case below sets a
// node of each kind up alike and expects both refreshes to leave everything
// a later getter or evaluation reads exactly alike.

void SetInt(KRudTypedProperty<rudInteger1>& property, int value)
{
    // Serves the enum properties as well, whose items are stored as integers.
    property.Set(&value, eRUD_INTEGER);
}

// The same property on the page of the node's class, whose values every
// node of the class shows unless it holds its own.
KRudPropertyHandle OnClass(const KRudNode& node, const KRudProperty& property)
{
    // Keeps the id and swaps the page: the same id names the property on the node's page and on
    // its class's.
    return KRudPropertyHandle(node.GetClassRootProperty().GetPage(), property.GetHandle().GetId());
}

// Seventeen significant digits tell any two different doubles apart, so equal text means equal
// numbers. A negative zero prints as "-0" and so differs from a plain one. The longest number
// takes 24 characters, which with the space and the end fits the buffer.
void AppendNumbers(std::string& text, const char* label, const double* values, int count)
{
    text += label;
    for (int i = 0; i < count; ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %.17g", values[i]);
        text += buffer;
    }
    text += "\n";
}

// The fourth component is printed too, so a vector that differs only there still counts as
// different.
void AppendVector(std::string& text, const char* label, const KRudVector4& vector)
{
    const double values[4] = {vector[0], vector[1], vector[2], vector[3]};
    AppendNumbers(text, label, values, 4);
}

// The flags go in as one number, and the minimum, maximum and spare are printed even where no flag
// is set.
void AppendRange(std::string& text, const char* label, const KRudNodeLimitRange& range)
{
    text += std::string(label) + " flags " + std::to_string(range.mFlags) + "\n";
    AppendVector(text, "  min", range.mMin);
    AppendVector(text, "  max", range.mMax);
    AppendVector(text, "  spare", range.mSpare);
}

// Everything the refresh may write, and what evaluations then give. The
// definition's rotations, offsets and pivots take part only where their
// flags are set; without unflagged, those whose flags are clear are left
// out.
std::string Snapshot(KRudNode& node, bool unflagged = true)
{
    std::string text;
    // Makes the data of a node that has none yet, so from here on both nodes of a comparison have
    // some and the text can be built the same way.
    const KRudNodeTransformData& data = node.GetTransformData();
    for (KRudNode::EPivotSet set : {KRudNode::eSOURCE_SET, KRudNode::eDESTINATION_SET}) {
        const KRudPivotSet& pivots = data.GetPivotSet(set);
        // A set that was really made and one that merely shows defaults can hold equal values, so
        // the difference is written out.
        text += "set " + std::to_string(set) + (data.HasPivotSet(set) ? " made" : " default") +
                " order " + std::to_string(pivots.mRotationOrder) + " limit-only " +
                std::to_string(pivots.mRotationSpaceForLimitOnly) + " quaternion " +
                std::to_string(pivots.mQuaternionInterpolation) + " state " +
                std::to_string(data.GetPivotState(set)) + "\n";
        for (const KRudVector4& vector : pivots.mVectors)
            AppendVector(text, "  vector", vector);
    }
    const KRudTransformDefinition& definition = data.mDefinition;
    text += "definition offsets " + std::to_string(definition.mOffsetFlags) + " inherit " +
            std::to_string(definition.mInheritType) + " limit-only " +
            std::to_string(definition.mRotationSpaceForLimitOnly) + " rotation flags " +
            std::to_string(definition.mRotationSpace.mRotationFlags) + " order " +
            std::to_string(definition.mRotationSpace.mRotationOrder.GetIndex()) + "\n";
    AppendRange(text, "translation limits", definition.mTranslationLimits);
    AppendRange(text, "rotation limits", definition.mRotationSpace.mRotationLimits);
    AppendRange(text, "scaling limits", definition.mScalingLimits);
    const int rotationFlags = definition.mRotationSpace.mRotationFlags;
    // A clear flag means the matrix takes no part in the evaluation, so what lies in it counts
    // only when the caller asks for everything.
    if (unflagged || (rotationFlags & KRudRotationSpace::ePRE_ROTATION))
        AppendNumbers(text, "pre-rotation", definition.mRotationSpace.mPreRotation.Data(), 16);
    if (unflagged || (rotationFlags & KRudRotationSpace::ePOST_ROTATION))
        AppendNumbers(text, "post-rotation", definition.mRotationSpace.mPostRotation.Data(), 16);
    // Pairs each vector with the flag that brings it into play. The vectors are references into
    // the definition, not copies.
    const struct {
        const char* mLabel;
        int mFlag;
        const KRudVector4& mVector;
    } offsets[] = {
        {"rotation offset", KRudTransformDefinition::eROTATION_OFFSET, definition.mRotationOffset},
        {"rotation pivot", KRudTransformDefinition::eROTATION_PIVOT, definition.mRotationPivot},
        {"scaling offset", KRudTransformDefinition::eSCALING_OFFSET, definition.mScalingOffset},
        {"scaling pivot", KRudTransformDefinition::eSCALING_PIVOT, definition.mScalingPivot},
    };
    for (const auto& offset : offsets) {
        if (unflagged || (definition.mOffsetFlags & offset.mFlag))
            AppendVector(text, offset.mLabel, offset.mVector);
    }
    KRudNodeLimits& limits = node.GetLimits();
    text += "active " + std::to_string(limits.GetTranslationActive()) +
            std::to_string(limits.GetRotationActive()) + std::to_string(limits.GetScalingActive()) + "\n";
    for (int take = 0; take < node.GetTakeNodeCount(); ++take) {
        const char* name = node.GetTakeNodeName(take);
        // Asked for with false, which may give null. The missing curves are then written as
        // "none", so two nodes also have to agree on which takes have any.
        const KFCurveNode* rotation = node.mLclRotation.GetKFCurveNode(false, name);
        text += std::string("take ") + name + " rotation curves " +
                (rotation ? std::to_string(rotation->GetQuaternionInterpolation()) : "none") + "\n";
    }
    // The fields come first and the evaluations after them, so a difference that no field above
    // shows can still come out in the result. One goes by the defaults, the other by time 0.
    const KRudAffineMatrix defaultGlobal = node.EvaluateDefaultGlobalTransform();
    const KRudAffineMatrix timedGlobal = node.EvaluateGlobalTransform(KTime(0));
    for (const KRudAffineMatrix* matrix : {&defaultGlobal, &timedGlobal})
        for (int row = 0; row < 4; ++row)
            AppendVector(text, "global", (*matrix)[row]);
    // With true the limits are applied, which lets active flags, enabled axes and bounds show
    // their effect as well as their stored values.
    AppendVector(text, "limited rotation", node.EvaluateDefaultLocalRotation(true));
    AppendVector(text, "limited translation", node.EvaluateDefaultLocalTranslation(true));
    AppendVector(text, "limited scaling", node.EvaluateDefaultLocalScaling(true));
    return text;
}

// Writes a value of its own, not the class's, to every property from the
// first input to the last, inputs and the properties between them alike.
void WriteWholeRange(KRudNode& node)
{
    // The bounds are property ids taken from the node itself, and both ends count. In the table's
    // order this runs from the first row to "GeometricScaling", so stiffness, axis length and
    // inherit type are written too.
    const int first = node.mQuaternionInterpolate.GetHandle().GetId();
    const int last = node.mGeometricScaling.GetHandle().GetId();
    for (KRudProperty property = node.GetFirstProperty(); property.IsValid();
         property = node.GetNextProperty(property)) {
        const int id = property.GetHandle().GetId();
        if (id < first || id > last)
            continue;
        // None of the values is a default, and the vector's components all differ. Item 2 exists
        // in both enums of the range, being the last of the three inherit types.
        const rudBool1 yes = true;
        const rudInteger1 item = 2;
        const rudDouble1 number = 0.5;
        const rudDouble3 vector = Triple(3, 0.25, 2);
        switch (property.GetPropertyDataType().GetType()) {
        case eRUD_BOOL: EXPECT_TRUE(property.Set(&yes, eRUD_BOOL)); break;
        case eRUD_ENUM: EXPECT_TRUE(property.Set(&item, eRUD_INTEGER)); break;
        case eRUD_NUMBER: EXPECT_TRUE(property.Set(&number, eRUD_NUMBER)); break;
        case eRUD_VECTOR: EXPECT_TRUE(property.Set(&vector, eRUD_VECTOR)); break;
        // A property of another type inside the range is reported, so a new one cannot slip
        // through unwritten.
        default: ADD_FAILURE() << property.GetName().Buffer(); break;
        }
    }
}

// One way of preparing a node, shared by both suites below. The set-up is a plain function
// pointer, so the lambdas in the table cannot capture anything and have to work on their
// arguments.
struct RefreshCase {
    // Becomes part of the test's name through CaseName, so two cases may not differ in punctuation
    // alone.
    const char* mName;
    // Made from a template of its class, to which the set-up may write.
    bool mFromTemplate;
    // node, then its template or null; other is a second node of the same
    // class, made beforehand.
    void (*mSetUp)(KRudNode& node, KRudNode* source, KRudNode& other);
};

// The test library finds this overload by the argument's type and prints the case's name; without
// it the struct would appear as raw bytes.
void PrintTo(const RefreshCase& refreshCase, std::ostream* out)
{
    *out << refreshCase.mName;
}

// Test names allow only letters, digits and underscores, so each other character becomes "_":
// "inputs connected" turns into "inputs_connected".
std::string CaseName(const ::testing::TestParamInfo<RefreshCase>& info)
{
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // have.
    for (const char* c = info.param.mName; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Each case aims at a different place a value can come from: the node itself, a template, the
// class, a connection, curves, or an input that is gone.
const RefreshCase kCases[] = {
    {"nothing of its own", false, [](KRudNode&, KRudNode*, KRudNode&) {}},
    {"own pivots, order and limits", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         SetTriple(node.mPreRotation, 0, 0, 90);
         SetTriple(node.mRotationOffset, 1, 2, 3);
         SetTriple(node.mGeometricScaling, 2, 2, 2);
         SetInt(node.mRotationOrder, 3);
         SetBool(node.mRotationSpaceForLimitOnly, true);
         SetBool(node.mRotationLimitProperties.mActive, true);
         SetBool(node.mRotationLimitProperties.mMaxEnabled[2], true);
         // Only the third axis has its maximum enabled, so of these three bounds the 45 is the one
         // that limits anything.
         SetTriple(node.mRotationLimitProperties.mMax, 0, 0, 45);
         SetTriple(node.mTranslationLimitProperties.mMax, 7, 8, 9);
         SetBool(node.mTranslationLimitProperties.mMinEnabled[1], true);
     }},
    {"own limits only, pivots at their defaults", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // The limits have to arrive although no pivot value gives a reason to make the source
         // set.
         SetBool(node.mScalingLimitProperties.mActive, true);
         SetTriple(node.mScalingLimitProperties.mMin, 0.5, 0.5, 0.5);
         SetBool(node.mScalingLimitProperties.mMinEnabled[0], true);
     }},
    {"every property of the range its own", false,
     [](KRudNode& node, KRudNode*, KRudNode&) { WriteWholeRange(node); }},
    {"own values equal to the class's", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // Written through the handles and then checked not to be inherited: the values equal the
         // class's but are stored with the node. Had they been dropped as equal, this would only
         // repeat the first case.
         const rudDouble3 zero = Triple(0, 0, 0);
         const rudBool1 no = false;
         KRudPropertyHandle pivot = node.mScalingPivot.GetHandle();
         KRudPropertyHandle active = node.mRotationLimitProperties.mActive.GetHandle();
         EXPECT_TRUE(pivot.Set(&zero, eRUD_VECTOR, false));
         EXPECT_TRUE(active.Set(&no, eRUD_BOOL, false));
         EXPECT_FALSE(pivot.IsValueInherited(false));
     }},
    {"inputs connected", false,
     [](KRudNode& node, KRudNode*, KRudNode& other) {
         // Three kinds of connection: a vector fed by another node's rotation, a limit fed by its
         // translation, and an input joined to a whole object instead of a property.
         EXPECT_TRUE(node.mPreRotation.ConnectSrcProperty(other.mLclRotation));
         EXPECT_TRUE(node.mTranslationLimitProperties.mMax.ConnectSrcProperty(other.mLclTranslation));
         EXPECT_TRUE(node.mGeometricTranslation.ConnectSrcObject(&other));
         // Changed after the connection is made, so a refresh that had kept the earlier value
         // would be found out.
         SetTriple(other.mLclRotation, 0, 0, 30);
     }},
    {"inputs animated, quaternion interpolation", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // Asserting inside the set-up works because the lambda returns nothing; a failure leaves
         // the set-up but not the test that called it.
         ASSERT_NE(node.CreateTakeNode("Walk"), nullptr);
         node.mRotationPivot.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_ANIMATED, true);
         for (const char* take : {"Default", "Walk"}) {
             ASSERT_NE(node.mLclRotation.GetKFCurveNode(true, take), nullptr);
             ASSERT_NE(node.mRotationPivot.GetKFCurveNode(true, take), nullptr);
         }
         // Flagged as animated like the pivot, but no curves are asked for here, so the refresh
         // also meets an animated input without them.
         node.mScalingLimitProperties.mMax.ModifyFlag(eFLAG_ANIMATABLE | eFLAG_ANIMATED, true);
         SetTriple(node.mRotationPivot, 1, 1, 1);
         SetBool(node.mQuaternionInterpolate, true);
     }},
    {"an input amid the others destroyed", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // The two values stand on inputs other than the destroyed one and still have to arrive,
         // so a gap in the range may not shift or cut short the reading.
         SetBool(node.mTranslationLimitProperties.mActive, true);
         SetTriple(node.mPostRotation, 0, 45, 0);
         node.mRotationLimitProperties.mMinEnabled[1].Destroy();
         EXPECT_FALSE(node.mRotationLimitProperties.mMinEnabled[1].IsValid());
     }},
    {"first input destroyed", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // The value sits behind the missing start of the range, so the refresh has to find its
         // way in without the first input.
         SetTriple(node.mRotationPivot, 1, 2, 3);
         node.mQuaternionInterpolate.Destroy();
     }},
    {"last input destroyed", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // The same value as in the case before, now with the far end of the range missing.
         SetTriple(node.mRotationPivot, 1, 2, 3);
         node.mGeometricScaling.Destroy();
     }},
    {"class defaults changed", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         // The node itself holds nothing here: all five values are written to its class's page and
         // have to come through as if they were its own.
         const rudDouble3 pre = Triple(0, 0, 30);
         const rudDouble3 max = Triple(5, 5, 5);
         const int order = 2;
         const rudBool1 yes = true;
         EXPECT_TRUE(OnClass(node, node.mPreRotation).Set(&pre, eRUD_VECTOR, false));
         EXPECT_TRUE(OnClass(node, node.mScalingLimitProperties.mMax).Set(&max, eRUD_VECTOR, false));
         EXPECT_TRUE(OnClass(node, node.mRotationOrder).Set(&order, eRUD_INTEGER, false));
         EXPECT_TRUE(OnClass(node, node.mRotationLimitProperties.mMaxEnabled[2]).Set(&yes, eRUD_BOOL, false));
         EXPECT_TRUE(OnClass(node, node.mRotationSpaceForLimitOnly).Set(&yes, eRUD_BOOL, false));
     }},
    {"own values over changed class defaults", false,
     [](KRudNode& node, KRudNode*, KRudNode&) {
         const rudDouble3 pre = Triple(0, 0, 30);
         const rudBool1 yes = true;
         EXPECT_TRUE(OnClass(node, node.mPreRotation).Set(&pre, eRUD_VECTOR, false));
         EXPECT_TRUE(OnClass(node, node.mTranslationLimitProperties.mActive).Set(&yes, eRUD_BOOL, false));
         // The class says 30 and the node 60, and the node's value has to win.
         SetTriple(node.mPreRotation, 0, 0, 60);
         // False looks like an untouched default, but the class now says true. The node's own
         // false has to be told apart from no value at all.
         SetBool(node.mTranslationLimitProperties.mActive, false);
     }},
    {"rotation active and inherit type set, under a scaled parent", false,
     [](KRudNode& node, KRudNode*, KRudNode& other) {
         // The second node becomes the parent here. Its uneven scaling and its rotation make the
         // inherit type matter in the global transforms of the snapshot.
         other.SetDefaultScaling(KRudVector4(1, 2, 3));
         other.SetDefaultRotation(KRudVector4(0, 0, 30));
         EXPECT_TRUE(other.AddChild(&node));
         node.SetDefaultRotation(KRudVector4(20, 0, 40));
         // These two setters write to the records directly, so the refresh that follows starts
         // from records already filled and has to leave them consistent with the properties.
         node.SetRotationActive(true);
         node.SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
     }},
    {"template's values", true,
     [](KRudNode& node, KRudNode* source, KRudNode&) {
         // Written after the node was made from the template, so the values have to be looked up
         // there at the refresh and cannot have been taken over at creation.
         SetTriple(source->mGeometricTranslation, 4, 5, 6);
         SetBool(source->mTranslationLimitProperties.mActive, true);
         SetTriple(source->mScalingLimitProperties.mMin, 0.5, 0.5, 0.5);
         // One value of the node's own on top, so that the two sources have to be merged.
         SetTriple(node.mRotationPivot, 1, 0, 0);
     }},
    {"template at the class defaults", true, [](KRudNode&, KRudNode*, KRudNode&) {}},
    {"template over changed class defaults", true,
     [](KRudNode& node, KRudNode* source, KRudNode&) {
         // Three levels at once: the class's changed default, the template's own value, and a node
         // that holds nothing itself.
         const rudDouble3 post = Triple(10, 0, 0);
         EXPECT_TRUE(OnClass(node, node.mPostRotation).Set(&post, eRUD_VECTOR, false));
         SetBool(source->mRotationLimitProperties.mActive, true);
     }},
};

class OneByOneNodeTest : public NodeTest {
protected:
    // The base set-up runs first, since registering goes through mManager. The assertion at the
    // end keeps the test body from running without a valid class.
    void SetUp() override
    {
        NodeTest::SetUp();
        // Its refresh reads each input through Get, which asks it first.
        RefusingNode::ClassId = mManager->RegisterClass("OneByOneNode", KRudNode::ClassId,
                                                        KRudAllocateObject<RefusingNode>, nullptr, nullptr);
        ASSERT_TRUE(RefusingNode::ClassId.IsValid());
    }
};

class NodeRefreshTest : public OneByOneNodeTest, public ::testing::WithParamInterface<RefreshCase> {
protected:
    // The case's node of the class, set up, evaluated and refreshed; true
    // when the refresh moved the value stamp. What the evaluation noted of
    // the definition must then read as noting it afresh: where the stamp
    // stays, nothing noted has changed.
    KRudNode* Refreshed(const KRudClassId& classId, bool& stampMoved)
    {
        // Objects are made through the class id, so the same steps serve both classes and a
        // template is always of the node's own class.
        KRudNode* other = KRudCast<KRudNode>(classId.CreateObject(mManager, "other", nullptr));
        KRudNode* source = nullptr;
        if (GetParam().mFromTemplate)
            source = KRudCast<KRudNode>(classId.CreateObject(mManager, "template", nullptr));
        KRudNode* node = KRudCast<KRudNode>(classId.CreateObject(mManager, "node", source));
        // Expectations and an early return stand in for assertions, which cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(other && node && (source || !GetParam().mFromTemplate));
        if (!other || !node)
            return nullptr;
        GetParam().mSetUp(*node, source, *other);
        // Evaluating before the refresh makes the node note its definition, so that there is
        // something which could go stale.
        node->EvaluateGlobalTransform(KTime(0));
        // Read after the set-up and the evaluation, so that only what the refresh itself does can
        // count as a move.
        const uint64_t before = KRudValueStamp::Current();
        node->UpdatePivotsAndLimitsFromProperties();
        stampMoved = KRudValueStamp::Current() != before;
        KRudNodeLookups& noted = node->GetTransformData().mLookups;
        noted.Refresh(*node);
        // Starts empty and notes the definition as it is now, which gives the answer the older
        // notes have to match.
        KRudNodeLookups afresh;
        afresh.NoteDefinition(*node);
        EXPECT_EQ(noted.mPlainDefinition, afresh.mPlainDefinition);
        EXPECT_EQ(noted.mDefinitionInheritType, afresh.mDefinitionInheritType);
        return node;
    }
};

// The set-up is run separately for each class, on nodes of that class. Agreement covers the texts
// and also whether the value stamp moved, which other lookups depend on to notice a change.
TEST_P(NodeRefreshTest, OnePassLeavesWhatReadingOneByOneLeaves)
{
    bool onePassMoved = false, oneByOneMoved = false;
    KRudNode* onePass = Refreshed(KRudNode::ClassId, onePassMoved);
    KRudNode* oneByOne = Refreshed(RefusingNode::ClassId, oneByOneMoved);
    ASSERT_TRUE(onePass && oneByOne);
    // Makes sure the nodes really are of the two classes. Were both plain nodes, one way of
    // reading would be compared with itself and the test would prove nothing.
    ASSERT_EQ(typeid(*onePass), typeid(KRudNode));
    ASSERT_EQ(typeid(*oneByOne), typeid(RefusingNode));
    EXPECT_EQ(Snapshot(*onePass), Snapshot(*oneByOne));
    // The one pass may neither move the stamp where reading one by one leaves it nor leave it
    // where the other moves it.
    EXPECT_EQ(onePassMoved, oneByOneMoved);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeRefreshTest, ::testing::ValuesIn(kCases),
                         CaseName);

// ---------------------------------------------------------------- transform data made on need

// A node makes its transform data only when it first stores something a
// node without data does not show, or first evaluates. A node that had its
// data made at once and one that makes it on need go through each case's
// set-up, the refresh and each follow-up below, and show alike afterwards
// (the definition's storage that takes no part excepted: a node without
// data leaves default vectors out of it).
struct FollowUp {
    // Shown with a failure, as the follow-ups run in a loop inside a single test.
    const char* mName;
    // What to show afterwards: node, or fresh, a node of the same kind
    // (data made at once or on need) with nothing done to it.
    KRudNode* (*mRun)(KRudNode& node, KRudNode& fresh);
};

// Between them these read, reset, store, copy and clone, so a node that has no data yet meets each
// kind of access after its refresh.
const FollowUp kFollowUps[] = {
    {"nothing more", [](KRudNode& node, KRudNode&) { return &node; }},
    {"properties from the records",
     [](KRudNode& node, KRudNode&) {
         node.UpdatePropertiesFromPivotsAndLimits();
         return &node;
     }},
    {"pivot sets reset, definition loaded",
     [](KRudNode& node, KRudNode&) {
         // The destination set is emptied before the definition is loaded from it, and the source
         // set is reset last, which touches the definition once more.
         node.ResetPivotSetRecursive(KRudNode::eDESTINATION_SET);
         node.SetTransformDefinitionFromPivotSet(KRudNode::eDESTINATION_SET);
         node.ResetPivotSetRecursive(KRudNode::eSOURCE_SET);
         return &node;
     }},
    {"defaults stored",
     [](KRudNode& node, KRudNode&) {
         // Stores what a node shows anyway, where making data could be skipped. The first three
         // components are defaults throughout, while the fourth is 1 for pivot and scaling and 0
         // for the pre-rotation, which the snapshot prints too.
         for (KRudNode::EPivotSet set : {KRudNode::eSOURCE_SET, KRudNode::eDESTINATION_SET}) {
             node.SetRotationPivot(set, KRudVector4(0, 0, 0, 1));
             node.SetPreRotation(set, KRudVector4(0, 0, 0, 0));
             node.SetGeometricScaling(set, KRudVector4(1, 1, 1, 1));
             node.SetRotationOrder(set, 0);
             node.SetUseRotationSpaceForLimitOnly(set, false);
             node.SetPivotState(set, KRudNode::ePIVOT_STATE_REFERENCE);
         }
         node.SetPostTargetRotation(KRudVector4());
         node.SetUpTargetRotation(KRudVector4());
         node.SetRotationActive(false);
         node.SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRSS);
         return &node;
     }},
    {"other values stored",
     [](KRudNode& node, KRudNode&) {
         // Negative zero compares equal to zero but prints as "-0", so a node that took it for the
         // default and dropped it would differ in the text from one that stored it.
         node.SetScalingOffset(KRudNode::eSOURCE_SET, KRudVector4(-0.0, 0, 0, 1));
         node.SetPostRotation(KRudNode::eDESTINATION_SET, KRudVector4(0, 30, 0, 1));
         node.SetRotationOrder(KRudNode::eDESTINATION_SET, 3);
         node.SetPivotState(KRudNode::eSOURCE_SET, KRudNode::ePIVOT_STATE_ACTIVE);
         node.SetUpTargetRotation(KRudVector4(0, 0, -0.0, 0));
         node.SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
         return &node;
     }},
    {"copied into a fresh node",
     [](KRudNode& node, KRudNode& fresh) {
         // The copy is what gets shown: a fresh node has to end up the same whether or not its
         // source had made any data.
         fresh.CopyFrom(node, false);
         return &fresh;
     }},
    {"a fresh node copied into it",
     [](KRudNode& node, KRudNode& fresh) {
         // The other way round: the values set up before have to give way to those of a node that,
         // on need, has no data to copy from.
         node.CopyFrom(fresh, false);
         return &node;
     }},
    {"cloned", [](KRudNode& node, KRudNode&) { return node.TypedClone(nullptr, 2); }},
};

class NodeDataOnNeedTest : public NodeTest, public ::testing::WithParamInterface<RefreshCase> {
protected:
    // The case's node, set up and refreshed, then the follow-up; with
    // madeAtOnce every node gets its data right after it is made.
    std::string Shown(const FollowUp& followUp, bool madeAtOnce)
    {
        // GetTransformData is called here for its effect alone, and the reference it returns is
        // dropped. Templates and helper nodes go through the same step, so the two runs differ in
        // nothing but when the data is made.
        const auto make = [&](const char* name, KRudNode* source) {
            KRudNode* node = KRudCast<KRudNode>(KRudNode::ClassId.CreateObject(mManager, name, source));
            if (node && madeAtOnce)
                node->GetTransformData();
            return node;
        };
        KRudNode* other = make("other", nullptr);
        KRudNode* source = GetParam().mFromTemplate ? make("template", nullptr) : nullptr;
        KRudNode* node = make("node", source);
        KRudNode* fresh = make("fresh", nullptr);
        if (!other || !node || !fresh || (GetParam().mFromTemplate && !source))
            return "not made";
        GetParam().mSetUp(*node, source, *other);
        // Unlike the suite above, nothing is evaluated before this call, as an evaluation would
        // make the data and remove the difference under test.
        node->UpdatePivotsAndLimitsFromProperties();
        KRudNode* shown = followUp.mRun(*node, *fresh);
        // Parts of the definition whose flags are clear are left out, because there the two kinds
        // of node may differ without any effect.
        return shown ? Snapshot(*shown, false) : "no node";
    }
};

// Each follow-up gets newly made nodes for both runs, so none of them sees what an earlier one
// left on a node.
TEST_P(NodeDataOnNeedTest, ShowsWhatDataMadeAtOnceShows)
{
    for (const FollowUp& followUp : kFollowUps) {
        SCOPED_TRACE(followUp.mName);
        EXPECT_EQ(Shown(followUp, false), Shown(followUp, true));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeDataOnNeedTest, ::testing::ValuesIn(kCases),
                         CaseName);

// A node of a derived class is asked for each read: a read it refuses
// gives the value's zero, whatever the property holds.
TEST_F(OneByOneNodeTest, RefreshOfADerivedClassHonoursARefusedRead)
{
    // RefusingNode is usable here because the fixture registered its class with the manager before
    // the test began.
    RefusingNode* node = RefusingNode::Create(mManager, "node");
    ASSERT_NE(node, nullptr);
    SetBool(node->mTranslationLimitProperties.mActive, true);
    SetBool(node->mRotationLimitProperties.mActive, true);

    // The property still holds true; only the reading of it is refused. The rotation flag next to
    // it is read as usual, which shows that the refusal concerns this one property.
    node->Refuse(KRudPropertyOwner::eVALUE_GETTING, node->mTranslationLimitProperties.mActive);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_FALSE(node->GetLimits().GetTranslationActive());
    EXPECT_TRUE(node->GetLimits().GetRotationActive());
    // The refused read did not alter the stored value, so the next refresh finds true again and
    // overwrites the false left in the limits.
    node->RefuseNothing();
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetLimits().GetTranslationActive());
}

}  // namespace
