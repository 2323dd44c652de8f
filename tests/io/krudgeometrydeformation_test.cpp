// The deformations the file writers bake in: shapes at their channel
// values, skins in each link mode, and the default global matrix.

#include <gtest/gtest.h>

#include "io_test_support.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/io/krudgeometrydeformation.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {
namespace {

// Gives a test a scene with one node that carries a mesh of two control points, (1, 0, 0) and (0,
// 1, 0). The tests hang a skin or a shape on that mesh and deform arrays of their own. The scene
// and the mesh are made through mManager, so their raw pointers are not deleted here.
class GeometryDeformationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        mScene = KRudScene::Create(mManager.get(), "Scene");
        KRudNode* node = Node("Mesh");
        mMesh = KRudMesh::Create(mManager.get(), "Mesh");
        node->SetNodeAttribute(mMesh);
        mMesh->InitControlPoints(2);
        mMesh->GetControlPoints()[0] = KRudVector4(1, 0, 0);
        mMesh->GetControlPoints()[1] = KRudVector4(0, 1, 0);
    }

    // Without a parent the node goes under the scene's root, so mScene has to exist before the
    // first call.
    KRudNode* Node(const char* name, KRudNode* parent = nullptr)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        return node;
    }

    static std::vector<double> Xyz(const KRudVector4& point) { return {point[0], point[1], point[2]}; }

    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
    KRudMesh* mMesh = nullptr;
};

TEST_F(GeometryDeformationTest, EachLinkModeJoinsTheBonesMoveByItsRule)
{
    // The bone moved by (0, 2, 0) since the bind; point 0 half bound to it.
    KRudNode* bone = Node("Bone");
    bone->SetDefaultTranslation(KRudVector4(0, 2, 0));
    KRudSkin* skin = KRudSkin::Create(mManager.get(), "Skin");
    mMesh->AddDeformer(skin);
    KRudCluster* cluster = KRudCluster::Create(mManager.get(), "Cluster");
    cluster->SetLink(bone);
    // The half weight is what tells the modes apart. The bone takes the point to (1, 2, 0):
    // normalizing gives 0.5 * (1, 2, 0) / 0.5 = (1, 2, 0), while the other two give 0.5 * (1, 2,
    // 0) + 0.5 * (1, 0, 0) and (1, 0, 0) + 0.5 * (0, 2, 0), both (1, 1, 0).
    cluster->AddControlPointIndex(0, 0.5);
    cluster->AddControlPointIndex(7, 1.0);  // no such point
    KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);

    const struct {
        int mode;
        std::vector<double> moved;
    } cases[] = {{KRudCluster::eNORMALIZE, {1, 2, 0}},  // the move, divided by the weight
                 {KRudCluster::eTOTAL1, {1, 1, 0}},     // the rest of the weight stays put
                 {KRudCluster::eADDITIVE, {1, 1, 0}}};  // half the move
    for (const auto& c : cases) {
        cluster->SetLinkMode(c.mode);
        // ApplySkin changes the array in place, so a mode starts from a new copy; otherwise the
        // moves would add up from case to case.
        KRudVector4 points[2] = {mMesh->GetControlPoints()[0], mMesh->GetControlPoints()[1]};
        ApplySkin(KRudAffineMatrix(), *mMesh, points, 2);
        EXPECT_EQ(Xyz(points[0]), c.moved) << c.mode;
        // No cluster entry names point 1, so it has no weight and must stay put in all three
        // modes.
        EXPECT_EQ(Xyz(points[1]), (std::vector<double>{0, 1, 0})) << c.mode;
    }

    // Items mapped to control points move as their points do.
    KRudVector4 tips[2] = {KRudVector4(1, 0, 1), KRudVector4(5, 5, 5)};
    // Item i takes the weights of control point map[i] but keeps its own position as the start.
    const int map[2] = {0, 1};
    cluster->SetLinkMode(KRudCluster::eNORMALIZE);
    ApplySkin(KRudAffineMatrix(), *mMesh, tips, 2, map);
    EXPECT_EQ(Xyz(tips[0]), (std::vector<double>{1, 2, 1}));
    EXPECT_EQ(Xyz(tips[1]), (std::vector<double>{5, 5, 5}));
}

TEST_F(GeometryDeformationTest, ShapesMoveByTheirChannelValuesFromTheGeometrysOwnPoints)
{
    KRudShape* shape = KRudShape::Create(mManager.get(), "Up");
    shape->InitControlPoints(1);  // a point short
    shape->GetControlPoints()[0] = KRudVector4(1, 0, 4);
    ASSERT_GE(mMesh->AddShape(shape, "Up"), 0);
    // The channel value is a plain fraction of the shape's offset (0, 0, 4) from the mesh point:
    // 0.25 moves point 0 to z = 1. Point 1 has no partner in the shape and stays.
    for (const double value : {1.0, 0.25}) {
        mMesh->FindProperty("Up").Set(&value, eRUD_NUMBER);
        // A normal tip above point 0 moves with it: the normal stays.
        KRudVector4 items[3] = {KRudVector4(1, 0, 0), KRudVector4(0, 1, 0), KRudVector4(1, 0, 1)};
        const int map[3] = {0, 1, 0};
        ApplyShapes(*mMesh, *mMesh, items, 3, map);
        EXPECT_EQ(Xyz(items[0]), (std::vector<double>{1, 0, 4 * value}));
        EXPECT_EQ(Xyz(items[1]), (std::vector<double>{0, 1, 0}));
        EXPECT_EQ(Xyz(items[2]), (std::vector<double>{1, 0, 1 + 4 * value}));
    }
}

TEST_F(GeometryDeformationTest, TheGlobalMatrixAppliesTheNodesOwnTransformFirst)
{
    KRudNode* parent = Node("Parent");
    parent->SetDefaultTranslation(KRudVector4(1, 0, 0));
    parent->SetDefaultScaling(KRudVector4(2, 2, 2));
    KRudNode* child = Node("Child", parent);
    child->SetDefaultTranslation(KRudVector4(0, 1, 0));
    // The child's move gives (0, 1, 1), then the parent's scale (0, 2, 2) and its move (1, 2, 2).
    // In the reverse order the result would be (1, 1, 2).
    EXPECT_EQ(Xyz(ComputeDefaultGlobalMatrix(*child).MultT(KRudVector4(0, 0, 1))),
              (std::vector<double>{1, 2, 2}));
    // A new matrix is the identity, so adding two element by element leaves 1 + 1 = 2 on the
    // diagonal.
    rudDouble44 sum = KRudMatrix();
    AddMatrix(sum, KRudMatrix());
    EXPECT_EQ(sum[3][3], 2);
    EXPECT_EQ(sum[0][1], 0);
}

}  // namespace
}  // namespace rudsdk_20102
