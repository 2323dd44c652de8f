// KRudReaderCollada: skin and morph controllers and the nodes that
// instance them.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/formats/support/klargestrequest.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// Sixteen numbers in row order: the translation stands in the 4th, 8th and 12th places, so a row
// ending in -2 in the second row moves by -2 along y.
constexpr const char* kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
// The inverse bind matrices of "hip" at the origin and "knee" at y = 2.
constexpr const char* kHipKnee = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  1 0 0 0 0 1 0 -2 0 0 1 0 0 0 0 1";

// Every vertex of the cube on hip (0.75) and knee (0.25).
KSkin CubeSkin()
{
    // The fields go joints, matrices, weights, counts, index pairs, bind shape. Eight counts of 2
    // call for 16 pairs in the fifth string, each a joint index and then a weight index: "0 0 1 1"
    // is joint 0 with weight 0 (0.75) and joint 1 with weight 1 (0.25). The two add up to 1 for
    // each vertex.
    return {"hip knee", kHipKnee, "0.75 0.25", "2 2 2 2 2 2 2 2",
            "0 0 1 1  0 0 1 1  0 0 1 1  0 0 1 1  0 0 1 1  0 0 1 1  0 0 1 1  0 0 1 1", kIdentity};
}

// The tests build a document in memory, read it and look at the resulting scene. WriteCharacter
// gives the common document, to which a test adds the controllers; Find and SkinOf pick the
// results out of the scene that was read.
class KColladaControllerTest : public KColladaReadFixture {
protected:
    // Geometries "base" and "target" (a cube twice as large), the
    // controllers library, and a visual scene whose "body" instances url.
    // With jointsFirst the joints hip (holding knee) come before body.
    xmlNode* WriteCharacter(KColladaDocument& document, const char* url, bool jointsFirst = true)
    {
        // The returned library is still empty while the scene already names url. The caller must
        // add the controller of that id before reading; the joints' ids must likewise match the
        // names in CubeSkin, "hip" and "knee".
        document.Asset();
        xmlNode* geometries = document.Add("library_geometries");
        AddCube(geometries, "base", 1.0);
        AddCube(geometries, "target", 2.0);
        xmlNode* controllers = document.Add("library_controllers");
        xmlNode* visualScene = document.VisualScene("scene");
        // Kept as one step so that the same joints can be written on either side of body. Knee is
        // held by hip and stands at y = 2, the place whose inverse is the -2 in kHipKnee, so the
        // joints rest in their bind pose.
        const auto joints = [&] {
            xmlNode* hip = Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}});
            Add(hip, "translate", {{"sid", "translate"}}, "0 0 0");
            Add(Add(hip, "node", {{"id", "knee"}, {"type", "JOINT"}}), "translate",
                {{"sid", "translate"}}, "0 2 0");
        };
        if (jointsFirst)
            joints();
        // With the joints after it, body asks for a skin whose joints the visual scene has not yet
        // listed, so their links cannot depend on the order of the nodes.
        Add(Add(visualScene, "node", {{"id", "body"}}), "instance_controller", {{"url", url}});
        if (!jointsFirst)
            joints();
        document.Scene({"#scene"});
        return controllers;
    }

    KRudNode* Find(const char* name, KRudScene* scene = nullptr) const
    {
        // The search goes below the root's own children, as it must to reach knee under hip or
        // badge under body. Without a scene given it looks in mScene, the one that Read fills by
        // default.
        return (scene ? scene : mScene)->GetRootNode()->FindChild(name, true);
    }
    static KRudSkin* SkinOf(KRudNode& node)
    {
        // Null means either no mesh or a mesh with no skin, and callers use it as the sign of an
        // unskinned node. The cast holds because only a deformer of type eSKIN is asked for, and
        // only the first one is looked at.
        KRudMesh* mesh = node.GetMesh();
        return mesh ? static_cast<KRudSkin*>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN))
                    : nullptr;
    }
};

TEST_F(KColladaControllerTest, SkinOverMorphOverACubeGivesACharacter)
{
    // Both orders of joints and body must give the same character, so every check below runs
    // twice; the streamed flag tells which order failed.
    for (const bool jointsFirst : {true, false}) {
        Restart();
        KColladaDocument document;
        // The url makes a chain: body instances "skin", whose source is "morph", whose source is
        // the geometry "base" with "target" as its one shape. The mesh must come out with both
        // deformers.
        xmlNode* controllers = WriteCharacter(document, "#skin", jointsFirst);
        AddMorph(controllers, "morph", "#base", "target", "0.5");
        AddSkin(controllers, "skin", "#morph", CubeSkin());
        ASSERT_TRUE(Read(document)) << jointsFirst;
        EXPECT_FALSE(HasError()) << jointsFirst;

        KRudNode& body = *Find("body");
        KRudMesh& mesh = *body.GetMesh();
        // The shape's normals are by corner, so the mesh is split.
        EXPECT_EQ(mesh.GetControlPointsCount(), 24);
        // A cube has 8 points but 6 faces of 4 corners, hence the 24. The shape needs the same
        // count as the mesh, since its points answer to the mesh's by index.
        ASSERT_EQ(mesh.GetShapeCount(), 1);
        EXPECT_STREQ(mesh.GetShapeName(0), "target");
        EXPECT_EQ(mesh.GetShape(0)->GetControlPointsCount(), 24);
        // The weight comes back as the fraction the document gives, 0.5, not as a percentage.
        EXPECT_EQ(mesh.GetShapeChannelValue(0), 0.5);

        KRudSkin* skin = SkinOf(body);
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->GetClusterCount(), 2);
        KRudNode* hip = Find("hip");
        KRudNode* knee = Find("knee");
        // Clusters follow the order of the skin's joint list, "hip knee", whichever order the
        // scene has them in.
        EXPECT_EQ(skin->GetCluster(0)->GetLink(), hip);
        EXPECT_EQ(skin->GetCluster(1)->GetLink(), knee);
        // The weights must follow the split: each of the 8 corners became 3 points, and each of
        // those keeps its corner's influence, so knee has 24 indices and not 8, still at 0.25.
        EXPECT_EQ(skin->GetCluster(1)->GetControlPointIndicesCount(), 24);
        EXPECT_EQ(skin->GetCluster(1)->GetControlPointWeights()[0], 0.25);
        // The document gives the inverse bind matrix, with -2 along y, while the cluster holds the
        // joint's bind transform itself, so the sign turns to +2.
        EXPECT_EQ(skin->GetCluster(1)->GetTransformLinkMatrix().GetT(), KRudVector4(0.0, 2.0, 0.0));
        EXPECT_EQ(hip->GetSkeleton()->GetSkeletonType(), KRudSkeleton::eLIMB_NODE);

        // One skin gives one bind pose, which takes the controller's name. Its three entries are
        // the two joints and the skinned node itself.
        ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(mScene), 1);
        const KRudPose& pose = *KRudObject::GetSrcObject<KRudPose>(mScene, 0);
        EXPECT_STREQ(pose.GetName(), "skin");
        EXPECT_TRUE(pose.IsBindPose());
        EXPECT_EQ(pose.GetCount(), 3);
        EXPECT_GE(pose.Find(hip), 0);
        EXPECT_GE(pose.Find(knee), 0);
        EXPECT_GE(pose.Find(&body), 0);
        // Knee's entry is its bind transform.
        EXPECT_EQ(pose.GetMatrix(pose.Find(knee))[3][1], 2.0);
    }
}

// The skin places the mesh, whose points no joint moves included: a
// skinned node whose element says nothing of its placement stands at the
// bind shape, its children within it; one the document places stays
// where it says, and so does one that the bind shape would place past the
// range of numbers (within a parent scaled down).
TEST_F(KColladaControllerTest, ASkinnedNodeTheDocumentDoesNotPlaceStandsAtItsBindShape)
{
    // Positions are global. In the first case the bind shape's 3 along z moves body, and badge
    // keeps its 1 along y from there. In the second the document's own translate wins and the 3 is
    // ignored. In the third, standing at 1e307 under a scale of 0.01 would need a local 1e309,
    // more than a double holds (about 1.8e308), so body stays at the origin and badge is at 1 x
    // 0.01.
    const struct {
        const char* mTranslate;
        const char* mParentScale;
        const char* mBindShape;
        KRudVector4 mBodyAt;
        KRudVector4 mBadgeAt;
    } cases[] = {
        {nullptr, nullptr, "1 0 0 0 0 1 0 0 0 0 1 3 0 0 0 1", KRudVector4(0.0, 0.0, 3.0, 0.0),
         KRudVector4(0.0, 1.0, 3.0, 0.0)},
        {"1 0 0", nullptr, "1 0 0 0 0 1 0 0 0 0 1 3 0 0 0 1", KRudVector4(1.0, 0.0, 0.0, 0.0),
         KRudVector4(1.0, 1.0, 0.0, 0.0)},
        {nullptr, "0.01 0.01 0.01", "1 0 0 0 0 1 0 0 0 0 1 1e307 0 0 0 1", KRudVector4(0.0, 0.0, 0.0, 0.0),
         KRudVector4(0.0, 0.01, 0.0, 0.0)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.mTranslate ? each.mTranslate : "no transform") + ", " + each.mBindShape);
        Restart();
        KColladaDocument document;
        document.Asset();
        AddCube(document.Add("library_geometries"), "base", 1.0);
        // A copy of the usual skin with only its bind shape changed, so the cases differ in
        // placement and not in weights or joints.
        KSkin skin = CubeSkin();
        skin.bindShape = each.mBindShape;
        AddSkin(document.Add("library_controllers"), "skin", "#base", skin);
        xmlNode* visualScene = document.VisualScene("scene");
        Add(Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}}), "node", {{"id", "knee"}, {"type", "JOINT"}});
        // The holder is there in every case, scaled or not, so that body is at the same depth in
        // all three.
        xmlNode* holder = Add(visualScene, "node", {{"id", "holder"}});
        if (each.mParentScale)
            Add(holder, "scale", {}, each.mParentScale);
        xmlNode* body = Add(holder, "node", {{"id", "body"}});
        if (each.mTranslate)
            Add(body, "translate", {}, each.mTranslate);
        Add(body, "instance_controller", {{"url", "#skin"}});
        // Badge has no controller of its own. It shows whether the placement was given to the
        // node, which carries its children along, or merely to the mesh's points.
        Add(Add(body, "node", {{"id", "badge"}}), "translate", {}, "0 1 0");
        document.Scene({"#scene"});
        ASSERT_TRUE(Read(document)) << AllMessages();

        // The pairs must be of one type to form the list; "body" and "badge" differ in length as
        // arrays but both become const char* here.
        for (const auto& [name, at] : {std::pair{"body", each.mBodyAt}, std::pair{"badge", each.mBadgeAt}}) {
            const KRudVector4 position = Find(name)->EvaluateGlobalTransform(KTime(0)).GetT();
            // Only x, y and z are compared; the fourth component of the expected vectors is not.
            // The tolerance leaves room for the rounding of the scaled and inverted transforms.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(position[axis], at[axis], 1e-12) << name << " axis " << axis;
        }
    }
}

TEST_F(KColladaControllerTest, ASecondImportIntoTheManagerLinksItsOwnJoints)
{
    KColladaDocument document;
    AddSkin(WriteCharacter(document, "#skin"), "skin", "#base", CubeSkin());
    ASSERT_TRUE(Read(document));
    // The second scene belongs to the same manager as the first and takes the same document, so
    // two joints of each name exist by the time its clusters are linked.
    KRudScene* second = KRudScene::Create(mManager, "");
    ASSERT_TRUE(Read(document, second));
    EXPECT_FALSE(HasError());

    // The first scene is checked again after the second read, which shows that the later import
    // neither took over its links nor changed its pose.
    for (KRudScene* scene : {mScene, second}) {
        KRudSkin* skin = SkinOf(*Find("body", scene));
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->GetCluster(0)->GetLink(), Find("hip", scene));
        EXPECT_EQ(skin->GetCluster(1)->GetLink(), Find("knee", scene));
        const KRudPose& pose = *KRudObject::GetSrcObject<KRudPose>(scene, 0);
        EXPECT_GE(pose.Find(Find("knee", scene)), 0);
    }
    // The loop alone would also pass if both scenes shared one set of joints; this rules that out.
    EXPECT_NE(Find("hip", second), Find("hip"));
}

// A controller's last instance takes the deformed mesh itself when nothing
// uses it after; every node instancing it by any road, before or after,
// still has a mesh of its own with its skin or shapes.
TEST_F(KColladaControllerTest, EveryUseOfAMeshHasItsOwn)
{
    // One node to write and what it must come out with: clusters is 0 where no skin is expected,
    // and shapes is the count on the mesh.
    struct Use {
        const char* node;
        const char* element;
        const char* url;
        int clusters;
        int shapes;
    };
    // Counting from 0, cases 2 and 3 pair a skinned use with a plain one in both orders, and case
    // 4 has two skins of one geometry. Case 5 uses "target" both as a skinned mesh and as a
    // morph's shape, and case 6 uses one morph directly and again under a skin.
    const std::vector<std::vector<Use>> cases = {
        {{"body", "instance_controller", "#skin", 2, 0}},
        {{"body", "instance_controller", "#skin", 2, 0}, {"twin", "instance_controller", "#skin", 2, 0}},
        {{"body", "instance_controller", "#skin", 2, 0}, {"plain", "instance_geometry", "#base", 0, 0}},
        {{"plain", "instance_geometry", "#base", 0, 0}, {"body", "instance_controller", "#skin", 2, 0}},
        {{"body", "instance_controller", "#skin", 2, 0}, {"other", "instance_controller", "#other", 2, 0}},
        {{"big", "instance_controller", "#skinTarget", 2, 0}, {"body", "instance_controller", "#morph", 0, 1}},
        {{"body", "instance_controller", "#morph", 0, 1}, {"skinned", "instance_controller", "#skinOverMorph", 2, 1}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        Restart();
        KColladaDocument document;
        document.Asset();
        xmlNode* geometries = document.Add("library_geometries");
        AddCube(geometries, "base", 1.0);
        AddCube(geometries, "target", 2.0);
        xmlNode* controllers = document.Add("library_controllers");
        // Every controller is written in every case, used or not, so what changes from case to
        // case is only which nodes instance what, and in which order.
        AddSkin(controllers, "skin", "#base", CubeSkin());
        AddSkin(controllers, "other", "#base", CubeSkin());
        AddSkin(controllers, "skinTarget", "#target", CubeSkin());
        AddMorph(controllers, "morph", "#base", "target", "0.5");
        AddSkin(controllers, "skinOverMorph", "#morph", CubeSkin());
        xmlNode* visualScene = document.VisualScene("scene");
        xmlNode* hip = Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}});
        Add(hip, "node", {{"id", "knee"}, {"type", "JOINT"}});
        for (const Use& use : cases[c])
            Add(Add(visualScene, "node", {{"id", use.node}}), use.element, {{"url", use.url}});
        document.Scene({"#scene"});
        ASSERT_TRUE(Read(document)) << c;
        EXPECT_FALSE(HasError()) << c;
        std::vector<const KRudMesh*> meshes;
        for (const Use& use : cases[c]) {
            KRudNode* node = Find(use.node);
            KRudMesh* mesh = node ? node->GetMesh() : nullptr;
            // A missing mesh is recorded and the loop goes on, so the case's other nodes are still
            // checked.
            if (!mesh) {
                ADD_FAILURE() << c << " " << use.node << " has no mesh";
                continue;
            }
            // A mesh with shapes is split by corner into 24 points, while one with a skin alone
            // keeps the cube's 8. A plain use beside a skinned one must therefore still have 8
            // points and 0 clusters.
            EXPECT_EQ(mesh->GetControlPointsCount(), use.shapes > 0 ? 24 : 8) << c << " " << use.node;
            EXPECT_EQ(mesh->GetShapeCount(), use.shapes) << c << " " << use.node;
            KRudSkin* skin = SkinOf(*node);
            EXPECT_EQ(skin ? skin->GetClusterCount() : 0, use.clusters) << c << " " << use.node;
            // Compares addresses, not contents: equal meshes are fine, a shared one is not. The
            // mesh joins the list only after the check, or it would find itself.
            EXPECT_EQ(std::count(meshes.begin(), meshes.end(), mesh), 0) << c << " " << use.node;
            meshes.push_back(mesh);
        }
    }
}

// A geometry that no controller uses goes to the node that instances it,
// not copied, whatever the document holds beside it: an empty controller
// library, or a skin of another geometry. The plain mesh is the read's only
// large blocks but for its text: a copy would ask for them again.
TEST_F(KColladaControllerTest, AMeshNoControllerUsesIsNotCopied)
{
    enum class Controllers { eNONE, eEMPTY_LIBRARY, eSKIN_OF_THE_OTHER };
    const struct {
        const char* name;
        Controllers controllers;
    } cases[] = {{"none", Controllers::eNONE},
                 {"an empty library", Controllers::eEMPTY_LIBRARY},
                 {"a skin of the other geometry", Controllers::eSKIN_OF_THE_OTHER}};
    // 64 x 64 points in 7,938 triangles: its points and corners each take
    // more than the blocks counted.
    constexpr int kSide = 64;
    // 65,536 bytes. The 4,096 points take 98,304 bytes even at three doubles each, and the 23,814
    // corners take 95,256 at four bytes each, so both arrays are above it.
    constexpr size_t kCounted = size_t(64) << 10;
    std::string points, corners;
    // Rows of x within y, so the point (x, y) has the index y * 64 + x, which the corners below
    // rely on. The heights run from 0 to 6.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            points += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x * y) % 7) + " ";
    }
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            // Each cell gives two triangles that share a diagonal and turn the same way: the first
            // cell is 0 1 65 and 0 65 64. The 63 x 63 cells make 7,938 triangles.
            const int p = y * kSide + x;
            for (int corner : {p, p + 1, p + kSide + 1, p, p + kSide + 1, p + kSide})
                corners += std::to_string(corner) + " ";
        }
    }
    // Of the plain node's mesh, or of the whole scene.
    const auto describe = [](KRudScene& scene, bool plainOnly) {
        std::vector<std::string> lines = DescribeScene(scene);
        // Keeps only lines that name 'plain' in quotes. The case with a skin needs this, since its
        // body rightly differs from the unskinned one and whole scenes could not match.
        if (plainOnly)
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.find("'plain'") == std::string::npos; }),
                        lines.end());
        return lines;
    };
    // The first case, which has no controllers, fills these and the later ones are compared with
    // them, so it must stay first in the table.
    std::vector<std::string> without, plainWithout;
    int requestsWithout = 0;
    for (const auto& c : cases) {
        Restart();
        KColladaDocument document;
        document.Asset();
        xmlNode* geometries = document.Add("library_geometries");
        // The triangle count is passed as a pointer into a temporary string, which lives until
        // this whole statement ends and no longer.
        AddGroup(AddMesh(geometries, "plain", points.c_str()), "triangles", {{"VERTEX", "#plain-vertices", 0}},
                 {corners.c_str()}, {{"count", std::to_string(2 * (kSide - 1) * (kSide - 1)).c_str()}});
        AddCube(geometries, "base", 1.0);
        if (c.controllers != Controllers::eNONE) {
            xmlNode* controllers = document.Add("library_controllers");
            if (c.controllers == Controllers::eSKIN_OF_THE_OTHER)
                AddSkin(controllers, "skin", "#base", CubeSkin());
        }
        xmlNode* visualScene = document.VisualScene("scene");
        // The joints are written even where no skin uses them, so that the scenes of the first two
        // cases can be compared whole.
        xmlNode* hip = Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}});
        Add(hip, "node", {{"id", "knee"}, {"type", "JOINT"}});
        Add(Add(visualScene, "node", {{"id", "plain"}}), "instance_geometry", {{"url", "#plain"}});
        const bool skinned = c.controllers == Controllers::eSKIN_OF_THE_OTHER;
        Add(Add(visualScene, "node", {{"id", "body"}}), skinned ? "instance_controller" : "instance_geometry",
            {{"url", skinned ? "#skin" : "#base"}});
        document.Scene({"#scene"});
        const std::string path = Path("two.dae");
        ASSERT_TRUE(document.Save(path));
        int requests = 0;
        {
            // The count covers the read alone: the document is built and saved before this block,
            // and the descriptions are made after it.
            KLargestRequest counting(kCounted);
            ASSERT_TRUE(ReadFile(path, mScene)) << c.name;
            requests = KLargestRequest::Counted();
        }
        EXPECT_FALSE(HasError()) << c.name;
        ASSERT_NE(Find("plain"), nullptr);
        EXPECT_EQ(Find("plain")->GetMesh()->GetPolygonCount(), 2 * (kSide - 1) * (kSide - 1)) << c.name;
        if (c.controllers == Controllers::eNONE) {
            without = describe(*mScene, false);
            plainWithout = describe(*mScene, true);
            requestsWithout = requests;
            // Guards the comparison below: if nothing reached the threshold, 0 would equal 0 and a
            // copy could never be told from none.
            EXPECT_GT(requestsWithout, 0);
            continue;
        }
        // One copy of the plain mesh would ask again for its points and corners and raise the
        // count above the first case's.
        EXPECT_EQ(requests, requestsWithout) << c.name;
        EXPECT_EQ(DiffDescriptions(skinned ? plainWithout : without, describe(*mScene, skinned)),
                  std::vector<std::string>())
            << c.name;
        EXPECT_EQ(SkinOf(*Find("body")) != nullptr, skinned) << c.name;
    }
}

// Each merge of a visual scene instanced twice gives a whole character:
// the first merge's copies, the last one's nodes' own meshes, each with its
// skin and clusters joining the imported scene with it, linking joints of
// that scene.
TEST_F(KColladaControllerTest, AVisualSceneInstancedTwiceGivesTwoWholeCharacters)
{
    KColladaDocument document;
    document.Asset();
    AddCube(document.Add("library_geometries"), "base", 1.0);
    AddSkin(document.Add("library_controllers"), "skin", "#base", CubeSkin());
    xmlNode* visualScene = document.VisualScene("scene");
    xmlNode* hip = Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}});
    Add(hip, "node", {{"id", "knee"}, {"type", "JOINT"}});
    Add(Add(visualScene, "node", {{"id", "body"}}), "instance_controller", {{"url", "#skin"}});
    // The same visual scene is named twice, so both its nodes and its skin must be produced twice
    // from one definition.
    document.Scene({"#scene", "#scene"});
    ASSERT_TRUE(Read(document));
    EXPECT_FALSE(HasError());

    std::vector<KRudMesh*> meshes;
    KRudNode& root = *mScene->GetRootNode();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        KRudNode& node = *root.GetChild(i);
        // Matches by prefix, since the second body may not keep the very same name. With 0 as the
        // last position, rfind can only match at the start of the name.
        if (std::string(node.GetName()).rfind("body", 0) != 0)
            continue;
        KRudSkin* skin = SkinOf(node);
        ASSERT_NE(skin, nullptr) << node.GetName();
        EXPECT_EQ(node.GetMesh()->GetControlPointsCount(), 8);
        ASSERT_EQ(skin->GetClusterCount(), 2);
        // They join the scene with their node, in the same order either
        // way.
        const KRudProperty members(mScene->GetRootProperty());
        // Finds the node's place among the scene's members. If it is not there, the index ends at
        // the count, and the bounds test below fails the check instead of reading past the end.
        int at = 0;
        while (at < members.GetSrcObjectCount() && members.GetSrcObject(at) != &node)
            ++at;
        const std::vector<const KRudObject*> joined = {node.GetMesh(), skin, skin->GetCluster(0),
                                                       skin->GetCluster(1)};
        // The four must follow their node directly: for a node at place 5, the mesh is at 6, the
        // skin at 7 and the clusters at 8 and 9.
        for (size_t j = 0; j < joined.size(); ++j) {
            const int index = at + 1 + static_cast<int>(j);
            EXPECT_TRUE(index < members.GetSrcObjectCount() && members.GetSrcObject(index) == joined[j])
                << node.GetName() << " " << j;
        }
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(skin->GetCluster(c)->GetControlPointIndicesCount(), 8);
            KRudNode* link = skin->GetCluster(c)->GetLink();
            ASSERT_NE(link, nullptr);
            // The link must be a node of the imported scene; a non-null link alone would not show
            // that.
            EXPECT_EQ(link->GetScene(), mScene);
        }
        meshes.push_back(node.GetMesh());
    }
    // Without this count, a scene holding no body at all would pass, as the loop would skip every
    // node.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_NE(meshes[0], meshes[1]);
}

TEST_F(KColladaControllerTest, SkinsAndTheirFaults)
{
    // What Read must return, and the exact messages in order; an empty list means that the read
    // says nothing.
    struct Case {
        const char* name;
        KSkin skin;
        bool read;
        Strings messages;
    };
    const KSkin cube = CubeSkin();
    // In "v past its end" the counts ask for 1 + 2 + 3 = 6 influences while v holds two whole
    // pairs and a lone 0, so 4 are dropped. In the next, joint 2 and weight 5 are each outside
    // their lists. In the last, nine vertices have no influence and the tenth, index 9, has one,
    // past the cube's 8 points.
    const Case cases[] = {
        {"no bind shape matrix", {cube.joints, cube.matrices, cube.weights, cube.vcount, cube.v}, true, {}},
        // Joint -1 is the bind shape: vertex 1 gets no weight.
        {"joint -1", {"hip knee", kHipKnee, "1", "1 1", "0 0  -1 0"}, true, {}},
        {"three joints, two matrices", {"hip knee foot", kHipKnee, "1", "1", "0 0"}, false,
         {"ERROR: in controller, number of joints 3 is different than number of bind pose matrices 2"}},
        {"v past its end", {"hip knee", kHipKnee, "1", "1 2 3", "0 0  1 0  0"}, true,
         {"Warning: controller skin: influences dropped: 4 (indices outside <v>, the joints or the "
          "weights)"}},
        {"joint and weight past their lists", {"hip knee", kHipKnee, "1", "1 1", "2 0  0 5"}, true,
         {"Warning: controller skin: influences dropped: 2 (indices outside <v>, the joints or the "
          "weights)"}},
        {"vertex past the mesh", {"hip knee", kHipKnee, "1", "0 0 0 0 0 0 0 0 0 1", "0 0"}, true,
         {"Warning: controller skin: influences dropped: 1 (vertices past the mesh of node body)"}},
    };
    for (const Case& c : cases) {
        Restart();
        KColladaDocument document;
        AddSkin(WriteCharacter(document, "#skin"), "skin", "#base", c.skin);
        EXPECT_EQ(Read(document), c.read) << c.name;
        Strings messages = Messages();
        // A failed read adds a closing message of its own, which is taken off so that the table
        // lists just the cause.
        if (!c.read)
            messages.pop_back();  // the read's failure
        EXPECT_EQ(messages, c.messages) << c.name;
        if (!c.read)
            continue;
        KRudSkin* skin = SkinOf(*Find("body"));
        ASSERT_NE(skin, nullptr) << c.name;
        // Without a bind shape matrix, the identity.
        EXPECT_FALSE(skin->GetCluster(0)->GetTransformMatrix() != KRudAffineMatrix()) << c.name;
        // -1 stands for "not checked". For "joint -1", vertex 0 gives hip its one influence, and
        // vertex 1's pair must not be put on either cluster.
        const int hipInfluences = std::string(c.name) == "joint -1" ? 1 : -1;
        if (hipInfluences >= 0) {
            EXPECT_EQ(skin->GetCluster(0)->GetControlPointIndicesCount(), hipInfluences);
            EXPECT_EQ(skin->GetCluster(1)->GetControlPointIndicesCount(), 0);
        }
    }
}

TEST_F(KColladaControllerTest, JointsGivenAsNumbersOrOnlyAnExtraFail)
{
    {
        KColladaDocument document;
        // AddSkin returns the <controller> element, so its first child is <skin> and that one's
        // children are the sources.
        xmlNode* controller = AddSkin(WriteCharacter(document, "#skin"), "skin", "#base", CubeSkin());
        // The joints as numbers.
        xmlNode* joints = controller->children->children;
        // Skips whatever stands before the first source, which is the joints'. The loop has no end
        // test and depends on AddSkin having written a source.
        while (!xmlStrEqual(joints->name, BAD_CAST "source"))
            joints = joints->next;
        // xmlFreeNode does not take a node out of its parent's list, so it has to be unlinked
        // first or the tree would keep a pointer to freed memory.
        xmlUnlinkNode(joints);
        xmlFreeNode(joints);
        // The new source takes the id of the old one, so the skin's references still find it, but
        // it now holds the numbers 0 and 1 instead of names.
        AddSource(controller->children, "skin-joints", "0 1", 1);
        EXPECT_FALSE(Read(document));
        EXPECT_EQ(Messages().front(), "ERROR: Unable to find weight or jointIds for controller");
    }
    Restart();
    {
        KColladaDocument document;
        // A controller with neither <skin> nor <morph>: the unknown element only draws a warning,
        // and the missing source is what fails the read.
        Add(Add(WriteCharacter(document, "#skin"), "controller", {{"id", "skin"}}), "extra");
        EXPECT_FALSE(Read(document));
        const Strings messages = Messages();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0], "Warning: unknown structure in controller: <extra>");
        EXPECT_EQ(messages[1], "ERROR: Controller is missing a source");
    }
}

TEST_F(KColladaControllerTest, MorphsReadRelativeAndSkipWhatTheyCannotUse)
{
    KColladaDocument document;
    xmlNode* controllers = WriteCharacter(document, "#morph");
    AddCube(document.Library("library_geometries"), "small", 0.5);
    // A target of other counts than the base.
    AddMesh(document.Library("library_geometries"), "triangle", "0 0 0 1 0 0 0 1 0");
    // Targets and weights pair by place: missing 1, target 0.5, triangle 1, small 0.25. The null
    // last argument leaves the method out, which is why the warning below shows nothing after "has
    // method".
    AddMorph(controllers, "morph", "#base", "missing target triangle small", "1 0.5 1 0.25", nullptr);
    ASSERT_TRUE(Read(document));
    EXPECT_EQ(Messages(),
              (Strings{"Warning: Morph morph has method , which is not supported. Morph will be read "
                       "as RELATIVE.",
                       "Warning: morph target triangle of node body is left out: its points or "
                       "normals are not as many as the mesh's"}));
    const KRudMesh& mesh = *Find("body")->GetMesh();
    // Two of the four targets are left. "missing" names no geometry and is passed over without a
    // message, while "triangle" is reported.
    ASSERT_EQ(mesh.GetShapeCount(), 2);
    EXPECT_STREQ(const_cast<KRudMesh&>(mesh).GetShapeName(0), "target");
    EXPECT_STREQ(const_cast<KRudMesh&>(mesh).GetShapeName(1), "small");
    // A skipped target must take its weight with it. If the weights closed up instead, "target"
    // would get the 1 meant for "missing".
    EXPECT_EQ(mesh.GetShapeChannelValue(0), 0.5);
    EXPECT_EQ(mesh.GetShapeChannelValue(1), 0.25);
}

TEST_F(KColladaControllerTest, MorphShapesGoByTheirTargetsNamesFromEitherKindOfArray)
{
    for (const char* array : {"Name_array", "IDREF_array"}) {
        Restart();
        KColladaDocument document;
        xmlNode* controllers = WriteCharacter(document, "#morph");
        // Two targets of one name, one without a name.
        for (const char* id : {"smile", "grin", "frown"}) {
            // AddCube returns an element inside the geometry, so the name has to go on its parent.
            xmlNode* geometry = AddCube(document.Library("library_geometries"), id, 1.5)->parent;
            if (std::string(id) != "frown")
                xmlNewProp(geometry, BAD_CAST "name", BAD_CAST "Smile");
        }
        // "smile" twice: its name, then its id; "grin" a third time: both
        // taken.
        xmlNode* controller = AddMorph(controllers, "morph", "#base", "smile grin frown smile grin", "0.5 0.25 0.75 0.125 1");
        // <controller><morph><source>: the targets' array first.
        xmlNodeSetName(controller->children->children->children, BAD_CAST array);
        // Only the array's element name was changed, not its contents, so both rounds must give
        // the same shapes and the same warning.
        ASSERT_TRUE(Read(document)) << array;
        EXPECT_EQ(Messages(), Strings{"Warning: morph target grin of node body is left out: the mesh has a shape of "
                                      "that name already"})
            << array;
        KRudMesh& mesh = *Find("body")->GetMesh();
        Strings shapes;
        std::vector<double> weights;
        for (int i = 0; i < mesh.GetShapeCount(); ++i) {
            shapes.push_back(mesh.GetShapeName(i));
            weights.push_back(mesh.GetShapeChannelValue(i));
        }
        // The first smile takes its name "Smile"; grin has that name too and falls back to its id;
        // frown has only an id. The second smile takes its id, which differs from "Smile" by case
        // alone. The last grin finds both taken and is dropped with its weight of 1.
        EXPECT_EQ(shapes, (Strings{"Smile", "grin", "frown", "smile"})) << array;
        EXPECT_EQ(weights, (std::vector<double>{0.5, 0.25, 0.75, 0.125})) << array;
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
