/*
 * Checks limits from the single block up to the whole node. KRudLimits is a view that reads and
 * writes one block of a transform definition, KRudNodeLimits gives a node its three views, and the
 * accessor translates the fields of a file into calls on them. All of them end in the same
 * definition, so a write through one is seen through the others. A write that changes a flag also
 * moves the value stamp, from which a node's evaluation learns that the flags it noted are out of
 * date.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

TEST(KRudLimitsTest, ClampsEachAxisByItsEnabledBounds)
{
    KRudLimits limits;
    limits.SetMin(KRudVector4(0, 0, 0));
    limits.SetMax(KRudVector4(2, 2, 2));
    EXPECT_EQ(limits.Apply(KRudVector4(1, 5, -3)), KRudVector4(1, 5, -3));  // nothing enabled

    limits.SetMinEnabled(true, false, true);
    limits.SetMaxEnabled(false, true, false);
    // X has only its minimum on and 1 is above 0, so it stays; Y is cut from 5 to its maximum 2; Z
    // is raised from -3 to its minimum 0.
    EXPECT_EQ(limits.Apply(KRudVector4(1, 5, -3)), KRudVector4(1, 2, 0));
    limits.SetActive(true);  // takes no part in clamping
    EXPECT_EQ(limits.Apply(KRudVector4(1, 5, -3)), KRudVector4(1, 2, 0));
}

// The three views share one definition but must each touch their own block. The checks read the
// definition directly, so they show where a write landed and not only that the view can read it
// back.
TEST(KRudLimitsTest, ViewsTheBlockOfItsKind)
{
    KRudTransformDefinition definition;
    KRudLimits translation(&definition, KRudLimits::eTRANSLATION);
    KRudLimits rotation(&definition, KRudLimits::eROTATION);
    KRudLimits scaling(&definition, KRudLimits::eSCALING);
    translation.SetMinEnabled(true, false, false);
    rotation.SetMaxEnabled(false, false, true);
    rotation.SetActive(true);
    // The fourth component, 9, must not arrive: bounds are written as x, y and z.
    scaling.SetMin(KRudVector4(3, 3, 3, 9));

    EXPECT_EQ(definition.mTranslationLimits.mFlags, KRudNodeLimitRange::eMIN_X);
    // Equality proves that the two writes joined their bits and set no others.
    EXPECT_EQ(definition.mRotationSpace.mRotationLimits.mFlags,
              KRudNodeLimitRange::eMAX_Z | KRudNodeLimitRange::eLIMIT_ACTIVE);
    EXPECT_EQ(definition.mScalingLimits.mMin, KRudVector4(3, 3, 3));
    EXPECT_EQ(definition.mScalingLimits.mMin[3], 1.0);  // w is kept
    EXPECT_EQ(scaling.GetMax(), KRudVector4(1, 1, 1));
    // Each variable starts at the opposite of the expected answer, so a getter that leaves one
    // unwritten fails.
    bool x = false, y = true, z = true;
    translation.GetMinEnabled(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y || z);
    EXPECT_TRUE(rotation.GetAnyMinMaxEnabled());
    EXPECT_FALSE(scaling.GetAnyMinMaxEnabled());
    EXPECT_EQ(translation.GetDefinition(), &definition);
}

TEST(KRudLimitsTest, AnUnknownKindViewsNothing)
{
    KRudTransformDefinition definition;
    // Taken before the view is used, as a write through it would go straight into the definition.
    const KRudTransformDefinition before = definition;
    // The known kinds are translation, rotation and scaling, so 3 is the first number past them.
    // Setters then do nothing, getters give false or zero, and Apply returns its input as it came.
    KRudLimits limits(&definition, 3);
    limits.SetActive(true);
    limits.SetMinEnabled(true, true, true);
    limits.SetMax(KRudVector4(5, 5, 5));
    EXPECT_FALSE(limits.GetActive());
    EXPECT_FALSE(limits.GetAnyMinMaxEnabled());
    // The neutral vector has 0 in its fourth component as well, which is why all four are written
    // out.
    EXPECT_EQ(limits.GetMax(), KRudVector4(0, 0, 0, 0));
    EXPECT_EQ(limits.Apply(KRudVector4(7, 8, 9)), KRudVector4(7, 8, 9));
    EXPECT_EQ(definition.mTranslationLimits.mFlags, before.mTranslationLimits.mFlags);
    EXPECT_EQ(definition.mScalingLimits.mMax, before.mScalingLimits.mMax);
}

// A node's evaluation notes the limit flags at the value stamp it read
// them at: a write that changes a flag moves the stamp; one that leaves
// every flag as it was, or writes only bounds, which the evaluation reads
// directly, need not.
TEST(KRudLimitsTest, ValueStampMovesExactlyWhenAFlagChanges)
{
    struct Case {
        const char* mName;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*mWrite)(KRudLimits& limits);
        // Whether the first write moves the stamp. The repeated write never may.
        bool mMoves;
    };
    const Case cases[] = {
        {"active on", [](KRudLimits& l) { l.SetActive(true); }, true},
        {"active off, as it is", [](KRudLimits& l) { l.SetActive(false); }, false},
        {"one minimum on", [](KRudLimits& l) { l.SetMinEnabled(false, true, false); }, true},
        {"maxima off, as they are", [](KRudLimits& l) { l.SetMaxEnabled(false, false, false); }, false},
        {"minimum bound", [](KRudLimits& l) { l.SetMin(KRudVector4(1, 2, 3)); }, false},
        {"maximum bound", [](KRudLimits& l) { l.SetMax(KRudVector4(1, 2, 3)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A fresh definition for each case starts with its flags off, which is what makes "active
        // off" a write without a change.
        KRudTransformDefinition definition;
        KRudLimits limits(&definition, KRudLimits::eROTATION);
        // The stamp is shared by everything, not kept per definition, so it is read right before
        // the write and compared right after it.
        uint64_t before = KRudValueStamp::Current();
        c.mWrite(limits);
        EXPECT_EQ(KRudValueStamp::Current() != before, c.mMoves);
        // The same write again changes nothing.
        before = KRudValueStamp::Current();
        c.mWrite(limits);
        EXPECT_EQ(KRudValueStamp::Current(), before);
    }
}

// The limits of a node turn every block off, moving the stamp only where a
// bit was on.
TEST(KRudLimitsTest, NodeLimitsClearOnlyActiveAndEnableBits)
{
    KRudTransformDefinition definition;
    // Building KRudNodeLimits clears the limit flags of the definition it is given. Here none is
    // on, so nothing changes and the stamp must stay.
    uint64_t before = KRudValueStamp::Current();
    { KRudNodeLimits cleared(nullptr, definition); }
    EXPECT_EQ(KRudValueStamp::Current(), before);

    definition.mTranslationLimits.mFlags = KRudNodeLimitRange::eLIMIT_ACTIVE | KRudNodeLimitRange::eMAX_Y;
    // 0x80 lies outside the bits that belong to limits. Clearing must mask out the limit bits and
    // not set the field to zero, so 0x80 with the Z minimum becomes 0x80.
    definition.mScalingLimits.mFlags = 0x80 | KRudNodeLimitRange::eMIN_Z;
    before = KRudValueStamp::Current();
    KRudNodeLimits limits(nullptr, definition);
    EXPECT_NE(KRudValueStamp::Current(), before);
    EXPECT_EQ(definition.mTranslationLimits.mFlags, 0);
    EXPECT_EQ(definition.mRotationSpace.mRotationLimits.mFlags, 0);
    EXPECT_EQ(definition.mScalingLimits.mFlags, 0x80);  // a bit that is not a limit's stays
}

using NodeLimitsTest = NodeTest;

TEST_F(NodeLimitsTest, NodeLimitsStartOffAndCopyTheWholeDefinition)
{
    KRudNode* source = Node("source");
    KRudNodeLimits& limits = source->GetLimits();
    EXPECT_FALSE(limits.GetTranslationActive() || limits.GetRotationActive() ||
                 limits.GetScalingActive());
    EXPECT_EQ(limits.GetNode(), source);
    // An unknown kind gives null, so a caller with an unchecked kind has to test the result.
    EXPECT_EQ(limits.GetLimits(3), nullptr);
    // The same address, not an equal copy: changes made through either way reach the same limits.
    EXPECT_EQ(limits.GetLimits(KRudLimits::eSCALING), &limits.GetScalingLimits());

    limits.SetTranslationActive(true);
    limits.GetRotationLimits().SetMax(KRudVector4(10, 20, 30));
    source->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(1, 1, 1));
    KRudNode* node = Node("node");
    // CopyFrom takes the whole definition, not just the limit blocks, so the rotation offset set
    // on the source node comes along.
    node->GetLimits().CopyFrom(limits);
    EXPECT_TRUE(node->GetLimits().GetTranslationActive());
    EXPECT_EQ(node->GetLimits().GetRotationLimits().GetMax(), KRudVector4(10, 20, 30));
    EXPECT_EQ(node->GetTransformData().mDefinition.mRotationOffset, KRudVector4(1, 1, 1));
}

TEST_F(NodeLimitsTest, AccessorMapsTheFileFieldsOntoTheLimits)
{
    KRudNode* node = Node();
    KRudNodeLimitsAccessor accessor(node->GetLimits());
    KRudLimits& translation = node->GetLimits().GetTranslationLimits();

    EXPECT_TRUE(accessor.GetAuto(KRudLimits::eTRANSLATION));
    // Auto false means active true. For translation this leaves the rotation space setting alone.
    accessor.SetAuto(KRudLimits::eTRANSLATION, false);
    EXPECT_TRUE(node->GetLimits().GetTranslationActive());
    EXPECT_FALSE(node->GetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET));

    // With none of the six bounds enabled, this switches on the minimum and maximum of all three
    // axes.
    accessor.SetEnable(KRudLimits::eTRANSLATION, true);
    bool x, y, z;
    translation.GetMinEnabled(x, y, z);
    EXPECT_TRUE(x && y && z);
    translation.GetMaxEnabled(x, y, z);
    EXPECT_TRUE(x && y && z);
    // One bound is enough to count as enabled. With only the Y minimum on, the next call must not
    // widen it to all axes, so X stays off.
    translation.SetMinEnabled(false, true, false);
    accessor.SetEnable(KRudLimits::eTRANSLATION, true);  // already enabled: as it was
    translation.GetMinEnabled(x, y, z);
    EXPECT_FALSE(x);
    accessor.SetEnable(KRudLimits::eTRANSLATION, false);
    EXPECT_FALSE(accessor.GetEnable(KRudLimits::eTRANSLATION));

    // For translation the default has no place of its own: it is written to both the minimum and
    // the maximum.
    accessor.SetDefault(KRudLimits::eTRANSLATION, KRudVector4(1, 2, 3));
    EXPECT_EQ(translation.GetMin(), KRudVector4(1, 2, 3));
    EXPECT_EQ(accessor.GetMax(KRudLimits::eTRANSLATION), KRudVector4(1, 2, 3));
    EXPECT_EQ(accessor.GetDefault(KRudLimits::eTRANSLATION), KRudVector4(1, 2, 3));
    accessor.SetMax(KRudLimits::eSCALING, KRudVector4(4, 4, 4));
    EXPECT_EQ(node->GetLimits().GetScalingLimits().GetMax(), KRudVector4(4, 4, 4));
    // Setting the maximum to 4,4,4 leaves the minimum where it was.
    EXPECT_EQ(accessor.GetMin(KRudLimits::eSCALING), KRudVector4(1, 1, 1));

    // For rotation the default goes to the pre-rotation of the source set instead, and the bounds
    // stay at zero.
    accessor.SetDefault(KRudLimits::eROTATION, KRudVector4(0, 0, 45));
    EXPECT_EQ(node->GetPreRotation(KRudNode::eSOURCE_SET), KRudVector4(0, 0, 45));
    EXPECT_EQ(node->GetLimits().GetRotationLimits().GetMin(), KRudVector4(0, 0, 0));
    EXPECT_EQ(accessor.GetDefault(KRudLimits::eROTATION), KRudVector4(0, 0, 45));

    // The axis is kept as the post-rotation of the source set.
    accessor.SetAxis(KRudVector4(90, 0, 0));
    EXPECT_EQ(node->GetPostRotation(KRudNode::eSOURCE_SET), KRudVector4(90, 0, 0));
    EXPECT_EQ(accessor.GetAxis(), KRudVector4(90, 0, 0));
    EXPECT_EQ(accessor.GetAxisLength(), 1.0);
    accessor.SetAxisLength(2.5);
    EXPECT_EQ(accessor.GetAxisLength(), 2.5);
}

// Rotation type and clamp type are both read from the rotation order. A new node gives type true
// and clamp false; type 0 stores order 6, the spheric one, and both answers turn round.
TEST_F(NodeLimitsTest, RotationTypeZeroMeansSphericOrder)
{
    KRudNode* node = Node();
    KRudNodeLimitsAccessor accessor(node->GetLimits());
    EXPECT_TRUE(accessor.GetRotationType());
    EXPECT_FALSE(accessor.GetRotationClampType());

    accessor.SetRotationType(0);
    int order = -1;
    node->GetRotationOrder(KRudNode::eSOURCE_SET, order);
    EXPECT_EQ(order, 6);
    EXPECT_TRUE(accessor.GetRotationClampType());
    EXPECT_FALSE(accessor.GetRotationType());
    // The same call reaches the definition at once, with no update from properties in between.
    EXPECT_EQ(node->GetTransformData().mDefinition.mRotationSpace.mRotationOrder.GetIndex(),
              KRudRotationOrder::eSPHERIC_XYZ);
}

TEST_F(NodeLimitsTest, AccessorKindsOutsideTheThreeAreNeutral)
{
    KRudNode* node = Node();
    KRudNodeLimitsAccessor accessor(node->GetLimits());
    // One kind below the range and one above it, to test both ends.
    for (const int kind : {-1, 3}) {
        accessor.SetAuto(kind, false);
        accessor.SetEnable(kind, true);
        accessor.SetDefault(kind, KRudVector4(1, 1, 1));
        accessor.SetMax(kind, KRudVector4(1, 1, 1));
        EXPECT_TRUE(accessor.GetAuto(kind));
        EXPECT_FALSE(accessor.GetEnable(kind));
        EXPECT_EQ(accessor.GetMin(kind), KRudVector4(0, 0, 0, 0));
        EXPECT_EQ(accessor.GetDefault(kind), KRudVector4(0, 0, 0, 0));
    }
    // SetDefault for rotation writes a pre-rotation to the source set. That no set exists shows
    // that an unknown kind was not handled as rotation.
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(KRudNode::eSOURCE_SET));
    EXPECT_FALSE(node->GetLimits().GetTranslationActive());
}

}  // namespace
