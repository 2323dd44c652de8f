// Our 3DS files place every node where the scene does, at every frame, as
// lib3ds and our reader place it, and at frame 0 as assimp does (assimp
// and lib3ds are independent readers, Debian packages that the format
// tests are built with; tests/formats/CMakeLists.txt requires them):
// rotation orders, the pivot model, geometric transforms, mirrors and the
// kinds of keys, a scene of one node each; nodes scaled to nothing, and
// their children. What a keyframer node cannot hold is named.

#include <assimp/Importer.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/krudwriter3dstest.h"
#include "tests/formats/support/kassimpmeshes.h"

namespace rudsdk_20102 {
namespace {

constexpr int kFrames[] = {0, 15, 30, 45, 60, 75, 90};
constexpr double kNear = 1e-4;
constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;

KTime AtFrame(int frame) { return KTime(frame * KTime::kTicksPerSecond / 30); }

// The points of node's mesh where the scene puts them at frame: its global
// transform after its geometric transform.
KPlaces ScenePoints(KRudNode& node, int frame)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(kSource), node.GetGeometricRotation(kSource),
                                     node.GetGeometricScaling(kSource));
    const KRudAffineMatrix place = node.EvaluateGlobalTransform(AtFrame(frame)) * geometric;
    KPlaces places;
    for (int i = 0; i < node.GetMesh()->GetControlPointsCount(); ++i) {
        const KRudVector4 p = place.MultT(node.GetMesh()->GetControlPoints()[i]);
        places.push_back({p[0], p[1], p[2]});
    }
    return places;
}

// The greatest distance between the places of the same index; infinite
// when the counts differ.
double Farthest(const KPlaces& a, const KPlaces& b)
{
    if (a.size() != b.size())
        return HUGE_VAL;
    double farthest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        farthest = std::max(farthest, std::hypot(a[i][0] - b[i][0], a[i][1] - b[i][1], a[i][2] - b[i][2]));
    return farthest;
}

// The points of every mesh of the file where assimp, another independent
// reader, places them at frame 0, in the scene's axes as it gives them.
KPlaces AssimpPoints(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    KPlaces places;
    if (scene)
        VisitAssimpMeshes(*scene, [&places](const aiMesh& mesh, const aiMatrix4x4& global) {
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                const aiVector3D place = global * mesh.mVertices[v];
                places.push_back({place.x, place.y, place.z});
            }
        });
    return places;
}

class Placement3dsTest : public Writer3dsTest {
public:
    // Keys of (seconds, value) pairs of one interpolation on a channel.
    static void Keys(KRudNode& node, const char* property, const char* channel,
                     std::initializer_list<std::pair<double, double>> keys, uint32_t interpolation)
    {
        KFCurve* curve = Animate(node, property, channel, keys);
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            curve->KeySet(k, curve->KeyGetTime(k), curve->KeyGetValue(k), interpolation);
    }

    // Writes the scene, in scene units, and expects every mesh's points
    // where the scene has them: in lib3ds and our reader at every frame of
    // kFrames, in assimp at frame 0 unless told otherwise (it takes a
    // scaling of 0 for one of 1); no shear named.
    void ExpectPlacedAsTheSceneHasThem(bool byAssimp = true)
    {
        SetOption("Export", "Rescaling", false);
        SetOption("Import", "Rescaling", false);
        const std::string path = mFolder.Path("placed.3ds");
        ASSERT_TRUE(Write3ds(path)) << mWarnings;
        EXPECT_EQ(mWarnings.find("shear"), std::string::npos) << mWarnings;
        const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
        ASSERT_NE(file, nullptr);
        KPlaces atFrameZero;
        int meshCount = 0;
        KRudVisitNodes(*mScene->GetRootNode(), [&](KRudNode& node) {
            if (!node.GetMesh())
                return;
            const KPlaces own = ScenePoints(node, 0);
            atFrameZero.insert(atFrameZero.end(), own.begin(), own.end());
            ++meshCount;
        });
        if (byAssimp)
            EXPECT_TRUE(SamePlaces(AssimpPoints(path), atFrameZero)) << "assimp";
        KRudScene* back = ReadBack(path);
        for (const int frame : kFrames) {
            SCOPED_TRACE(frame);
            lib3ds_file_eval(file.get(), static_cast<float>(frame));
            int meshes = 0;
            for (const Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next, ++meshes) {
                SCOPED_TRACE(mesh->name);
                const KPlaces scene = InFileAxes(ScenePoints(*mScene->FindNodeByName(KString(mesh->name)), frame));
                const Lib3dsNode* placed = lib3ds_file_node_by_name(file.get(), mesh->name, LIB3DS_OBJECT_NODE);
                ASSERT_NE(placed, nullptr);
                EXPECT_LT(Farthest(Placed(*mesh, *placed), scene), kNear) << "lib3ds";
                KRudNode* ours = back->FindNodeByName(KString(mesh->name));
                ASSERT_NE(ours, nullptr);
                EXPECT_LT(Farthest(InFileAxes(ScenePoints(*ours, frame)), scene), kNear) << "our reader";
            }
            EXPECT_EQ(meshes, meshCount);
        }
    }

    // Turns the node from (30, 45, 60) at 0 s to (100, -20, 15) at 3 s
    // while it moves and grows.
    static void Move(KRudNode& node, uint32_t interpolation = eKFCURVE_INTERPOLATION_CUBIC)
    {
        Keys(node, "Lcl Rotation", "X", {{0.0, 30.0}, {1.5, 70.0}, {3.0, 100.0}}, interpolation);
        Keys(node, "Lcl Rotation", "Y", {{0.0, 45.0}, {1.5, 10.0}, {3.0, -20.0}}, interpolation);
        Keys(node, "Lcl Rotation", "Z", {{0.0, 60.0}, {1.5, 0.0}, {3.0, 15.0}}, interpolation);
        Keys(node, "Lcl Translation", "X", {{0.0, 1.0}, {1.5, -2.0}, {3.0, 4.0}}, interpolation);
        Keys(node, "Lcl Translation", "Y", {{0.0, 2.0}, {3.0, 5.0}}, interpolation);
        Keys(node, "Lcl Scaling", "Z", {{0.0, 1.0}, {3.0, 2.0}}, interpolation);
    }
};

void Turn(KRudNode& node)
{
    node.SetDefaultTranslation(KRudVector4(1, 2, 3));
    node.SetDefaultRotation(KRudVector4(30, 45, 60));
}

// Every part of the pivot model, the rotation space active.
void Pivots(KRudNode& node)
{
    node.SetRotationActive(true);
    node.SetRotationOrder(kSource, 4);
    node.SetRotationOffset(kSource, KRudVector4(1, -2, 0.5));
    node.SetRotationPivot(kSource, KRudVector4(0.5, 1, -1));
    node.SetPreRotation(kSource, KRudVector4(20, -30, 40));
    node.SetPostRotation(kSource, KRudVector4(-15, 25, 35));
    node.SetScalingOffset(kSource, KRudVector4(-1, 0.5, 2));
    node.SetScalingPivot(kSource, KRudVector4(0.25, -0.5, 1));
    node.SetDefaultScaling(KRudVector4(1.5, 0.5, 2));
}

struct KPlacementCase {
    const char* mName;
    std::function<void(KRudNode&)> mSetUp;
};

std::vector<KPlacementCase> PlacementCases()
{
    std::vector<KPlacementCase> cases;
    static const char* const kOrders[] = {"order XYZ", "order XZY", "order YZX", "order YXZ",
                                          "order ZXY", "order ZYX", "order spheric"};
    for (int order = 0; order < 7; ++order)
        cases.push_back({kOrders[order], [order](KRudNode& node) {
                             node.SetRotationActive(true);
                             node.SetRotationOrder(kSource, order);
                             Placement3dsTest::Move(node);
                         }});
    const auto part = [&cases](const char* name, void (KRudNode::*set)(KRudNode::EPivotSet, const KRudVector4&),
                               const KRudVector4& value) {
        cases.push_back({name, [set, value](KRudNode& node) {
                             node.SetRotationActive(true);
                             (node.*set)(kSource, value);
                             Turn(node);
                             node.SetDefaultScaling(KRudVector4(1.5, 0.5, 2));
                         }});
    };
    part("rotation offset", &KRudNode::SetRotationOffset, KRudVector4(1, -2, 0.5));
    part("rotation pivot", &KRudNode::SetRotationPivot, KRudVector4(0.5, 1, -1));
    part("pre-rotation", &KRudNode::SetPreRotation, KRudVector4(20, -30, 40));
    part("post-rotation", &KRudNode::SetPostRotation, KRudVector4(-15, 25, 35));
    part("scaling offset", &KRudNode::SetScalingOffset, KRudVector4(-1, 0.5, 2));
    part("scaling pivot", &KRudNode::SetScalingPivot, KRudVector4(0.25, -0.5, 1));
    cases.push_back({"every pivot", [](KRudNode& node) {
                         Turn(node);
                         Pivots(node);
                     }});
    cases.push_back({"pivots animated", [](KRudNode& node) {
                         Pivots(node);
                         Placement3dsTest::Move(node);
                     }});
    cases.push_back({"geometric transform", [](KRudNode& node) {
                         node.SetGeometricTranslation(kSource, KRudVector4(2, -1, 0.5));
                         node.SetGeometricRotation(kSource, KRudVector4(10, 70, -30));
                         node.SetGeometricScaling(kSource, KRudVector4(0.5, 2, 1));
                         Placement3dsTest::Move(node);
                     }});
    cases.push_back({"mirror", [](KRudNode& node) {
                         node.SetDefaultScaling(KRudVector4(-1, 1, 1));
                         Placement3dsTest::Move(node);
                     }});
    cases.push_back({"linear keys", [](KRudNode& node) { Placement3dsTest::Move(node, eKFCURVE_INTERPOLATION_LINEAR); }});
    cases.push_back(
        {"constant keys", [](KRudNode& node) { Placement3dsTest::Move(node, eKFCURVE_INTERPOLATION_CONSTANT); }});
    cases.push_back({"take from 2 s to 6 s", [](KRudNode& node) {
                         Placement3dsTest::Keys(node, "Lcl Rotation", "Y", {{2.0, 0.0}, {6.0, 180.0}},
                              eKFCURVE_INTERPOLATION_LINEAR);
                         Placement3dsTest::Keys(node, "Lcl Translation", "X", {{2.0, -3.0}, {6.0, 3.0}},
                              eKFCURVE_INTERPOLATION_CUBIC);
                     }});
    return cases;
}

TEST_F(Placement3dsTest, EveryNodeIsWhereTheSceneHasItAtEveryFrameInEveryReader)
{
    const KPoints marker = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}};
    const KPolygons faces = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    for (const KPlacementCase& placement : PlacementCases()) {
        SCOPED_TRACE(placement.mName);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        placement.mSetUp(*MeshNode("Marker", marker, faces)->GetNode());
        ExpectPlacedAsTheSceneHasThem();
    }
}

TEST_F(Placement3dsTest, ChildrenOfMirroredScaledAndGeometricallyMovedParentsAreWhereTheSceneHasThem)
{
    const KPoints marker = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // Below a moving mirrored mesh, which the file holds unmirrored.
    KRudNode* mirror = MeshNode("Mirror", marker, {{0, 1, 2}})->GetNode();
    mirror->SetDefaultScaling(KRudVector4(1, -1, 1));
    Keys(*mirror, "Lcl Rotation", "Y", {{0.0, 10.0}, {3.0, 130.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    Keys(*mirror, "Lcl Rotation", "Z", {{0.0, -20.0}, {3.0, 40.0}}, eKFCURVE_INTERPOLATION_LINEAR);
    Keys(*mirror, "Lcl Translation", "X", {{0.0, 1.0}, {3.0, -4.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    KRudNode* below = MeshNode("Below", marker, {{0, 1, 2}}, mirror)->GetNode();
    below->SetDefaultTranslation(KRudVector4(2, 0, 1));
    below->SetDefaultRotation(KRudVector4(10, 20, 30));
    // Below a turning dummy scaled evenly, inheriting its rotation only.
    KRudNode* spinner = AddNode("Spinner", nullptr);
    spinner->SetDefaultScaling(KRudVector4(2, 2, 2));
    Move(*spinner);
    KRudNode* unscaled = MeshNode("Unscaled", marker, {{0, 1, 2}}, spinner)->GetNode();
    unscaled->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    unscaled->SetDefaultTranslation(KRudVector4(0, 3, 0));
    // Below a mesh with a geometric transform, which moves its points only.
    KRudNode* offset = MeshNode("Offset", marker, {{0, 1, 2}})->GetNode();
    offset->SetGeometricTranslation(kSource, KRudVector4(5, 0, 0));
    offset->SetGeometricRotation(kSource, KRudVector4(0, 90, 0));
    offset->SetGeometricScaling(kSource, KRudVector4(3, 3, 3));
    Move(*offset);
    MeshNode("Free", marker, {{0, 1, 2}}, offset)->GetNode()->SetDefaultTranslation(KRudVector4(0, 0, 2));
    ExpectPlacedAsTheSceneHasThem();
}

TEST_F(Placement3dsTest, EveryNodeOfABranchingMovingHierarchyIsWhereTheSceneHasIt)
{
    // Each level moves, with a still side branch written before the chain
    // goes on and one after it; the deepest level moves a second longer
    // than those above, which place it at frames past their own keys.
    const KPoints marker = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    KRudNode* parent = nullptr;
    for (int level = 0; level < 4; ++level) {
        const std::string number = std::to_string(level);
        MeshNode(("Before" + number).c_str(), marker, {{0, 1, 2}}, parent)
            ->GetNode()
            ->SetDefaultTranslation(KRudVector4(0, 0, -1));
        KRudNode* node = MeshNode(("Level" + number).c_str(), marker, {{0, 1, 2}}, parent)->GetNode();
        node->SetDefaultTranslation(KRudVector4(1, 0.5, 0));
        const double end = level == 3 ? 3.0 : 2.0;
        Keys(*node, "Lcl Rotation", "Z", {{0.0, 10.0 * level}, {end, 40.0}}, eKFCURVE_INTERPOLATION_CUBIC);
        Keys(*node, "Lcl Rotation", "X", {{0.5, 0.0}, {end, -30.0}}, eKFCURVE_INTERPOLATION_LINEAR);
        Keys(*node, "Lcl Translation", "Y", {{0.0, 0.0}, {end, 1.0 + level}}, eKFCURVE_INTERPOLATION_LINEAR);
        MeshNode(("After" + number).c_str(), marker, {{0, 1, 2}}, parent)
            ->GetNode()
            ->SetDefaultTranslation(KRudVector4(0, 1, 0));
        parent = node;
    }
    ExpectPlacedAsTheSceneHasThem();
}

TEST_F(Placement3dsTest, NodesScaledToNothingStayAtNothingAndShowAgainWithTheirChildren)
{
    // Animators hide a node by scaling it to nothing: on every axis, keyed
    // away and back while it turns; flat along one axis; or at rest. Each
    // has a moving child, which vanishes with it.
    const KPoints marker = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}};
    const KPolygons faces = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    const auto withChild = [&](const char* name, const char* childName, const KRudVector4& childRotation) {
        KRudNode* node = MeshNode(name, marker, faces)->GetNode();
        KRudNode* child = MeshNode(childName, marker, faces, node)->GetNode();
        child->SetDefaultTranslation(KRudVector4(0, 2, 1));
        child->SetDefaultRotation(childRotation);
        Keys(*child, "Lcl Translation", "X", {{0.0, 0.0}, {3.0, 2.0}}, eKFCURVE_INTERPOLATION_LINEAR);
        return node;
    };
    KRudNode* hidden = withChild("Hidden", "Rider", KRudVector4(10, 20, 30));
    for (const char* axis : {"X", "Y", "Z"})
        Keys(*hidden, "Lcl Scaling", axis, {{0.0, 0.0}, {1.5, 1.0}, {3.0, 0.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    Keys(*hidden, "Lcl Rotation", "Y", {{0.0, 20.0}, {3.0, 120.0}}, eKFCURVE_INTERPOLATION_LINEAR);
    Keys(*hidden, "Lcl Rotation", "Z", {{0.0, -30.0}, {3.0, 40.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    Keys(*hidden, "Lcl Translation", "X", {{0.0, 1.0}, {3.0, -4.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    // Its child turned about the axis it flattens: about another, the
    // child would shear as the parent's scaling grows uneven.
    KRudNode* flat = withChild("Flat", "Flatmate", KRudVector4(0, 30, 0));
    flat->SetDefaultTranslation(KRudVector4(-3, 1, 0));
    Keys(*flat, "Lcl Scaling", "Y", {{0.0, 0.0}, {1.5, 1.0}, {3.0, 0.0}}, eKFCURVE_INTERPOLATION_LINEAR);
    Keys(*flat, "Lcl Rotation", "X", {{0.0, 30.0}, {3.0, -60.0}}, eKFCURVE_INTERPOLATION_LINEAR);
    KRudNode* gone = withChild("Gone", "Ghost", KRudVector4(10, 20, 30));
    gone->SetDefaultTranslation(KRudVector4(3, 0, 2));
    gone->SetDefaultRotation(KRudVector4(0, 45, 0));
    gone->SetDefaultScaling(KRudVector4(0, 0, 0));
    ExpectPlacedAsTheSceneHasThem(false);

    // Read back, a scaling of nothing is one of nothing. A node hidden
    // from frame 0 is turned as it is when it shows, one hidden throughout
    // as it is; below a hidden node, a child keeps its own values.
    using KLocal = KRudVector4& (KRudNode::*)(const KTime&, bool);
    const KLocal scaling = &KRudNode::EvaluateLocalScaling;
    const KLocal rotation = &KRudNode::EvaluateLocalRotation;
    const KLocal translation = &KRudNode::EvaluateLocalTranslation;
    const KRudVector4 shown = hidden->EvaluateLocalRotation(AtFrame(1));
    const struct {
        const char* mNode;
        int mFrame;
        KLocal mValue;
        KRudVector4 mExpected;
    } kCases[] = {
        {"Hidden", 0, scaling, KRudVector4(0, 0, 0)},   {"Hidden", 45, scaling, KRudVector4(1, 1, 1)},
        {"Hidden", 90, scaling, KRudVector4(0, 0, 0)},  {"Flat", 90, scaling, KRudVector4(1, 0, 1)},
        {"Gone", 0, scaling, KRudVector4(0, 0, 0)},     {"Hidden", 0, rotation, shown},
        {"Gone", 0, rotation, KRudVector4(0, 45, 0)},   {"Rider", 0, scaling, KRudVector4(1, 1, 1)},
        {"Ghost", 0, translation, KRudVector4(0, 2, 1)}, {"Ghost", 0, rotation, KRudVector4(10, 20, 30)},
    };
    KRudScene* back = ReadBack(mFolder.Path("placed.3ds"));
    for (const auto& each : kCases) {
        SCOPED_TRACE(std::string(each.mNode) + " at frame " + std::to_string(each.mFrame));
        KRudNode* node = back->FindNodeByName(KString(each.mNode));
        ASSERT_NE(node, nullptr);
        const KRudVector4 value = (node->*each.mValue)(AtFrame(each.mFrame), false);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(value[axis], each.mExpected[axis], 1e-4 * (1.0 + std::fabs(each.mExpected[axis]))) << axis;
    }
}

TEST_F(Placement3dsTest, AShearIsWrittenAsTheNearestPlaceAndNamedOnce)
{
    // A child turned under a parent scaled unevenly is sheared, in any
    // frame.
    KRudNode* parent = AddNode("Stretch", nullptr);
    parent->SetDefaultScaling(KRudVector4(1, 3, 1));
    KRudNode* child = MeshNode("Leaning", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}, parent)->GetNode();
    Move(*child);
    const std::string path = mFolder.Path("shear.3ds");
    ASSERT_TRUE(Write3ds(path));
    const std::string named = "\"Leaning\" has a shear";
    const size_t first = mWarnings.find(named);
    EXPECT_NE(first, std::string::npos) << mWarnings;
    EXPECT_EQ(mWarnings.find(named, first + 1), std::string::npos) << mWarnings;
    EXPECT_EQ(mWarnings.find("\"Stretch\""), std::string::npos) << mWarnings;
}

TEST_F(Placement3dsTest, ANodeBelowOneTheSwitchesLeaveOutIsWhereTheSceneHasIt)
{
    // A node below a mesh, light or camera that its switch leaves out of
    // the file hangs from the node above that, at its place in the scene.
    const struct {
        const char* mSwitch;
        std::function<KRudNodeAttribute*()> mAttribute;
    } rows[] = {
        {"Mesh", [this] { return KRudMesh::Create(mManager.get(), ""); }},
        {"Light", [this] { return Light(KRudLight::ePOINT); }},
        {"Camera", [this] { return KRudCamera::Create(mManager.get(), ""); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mSwitch) + " off");
        mScene = KRudScene::Create(mManager.get(), row.mSwitch);
        KRudNode* holder = AddNode("Holder", nullptr);
        holder->SetDefaultTranslation(KRudVector4(-2, 0, 1));
        KRudNode* left = AddNode("Left", row.mAttribute(), holder);
        left->SetDefaultTranslation(KRudVector4(5, 0, 0));
        left->SetDefaultRotation(KRudVector4(0, 90, 0));
        KRudNode* below = AddNode("Below", nullptr, left);
        below->SetDefaultTranslation(KRudVector4(0, 1, 2));
        SetOption("Export", row.mSwitch, false);
        const std::string path = mFolder.Path(std::string(row.mSwitch) + ".3ds");
        const bool written = Write3ds(path);
        SetOption("Export", row.mSwitch, true);
        ASSERT_TRUE(written) << mWarnings;
        KRudScene* back = ReadBack(path);
        KRudNode* read = back->FindNodeByName(KString("$$$DUMMY.Below"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetParent(), back->FindNodeByName(KString("$$$DUMMY.Holder")));
        const KRudVector4 expected = below->EvaluateDefaultGlobalTransform().GetT();
        EXPECT_NEAR((read->EvaluateDefaultGlobalTransform().GetT() - expected).Length(), 0.0, kNear);
    }
}

}  // namespace
}  // namespace rudsdk_20102
