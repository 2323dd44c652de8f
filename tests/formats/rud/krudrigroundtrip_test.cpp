// What a rig holds beyond its nodes' own values, through every RUD form:
// the transforms of a character pose's joints, pre-rotations included, and
// the normals its shapes give the mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/formats/rud/krudfourformstrip.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

class KRudRigRoundTrip : public KRudFourFormsTrip {};

// ---------------------------------------------------------------- character poses

// A joint of a pose scene as rigging tools give them: turned by its
// pre-rotation (a leg turned over, an arm at an angle), some by a
// post-rotation and another rotation order too.
struct KPoseJoint {
    const char* mName;
    const char* mParent;
    KRudVector4 mTranslation;
    KRudVector4 mRotation;
    KRudVector4 mPreRotation;
    KRudVector4 mPostRotation;
    int mRotationOrder;
};

const KPoseJoint kPoseJoints[] = {
    {"Hips", nullptr, KRudVector4(0, 10, 0, 0), KRudVector4(0, 15, 0, 0), KRudVector4(0, 0, 90, 0), KRudVector4(), 0},
    {"LeftUpLeg", "Hips", KRudVector4(1, 0, 0.5, 0), KRudVector4(10, 0, 0, 0), KRudVector4(0, 0, 180, 0),
     KRudVector4(), 0},
    {"LeftLeg", "LeftUpLeg", KRudVector4(4, 0, 0, 0), KRudVector4(0, 0, -20, 0), KRudVector4(0, 0, 180, 0),
     KRudVector4(), 0},
    {"Spine", "Hips", KRudVector4(0, 1.5, 0, 0), KRudVector4(5, 0, 0, 0), KRudVector4(0, -90, 0, 0),
     KRudVector4(), 0},
    {"LeftArm", "Spine", KRudVector4(2, 3, 0, 0), KRudVector4(0, 30, 45, 0), KRudVector4(30, 40, 50, 0),
     KRudVector4(5, 0, -10, 0), 3},
};

// Each joint's world matrix in the scene, by the joints' order.
std::vector<KRudAffineMatrix> JointMatrices(KRudScene& scene)
{
    std::vector<KRudAffineMatrix> matrices;
    for (const KPoseJoint& joint : kPoseJoints) {
        KRudNode* node = scene.FindNodeByName(joint.mName);
        EXPECT_TRUE(node) << joint.mName;
        matrices.push_back(node ? node->EvaluateGlobalTransform(KTime(0)) : KRudAffineMatrix());
    }
    return matrices;
}

// The pose scene holds a copy of the skeleton, made as character poses
// copy one: the copies turn by their rotation spaces as the joints do,
// though the copies' "RotationActive" properties keep their defaults.
TEST_P(KRudRigRoundTrip, ACharacterPoseKeepsItsJointsPreRotations)
{
    const int index = mSource->CreateCharacterPose("Stance");
    KRudCharacterPose* pose = KRudObject::GetSrcObject<KRudCharacterPose>(mSource, index);
    ASSERT_TRUE(pose && pose->GetPoseScene());
    KRudScene& poseScene = *pose->GetPoseScene();
    KRudNode* skeleton = AddNode(mManager, mSource->GetRootNode(), "Skeleton");
    for (const KPoseJoint& joint : kPoseJoints) {
        KRudNode* parent = joint.mParent ? mSource->FindNodeByName(joint.mParent) : skeleton;
        ASSERT_TRUE(parent) << joint.mName;
        KRudNode* node = AddNode(mManager, parent, joint.mName);
        node->SetDefaultTranslation(joint.mTranslation);
        node->SetDefaultRotation(joint.mRotation);
        node->SetRotationActive(true);
        node->SetPreRotation(KRudNode::eSOURCE_SET, joint.mPreRotation);
        node->SetPostRotation(KRudNode::eSOURCE_SET, joint.mPostRotation);
        node->SetRotationOrder(KRudNode::eSOURCE_SET, joint.mRotationOrder);
    }
    KRudCharacterPose::CopyNodeHierarchy(skeleton, poseScene.GetRootNode());
    // The pose places its copies.
    for (const KPoseJoint& joint : kPoseJoints) {
        KRudNode* copy = poseScene.FindNodeByName(joint.mName);
        ASSERT_TRUE(copy) << joint.mName;
        copy->SetDefaultTranslation(joint.mTranslation);
        copy->SetDefaultRotation(joint.mRotation);
    }
    const std::vector<KRudAffineMatrix> expected = JointMatrices(poseScene);

    ASSERT_TRUE(WriteAndRead("pose"));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(mScene), 1);
    KRudScene* read = KRudObject::GetSrcObject<KRudCharacterPose>(mScene, 0)->GetPoseScene();
    ASSERT_TRUE(read);
    const std::vector<KRudAffineMatrix> matrices = JointMatrices(*read);
    for (size_t j = 0; j < expected.size(); ++j) {
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(matrices[j].Data()[k], expected[j].Data()[k], 1e-4) << kPoseJoints[j].mName << " item " << k;
    }
}

// ---------------------------------------------------------------- shape normals

// How many lines of the warnings name both the shape and the node, each
// quoted.
int LinesNaming(const std::string& warnings, const char* shape, const char* node)
{
    const std::string quotedShape = std::string("\"") + shape + "\"";
    const std::string quotedNode = std::string("\"") + node + "\"";
    int count = 0;
    size_t start = 0;
    while (start < warnings.size()) {
        const size_t end = std::min(warnings.find('\n', start), warnings.size());
        const std::string line = warnings.substr(start, end - start);
        count += line.find(quotedShape) != std::string::npos && line.find(quotedNode) != std::string::npos;
        start = end + 1;
    }
    return count;
}

// A quad facing +Z with a normal by control point each, on the node "Face".
KRudMesh* AddFacingQuad(KRudSdkManager* manager, KRudNode& root)
{
    KRudMesh* mesh = AddMeshNode(manager, &root, "Face", 4, {{0, 1, 2, 3}});
    const double points[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->InitNormals();
    for (int i = 0; i < 4; ++i) {
        mesh->SetControlPointAt(KRudVector4(points[i][0], points[i][1], 0.0, 1.0), i);
        mesh->SetControlPointNormalAt(KRudVector4(0.0, 0.0, 1.0, 0.0), i);
    }
    return mesh;
}

// A shape of mesh: its points, the listed ones moved by lift along Z, and
// normals by control point, those of the points listed leaning.
KRudShape* AddShape(KRudSdkManager* manager, KRudMesh& mesh, const char* name, const std::vector<int>& moved,
                    const std::vector<int>& leaning)
{
    KRudShape* shape = KRudShape::Create(manager, "");
    shape->InitControlPoints(4);
    shape->InitNormals();
    for (int i = 0; i < 4; ++i) {
        shape->SetControlPointAt(mesh.GetControlPoints()[i], i);
        shape->SetControlPointNormalAt(KRudVector4(0.0, 0.0, 1.0, 0.0), i);
    }
    for (int i : moved)
        shape->SetControlPointAt(mesh.GetControlPoints()[i] + KRudVector4(0.0, 0.0, 0.5, 0.0), i);
    for (int i : leaning)
        shape->SetControlPointNormalAt(KRudVector4(0.6, 0.1 * i, 0.8, 0.0), i);
    EXPECT_GE(mesh.AddShape(shape, name), 0);
    return shape;
}

// The normals a shape gives each control point of its mesh.
std::vector<KRudVector4> NormalsByPoint(const KRudShape& shape)
{
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    std::vector<KRudVector4> byPoint;
    if (!shape.GetNormals(&normals) || !normals)
        return byPoint;
    for (int i = 0; i < normals->GetCount(); ++i)
        byPoint.push_back(normals->GetAt(i));
    return byPoint;
}

// Shapes whose normals change at points they move, at points they leave
// in place, and of a shape that moves none: each comes back with its own
// normals at every point, and with its points.
TEST_P(KRudRigRoundTrip, AShapeKeepsItsNormalsAtThePointsItLeavesInPlace)
{
    const struct {
        const char* mName;
        std::vector<int> mMoved;
        std::vector<int> mLeaning;
    } shapes[] = {
        {"Blink", {0}, {0, 1, 2}},
        {"Soften", {}, {3}},
        {"Raise", {1, 2}, {}},
    };
    KRudMesh* mesh = AddFacingQuad(mManager, *mSource->GetRootNode());
    for (const auto& row : shapes)
        AddShape(mManager, *mesh, row.mName, row.mMoved, row.mLeaning);

    ASSERT_TRUE(WriteAndRead("normals"));
    KRudNode* face = Read("Face");
    ASSERT_TRUE(face && face->GetMesh());
    KRudMesh& read = *face->GetMesh();
    ASSERT_EQ(read.GetShapeCount(), 3);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(shapes[s].mName);
        EXPECT_EQ(LinesNaming(mWriteWarnings, shapes[s].mName, "Face"), 0) << mWriteWarnings;
        const KRudShape& written = *mesh->GetShape(s);
        const KRudShape* shape = read.GetShape(s);
        ASSERT_TRUE(shape);
        EXPECT_STREQ(read.GetShapeName(s), shapes[s].mName);
        const std::vector<KRudVector4> expected = NormalsByPoint(written);
        const std::vector<KRudVector4> normals = NormalsByPoint(*shape);
        ASSERT_EQ(normals.size(), expected.size());
        ASSERT_EQ(shape->GetControlPointsCount(), 4);
        for (int i = 0; i < 4; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(normals[size_t(i)][axis], expected[size_t(i)][axis], 1e-9) << "point " << i;
                EXPECT_NEAR(shape->GetControlPoints()[i][axis], written.GetControlPoints()[i][axis], 1e-6)
                    << "point " << i;
            }
        }
    }
}

// Normals by polygon vertex, which no RUD file keeps for a shape: the
// writer names the shape and its node.
TEST_P(KRudRigRoundTrip, AShapeWhoseNormalsTheFileCannotHoldIsNamed)
{
    KRudMesh* mesh = AddFacingQuad(mManager, *mSource->GetRootNode());
    mesh->GetLayer(0)->GetNormals()->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    KRudShape* leaning = AddShape(mManager, *mesh, "Lean", {}, {0, 2});
    leaning->GetLayer(0)->GetNormals()->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    // Normals the same as the mesh's are the mesh's: nothing is lost.
    KRudShape* alike = AddShape(mManager, *mesh, "Alike", {1}, {});
    alike->GetLayer(0)->GetNormals()->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);

    ASSERT_TRUE(WriteAndRead("polygonvertex"));
    EXPECT_EQ(LinesNaming(mWriteWarnings, "Lean", "Face"), 1) << mWriteWarnings;
    EXPECT_EQ(LinesNaming(mWriteWarnings, "Alike", "Face"), 0) << mWriteWarnings;
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudRigRoundTrip, ::testing::ValuesIn(kFourForms), FourFormName);

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
