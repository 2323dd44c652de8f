// KRudReaderCollada: scenes written as one matrix a node and read back
// placed where the document puts them, world = parent's world x local
// matrix, a matrix that shears included; sampled matrices followed
// between their samples.

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/kassimpmeshes.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

double Difference(const KRudAffineMatrix& a, const KRudAffineMatrix& b)
{
    double difference = 0.0;
    for (int k = 0; k < 16; ++k)
        difference = std::max(difference, std::fabs(a.Data()[k] - b.Data()[k]));
    return difference;
}

// Where the node's attribute is: its global transform, then its geometric
// transform.
KRudAffineMatrix AttributePlacement(KRudNode& node, const KTime& time)
{
    constexpr KRudNode::EPivotSet set = KRudNode::eSOURCE_SET;
    return node.EvaluateGlobalTransform(time) *
           KRudAffineMatrix(node.GetGeometricTranslation(set), node.GetGeometricRotation(set),
                            node.GetGeometricScaling(set));
}

// The world positions of the node's mesh points.
std::vector<KRudVector4> WorldPoints(KRudNode& node, const KTime& time)
{
    const KRudAffineMatrix placement = AttributePlacement(node, time);
    std::vector<KRudVector4> points;
    const KRudMesh& mesh = *node.GetMesh();
    for (int i = 0; i < mesh.GetControlPointsCount(); ++i)
        points.push_back(placement.MultT(mesh.GetControlPoints()[i]));
    return points;
}

// How far the point is from the nearest of the points.
double Distance(const KRudVector4& point, const std::vector<KRudVector4>& points)
{
    double nearest = HUGE_VAL;
    for (const KRudVector4& other : points)
        nearest = std::min(nearest, (point - other).Length());
    return nearest;
}

class KColladaPlacementTest : public KColladaWriteFixture {
protected:
    // The nodes of the scene below its root.
    std::vector<KRudNode*> SceneNodes() const
    {
        std::vector<KRudNode*> nodes = {mScene->GetRootNode()};
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (int child = 0; child < nodes[i]->GetChildCount(); ++child)
                nodes.push_back(nodes[i]->GetChild(child));
        }
        nodes.erase(nodes.begin());
        return nodes;
    }

    // Each node of the scene, by name, is placed in read as in the scene,
    // and so are its mesh's points.
    void ExpectPlacedAlike(KRudScene& read, const KTime& time, double tolerance = 1e-6)
    {
        for (KRudNode* node : SceneNodes()) {
            SCOPED_TRACE(node->GetName());
            KRudNode* copy = FindNode(read.GetRootNode(), node->GetName());
            ASSERT_TRUE(copy);
            // A node whose matrix shears has the turn it leaves as its
            // geometric rotation: what it holds is placed by both.
            EXPECT_LT(Difference(AttributePlacement(*copy, time), AttributePlacement(*node, time)), tolerance);
            if (!node->GetMesh())
                continue;
            ASSERT_TRUE(copy->GetMesh());
            const std::vector<KRudVector4> expected = WorldPoints(*node, time);
            const std::vector<KRudVector4> points = WorldPoints(*copy, time);
            ASSERT_EQ(points.size(), expected.size());
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_LT((points[i] - expected[i]).Length(), tolerance) << i;
        }
    }

    // Every mesh point assimp places lies on a point of the scene's
    // meshes.
    void ExpectPeerPlacesAlike(const std::string& path)
    {
        std::vector<KRudVector4> expected;
        for (KRudNode* node : SceneNodes()) {
            if (node->GetMesh()) {
                for (const KRudVector4& point : WorldPoints(*node, KTime(0)))
                    expected.push_back(point);
            }
        }
        // In the document's own axes; the scene is measured in metres,
        // which assimp would scale into.
        Assimp::Importer importer;
        importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
        const aiScene* scene = importer.ReadFile(path, 0);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        int points = 0;
        VisitAssimpMeshes(*scene, [&](const aiMesh& mesh, const aiMatrix4x4& world) {
            for (unsigned v = 0; v < mesh.mNumVertices; ++v, ++points) {
                const aiVector3D p = world * mesh.mVertices[v];
                EXPECT_LT(Distance(KRudVector4(p.x, p.y, p.z, 0.0), expected), 1e-6) << points;
            }
        });
        EXPECT_GT(points, 0);
    }

    // A parent scaled (3, 1, 1) and turned, holding a turned child of the
    // inherit type (-1: the node's default) that holds a grandchild; each
    // of the three has a mesh.
    void BuildShearingScene(int inheritType)
    {
        mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit::m);
        KRudNode* parent = AddNode("Parent");
        parent->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
        parent->SetDefaultRotation(KRudVector4(0.0, 0.0, 20.0, 0.0));
        parent->SetDefaultScaling(KRudVector4(3.0, 1.0, 1.0, 0.0));
        KRudNode* child = AddNode("Child", parent);
        child->SetDefaultTranslation(KRudVector4(0.5, 0.0, -1.0, 0.0));
        child->SetDefaultRotation(KRudVector4(10.0, 35.0, 50.0, 0.0));
        child->SetDefaultScaling(KRudVector4(1.0, 2.0, 0.5, 0.0));
        if (inheritType >= 0)
            child->SetTransformationInheritType(inheritType);
        KRudNode* grandchild = AddNode("Grandchild", child);
        grandchild->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.0, 0.0));
        grandchild->SetDefaultRotation(KRudVector4(0.0, 45.0, 0.0, 0.0));
        for (KRudNode* node : {parent, child, grandchild})
            AddMesh(*node);
    }
};

// The writer writes each node's local matrix, parent's world inverse x
// world: under a parent scaled unevenly, the child's turns its axes
// askew to each other, which translation, rotation and scaling cannot
// hold. The read keeps every node and mesh point where the scene has it.
TEST_F(KColladaPlacementTest, ShearingMatricesKeepEveryNodeInPlace)
{
    struct Case {
        const char* what;
        int inheritType;
    };
    for (const Case& c : {Case{"default", -1}, Case{"RrSs", 0}, Case{"Rrs", 2}}) {
        SCOPED_TRACE(c.what);
        Restart();
        BuildShearingScene(c.inheritType);
        const std::string path = Path("shear.dae");
        ASSERT_TRUE(Write(mScene, path));
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
        EXPECT_FALSE(HasMessage("shear")) << AllMessages();
        ExpectPlacedAlike(*read, KTime(0));
        ExpectPeerPlacesAlike(path);
    }
}

// A node whose sampled matrices shear while its rotation turns cannot
// keep its shear: named in a warning. Its child, of the inherit type that
// multiplies the matrices, follows it within what the shear moves.
TEST_F(KColladaPlacementTest, AnimatedShearIsNamed)
{
    BuildShearingScene(0);
    Animate(*FindNode(mScene->GetRootNode(), "Child"), "Lcl Rotation", "X", {{0.0, 10.0}, {1.0, 100.0}});
    const std::string path = Path("animatedshear.dae");
    ASSERT_TRUE(Write(mScene, path));
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    EXPECT_TRUE(HasMessage("node Child: its animated transform shears")) << AllMessages();
    EXPECT_FALSE(HasMessage("node Parent")) << AllMessages();
}

// Sampled 30 times a second with linear interpolation, a node turning
// through 180 degrees in a second is read back at each sample and
// between them: the Euler angles follow the samples, the long way round
// where the turn goes past 90 degrees, instead of jumping to the twin
// angles that the samples read one by one give.
TEST_F(KColladaPlacementTest, SampledTurnsFollowTheSamples)
{
    // Under a node whose matrix shears (a turned child of an unevenly
    // scaled one): the turn it hands on keeps the animated node in place.
    KRudNode* parent = AddNode("Parent");
    parent->SetDefaultScaling(KRudVector4(3.0, 1.0, 1.0, 0.0));
    KRudNode* turned = AddNode("Turned", parent);
    turned->SetDefaultRotation(KRudVector4(0.0, 0.0, 30.0, 0.0));
    KRudNode* spin = AddNode("Spin", turned);
    spin->SetTransformationInheritType(1);
    spin->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0, 0.0));
    AddMesh(*spin);
    Animate(*spin, "Lcl Rotation", "Y", {{0.0, 0.0}, {1.0, 180.0}});
    const std::string path = Path("spin.dae");
    ASSERT_TRUE(Write(mScene, path));
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    EXPECT_FALSE(HasMessage("shear")) << AllMessages();
    // At each sample, and half way to the next: linear between their
    // angles as the sampler says (the turn the sheared node hands on is
    // about Z, so the node's angles stay linear in its turn about Y), as
    // the scene has it; 0.25 s lies half way between samples 7 and 8.
    for (int sample = 0; sample <= 30; ++sample) {
        SCOPED_TRACE(sample);
        ExpectPlacedAlike(*read, Seconds(sample / 30.0));
        if (sample < 30)
            ExpectPlacedAlike(*read, Seconds((sample + 0.5) / 30.0));
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
