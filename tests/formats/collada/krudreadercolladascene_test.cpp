// KRudReaderCollada: the asset, visual scenes and their merge into the
// imported scene, and what a read leaves with the manager.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

using KColladaSceneTest = KColladaReadFixture;

// The scale factor is the unit's meter times 100: "2.54e-2" gives 2.54 centimetres. A meter that
// is refused counts as 1, so the scene comes out at 100, and the read still succeeds with a
// warning.
TEST_F(KColladaSceneTest, UnitsInCentimetresPerUnit)
{
    struct Case {
        const char* meter;  // null: no attribute
        double centimetres;
        // What the warning says is wrong; null: no warning.
        const char* warned;
    };
    // One text serves zero, negative, missing, non-finite and non-numeric meters alike; a finite
    // number past the upper limit has a text of its own.
    const char* const small = "too small or invalid";
    // The pair "1e4" and "10001" brackets the upper limit: the first is taken as 1e6 centimetres,
    // the second refused. "1e308" would overflow a double once multiplied by 100, so it has to be
    // refused before that.
    const Case cases[] = {{"0.01", 1.0, nullptr},   {"2.54e-2", 2.54, nullptr},  {"1e4", 1e6, nullptr},
                          {"0", 100.0, small},      {"-1", 100.0, small},        {nullptr, 100.0, small},
                          {"nan", 100.0, small},    {"inf", 100.0, small},       {"metre", 100.0, small},
                          {"1e308", 100.0, "too large"}, {"10001", 100.0, "too large"}};
    for (const Case& c : cases) {
        Restart();
        KColladaDocument document;
        // The unit element is written in both branches, so the null case is about a missing
        // attribute and not about a missing element.
        if (c.meter)
            Add(document.Asset(), "unit", {{"meter", c.meter}});
        else
            Add(document.Asset(), "unit");
        EXPECT_TRUE(Read(document));
        // The tolerance gives no slack at the large end: doubles near 1e6 lie about 1e-10 apart,
        // so "1e4" has to come out exact. It matters for products such as 0.0254 x 100.
        EXPECT_NEAR(mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), c.centimetres,
                    1e-12)
            << (c.meter ? c.meter : "none");
        // The warning quotes the attribute as written. With no attribute nothing stands between
        // the colon and the full stop: "invalid: . Using 1 instead."
        const std::string warning = std::string("Warning: Meter conversion factor is ") +
                                    (c.warned ? c.warned : "") + ": " + (c.meter ? c.meter : "") +
                                    ". Using 1 instead.";
        // The whole list is compared, so an accepted meter must leave no message at all, and a
        // refused one nothing besides its warning.
        EXPECT_EQ(Messages(), c.warned ? Strings{warning} : Strings{}) << (c.meter ? c.meter : "");
    }
}

// The up axis ends up in the global settings as an axis system; the nodes keep the transforms of
// the document, and nothing is turned to make up for the axis.
TEST_F(KColladaSceneTest, UpAxesGiveAxisSystemsAndTouchNoNode)
{
    struct Case {
        const char* upAxis;
        KRudAxisSystem system;
        bool warned;
    };
    // An unknown axis is no failure: "W_UP" gets the same system as "Y_UP", and a warning that
    // quotes the value.
    const Case cases[] = {{"X_UP", {1, 2, 0}, false},
                          {"Y_UP", {2, 2, 0}, false},
                          {"Z_UP", {3, -2, 0}, false},
                          {"W_UP", {2, 2, 0}, true}};
    for (const Case& c : cases) {
        Restart();
        KColladaDocument document;
        Add(document.Asset(), "up_axis", {}, c.upAxis);
        AddNode(document.VisualScene("scene"), "a");
        document.Scene({"#scene"});
        EXPECT_TRUE(Read(document));
        // The system is compared part by part, so a failure tells whether the up axis, the front
        // axis or one of their signs went wrong.
        const KRudAxisSystem read = mScene->GetGlobalSettings()->GetAxisSystem();
        EXPECT_EQ(read.mUpAxis, c.system.mUpAxis) << c.upAxis;
        EXPECT_EQ(read.mUpSign, c.system.mUpSign) << c.upAxis;
        EXPECT_EQ(read.mFrontAxis, c.system.mFrontAxis) << c.upAxis;
        EXPECT_EQ(read.mFrontSign, c.system.mFrontSign) << c.upAxis;
        EXPECT_EQ(read.GetCoorSystem(), 0) << c.upAxis;
        EXPECT_EQ(Messages(), c.warned ? Strings{std::string("Warning: Unrecognized up_axis value: ") +
                                                 c.upAxis}
                                       : Strings{});
        // The rotation has to read as 30 degrees about Z under each of the four axes. A conversion
        // of the nodes would show here, for "X_UP" and "Z_UP" above all.
        const KRudNode& node = *mScene->GetRootNode()->GetChild(0);
        EXPECT_EQ(node.GetDefaultRotation(), KRudVector4(0.0, 0.0, 30.0)) << c.upAxis;
    }
}

TEST_F(KColladaSceneTest, NodesAreNamedByIdAndDefaultCamerasLeftOut)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* visualScene = document.VisualScene("scene");
    // The id and the name differ in their first letter, so the tree below shows which of them the
    // node is called by: "planet", the id.
    Add(visualScene, "node", {{"id", "planet"}, {"name", "Planet"}});
    // A view camera only instances a camera; a node of such an id that
    // holds more is read.
    Add(AddNode(visualScene, "persp"), "instance_camera", {{"url", "#perspShape"}});
    // "front" is the id of a view camera, but this node holds another node, so it stays in the
    // tree together with its child.
    Add(AddNode(visualScene, "front"), "node", {{"id", "inside"}});
    // The view camera lies one level down here: "top" is left out below "group" too, while "group"
    // itself stays, though nothing is left in it.
    Add(Add(AddNode(visualScene, "group"), "node", {{"id", "top"}}), "instance_camera",
        {{"url", "#topShape"}});
    // Two extras and two bounding boxes tell a warning given for each element from one given once
    // for the document.
    Add(visualScene, "extra");
    Add(visualScene, "extra");
    Add(visualScene, "boundingbox");
    Add(visualScene, "boundingbox");
    document.Scene({"#scene"});
    EXPECT_TRUE(Read(document));
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "planet front(inside) group");
    // Messages() holds a repeated text once, while MessageCount() counts repeats. The four texts
    // make five messages: two cameras, the extra twice, and the bounding boxes once.
    EXPECT_EQ(Messages(), (Strings{"Warning: Camera persp will not be imported.",
                                   "Warning: Camera top will not be imported.",
                                   "Warning: Extra node is not supported in node extra",
                                   "Warning: Bounding boxes are not supported"}));
    // The extra warning comes each time.
    EXPECT_EQ(MessageCount(), 5);
    // The node is empty in the document, yet it gets a null as its attribute rather than none.
    const KRudNode& planet = *mScene->GetRootNode()->GetChild(0);
    ASSERT_NE(planet.GetNodeAttribute(), nullptr);
    EXPECT_EQ(planet.GetNodeAttribute()->GetAttributeType(), KRudNodeAttribute::eNULL);
    int inheritType = -1;
    planet.GetTransformationInheritType(inheritType);
    // Type 1 comes from the reader: the document says nothing of inheritance. The -1 set above is
    // no type the tests expect, so it cannot pass for a result.
    EXPECT_EQ(inheritType, 1);
}

// Two instanced visual scenes end up side by side under the import's own root, in the order of
// their instances. The scenes that held them while reading have to be gone afterwards.
TEST_F(KColladaSceneTest, VisualScenesMergeUnderOneRootAndTheManagerKeepsOnlyTheImport)
{
    KColladaDocument document;
    document.Asset();
    AddNode(AddNode(document.VisualScene("first"), "a"), "b");
    AddNode(document.VisualScene("second"), "c");
    // No instance names this scene, so its node "d" may appear neither in the tree nor in the
    // count of nodes.
    Add(document.VisualScene("unused"), "node", {{"id", "d"}});
    document.Scene({"#first", "#second"});
    // Counted before the read, so that the nodes already there, the import's root among them, drop
    // out of the comparison.
    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    EXPECT_TRUE(Read(document));
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "a(b) c");
    // The imported scene with three nodes more; no visual scene and none
    // of its nodes.
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 1);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodes + 3);
}

// A node's inherit type and the kinds of its own sources in their order,
// with its children's.
std::string Describe(const KRudNode& node)
{
    int inheritType = -1;
    node.GetTransformationInheritType(inheritType);
    std::string text = "inherit " + std::to_string(inheritType) + " sources";
    // The sources come in the order of their connection, so a null connected before a child and
    // one connected after it give different texts. This order is what a copy could easily change.
    const KRudProperty sources(node.GetRootProperty());
    for (int i = 0; i < sources.GetSrcObjectCount(); ++i)
        text += std::string(" ") + sources.GetSrcObject(i)->GetClassId().GetName();
    // Children are described in brackets by the same function, so one comparison of two texts
    // covers the whole subtree.
    for (int i = 0; i < node.GetChildCount(); ++i)
        text += " (" + Describe(*node.GetChild(i)) + ")";
    return text;
}

// The visual scene merged twice: the first merge copies its nodes, the
// last moves them, with the same result.
TEST_F(KColladaSceneTest, TheLastMergeOfAVisualSceneGivesWhatACopyDoes)
{
    KColladaDocument document;
    document.Asset();
    // The cube gives node "m" a mesh, so that the two merges have a geometry to keep apart as well
    // as nulls.
    AddCube(document.Library("library_geometries"), "box", 1.0);
    xmlNode* visualScene = document.VisualScene("scene");
    // The null of "a" comes after its child.
    AddNode(AddNode(visualScene, "a"), "b");
    Add(AddNode(visualScene, "m"), "instance_geometry", {{"url", "#box"}});
    document.Scene({"#scene", "#scene"});
    ASSERT_TRUE(Read(document));
    const KRudNode& root = *mScene->GetRootNode();
    // The second tree's names clash with the first's.
    ASSERT_EQ(Tree(root), "a(b) m a_ncl1_1(b_ncl1_1) m_ncl1_1");
    // The root's children 0 and 1 are the first tree, 2 and 3 the second: "a" is compared with
    // "a_ncl1_1", then "m" with "m_ncl1_1". The texts leave out node names, which differ.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Describe(*root.GetChild(i + 2)), Describe(*root.GetChild(i)));
    // The two instances may not share one mesh: a change to one would show in the other.
    EXPECT_NE(root.GetChild(3)->GetMesh(), root.GetChild(1)->GetMesh());

    // The scene lists each tree's objects alike, in the same order.
    std::vector<const KRudObject*> members;
    const KRudProperty scene(mScene->GetRootProperty());
    for (int i = 0; i < scene.GetSrcObjectCount(); ++i)
        members.push_back(scene.GetSrcObject(i));
    // The members from "a" up to "a_ncl1_1" are taken as the first tree's objects, and as many
    // from there on as the second's. The second search starts at the first hit, so if "a" is
    // missing, second is the end as well and the next line catches both.
    const auto first = std::find(members.begin(), members.end(), root.GetChild(0));
    const auto second = std::find(first, members.end(), root.GetChild(2));
    ASSERT_NE(second, members.end());
    // The objects are different ones and their names may carry a suffix, so they can be matched by
    // class alone.
    const auto sameKind = [](const KRudObject* a, const KRudObject* b) {
        return std::string(a->GetClassId().GetName()) == b->GetClassId().GetName();
    };
    // std::equal is given no end for its second range and reads as many members there as the first
    // range has. Without this check a short second tree would be read past the end of the vector.
    ASSERT_GE(members.end() - second, second - first);
    EXPECT_TRUE(std::equal(first, second, second, sameKind));
}

TEST_F(KColladaSceneTest, AFailedReadLeavesNoVisualScene)
{
    KColladaDocument document;
    WriteSmallScene(document);
    // An element the scene may not hold fails the read after its visual
    // scene was read.
    Add(xmlGetLastChild(document.Root()), "instance_kinematics_scene");
    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    EXPECT_FALSE(Read(document));
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 1);
    // Nodes that had reached the import before the failure are allowed for by adding what its root
    // holds now. Any node left over from a visual scene makes the count larger than that.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager),
              nodes + mScene->GetRootNode()->GetChildCount(true));
}

// The nodes and node attributes among the scene's members, by class, in
// their order.
Strings NodeMemberKinds(const KRudScene& scene)
{
    // Other members, such as materials or poses, are passed over, so the lists of two scenes can
    // be compared even where those differ.
    Strings kinds;
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        const KRudObject* member = members.GetSrcObject(i);
        if (KRudCast<const KRudNode>(member) || KRudCast<const KRudNodeAttribute>(member))
            kinds.push_back(member->GetClassId().GetName());
    }
    return kinds;
}

// A visual scene instanced once whose nodes instance nothing is read
// straight into the imported scene: nodes, sources and members as the
// copy that a second instance makes.
TEST_F(KColladaSceneTest, NodesReadInPlaceMatchACopy)
{
    // Both documents come from the same function and differ in the number of instances alone, so a
    // difference in the result comes from the way the nodes got into the scene.
    const auto write = [](KColladaDocument& document, std::initializer_list<const char*> urls) {
        document.Asset();
        xmlNode* visualScene = document.VisualScene("scene");
        // The joint "j" lies two levels down, so the comparison covers a node of another type and
        // nesting beyond direct children.
        Add(AddNode(AddNode(visualScene, "a"), "b"), "node", {{"id", "j"}, {"type", "JOINT"}});
        AddNode(visualScene, "c");
        document.Scene(urls);
    };
    KColladaDocument once, twice;
    write(once, {"#scene"});
    write(twice, {"#scene", "#scene"});
    ASSERT_TRUE(Read(once));
    // The second document is read into a scene of its own; in mScene its names would clash with
    // those of the first.
    KRudScene* copied = KRudScene::Create(mManager, "");
    ASSERT_TRUE(Read(twice, copied));
    const KRudNode& root = *mScene->GetRootNode();
    ASSERT_EQ(Tree(root), "a(b(j)) c");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Describe(*root.GetChild(i)), Describe(*copied->GetRootNode()->GetChild(i)));
    const Strings kinds = NodeMemberKinds(*mScene);
    const Strings copiedKinds = NodeMemberKinds(*copied);
    // The scene read twice holds two trees, and its list is compared up to the length of the
    // other. The size is checked first, since the range built from it must not pass the end.
    ASSERT_GE(copiedKinds.size(), kinds.size());
    EXPECT_EQ(kinds, Strings(copiedKinds.begin(), copiedKinds.begin() + kinds.size()));
    copied->Destroy();
}

// A read that fails before the visual scene is merged takes out the nodes
// read in place.
TEST_F(KColladaSceneTest, AFailedReadTakesOutNodesReadInPlace)
{
    KColladaDocument document;
    document.Asset();
    AddNode(AddNode(document.VisualScene("scene"), "a"), "b");
    // The scene element is put together by hand, because the element that fails the read has to
    // stand before the instance.
    xmlNode* scene = document.Add("scene");
    Add(scene, "unknown");
    Add(scene, "instance_visual_scene", {{"url", "#scene"}});
    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    EXPECT_FALSE(Read(document));
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    // An empty root would not be enough, as nodes could be detached and still live in the manager.
    // The count has to return to what it was before the read.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodes);
}

// A document that can make no geometry still leaves the texture pass the
// geometries the scene used before it was read: the node using a textured
// geometry gets a material showing the texture, whether the geometry is a
// member of the scene or of another document, and the material element of
// a geometry that no node uses goes.
TEST_F(KColladaSceneTest, ADocumentWithoutGeometryLeavesTheScenesGeometriesToTheTexturePass)
{
    using E = KRudLayerElement;
    enum class Owner { eSCENE, eOTHER_DOCUMENT, eNO_NODE };
    for (Owner owner : {Owner::eSCENE, Owner::eOTHER_DOCUMENT, Owner::eNO_NODE}) {
        Restart();
        SCOPED_TRACE(static_cast<int>(owner));
        // The other document is made in all three cases, though the mesh becomes its member in one
        // of them.
        KRudScene* other = KRudScene::Create(mManager, "");
        KRudMesh* mesh = KRudMesh::Create(mManager, "mesh");
        (owner == Owner::eOTHER_DOCUMENT ? other : mScene)->AddMember(mesh);
        KRudLayer* layer = mesh->GetLayer(mesh->CreateLayer());
        KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
        // One material holds for the whole mesh, and so does the one texture: its index 0 picks
        // the first entry of the direct array.
        materials->SetMappingMode(E::eALL_SAME);
        materials->GetDirectArray().Add(KRudSurfacePhong::Create(mManager, "material"));
        layer->SetMaterials(materials);
        KRudLayerElementTexture* textures = KRudLayerElementTexture::Create(mesh, "");
        textures->SetMappingMode(E::eALL_SAME);
        textures->SetReferenceMode(E::eINDEX_TO_DIRECT);
        textures->GetDirectArray().Add(KRudTexture::Create(mManager, "texture"));
        textures->GetIndexArray().Add(0);
        layer->SetTextures(E::eCHANNEL_DIFFUSE_COLOR, textures);
        KRudNode* user = KRudNode::Create(mManager, "user");
        mScene->GetRootNode()->AddChild(user);
        // In the eNO_NODE case the node "user" exists but holds nothing, so the mesh is a member
        // of mScene that no node uses.
        if (owner != Owner::eNO_NODE)
            user->SetNodeAttribute(mesh);
        // Giving the mesh to a node of mScene must not have moved it out of the other document, or
        // the second case would repeat the first.
        ASSERT_EQ(mesh->GetScene(), owner == Owner::eOTHER_DOCUMENT ? other : mScene);

        KColladaDocument document;
        WriteSmallScene(document);
        ASSERT_TRUE(Read(document));
        EXPECT_EQ(Tree(*mScene->GetRootNode()), "user a(b) c");
        // No node could show a material for this mesh, so nothing more is checked than that the
        // element is gone from the layer.
        if (owner == Owner::eNO_NODE) {
            EXPECT_EQ(layer->GetMaterials(), nullptr);
            continue;
        }
        ASSERT_EQ(user->GetMaterialCount(), 1);
        // The texture was set in the layer's diffuse channel, so it has to turn up as a source of
        // the material's DiffuseColor property.
        const KRudObject* shown =
            user->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->GetName(), "texture");
    }
}

// One reader reads two documents into two scenes. Nothing of the first may turn up in the second,
// and the first import has to stay as it was.
TEST_F(KColladaSceneTest, EachReadFindsOnlyItsOwnFile)
{
    KColladaDocument first;
    WriteSmallScene(first);
    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    EXPECT_TRUE(Read(first));

    KColladaDocument second;
    second.Asset();
    AddNode(second.VisualScene("scene"), "z");
    second.Scene({"#scene"});
    KRudScene* other = KRudScene::Create(mManager, "");
    // What creating the second scene added: the total now, less the count at the start and the
    // three nodes a, b and c just read.
    const int otherNodes = KRudSdkManager::GetNodeCount(mManager) - nodes - 3;
    EXPECT_TRUE(Read(second, other));
    EXPECT_EQ(Tree(*other->GetRootNode()), "z");
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "a(b) c");
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 2);
    // Both scenes start with the same number of nodes, as the last line checks. The first read
    // adds three and the second one, hence 2 x nodes + 4.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 2 * nodes + 4);
    EXPECT_EQ(otherNodes, nodes);
}

// --- The merge, on visual scenes built in code -------------------------------

class KColladaMergeTest : public KColladaReadFixture {
protected:
    // A visual scene whose root holds "joint" and "body", with a mesh on
    // "body" skinned to "joint".
    void SetUp() override
    {
        // The base has to be set up first: the manager used below comes from it.
        KColladaReadFixture::SetUp();
        mVisual = KRudScene::Create(mManager, "");
        mJoint = KRudNode::Create(mManager, "joint");
        mBody = KRudNode::Create(mManager, "body");
        mVisual->GetRootNode()->AddChild(mJoint);
        // "body" gets no attribute here; a test that needs a camera or a mesh on it supplies its
        // own.
        mVisual->GetRootNode()->AddChild(mBody);
        mJoint->SetNodeAttribute(KRudNull::Create(mManager, ""));
        // Translation, rotation order and pre-rotation get values that a newly made node would
        // hardly have, so a copy that loses one of them is noticed.
        mJoint->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
        mJoint->SetRotationOrder(KRudNode::eSOURCE_SET, 4);
        mJoint->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 45.0, 0.0, 0.0));
    }

    KRudScene* mVisual = nullptr;
    KRudNode* mJoint = nullptr;
    KRudNode* mBody = nullptr;
};

// MergeVisualScene is called directly, with no document read, and leaves the visual scene's nodes
// where they are: the import gets copies of them and of their attributes.
TEST_F(KColladaMergeTest, CopiesNodesWithNewAttributesAndTheirTransforms)
{
    KRudCamera* camera = KRudCamera::Create(mManager, "");
    const double nearPlane = 7.0;
    // A value set through the property shows whether the camera's properties are copied, or merely
    // a new camera made.
    camera->FindProperty("NearPlane").Set(&nearPlane, eRUD_NUMBER);
    mBody->SetNodeAttribute(camera);
    ASSERT_TRUE(mReader->MergeVisualScene(*mScene, *mVisual));
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "joint body");

    const KRudNode& joint = *mScene->GetRootNode()->GetChild(0);
    EXPECT_NE(&joint, mJoint);
    EXPECT_EQ(joint.GetDefaultTranslation(), KRudVector4(1.0, 2.0, 3.0));
    EXPECT_EQ(joint.GetPreRotation(KRudNode::eSOURCE_SET), KRudVector4(0.0, 45.0, 0.0));
    int order = 0;
    joint.GetRotationOrder(KRudNode::eSOURCE_SET, order);
    EXPECT_EQ(order, 4);
    // Different objects of the same kind: an attribute shared with the visual scene would tie the
    // import to a scene that a read leaves behind.
    EXPECT_NE(joint.GetNodeAttribute(), mJoint->GetNodeAttribute());
    EXPECT_EQ(joint.GetNodeAttribute()->GetAttributeType(), KRudNodeAttribute::eNULL);

    const KRudCamera* copied = mScene->GetRootNode()->GetChild(1)->GetCamera();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, camera);
    double near = 0.0;
    copied->FindProperty("NearPlane").Get(&near, eRUD_NUMBER);
    EXPECT_EQ(near, 7.0);
}

TEST_F(KColladaMergeTest, BindPosesAndClustersNameTheCopies)
{
    // An older node of the joint's name must not take the copy's place.
    KRudNode* older = KRudNode::Create(mManager, "joint");
    // The older node takes place 0 under the root, so the copies of "joint" and "body" are found
    // at 1 and 2. A search by name alone could end at the older one.
    mScene->GetRootNode()->AddChild(older);

    KRudPose* pose = KRudPose::Create(mManager, "bind");
    pose->SetIsBindPose(true);
    // The pose names the visual scene's joint; after the merge the same entry has to name the
    // copy.
    pose->Add(mJoint, KRudMatrix(), false, true);
    mVisual->AddMember(pose);
    // The copy of a skinned mesh keeps the cluster linked to the visual
    // scene's joint; the merge relinks it.
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    KRudSkin* skin = KRudSkin::Create(mManager, "");
    KRudCluster* cluster = KRudCluster::Create(mManager, "");
    cluster->SetLink(mJoint);
    KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
    mesh->AddDeformer(skin);
    ASSERT_TRUE(mReader->MergeVisualScene(*mScene, *mVisual));
    KRudNode* jointCopy = mScene->GetRootNode()->GetChild(1);
    KRudNode* bodyCopy = mScene->GetRootNode()->GetChild(2);
    ASSERT_STREQ(jointCopy->GetName(), "joint");
    // The mesh is put on the copy by hand, after the merge, so its cluster still links the visual
    // scene's joint at this point.
    bodyCopy->SetNodeAttribute(mesh);
    // The relinking has to follow both the merge, which makes the copy to link to, and the line
    // above, which brings the mesh under the root passed here.
    mReader->RelinkClusters(*mScene->GetRootNode());

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(mScene), 1);
    const KRudPose& merged = *KRudObject::GetSrcObject<KRudPose>(mScene, 0);
    EXPECT_STREQ(merged.GetName(), "bind");
    EXPECT_TRUE(merged.IsBindPose());
    ASSERT_EQ(merged.GetCount(), 1);
    EXPECT_EQ(merged.GetNode(0), jointCopy);
    EXPECT_EQ(cluster->GetLink(), jointCopy);
    // The old link has to be replaced: a cluster that kept it beside the new one would have two
    // nodes among its sources.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(cluster), 1);
}

// Both materials stay the same objects on the copied node. What differs is the scene that lists
// them: the untextured one and the texture pass to the import, the textured one remains a member
// of the visual scene.
TEST_F(KColladaMergeTest, MaterialsWithoutTexturesAndTexturesMoveToTheImport)
{
    KRudSurfaceMaterial* plain = KRudSurfaceMaterial::Create(mManager, "plain");
    KRudSurfaceMaterial* textured = KRudSurfaceMaterial::Create(mManager, "textured");
    KRudTexture* texture = KRudTexture::Create(mManager, "map");
    KRudProperty(textured->GetRootProperty()).ConnectSrcObject(texture);
    mBody->AddMaterial(plain);
    mBody->AddMaterial(textured);
    // Adding a material to a node of the visual scene made it that scene's member. Without this
    // the checks below for what has left the visual scene would prove nothing.
    ASSERT_EQ(plain->GetScene(), mVisual);
    ASSERT_TRUE(mReader->MergeVisualScene(*mScene, *mVisual));

    const KRudNode& body = *mScene->GetRootNode()->GetChild(1);
    ASSERT_EQ(body.GetMaterialCount(), 2);
    EXPECT_EQ(body.GetMaterial(0), plain);
    EXPECT_EQ(body.GetMaterial(1), textured);
    const KRudProperty target(mScene->GetRootProperty());
    const KRudProperty visual(mVisual->GetRootProperty());
    // Membership is checked on both sides, since an object connected to the import and not taken
    // out of the visual scene would be listed by both.
    EXPECT_TRUE(target.IsConnectedSrcObject(plain));
    EXPECT_FALSE(visual.IsConnectedSrcObject(plain));
    EXPECT_TRUE(target.IsConnectedSrcObject(texture));
    EXPECT_FALSE(visual.IsConnectedSrcObject(texture));
    EXPECT_TRUE(visual.IsConnectedSrcObject(textured));
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
