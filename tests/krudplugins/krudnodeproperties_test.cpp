/*
 * Checks that a node's properties and the records behind them, the pivot sets, the limits and the
 * transform definition, agree after an update. UpdatePivotsAndLimitsFromProperties carries
 * property values into the records, and UpdatePropertiesFromPivotsAndLimits carries the records
 * back. Most tests write one side, call the matching update and read the other side, so the order
 * of these steps matters. A few setters reach both sides at once and are checked without an
 * update. The table near the top fixes the names, order, types, defaults and flags of the
 * properties of a new node.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/krudlimits.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudnodelimitsaccessor.h"
#include "rudfilesdk/krudplugins/krudnodetransformdata.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "tests/krudplugins/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// Set takes the address of a value and a tag that tells how to read it, so the three numbers first
// become a local rudDouble3 and the tag must be eRUD_VECTOR.
void SetTriple(KRudTypedProperty<rudDouble3>& property, double x, double y, double z)
{
    const rudDouble3 value = Triple(x, y, z);
    property.Set(&value, eRUD_VECTOR);
}

// The parameter is a copy of its own, so its address can be handed to Set for the length of the
// call. The tag must match the type bool.
void SetBool(KRudTypedProperty<rudBool1>& property, bool value)
{
    property.Set(&value, eRUD_BOOL);
}

// One row of the property table: name, data type, default as text, flags.
struct PropertyRow {
    const char* mName;
    int mDataType;
    // Null means that the default is not compared; the two object rows use it, as an object
    // reference has no number to print.
    const char* mDefault;
    // Compared with the low 16 bits of the handle's flags only.
    uint32_t mFlags;
};

// The order of the rows is part of the test: the node's property list is walked in step with them,
// so a property added, dropped or moved needs the same change here. The scaling maximum, the
// geometric scaling and the local scaling start at 1,1,1, while the other vectors start at 0,0,0.
// The last four rows are the only ones with flags.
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
    // This is the basic value type, not the data type of the table. "Lcl Scaling" has a data type
    // of its own, yet it reports a vector here and gives "1,1,1".
    const int type = property.GetPropertyDataType().GetType();
    std::vector<double> values;
    if (type == eRUD_VECTOR) {
        rudDouble3 value;
        property.Get(&value, eRUD_VECTOR);
        values.assign(value.Data(), value.Data() + 3);
    } else {
        double value = 0.0;
        // Bools, enums and integers are read as a number too, through the conversion in Get. A
        // true bool gives "1" and the default attribute index gives "-1".
        property.Get(&value, eRUD_NUMBER);
        values.push_back(value);
    }
    std::string text;
    for (const double value : values) {
        // With "%g" a double has at most six significant digits, so even -1.79769e+308 takes 13
        // characters and the buffer holds it.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", value);
        // The comma is left out before the first component: three ones grow as "1", "1,1",
        // "1,1,1".
        text += (text.empty() ? "" : ",") + std::string(buffer);
    }
    return text;
}

using NodePropertiesTest = NodeTest;

TEST_F(NodePropertiesTest, NewNodeListsTheSeventyPropertiesInOrder)
{
    KRudNode::Create(mManager, "first");  // builds the class's properties
    // The node under test is the second of its class, so it shows properties that the first node
    // has already set up for the class.
    KRudNode* node = Node("second");
    KRudProperty property = node->GetFirstProperty();
    for (const PropertyRow& row : kPropertyTable) {
        SCOPED_TRACE(row.mName);
        // This must be an assertion, not an expectation: if the list ends early, the test stops
        // here instead of reading from an invalid property.
        ASSERT_TRUE(property.IsValid());
        EXPECT_EQ(property.GetName(), row.mName);
        EXPECT_EQ(property.GetPropertyDataType(), KRudGetDataType(row.mDataType));
        // The mask drops the upper half of the flags, so bits kept there do not take part in the
        // comparison.
        EXPECT_EQ(property.GetHandle().GetFlags() & 0xFFFFu, row.mFlags);
        if (row.mDefault) {
            EXPECT_EQ(ValueText(property), row.mDefault);
        }
        property = node->GetNextProperty(property);
    }
    // After the last row the walk must be at its end, so one property too many fails here, just as
    // one too few fails in the loop.
    EXPECT_FALSE(property.IsValid());

    // The visibility has a data type of its own in the table, but its basic type is a plain number
    // and it is read as the double 1.0.
    EXPECT_EQ(node->mVisibility.GetPropertyDataType().GetType(), eRUD_NUMBER);
    EXPECT_EQ(node->mVisibility.Get(), 1.0);
    ASSERT_EQ(node->mRotationOrder.GetEnumCount(), 7);
    EXPECT_STREQ(node->mRotationOrder.GetEnumValue(6), "Spheric XYZ");
    ASSERT_EQ(node->mInheritType.GetEnumCount(), 3);
    EXPECT_STREQ(node->mInheritType.GetEnumValue(1), "RSrs");
}

// ConstructProperties on a node that already has its properties keeps their values when given
// false, and writes the defaults back when given true. The axis length shows both: 3 survives the
// first call and becomes 10 in the second.
TEST_F(NodePropertiesTest, ForcedConstructionResetsASecondNode)
{
    KRudNode::Create(mManager, "first");
    KRudNode* node = Node("second");
    const double length = 3.0;
    node->mAxisLen.Set(&length, eRUD_NUMBER);
    SetTriple(node->mScalingLimitProperties.mMax, 5, 5, 5);
    node->SetDefaultScaling(KRudVector4(2, 2, 2));

    node->ConstructProperties(false);
    EXPECT_EQ(node->mAxisLen.Get(), 3.0);
    node->ConstructProperties(true);
    EXPECT_EQ(node->mAxisLen.Get(), 10.0);
    EXPECT_EQ(node->mScalingLimitProperties.mMax.Get(), Triple(1, 1, 1));
    EXPECT_EQ(node->GetDefaultScaling(), KRudVector4(1, 1, 1));
    // Never changed in this test; a forced construction must give -1 here, and not the zero that
    // other numbers start with.
    EXPECT_EQ(node->mDefaultAttributeIndex.Get(), -1);
}

TEST_F(NodePropertiesTest, SingleTransformPropertiesReachTheirRecords)
{
    KRudNode* node = Node();
    // This setter writes the property and the limits together, so both getters below see it with
    // no update in between.
    node->SetRotationActive(true);
    EXPECT_TRUE(node->GetRotationActive());
    EXPECT_TRUE(node->GetLimits().GetRotationActive());

    node->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    // The type comes back through a reference. The start value -1 shows whether the getter wrote
    // anything.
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
    // The default rotation has no store apart from the property: it is read back from "Lcl
    // Rotation".
    EXPECT_EQ(node->mLclRotation.Get(), Triple(0, 0, 45));
}

TEST_F(NodePropertiesTest, AutoReachesRotationActiveOnlyThroughTheUpdate)
{
    KRudNode* node = Node();
    KRudNodeLimitsAccessor accessor(node->GetLimits());
    // Auto is the opposite of active, so false switches the rotation limit on. For rotation it
    // also sets, on the source set, the use of the rotation space for limits only.
    accessor.SetAuto(KRudLimits::eROTATION, false);

    // The accessor wrote to the records alone; the property still shows its old value until the
    // update two lines below.
    EXPECT_FALSE(node->mRotationLimitProperties.mActive.Get());
    EXPECT_TRUE(node->GetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET));
    node->UpdatePropertiesFromPivotsAndLimits();
    EXPECT_TRUE(node->mRotationLimitProperties.mActive.Get());
    EXPECT_TRUE(node->GetRotationActive());
    EXPECT_TRUE(node->mRotationSpaceForLimitOnly.Get());
}

TEST_F(NodePropertiesTest, RecordsReachEveryMirrorProperty)
{
    KRudNode* node = Node();
    node->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(1, 0, 0));
    node->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 90));
    node->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(2, 2, 2));
    node->SetRotationOrder(KRudNode::eSOURCE_SET, 4);
    // Written to the other set on purpose: the update must take the pivot from the source set,
    // where it is still zero.
    node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(9, 9, 9));
    KRudLimits& translation = node->GetLimits().GetTranslationLimits();
    // Enabling just the Y minimum shows that the three axis flags reach three separate properties
    // and are not mixed up.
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
    // The maximum was not touched, so it must come through the update as 1,1,1 and not as zero.
    EXPECT_EQ(node->mScalingLimitProperties.mMax.Get(), Triple(1, 1, 1));

    // The values come back the other way unchanged.
    KRudNode* copy = Node("copy");
    // Copies each value by name, which works because both nodes have the same properties. This
    // fills the copy's properties only; its pivots and limits follow with the update after the
    // loop.
    for (KRudProperty from = node->GetFirstProperty(); from.IsValid(); from = node->GetNextProperty(from))
        copy->FindProperty(from.GetName().Buffer()).CopyValue(from);
    copy->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(copy->GetRotationOffset(KRudNode::eSOURCE_SET), KRudVector4(1, 0, 0));
    EXPECT_EQ(copy->GetGeometricScaling(KRudNode::eSOURCE_SET), KRudVector4(2, 2, 2));
    int order = -1;
    copy->GetRotationOrder(KRudNode::eSOURCE_SET, order);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(copy->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(7, 8, 9));
    EXPECT_TRUE(copy->GetLimits().GetScalingActive());
    const KRudTransformDefinition& definition = copy->GetTransformData().mDefinition;
    // The definition keeps the rotation order as an index with a numbering of its own: order 4
    // becomes index 8. Do not compare GetIndex with the property value directly.
    EXPECT_EQ(definition.mRotationSpace.mRotationOrder.GetIndex(), 8);
    // Equality, not a bit test: the rotation offset is the only offset or pivot that is not zero,
    // so no other bit may be set.
    EXPECT_EQ(definition.mOffsetFlags, KRudTransformDefinition::eROTATION_OFFSET);
}

// The update first looks whether the properties that feed the pivot sets are at their defaults. If
// they are, it makes no source set and keeps the destination set, here with its pivot 9,9,9. One
// changed value, such as a pre-rotation, makes it build the source set and reset the destination
// set.
TEST_F(NodePropertiesTest, PropertiesAtTheirDefaultsLeaveThePivotSetsAlone)
{
    KRudNode* node = Node();
    node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(9, 9, 9));
    SetBool(node->mRotationSpaceForLimitOnly, true);  // not part of the test for defaults
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(node->GetRotationPivot(KRudNode::eDESTINATION_SET), KRudVector4(9, 9, 9));

    SetTriple(node->mPreRotation, 0, 0, 90);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(node->GetPreRotation(KRudNode::eSOURCE_SET), KRudVector4(0, 0, 90));
    const KRudTransformDefinition& definition = node->GetTransformData().mDefinition;
    // The post-rotation is still zero and sets no flag, so the pre-rotation bit stands alone.
    EXPECT_EQ(definition.mRotationSpace.mRotationFlags, KRudRotationSpace::ePRE_ROTATION);
    // The value set before the first update did not count as a change, but it is carried along
    // once the source set is built.
    EXPECT_TRUE(definition.mRotationSpaceForLimitOnly);
    // The destination set was reset.
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(KRudNode::eDESTINATION_SET));
    EXPECT_EQ(node->GetRotationPivot(KRudNode::eDESTINATION_SET), KRudVector4(0, 0, 0));
}

// The refresh reads every input as the node shows it: its own value where it
// has one, else the class's default, even one changed after the class's
// first node was made.
TEST_F(NodePropertiesTest, RefreshReadsOwnValuesOverClassDefaults)
{
    KRudNode* plain = Node("plain");
    KRudNode* own = Node("own");
    const rudDouble3 classMax = Triple(5, 5, 5);
    const bool yes = true;
    // The page of this property holds the class's defaults, which nodes without a value of their
    // own show.
    const KRudPropertyHandle classRoot = plain->GetClassRootProperty();
    ASSERT_TRUE(classRoot.IsValid());
    // A property has the same id on the class's page as on a node's. Joining the class's page with
    // the id from a node's handle therefore gives the class's entry for that property, and writing
    // there changes the default.
    const auto onClass = [&](const KRudProperty& property) {
        return KRudPropertyHandle(classRoot.GetPage(), property.GetHandle().GetId());
    };
    ASSERT_TRUE(onClass(plain->mTranslationLimitProperties.mMax).Set(&classMax, eRUD_VECTOR, false));
    ASSERT_TRUE(onClass(plain->mRotationLimitProperties.mMaxEnabled[2]).Set(&yes, eRUD_BOOL, false));
    SetTriple(own->mTranslationLimitProperties.mMax, 7, 8, 9);
    SetTriple(own->mGeometricRotation, 0, 45, 0);
    SetBool(own->mScalingLimitProperties.mActive, true);

    // The refresh runs after the writes to both the class and the node, since it reads the values
    // as they are at that moment.
    for (KRudNode* node : {plain, own})
        node->UpdatePivotsAndLimitsFromProperties();
    // The first node has no maximum of its own and takes 5,5,5 from the class; the second has
    // 7,8,9, which wins.
    EXPECT_EQ(plain->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(5, 5, 5));
    EXPECT_EQ(own->GetLimits().GetTranslationLimits().GetMax(), KRudVector4(7, 8, 9));
    for (KRudNode* node : {plain, own}) {
        bool x = false, y = false, z = false;
        node->GetLimits().GetRotationLimits().GetMaxEnabled(x, y, z);
        // Neither node has its own value for this flag, so both take the Z maximum from the class,
        // and X and Y stay off.
        EXPECT_TRUE(!x && !y && z) << node->GetName();
        EXPECT_EQ(node->GetLimits().GetScalingLimits().GetMax(), KRudVector4(1, 1, 1));
    }
    EXPECT_FALSE(plain->GetLimits().GetScalingActive());
    EXPECT_TRUE(own->GetLimits().GetScalingActive());
    // On this node only limit values differ, and they do not call for a pivot set. The geometric
    // rotation on the other node does.
    EXPECT_FALSE(plain->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_EQ(own->GetGeometricRotation(KRudNode::eSOURCE_SET), KRudVector4(0, 45, 0));
}

TEST_F(NodePropertiesTest, QuaternionInterpolationReachesTheRotationChannelOfEveryTake)
{
    KRudNode* node = Node();
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    // The curve nodes of both takes are there before the refresh, so that it has a rotation
    // channel to mark in each one.
    for (const char* take : {"Default", "Walk"})
        ASSERT_NE(node->mLclRotation.GetKFCurveNode(true, take), nullptr);

    SetBool(node->mQuaternionInterpolate, true);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetTransformData().GetPivotSet(KRudNode::eSOURCE_SET).mQuaternionInterpolation);
    for (const char* take : {"Default", "Walk"}) {
        SCOPED_TRACE(take);
        EXPECT_TRUE(node->mLclRotation.GetKFCurveNode(false, take)->GetQuaternionInterpolation());
        // The translation channel must stay unmarked, since the setting concerns rotation alone.
        EXPECT_FALSE(node->mLclTranslation.GetKFCurveNode(true, take)->GetQuaternionInterpolation());
    }
}

}  // namespace
