// KRudWriterCollada: the node tree, each node's transform steps or matrix,
// its geometric transform and what it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Writer = KRudColladaDocumentWriter;

// The bound itself counts as a difference: a magnitude of 0.0000009 is neutral, 0.000001 is not,
// on either side of zero.
TEST(KColladaWriterValues, NeutralValuesAreThoseWithin1e6)
{
    EXPECT_FALSE(Writer::IsNotZero(0.0));
    EXPECT_FALSE(Writer::IsNotZero(-0.0000009));
    EXPECT_TRUE(Writer::IsNotZero(0.000001));
    EXPECT_TRUE(Writer::IsNotZero(-0.000001));
    // The fourth component takes no part: 5.0 there still leaves a zero vector.
    EXPECT_FALSE(Writer::IsNonZeroVector(KRudVector4(0.0000009, 0.0, 0.0, 5.0)));
    EXPECT_TRUE(Writer::IsNonZeroVector(KRudVector4(0.000001, 0.0, 0.0, 0.0)));
    EXPECT_TRUE(Writer::IsNonZeroVector(KRudVector4(0.0, 0.0, -3.0, 0.0)));
    // The same bound around 1.0, with the fourth component ignored again. The values stay off the
    // bound because 1.000001 - 1.0 does not come out as exactly 1e-6 in doubles.
    EXPECT_FALSE(Writer::DiffersFromValue(KRudVector4(1.0, 1.0000009, 0.9999991, 7.0), 1.0));
    EXPECT_TRUE(Writer::DiffersFromValue(KRudVector4(1.0, 1.0, 1.0000011, 1.0), 1.0));
}

class KColladaNodeWriteTest : public KColladaWriteFixture {
protected:
    // The <node> of that id in the document written.
    xmlNode* WrittenNode(XmlDocument& document, const char* id)
    {
        // A document that did not parse gives null. The element belongs to the document, so it
        // must not be used after the document is gone.
        return document ? Find(xmlDocGetRootElement(document.get()), "node", id) : nullptr;
    }
    // The transform steps of a node element: "name sid: text" each.
    static std::vector<std::string> Steps(const xmlNode* node)
    {
        // Document order is kept, since the steps multiply in that order and a swapped pair is
        // another transform.
        std::vector<std::string> steps;
        for (xmlNode* child : Children(node)) {
            // Child nodes and instances are left out by name; whatever else stands under the node
            // counts as a step, so an unexpected element makes a comparison fail. An element
            // translate with sid "translate" and text "1 2 3" gives "translate translate: 1 2 3".
            if (Name(child) != "node" && Name(child).compare(0, 9, "instance_") != 0)
                steps.push_back(Name(child) + " " + Attribute(child, "sid") + ": " + Text(child));
        }
        return steps;
    }
};

TEST_F(KColladaNodeWriteTest, AnimationTestsLookAtTheCurrentTakesCurves)
{
    KRudNode* node = AddNode("Box");
    EXPECT_FALSE(Writer::IsRotationAnimated(*node));
    KRudProperty rotation = node->FindProperty("Lcl Rotation");
    rotation.GetKFCurveNode(true, mScene->GetCurrentTakeName());
    KFCurve* curve = rotation.GetKFCurve("Y", mScene->GetCurrentTakeName());
    ASSERT_NE(curve, nullptr);
    // The Y curve exists by now but holds no key, and a curve without keys does not count as
    // animation.
    EXPECT_FALSE(Writer::IsRotationComponentAnimated(*node, 1));
    curve->KeyAddAtTime(KTime(0));
    // One key on one axis is enough for the whole rotation to count, while the component test (0
    // is X, 1 is Y) still tells the axes apart.
    EXPECT_TRUE(Writer::IsRotationAnimated(*node));
    EXPECT_TRUE(Writer::IsRotationComponentAnimated(*node, 1));
    EXPECT_FALSE(Writer::IsRotationComponentAnimated(*node, 0));
    EXPECT_FALSE(Writer::IsTranslationAnimated(*node));
    EXPECT_FALSE(Writer::IsScalingAnimated(*node));
}

TEST_F(KColladaNodeWriteTest, StepsFollowThePivotModelLeavingNeutralOnesOut)
{
    // The second switch asks for a single matrix; false gives the separate steps that this test
    // reads.
    SetSwitches(true, false);
    AddNode("Plain");
    KRudNode* moved = AddNode("Moved");
    moved->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
    KRudNode* zyx = AddNode("Zyx");
    zyx->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
    KRudNode* xyz = AddNode("Xyz");
    xyz->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
    // The order counts only with the rotation active, set on the next line; the steps then come
    // out as X, Y, Z instead of Z, Y, X.
    xyz->SetRotationOrder(KRudNode::eSOURCE_SET, 5);
    xyz->SetRotationActive(true);
    // The rotation order and pre-rotation turn nothing while the rotation
    // is not active: the node is placed by Euler XYZ angles.
    KRudNode* inactive = AddNode("Inactive");
    // The Y angle is 0, so rotateY must be missing from the steps even though X and Z are there.
    inactive->SetDefaultRotation(KRudVector4(10.0, 0.0, 30.0, 0.0));
    inactive->SetRotationOrder(KRudNode::eSOURCE_SET, 5);
    inactive->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 45.0, 0.0, 0.0));
    KRudNode* pivoted = AddNode("Pivoted");
    pivoted->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0, 0.0));
    pivoted->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 45.0, 0.0, 0.0));
    pivoted->SetDefaultScaling(KRudVector4(2.0, 2.0, 2.0, 0.0));
    pivoted->SetRotationActive(true);

    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_EQ(Steps(WrittenNode(document, "Plain")), std::vector<std::string>{});
    EXPECT_EQ(Steps(WrittenNode(document, "Moved")), std::vector<std::string>{"translate translate: 1 2 3"});
    // The last step listed acts on a point first, so Z, Y, X in the document turns about X, then
    // Y, then Z.
    EXPECT_EQ(Steps(WrittenNode(document, "Zyx")),
              (std::vector<std::string>{"rotate rotateZ: 0 0 1 30", "rotate rotateY: 0 1 0 20",
                                        "rotate rotateX: 1 0 0 10"}));
    EXPECT_EQ(Steps(WrittenNode(document, "Xyz")),
              (std::vector<std::string>{"rotate rotateX: 1 0 0 10", "rotate rotateY: 0 1 0 20",
                                        "rotate rotateZ: 0 0 1 30"}));
    EXPECT_EQ(Steps(WrittenNode(document, "Inactive")),
              (std::vector<std::string>{"rotate rotateZ: 0 0 1 30", "rotate rotateX: 1 0 0 10"}));
    // The pivot and its inverse enclose the turn, here only the pre-rotation, written as
    // jointOrientY. The scaling stands after the inverse and so acts about the origin. The zeros
    // of the inverse are negated too and print as "-0", which this comparison of text depends on.
    EXPECT_EQ(Steps(WrittenNode(document, "Pivoted")),
              (std::vector<std::string>{"translate rotatePivot: 1 0 0", "rotate jointOrientY: 0 1 0 45",
                                        "translate rotatePivotInverse: -1 -0 -0", "scale scale: 2 2 2"}));
}

TEST_F(KColladaNodeWriteTest, AnimatedZeroRotationIsWritten)
{
    SetSwitches(true, false);
    KRudNode* node = AddNode("Spun");
    KRudProperty rotation = node->FindProperty("Lcl Rotation");
    rotation.GetKFCurveNode(true, mScene->GetCurrentTakeName());
    // The angle stays 0, which would be left out of a node at rest. The key keeps rotateX in the
    // document, since an animation channel needs an element to target; Y and Z have no key and
    // stay out.
    rotation.GetKFCurve("X", mScene->GetCurrentTakeName())->KeyAddAtTime(KTime(0));
    XmlDocument document = WriteAndParse();
    EXPECT_EQ(Steps(WrittenNode(document, "Spun")), std::vector<std::string>{"rotate rotateX: 1 0 0 0"});
}

TEST_F(KColladaNodeWriteTest, SingleMatrixHoldsTheLocalTransformInColumns)
{
    KRudNode* parent = AddNode("Parent");
    // The parent's place tells local from global: a global matrix would put the child at (8, 1,
    // 3), because 90 degrees about Z turn (1, 2, 3) into (-2, 1, 3) before 10 is added on X.
    parent->SetDefaultTranslation(KRudVector4(10.0, 0.0, 0.0, 0.0));
    parent->SetDefaultRotation(KRudVector4(0.0, 0.0, 90.0, 0.0));
    KRudNode* child = AddNode("Child", parent);
    child->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));

    XmlDocument document = WriteAndParse();
    const std::vector<xmlNode*> matrices = Children(WrittenNode(document, "Child"), "matrix");
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(Attribute(matrices[0], "sid"), "matrix");
    // Reading stops at the first text that is no number, so the count of 16 below also catches
    // malformed content.
    std::istringstream text(Text(matrices[0]));
    std::vector<double> values;
    for (double value; text >> value;)
        values.push_back(value);
    ASSERT_EQ(values.size(), 16u);
    // The matrix is written row by row for column vectors: the translation ends the first three
    // rows, at 3, 7 and 11, and the last row is 0 0 0 1.
    EXPECT_NEAR(values[3], 1.0, 1e-12);
    EXPECT_NEAR(values[7], 2.0, 1e-12);
    EXPECT_NEAR(values[11], 3.0, 1e-12);
    EXPECT_EQ(std::vector<double>(values.begin() + 12, values.end()), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(KColladaNodeWriteTest, GeometricTransformGoesToAPivotChildHoldingTheInstance)
{
    KRudNode* node = AddNode("Box");
    node->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 5.0, 0.0, 0.0));
    AddMesh(*node);
    AddNode("Child", node);
    SetSwitches(true, false);

    XmlDocument document = WriteAndParse();
    xmlNode* element = WrittenNode(document, "Box");
    // A geometric transform moves the node's own mesh but not its children. The mesh therefore
    // hangs under a node of its own, beside Child; on Box itself the 5 on Y would carry Child
    // along.
    EXPECT_EQ(ChildNames(element), "node node");
    xmlNode* pivot = Children(element, "node")[0];
    EXPECT_EQ(Attribute(pivot, "id"), "Box-Pivot");
    EXPECT_EQ(Attribute(pivot, "name"), "Box-Pivot");
    EXPECT_EQ(ChildNames(pivot), "translate rotate instance_geometry");
    EXPECT_EQ(Text(Children(pivot, "translate")[0]), "0 5 0");
    // Unlike the steps of a node, the pivot child's rotation is written even when it is zero.
    EXPECT_EQ(Text(Children(pivot, "rotate")[0]), "0 0 0 0");
    EXPECT_EQ(Attribute(Children(element, "node")[1], "id"), "Child");
}

TEST_F(KColladaNodeWriteTest, SkeletonIsAJointAndOthersKeepTheirTransformWithAWarning)
{
    KRudNode* joint = AddNode("Joint");
    joint->SetNodeAttribute(KRudSkeleton::Create(mManager, ""));
    KRudNode* marker = AddNode("Mark");
    marker->SetNodeAttribute(KRudMarker::Create(mManager, ""));
    XmlDocument document = WriteAndParse();
    EXPECT_EQ(Attribute(WrittenNode(document, "Joint"), "type"), "JOINT");
    // The joint holds its transform and nothing else: no instance stands for the skeleton.
    EXPECT_EQ(ChildNames(WrittenNode(document, "Joint")), "matrix");
    // The whole list is compared, so the skeleton must not cause a message of its own.
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Warning: Marker not supported by COLLADA. Node Mark will lose its geometric "
                              "information. The node transforms will be saved."});
}

// A node written without its pivots whose animation cannot be re-expressed
// without them (its rotation channel lacks a curve) is named, with its
// take, in a warning; the write goes on.
TEST_F(KColladaNodeWriteTest, ANodeWhoseAnimationCannotLoseItsPivotsIsNamedInAWarning)
{
    KRudNode* arm = AddNode("Arm");
    arm->CreateTakeNode("Swing");
    // The take is made current before the keys are set; the curve node is looked up under the same
    // name below.
    mScene->SetCurrentTakeName("Swing");
    arm->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
    Animate(*arm, "Lcl Rotation", "X", {{0.0, 0.0}, {1.0, 90.0}});
    KFCurveNode* rotation = arm->mLclRotation.GetKFCurveNode(false, "Swing");
    // Without its Z curve the rotation channel is incomplete, which is what keeps the animation
    // from being re-expressed.
    rotation->Delete(rotation->FindIndexByName("Z"));
    ASSERT_TRUE(WriteAndParse());
    const std::vector<std::string> messages = Messages();
    // Node and take must stand in the same message, and in just one: a warning repeated for each
    // channel or sample would fail here.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& message) {
                                return message.find("Arm") != std::string::npos &&
                                       message.find("\"Swing\"") != std::string::npos;
                            }),
              1)
        << AllMessages();
    // The write must leave the scene's own pivot as it was, even when the conversion fails.
    EXPECT_EQ(arm->GetRotationPivot(KRudNode::eSOURCE_SET)[0], 1.0);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
