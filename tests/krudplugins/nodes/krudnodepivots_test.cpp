/*
 * Checks what a node's setters do to its two pivot sets and to the transform definition kept
 * beside them. Values stored in the source set are mirrored into the definition at once, while
 * those of the destination set stay apart until SetTransformDefinitionFromPivotSet loads them.
 * Several cases write a value and then its default, because what the set keeps and what the
 * definition holds can then differ. The remaining tests follow pivot states, resets and copies
 * through a small tree or a second node.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
constexpr KRudNode::EPivotSet kDestination = KRudNode::eDESTINATION_SET;

using NodePivotsTest = NodeTest;

// Hands out a reference into the node's own data, so a definition fetched once shows what later
// setters and loads write to it.
const KRudTransformDefinition& Definition(const KRudNode* node)
{
    return node->GetTransformData().mDefinition;
}

// A set comes into being with the first value that differs from its default, which is 0,0,0 for a
// pivot and 1,1,1 for the geometric scaling. Until then the getters answer with the defaults.
TEST_F(NodePivotsTest, DefaultValuesMakeNoSetAndOthersMirrorIntoTheDefinition)
{
    KRudNode* node = Node();
    const KRudNodeTransformData& data = node->GetTransformData();
    node->SetRotationPivot(kSource, KRudVector4(0, 0, 0));
    node->SetGeometricScaling(kDestination, KRudVector4(1, 1, 1));
    EXPECT_FALSE(data.HasPivotSet(kSource));
    EXPECT_FALSE(data.HasPivotSet(kDestination));
    EXPECT_EQ(node->GetRotationPivot(kSource), KRudVector4(0, 0, 0));
    EXPECT_EQ(node->GetGeometricScaling(kDestination), KRudVector4(1, 1, 1));

    node->SetRotationPivot(kSource, KRudVector4(1, 0, 0));
    EXPECT_TRUE(data.HasPivotSet(kSource));
    // Compared as a whole and not by one bit, so a setter that raised a second offset flag would
    // fail here as well.
    EXPECT_EQ(Definition(node).mOffsetFlags, KRudTransformDefinition::eROTATION_PIVOT);
    EXPECT_EQ(Definition(node).mRotationPivot, KRudVector4(1, 0, 0));
    // With the set made, a default is stored like any other value: the flag drops back to 0 and
    // the pivot reads zero, yet the set itself remains.
    node->SetRotationPivot(kSource, KRudVector4(0, 0, 0));
    EXPECT_EQ(Definition(node).mOffsetFlags, 0);
    EXPECT_EQ(node->GetRotationPivot(kSource), KRudVector4(0, 0, 0));
    EXPECT_TRUE(data.HasPivotSet(kSource));
}

// Gives the vectors different values, so that one landing in another's field would show. The
// geometric translation and rotation raise no offset flag and are read back through the getters
// alone.
TEST_F(NodePivotsTest, EachSourceVectorReachesItsPlaceInTheDefinition)
{
    KRudNode* node = Node();
    node->SetRotationOffset(kSource, KRudVector4(1, 0, 0));
    node->SetScalingOffset(kSource, KRudVector4(0, 2, 0));
    node->SetScalingPivot(kSource, KRudVector4(0, 0, 3));
    node->SetPreRotation(kSource, KRudVector4(0, 0, 90));
    node->SetPostRotation(kSource, KRudVector4(90, 0, 0));
    node->SetGeometricTranslation(kSource, KRudVector4(4, 4, 4));
    node->SetGeometricRotation(kSource, KRudVector4(5, 5, 5));

    const KRudTransformDefinition& definition = Definition(node);
    // The rotation pivot was not set, so its flag has to be missing from this exact sum.
    EXPECT_EQ(definition.mOffsetFlags, KRudTransformDefinition::eROTATION_OFFSET |
                                           KRudTransformDefinition::eSCALING_OFFSET |
                                           KRudTransformDefinition::eSCALING_PIVOT);
    EXPECT_EQ(definition.mScalingPivot, KRudVector4(0, 0, 3));
    // The definition holds the pre-rotation as a matrix and not as angles, which is why one
    // element is tested below, within a tolerance.
    EXPECT_EQ(definition.mRotationSpace.mRotationFlags,
              KRudRotationSpace::ePRE_ROTATION | KRudRotationSpace::ePOST_ROTATION);
    // The pre-rotation turns X onto Y.
    EXPECT_NEAR(definition.mRotationSpace.mPreRotation.Data()[1], 1.0, 1e-12);
    EXPECT_EQ(node->GetGeometricTranslation(kSource), KRudVector4(4, 4, 4));
    EXPECT_EQ(node->GetGeometricRotation(kSource), KRudVector4(5, 5, 5));
    EXPECT_EQ(node->GetScalingOffset(kSource), KRudVector4(0, 2, 0));
    EXPECT_EQ(node->GetPostRotation(kSource), KRudVector4(90, 0, 0));
}

// Repeats on the destination set the kinds of write that would change the definition from the
// source set; item 3, for instance, would have moved the order index from 0 to 6.
TEST_F(NodePivotsTest, DestinationSetNeverTouchesTheDefinition)
{
    KRudNode* node = Node();
    node->SetRotationOffset(kDestination, KRudVector4(1, 1, 1));
    node->SetPreRotation(kDestination, KRudVector4(0, 0, 90));
    node->SetRotationOrder(kDestination, 3);
    node->SetUseRotationSpaceForLimitOnly(kDestination, true);

    EXPECT_EQ(Definition(node).mOffsetFlags, 0);
    EXPECT_EQ(Definition(node).mRotationSpace.mRotationFlags, 0);
    EXPECT_EQ(Definition(node).mRotationSpace.mRotationOrder.GetIndex(), 0);
    EXPECT_FALSE(Definition(node).mRotationSpaceForLimitOnly);
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(kSource));
    EXPECT_EQ(node->GetRotationOffset(kDestination), KRudVector4(1, 1, 1));
    EXPECT_TRUE(node->GetUseRotationSpaceForLimitOnly(kDestination));
}

// Order 0 neither makes a set nor replaces an order already in one, but it does reach the
// definition. After 3 and then 0 the getter still says 3 while the definition stands at index 0.
TEST_F(NodePivotsTest, ZeroRotationOrderReachesOnlyTheDefinition)
{
    KRudNode* node = Node();
    int order = -1;
    node->SetRotationOrder(kSource, 0);
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(kSource));

    node->SetRotationOrder(kSource, 3);
    node->SetRotationOrder(kSource, 0);
    node->GetRotationOrder(kSource, order);
    EXPECT_EQ(order, 3);
    EXPECT_EQ(Definition(node).mRotationSpace.mRotationOrder.GetIndex(), 0);

    // The definition's index is twice the item: 6 becomes 12, which is eSPHERIC_XYZ.
    node->SetRotationOrder(kSource, 6);
    EXPECT_EQ(Definition(node).mRotationSpace.mRotationOrder.GetIndex(), KRudRotationOrder::eSPHERIC_XYZ);
    // Orders that name no item change nothing.
    for (const int bad : {-1, 7, 0x40000000}) {
        // The values lie just below the first item, just past the last, and far out, where
        // doubling 0x40000000 no longer fits a signed 32-bit int. Set and definition both have to
        // keep the 6 and 12 from before.
        node->SetRotationOrder(kSource, bad);
        node->GetRotationOrder(kSource, order);
        EXPECT_EQ(order, 6);
        EXPECT_EQ(Definition(node).mRotationSpace.mRotationOrder.GetIndex(), 12);
    }
}

// False makes no set, and once true is stored a later false does not take it back from the set.
// The definition does follow it, so the two disagree at the end.
TEST_F(NodePivotsTest, LimitOnlyFlagIsStoredWhenTrue)
{
    KRudNode* node = Node();
    node->SetUseRotationSpaceForLimitOnly(kSource, false);
    EXPECT_FALSE(node->GetTransformData().HasPivotSet(kSource));
    node->SetUseRotationSpaceForLimitOnly(kSource, true);
    node->SetUseRotationSpaceForLimitOnly(kSource, false);
    EXPECT_TRUE(node->GetUseRotationSpaceForLimitOnly(kSource));
    EXPECT_FALSE(Definition(node).mRotationSpaceForLimitOnly);
}

// The reference state is what a node shows before a state is stored; writing it over the active
// state leaves the active one in place.
TEST_F(NodePivotsTest, ReferenceStateIsNeverStoredAndStatesSpreadDownTheTree)
{
    KRudNode* child = Node("child");
    KRudNode* root = Parent("root", {child});
    const KRudNodeTransformData& data = root->GetTransformData();
    EXPECT_EQ(data.GetPivotState(kSource), KRudNode::ePIVOT_STATE_REFERENCE);

    root->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
    root->SetPivotState(kSource, KRudNode::ePIVOT_STATE_REFERENCE);
    EXPECT_EQ(data.GetPivotState(kSource), KRudNode::ePIVOT_STATE_ACTIVE);

    // Spreads the state within the named set only, so the child's source state still reads as the
    // reference.
    KRudNode::SetPivotStateRecursive(root, kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
    EXPECT_EQ(child->GetTransformData().GetPivotState(kDestination), KRudNode::ePIVOT_STATE_ACTIVE);
    EXPECT_EQ(child->GetTransformData().GetPivotState(kSource), KRudNode::ePIVOT_STATE_REFERENCE);
    // A null root has to be accepted; getting past this call is the whole check.
    KRudNode::SetPivotStateRecursive(nullptr, kSource, 0);
}

TEST_F(NodePivotsTest, DefinitionLoadsFromEitherSet)
{
    KRudNode* node = Node();
    node->SetRotationPivot(kSource, KRudVector4(1, 2, 3));
    node->SetScalingOffset(kDestination, KRudVector4(4, 5, 6));
    node->SetPostRotation(kDestination, KRudVector4(0, 90, 0));
    node->SetRotationOrder(kDestination, 2);
    node->SetUseRotationSpaceForLimitOnly(kDestination, true);

    // Loading replaces the mirrored values instead of adding to them: the source set's rotation
    // pivot loses its flag, and the destination's order 2 arrives as index 4.
    node->SetTransformDefinitionFromPivotSet(kDestination);
    const KRudTransformDefinition& definition = Definition(node);
    EXPECT_EQ(definition.mOffsetFlags, KRudTransformDefinition::eSCALING_OFFSET);
    EXPECT_EQ(definition.mScalingOffset, KRudVector4(4, 5, 6));
    EXPECT_EQ(definition.mRotationSpace.mRotationFlags, KRudRotationSpace::ePOST_ROTATION);
    EXPECT_EQ(definition.mRotationSpace.mRotationOrder.GetIndex(), 4);
    EXPECT_TRUE(definition.mRotationSpaceForLimitOnly);

    // The reference taken above now shows the source set. No order or limit-only flag was stored
    // there, so both return to their defaults.
    node->SetTransformDefinitionFromPivotSet(kSource);
    EXPECT_EQ(definition.mOffsetFlags, KRudTransformDefinition::eROTATION_PIVOT);
    EXPECT_EQ(definition.mRotationPivot, KRudVector4(1, 2, 3));
    EXPECT_EQ(definition.mRotationSpace.mRotationFlags, 0);
    EXPECT_EQ(definition.mRotationSpace.mRotationOrder.GetIndex(), 0);
    EXPECT_FALSE(definition.mRotationSpaceForLimitOnly);
}

TEST_F(NodePivotsTest, ResetOfTheDestinationSetClearsItInTheWholeTreeOnly)
{
    KRudNode* child = Node("child");
    KRudNode* root = Parent("root", {child});
    for (KRudNode* node : {root, child}) {
        for (KRudNode::EPivotSet set : {kSource, kDestination}) {
            node->SetRotationPivot(set, KRudVector4(1, 1, 1));
            node->SetGeometricScaling(set, KRudVector4(2, 2, 2));
            node->SetPreRotation(set, KRudVector4(0, 0, 10));
        }
    }
    // This flag makes the reset below spare the child's destination pre-rotation; the root has no
    // such flag and loses its own.
    child->SetUseRotationSpaceForLimitOnly(kDestination, true);

    root->ResetPivotSetRecursive(kDestination);
    for (KRudNode* node : {root, child}) {
        SCOPED_TRACE(node->GetName());
        EXPECT_EQ(node->GetRotationPivot(kDestination), KRudVector4(0, 0, 0));
        EXPECT_EQ(node->GetGeometricScaling(kDestination), KRudVector4(1, 1, 1));
        EXPECT_EQ(node->GetRotationPivot(kSource), KRudVector4(1, 1, 1));
        EXPECT_EQ(node->GetGeometricScaling(kSource), KRudVector4(2, 2, 2));
        EXPECT_EQ(node->GetPreRotation(kSource), KRudVector4(0, 0, 10));
    }
    EXPECT_EQ(root->GetPreRotation(kDestination), KRudVector4(0, 0, 0));
    EXPECT_EQ(child->GetPreRotation(kDestination), KRudVector4(0, 0, 10));  // limit only

    // Resetting the source set also clears its mirror in the definition, but the order 5 stays in
    // the set while the definition's index goes back to 0.
    root->SetRotationOrder(kSource, 5);
    root->ResetPivotSetRecursive(kSource);
    EXPECT_EQ(Definition(root).mOffsetFlags, 0);
    EXPECT_EQ(Definition(root).mRotationSpace.mRotationFlags, 0);
    EXPECT_EQ(Definition(root).mRotationSpace.mRotationOrder.GetIndex(), 0);
    int order = -1;
    root->GetRotationOrder(kSource, order);
    EXPECT_EQ(order, 5);
}

// The x values 1 to 6 tell the vectors apart, and 7 marks the geometric one. Five vectors of each
// set come across; the scaling offset and the geometric translation stay at zero.
TEST_F(NodePivotsTest, CopyTakesTheCopiedPivotVectorsOfBothSets)
{
    KRudNode* source = Node("source");
    for (KRudNode::EPivotSet set : {kSource, kDestination}) {
        source->SetRotationOffset(set, KRudVector4(1, 0, 0));
        source->SetRotationPivot(set, KRudVector4(2, 0, 0));
        source->SetPreRotation(set, KRudVector4(3, 0, 0));
        source->SetPostRotation(set, KRudVector4(4, 0, 0));
        source->SetScalingPivot(set, KRudVector4(5, 0, 0));
        source->SetScalingOffset(set, KRudVector4(6, 0, 0));
        source->SetGeometricTranslation(set, KRudVector4(7, 0, 0));
    }
    KRudNode* node = Node("node");
    node->CopyFrom(*source, false);

    for (KRudNode::EPivotSet set : {kSource, kDestination}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(node->GetRotationOffset(set), KRudVector4(1, 0, 0));
        EXPECT_EQ(node->GetRotationPivot(set), KRudVector4(2, 0, 0));
        EXPECT_EQ(node->GetPreRotation(set), KRudVector4(3, 0, 0));
        EXPECT_EQ(node->GetPostRotation(set), KRudVector4(4, 0, 0));
        EXPECT_EQ(node->GetScalingPivot(set), KRudVector4(5, 0, 0));
        EXPECT_EQ(node->GetScalingOffset(set), KRudVector4(0, 0, 0));  // not copied
        EXPECT_EQ(node->GetGeometricTranslation(set), KRudVector4(0, 0, 0));
    }
    // The definition is copied whole, the scaling offset included.
    EXPECT_EQ(Definition(node).mScalingOffset, KRudVector4(6, 0, 0));
    // The copied limits have to go on naming the node they belong to, not the one they were copied
    // from.
    EXPECT_EQ(node->GetLimits().GetNode(), node);
}

}  // namespace
