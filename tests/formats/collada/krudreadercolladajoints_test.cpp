// KRudReaderCollada: the joints of skins, found by sid below the skeleton
// roots of each instance or by id, and the points they move.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/io/krudgeometrydeformation.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// A triangle skinned whole to one joint bound at the origin; a joint at
// x = 1 at rest moves it by 1. To fill in: $ARRAY, the joint array's
// element and $TYPE its param's type; $JOINT, the joint's name;
// $LIBRARIES, libraries before the visual scene; $NODES, its nodes.
constexpr const char* kSkinnedTriangle = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="tri" name="tri"><mesh>
      <source id="tri-positions">
        <float_array id="tri-positions-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#tri-positions-array" count="3" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common>
      </source>
      <vertices id="tri-vertices"><input semantic="POSITION" source="#tri-positions"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#tri-vertices" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
  </library_geometries>
  <library_controllers>
    <controller id="skin" name="skin"><skin source="#tri">
      <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
      <source id="skin-joints">
        <$ARRAY id="skin-joints-array" count="1">$JOINT</$ARRAY>
        <technique_common><accessor source="#skin-joints-array" count="1" stride="1">
          <param name="JOINT" type="$TYPE"/>
        </accessor></technique_common>
      </source>
      <source id="skin-binds">
        <float_array id="skin-binds-array" count="16">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>
        <technique_common><accessor source="#skin-binds-array" count="1" stride="16">
          <param name="TRANSFORM" type="float4x4"/>
        </accessor></technique_common>
      </source>
      <source id="skin-weights">
        <float_array id="skin-weights-array" count="1">1</float_array>
        <technique_common><accessor source="#skin-weights-array" count="1" stride="1">
          <param name="WEIGHT" type="float"/>
        </accessor></technique_common>
      </source>
      <joints>
        <input semantic="JOINT" source="#skin-joints"/>
        <input semantic="INV_BIND_MATRIX" source="#skin-binds"/>
      </joints>
      <vertex_weights count="3">
        <input semantic="JOINT" source="#skin-joints" offset="0"/>
        <input semantic="WEIGHT" source="#skin-weights" offset="1"/>
        <vcount>1 1 1</vcount><v>0 0 0 0 0 0</v>
      </vertex_weights>
    </skin></controller>
  </library_controllers>
  $LIBRARIES
  <library_visual_scenes><visual_scene id="scene" name="scene">$NODES</visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// Moves the x translation "location" of a node (id) from 1 to 3 over the
// first second.
std::string MoveOverASecond(const char* id)
{
    return std::string(R"(<library_animations><animation id="move">
      <source id="move-input"><float_array id="move-input-array" count="2">0 1</float_array>
        <technique_common><accessor source="#move-input-array" count="2"><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="move-output"><float_array id="move-output-array" count="2">1 3</float_array>
        <technique_common><accessor source="#move-output-array" count="2"><param name="X" type="float"/></accessor></technique_common></source>
      <source id="move-interpolation"><Name_array id="move-interpolation-array" count="2">LINEAR LINEAR</Name_array>
        <technique_common><accessor source="#move-interpolation-array" count="2"><param name="INTERPOLATION" type="name"/></accessor></technique_common></source>
      <sampler id="move-sampler">
        <input semantic="INPUT" source="#move-input"/><input semantic="OUTPUT" source="#move-output"/>
        <input semantic="INTERPOLATION" source="#move-interpolation"/>
      </sampler>
      <channel source="#move-sampler" target=")") + id + R"(/location.X"/>
    </animation></library_animations>)";
}

void Replace(std::string& text, const std::string& hole, const std::string& content)
{
    for (size_t at = text.find(hole); at != std::string::npos; at = text.find(hole, at + content.size()))
        text.replace(at, hole.size(), content);
}

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// A node named after its id holding the content.
std::string Node(const char* id, const std::string& content)
{
    return std::string("<node id=\"") + id + "\" name=\"" + id + "\">" + content + "</node>";
}

// A node of the type at x along x, by its translation of sid "location";
// named "Bone" and of the sid (none when null), as exporters write joints.
std::string Joint(const char* id, const char* sid, double x, const char* type = "JOINT")
{
    return std::string("<node id=\"") + id + "\" name=\"Bone\"" + (sid ? std::string(" sid=\"") + sid + "\"" : "") +
           " type=\"" + type + "\"><translate sid=\"location\">" + std::to_string(x) + " 0 0</translate></node>";
}

// A node that instances the skin with the skeleton roots (urls).
std::string SkinnedNode(const char* id, std::initializer_list<const char*> skeletons)
{
    std::string instance = "<instance_controller url=\"#skin\">";
    for (const char* skeleton : skeletons)
        instance += std::string("<skeleton>") + skeleton + "</skeleton>";
    return Node(id, instance + "</instance_controller>");
}

// The triangle's points.
const KRudVector4 kTriangle[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The node at the path of names ("a/b/c") below node; null for none.
KRudNode* At(KRudNode& node, const std::string& path)
{
    KRudNode* at = &node;
    for (size_t begin = 0; at && begin <= path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        at = at->FindChild(path.substr(begin, end - begin).c_str(), false);
        begin = end + 1;
    }
    return at;
}

// The world points of the node's skinned mesh with its joints at rest, as
// the SDK deforms a skinned geometry.
std::vector<KRudVector4> RestPoints(KRudNode& node)
{
    const KRudMesh& mesh = *node.GetMesh();
    std::vector<KRudVector4> points(mesh.GetControlPoints(), mesh.GetControlPoints() + mesh.GetControlPointsCount());
    const KRudAffineMatrix global = ComputeDefaultGlobalMatrix(node);
    ApplySkin(global, mesh, points.data(), static_cast<int>(points.size()));
    for (KRudVector4& point : points)
        point = global.MultT(point);
    return points;
}

// The world points of the node's skinned mesh at time: each cluster moves
// a point by link(time) x inverse(link at bind) x (the mesh at bind),
// weighted.
std::vector<KRudVector4> PointsAt(KRudNode& node, KTime time)
{
    const KRudMesh& mesh = *node.GetMesh();
    std::vector<KRudVector4> points(static_cast<size_t>(mesh.GetControlPointsCount()), KRudVector4(0, 0, 0, 0));
    std::vector<double> weights(points.size(), 0.0);
    const auto& skin = *static_cast<const KRudSkin*>(mesh.GetDeformerOfType(0, KRudDeformer::eSKIN));
    for (int c = 0; c < skin.GetClusterCount(); ++c) {
        const KRudCluster& cluster = *skin.GetCluster(c);
        const KRudAffineMatrix move = cluster.GetLink()->EvaluateGlobalTransform(time) *
                                      cluster.GetTransformLinkMatrix().Inverse() * cluster.GetTransformMatrix();
        for (int i = 0; i < cluster.GetControlPointIndicesCount(); ++i) {
            const int point = cluster.GetControlPointIndices()[i];
            const double weight = cluster.GetControlPointWeights()[i];
            const KRudVector4 moved = move.MultT(mesh.GetControlPoints()[point]);
            for (int axis = 0; axis < 3; ++axis)
                points[point][axis] += weight * moved[axis];
            weights[point] += weight;
        }
    }
    for (size_t p = 0; p < points.size(); ++p) {
        for (int axis = 0; axis < 3; ++axis)
            points[p][axis] /= weights[p];
    }
    return points;
}

// The largest distance, axis by axis, of points from the triangle moved
// along x by dx.
double DistanceFromTriangle(const std::vector<KRudVector4>& points, double dx)
{
    double distance = points.size() == 3 ? 0.0 : HUGE_VAL;
    for (size_t p = 0; p < points.size() && p < 3; ++p) {
        for (int axis = 0; axis < 3; ++axis)
            distance = std::max(distance, std::fabs(points[p][axis] - kTriangle[p][axis] - (axis == 0 ? dx : 0.0)));
    }
    return distance;
}

// assimp's skinned points of the mesh of the file with its joints at rest,
// with the mesh's bone count and weights.
struct KPeerSkin {
    unsigned bones = 0;
    std::vector<float> weights;
    std::vector<KRudVector4> points;
};
KPeerSkin PeerSkin(const std::string& path)
{
    KPeerSkin peer;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene || scene->mNumMeshes != 1)
        return peer;
    const aiMesh& mesh = *scene->mMeshes[0];
    peer.bones = mesh.mNumBones;
    peer.points.assign(mesh.mNumVertices, KRudVector4(0, 0, 0, 0));
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        aiMatrix4x4 move;
        for (const aiNode* node = scene->mRootNode->FindNode(bone.mName); node; node = node->mParent)
            move = node->mTransformation * move;
        move = move * bone.mOffsetMatrix;
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            peer.weights.push_back(weight.mWeight);
            const aiVector3D moved = move * mesh.mVertices[weight.mVertexId];
            for (int axis = 0; axis < 3; ++axis)
                peer.points[weight.mVertexId][axis] += weight.mWeight * moved[axis];
        }
    }
    return peer;
}

class KColladaJointTest : public KColladaReadFixture {};

TEST_F(KColladaJointTest, EachClusterLinksTheNodeItsJointNamesAndTheMeshFollowsIt)
{
    // A skinned node (path of names), the joint node its cluster links,
    // and how far the triangle moves along x at rest and at 1 s.
    struct Skinned {
        const char* node;
        const char* joint;
        double atRest;
        double atOneSecond;
    };
    struct Case {
        const char* name;
        const char* array;  // the joints' array: a Name_array or an IDREF_array
        const char* joint;
        std::string libraries;
        std::string nodes;
        std::vector<Skinned> skinned;
        const char* warning;  // the one message; null for none
        bool peerAgrees;      // assimp's reading is the format's
    };
    const std::string armature = Node("Armature", Joint("Arm_Bone", "Bone", 1));
    const std::string twoArmatures =
        Node("First", Joint("First_Bone", "Bone", 1)) + Node("Second", Joint("Second_Bone", "Bone", 5));
    const Case cases[] = {
        {"sid below the skeleton", "Name_array", "Bone", MoveOverASecond("Arm_Bone"),
         armature + SkinnedNode("Mesh", {"#Arm_Bone"}), {{"Mesh", "Armature/Arm_Bone", 1, 3}}, nullptr, true},
        {"sid without a skeleton", "Name_array", "Bone", MoveOverASecond("Arm_Bone"),
         armature + SkinnedNode("Mesh", {}), {{"Mesh", "Armature/Arm_Bone", 1, 3}}, nullptr, true},
        // Writers that name a Name_array's joints by the nodes' ids.
        {"id standing in for a sid", "Name_array", "Arm_Bone", MoveOverASecond("Arm_Bone"),
         armature + SkinnedNode("Mesh", {"#Armature"}), {{"Mesh", "Armature/Arm_Bone", 1, 3}}, nullptr, true},
        // The first node of sid "Arm_Bone" is not the node of that id.
        {"id of an IDREF_array", "IDREF_array", "Arm_Bone", MoveOverASecond("Arm_Bone"),
         Joint("Decoy", "Arm_Bone", 7) + Node("Armature", Joint("Arm_Bone", nullptr, 1)) + SkinnedNode("Mesh", {}),
         {{"Mesh", "Armature/Arm_Bone", 1, 3}}, nullptr, true},
        {"a joint of type NODE", "Name_array", "Bone", MoveOverASecond("Arm_Bone"),
         Node("Armature", Joint("Arm_Bone", "Bone", 1, "NODE")) + SkinnedNode("Mesh", {"#Armature"}),
         {{"Mesh", "Armature/Arm_Bone", 1, 3}}, nullptr, true},
        // With no root left, the whole visual scene is searched.
        {"a skeleton naming no node", "Name_array", "Bone", MoveOverASecond("Arm_Bone"),
         armature + SkinnedNode("Mesh", {" #Nowhere "}), {{"Mesh", "Armature/Arm_Bone", 1, 3}},
         "Warning: <skeleton> #Nowhere of node Mesh names no node of its visual scene: skipped", false},
        // The node of the sid outside the roots comes first; the roots are
        // named in the other order than the document's.
        {"two skeleton roots holding the sid", "Name_array", "Bone", MoveOverASecond("First_Bone"),
         Joint("Outside", "Bone", 9, "NODE") + twoArmatures + SkinnedNode("Mesh", {"#Second", "#First"}),
         {{"Mesh", "First/First_Bone", 1, 3}}, nullptr, false},
        {"one controller, two skeletons", "Name_array", "Bone", MoveOverASecond("First_Bone"),
         twoArmatures + SkinnedNode("Mesh1", {"#First"}) + SkinnedNode("Mesh2", {"#Second"}),
         {{"Mesh1", "First/First_Bone", 1, 3}, {"Mesh2", "Second/Second_Bone", 5, 5}}, nullptr, false},
        // Each copy of the character moves with its own joint (the scene's
        // names are made unique after the read).
        {"copies of a node instance", "Name_array", "Bone",
         "<library_nodes>" +
             Node("Character", Joint("Char_Bone", "Bone", 1) + SkinnedNode("Body", {"#Char_Bone"})) +
             "</library_nodes>",
         Node("Left", "<translate>10 0 0</translate><instance_node url=\"#Character\"/>") +
             Node("Right", "<translate>20 0 0</translate><instance_node url=\"#Character\"/>"),
         {{"Left/Character/Body", "Left/Character/Char_Bone", 11, 11},
          {"Right/Character_ncl1_1/Body_ncl1_1", "Right/Character_ncl1_1/Char_Bone_ncl1_1", 21, 21}},
         nullptr, false},
        // A node of the joint's name stands in for it beside the mesh, at
        // its bind transform however the parent is placed.
        {"a joint found nowhere", "Name_array", "Missing", MoveOverASecond("Arm_Bone"),
         Node("Armature", "<translate>0 2 0</translate>" + Joint("Arm_Bone", "Bone", 1) +
                              SkinnedNode("Mesh", {"#Arm_Bone"})),
         {{"Armature/Mesh", "Armature/Missing", 0, 0}},
         "Warning: node Mesh: joint Missing of controller skin is found in no node of the visual scene (by sid "
         "below its skeleton roots, nor by id): a node Missing at its bind transform stands in for it, beside Mesh",
         false},
    };
    for (const Case& c : cases) {
        Restart();
        std::string text = kSkinnedTriangle;
        Replace(text, "$ARRAY", c.array);
        Replace(text, "$TYPE", std::string(c.array) == "IDREF_array" ? "IDREF" : "name");
        Replace(text, "$JOINT", c.joint);
        Replace(text, "$LIBRARIES", c.libraries);
        Replace(text, "$NODES", c.nodes);
        const std::string path = Path("skinned.dae");
        std::ofstream(path) << text;
        ASSERT_TRUE(ReadFile(path, mScene)) << c.name << "\n" << AllMessages();
        EXPECT_EQ(Messages(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
            << c.name;

        KRudNode& root = *mScene->GetRootNode();
        for (const Skinned& skinned : c.skinned) {
            KRudNode* node = At(root, skinned.node);
            ASSERT_TRUE(node && node->GetMesh()) << c.name << ": " << skinned.node;
            const auto* skin = static_cast<const KRudSkin*>(node->GetMesh()->GetDeformerOfType(0, KRudDeformer::eSKIN));
            ASSERT_TRUE(skin && skin->GetClusterCount() == 1) << c.name;
            KRudNode* joint = At(root, skinned.joint);
            ASSERT_NE(joint, nullptr) << c.name << ": " << skinned.joint;
            EXPECT_EQ(skin->GetCluster(0)->GetLink(), joint) << c.name << ": " << skinned.node;
            // The instance's bind pose holds the joint in the placeholder's place.
            bool posed = false;
            for (int p = 0; p < KRudObject::GetSrcObjectCount<KRudPose>(mScene); ++p) {
                const KRudPose& pose = *KRudObject::GetSrcObject<KRudPose>(mScene, p);
                posed = posed || (pose.Find(node) >= 0 && pose.Find(joint) >= 0 && pose.GetCount() == 2);
            }
            EXPECT_TRUE(posed) << c.name << ": " << skinned.node;

            EXPECT_LT(DistanceFromTriangle(RestPoints(*node), skinned.atRest), 1e-6) << c.name << ": " << skinned.node;
            EXPECT_LT(DistanceFromTriangle(PointsAt(*node, KTime(0)), skinned.atRest), 1e-6) << c.name;
            EXPECT_LT(DistanceFromTriangle(PointsAt(*node, Seconds(1.0)), skinned.atOneSecond), 1e-6)
                << c.name << ": " << skinned.node;
        }
        if (!c.peerAgrees)
            continue;
        const KPeerSkin peer = PeerSkin(path);
        EXPECT_EQ(peer.bones, 1u) << c.name;
        EXPECT_EQ(peer.weights, std::vector<float>(3, 1.0f)) << c.name;
        EXPECT_LT(DistanceFromTriangle(peer.points, c.skinned.front().atRest), 1e-6) << c.name;
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
