// KRudReaderCollada: node transforms, what nodes instance and the
// materials they bind.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// Expected as the last message whenever a read fails, after the error that names the cause.
// Messages are compared whole, so its closing newline counts.
const char* const kReadFailure = "ERROR: Unable to parse xml/dae file\n";

// Each test describes one node by its transform elements alone and checks what the reader made of
// them. The order of the elements is part of the input, since it decides the rotation order.
class KColladaNodeTest : public KColladaReadFixture {
protected:
    // The transform elements (name, sid, text) of a node "n", read; the
    // node, or null when the read failed.
    struct KTransform {
        const char* name;
        // Null writes the element without a sid attribute; any other value decides, where the
        // reader knows it, which property of the node takes the numbers.
        const char* sid;
        const char* text;
    };
    // The list's order becomes the document's order. The node is given only an id, so finding it
    // as "n" also relies on the reader naming it after that id. Callers must check for null before
    // using the result.
    const KRudNode* ReadTransforms(std::initializer_list<KTransform> transforms)
    {
        KColladaDocument document;
        document.Asset();
        xmlNode* node = Add(document.VisualScene("scene"), "node", {{"id", "n"}});
        for (const KTransform& transform : transforms) {
            if (transform.sid)
                Add(node, transform.name, {{"sid", transform.sid}}, transform.text);
            else
                Add(node, transform.name, {}, transform.text);
        }
        // The scene refers to the visual scene by its id, written as a fragment: "#scene" for
        // "scene".
        document.Scene({"#scene"});
        return Read(document) ? mScene->FindNodeByName("n") : nullptr;
    }
    static int Order(const KRudNode& node)
    {
        // Starts at a value no case expects, so a call that left it untouched could not pass for
        // order 0.
        int order = -1;
        node.GetRotationOrder(KRudNode::eSOURCE_SET, order);
        return order;
    }
};

// The reader sorts the angles by axis and derives the order from the sequence of axes. The last
// element written acts first, so Z Y X in the document is X, then Y, then Z: order 0.
TEST_F(KColladaNodeTest, RotationsAddUpAndTheirAxesGiveTheOrder)
{
    struct Case {
        const char* what;
        std::initializer_list<KTransform> transforms;
        // Degrees about X, Y and Z, whatever the order written: in "X Z Y" the angles 1, 2, 3 are
        // expected as (1, 3, 2).
        KRudVector4 rotation;
        // The node's rotation order, read back to front from the document: "X Z Y" turns about Y,
        // then Z, then X, which is 2, and "X Y Z" gives 5.
        int order;
    };
    // With two axes the third angle stays 0 and the order must still keep the two in sequence: "Y
    // then X" gives 0, where X comes before Y, and "X then Y" gives 5, where Y comes before X.
    const Case cases[] = {
        {"Z Y X",
         {{"rotate", "rz", "0 0 1 30"}, {"rotate", "ry", "0 1 0 45"}, {"rotate", "rx", "1 0 0 60"}},
         {60.0, 45.0, 30.0},
         0},
        {"X Y Z",
         {{"rotate", "rx", "1 0 0 60"}, {"rotate", "ry", "0 1 0 45"}, {"rotate", "rz", "0 0 1 30"}},
         {60.0, 45.0, 30.0},
         5},
        {"X Z Y",
         {{"rotate", "rx", "1 0 0 1"}, {"rotate", "rz", "0 0 1 2"}, {"rotate", "ry", "0 1 0 3"}},
         {1.0, 3.0, 2.0},
         2},
        {"Y then X", {{"rotate", "ry", "0 1 0 45"}, {"rotate", "rx", "1 0 0 60"}}, {60.0, 45.0, 0.0}, 0},
        {"X then Y", {{"rotate", "rx", "1 0 0 60"}, {"rotate", "ry", "0 1 0 45"}}, {60.0, 45.0, 0.0}, 5},
        // Orientation and post-rotation sids leave the default rotation.
        {"joint orient and post-rotation",
         {{"rotate", "jointOrientX", "1 0 0 90"}, {"rotate", "post-rotationY", "0 1 0 15"}},
         {0.0, 0.0, 0.0},
         0},
    };
    for (const Case& c : cases) {
        // Every case names its node "n" and looks it up by that name, so none may see the scene of
        // the case before.
        Restart();
        const KRudNode* node = ReadTransforms(c.transforms);
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(node->GetDefaultRotation(), c.rotation) << c.what;
        EXPECT_EQ(Order(*node), c.order) << c.what;
        // Holds for the last case too, where the default rotation is zero and only the pre- and
        // post-rotation are set.
        EXPECT_TRUE(node->GetRotationActive()) << c.what;
    }
    // Reads the scene left by the last case of the table, so the joint orient case must stay last
    // and nothing may restart the fixture in between.
    const KRudNode& oriented = *mScene->FindNodeByName("n");
    // The sid decides the target: 90 about X under jointOrientX becomes the pre-rotation, and 15
    // about Y under post-rotationY the post-rotation.
    EXPECT_EQ(oriented.GetPreRotation(KRudNode::eSOURCE_SET), KRudVector4(90.0, 0.0, 0.0));
    EXPECT_EQ(oriented.GetPostRotation(KRudNode::eSOURCE_SET), KRudVector4(0.0, 15.0, 0.0));
}

// More than one set of Euler angles can describe the same turn, so the test rebuilds the matrix
// from the angles and checks what it does to vectors instead of comparing the angles.
TEST_F(KColladaNodeTest, AnObliqueAxisGivesTheEulerAnglesOfItsRotation)
{
    const KRudNode* node = ReadTransforms({{"rotate", "r", "0 0.7071 0.7071 90"}});
    ASSERT_NE(node, nullptr);
    const KRudVector4 angles = node->GetDefaultRotation();
    // Four rows of four, stored flat: row r, column c is m[4 * r + c].
    double m[16];
    EulerXYZToRotationMatrix(m, angles[0], angles[1], angles[2]);
    // Row vectors: the axis stays, X turns a quarter round it.
    const double axis[3] = {0.0, std::sqrt(0.5), std::sqrt(0.5)};
    for (int column = 0; column < 3; ++column) {
        // One component of the axis times the matrix, taking rows 0 to 2 of this column. A vector
        // along the axis of a rotation is unchanged by it, so the result must equal the axis
        // itself. The tolerance covers 0.7071 being a rounded root of one half.
        const double image = axis[0] * m[column] + axis[1] * m[4 + column] + axis[2] * m[8 + column];
        EXPECT_NEAR(image, axis[column], 1e-4) << column;
    }
    // The X part of where X lands. X is at right angles to the axis, so a turn by 90 degrees
    // leaves cos 90 = 0 of it.
    EXPECT_NEAR(m[0], 0.0, 1e-4);
    // A turn about no single main axis gives no sequence to derive an order from; the angles are
    // for order 0, the X, Y, Z order the matrix above was built with.
    EXPECT_EQ(Order(*node), 0);
}

// Translations share one element name, so the sid alone tells a pivot or an offset from a plain
// move. Those without such a meaning are summed.
TEST_F(KColladaNodeTest, TranslationsPivotsScalesAndMatrices)
{
    // The elements follow the usual pivot chain: move to the pivot, transform, move back by the
    // inverse.
    const KRudNode* node = ReadTransforms({{"translate", "origin", "1 2 3"},
                                           {"translate", "translate", "1 0 0"},
                                           {"translate", "rotatePivotTranslation", "1 1 1"},
                                           {"translate", "rotatePivot", "4 5 6"},
                                           {"translate", "rotatePivotInverse", "-4 -5 -6"},
                                           {"translate", "scalePivotTranslation", "2 2 2"},
                                           {"translate", "scalePivot", "7 8 9"},
                                           {"scale", "scale", "2 3 4"},
                                           {"translate", "scalePivotInverse", "-7 -8 -9"}});
    ASSERT_NE(node, nullptr);
    // "origin" and "translate" both count as plain moves: (1, 2, 3) + (1, 0, 0) = (2, 2, 3). The
    // pivots and offsets must not leak into this sum.
    EXPECT_EQ(node->GetDefaultTranslation(), KRudVector4(2.0, 2.0, 3.0));
    // The inverse is not added to the pivot, or (4, 5, 6) and (-4, -5, -6) would cancel to zero.
    // The same goes for the scaling pivot.
    EXPECT_EQ(node->GetRotationPivot(KRudNode::eSOURCE_SET), KRudVector4(4.0, 5.0, 6.0));
    EXPECT_EQ(node->GetScalingPivot(KRudNode::eSOURCE_SET), KRudVector4(7.0, 8.0, 9.0));
    EXPECT_EQ(node->GetRotationOffset(KRudNode::eSOURCE_SET), KRudVector4(1.0, 1.0, 1.0));
    EXPECT_EQ(node->GetScalingOffset(KRudNode::eSOURCE_SET), KRudVector4(2.0, 2.0, 2.0));
    EXPECT_EQ(node->GetDefaultScaling(), KRudVector4(2.0, 3.0, 4.0));

    // Two translations move by both.
    Restart();
    node = ReadTransforms({{"translate", "a", "1 2 3"}, {"translate", "b", "4 5 6"}});
    ASSERT_NE(node, nullptr);
    // Sids with no special meaning are plain moves, added by component: 1 + 4, 2 + 5, 3 + 6.
    EXPECT_EQ(node->GetDefaultTranslation(), KRudVector4(5.0, 7.0, 9.0));

    // A quarter turn about Z, scaled by 2, moved to (5, 6, 7), written row
    // by row with the translation in the last column; a later rotate acts
    // first.
    Restart();
    // The columns of the 3 by 3 part are (0, 2, 0), (-2, 0, 0) and (0, 0, 2): X goes to Y and Y to
    // -X, each doubled. Both elements go without a sid.
    node = ReadTransforms({{"matrix", nullptr, "0 -2 0 5  2 0 0 6  0 0 2 7  0 0 0 1"},
                           {"rotate", nullptr, "1 0 0 10"}});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetDefaultTranslation(), KRudVector4(5.0, 6.0, 7.0));
    // The matrix's 90 about Z and the later element's 10 about X combine without mixing, because X
    // turns first and Z after it, as in order 0.
    EXPECT_EQ(node->GetDefaultRotation(), KRudVector4(10.0, 0.0, 90.0));
    // The length of each column of the matrix; the added rotation does not change it.
    EXPECT_EQ(node->GetDefaultScaling(), KRudVector4(2.0, 2.0, 2.0));
}

TEST_F(KColladaNodeTest, UnsupportedAndUnknownTransformElements)
{
    // Each element is written twice: the two extras must give one warning between them, and none
    // of the four may fail the read.
    EXPECT_NE(ReadTransforms({{"skew", nullptr, "45 0 1 0 1 0 0"},
                              {"skew", nullptr, "45 0 1 0 1 0 0"},
                              {"extra", nullptr, ""},
                              {"extra", nullptr, ""}}),
              nullptr);
    // The skews are kept: the node's geometric rotation takes what its
    // transform cannot.
    EXPECT_EQ(Messages(), (Strings{"Warning: Extra node is not supported in node"}));
    EXPECT_EQ(MessageCount(), 1);

    Restart();
    EXPECT_EQ(ReadTransforms({{"perspective", nullptr, "45"}}), nullptr);
    // A known but unsupported element is warned about first and then still fails the read. Its
    // error ends without a newline, unlike the one for an unknown name such as shear.
    EXPECT_EQ(Messages(), (Strings{"Warning: <perspective> is not supported.",
                                   "ERROR: structure perspective unknown", kReadFailure}));

    Restart();
    EXPECT_EQ(ReadTransforms({{"shear", nullptr, "1"}}), nullptr);
    EXPECT_EQ(Messages(), (Strings{"ERROR: structure shear unknown\n", kReadFailure}));
}

// Element names must match in full and in case; a comparison by prefix or one ignoring case would
// let some of these names through.
TEST_F(KColladaNodeTest, ChildrenNamedAlmostAsKnownOnesAreUnknown)
{
    // The accepted spellings come first: lookat passes without a message, and boundingbox with a
    // warning only.
    EXPECT_NE(ReadTransforms({{"lookat", nullptr, "0 0 1 0 0 0 0 1 0"}, {"boundingbox", nullptr, ""}}),
              nullptr);
    EXPECT_EQ(Messages(), (Strings{"Warning: Bounding boxes are not supported"}));

    // Each shares its first letters with a name a node's child may have.
    for (const char* name : {"translat", "rotates", "sk", "Scale", "matrixx", "look", "extras",
                             "boundingbo", "nodes", "instance_", "instance_nodes",
                             "instance_lights", "perspectiv"}) {
        Restart();
        EXPECT_EQ(ReadTransforms({{name, nullptr, "1"}}), nullptr) << name;
        EXPECT_EQ(Messages(), (Strings{"ERROR: structure " + std::string(name) + " unknown\n",
                                       kReadFailure}))
            << name;
    }
}

TEST_F(KColladaNodeTest, JointsAreLimbNodesAndOtherNodesNulls)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* visualScene = document.VisualScene("scene");
    // The inner Add returns the new hip node, so knee becomes its child and not its sibling.
    Add(Add(visualScene, "node", {{"id", "hip"}, {"type", "JOINT"}}), "node",
        {{"id", "knee"}, {"type", "JOINT"}});
    Add(visualScene, "node", {{"id", "group"}, {"type", "NODE"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document));
    // Children are written in brackets after their parent, siblings apart by a space.
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "hip(knee) group");
    for (const char* joint : {"hip", "knee"}) {
        const KRudSkeleton* skeleton = mScene->FindNodeByName(joint)->GetSkeleton();
        ASSERT_NE(skeleton, nullptr) << joint;
        EXPECT_EQ(skeleton->GetSkeletonType(), KRudSkeleton::eLIMB_NODE) << joint;
    }
    EXPECT_NE(mScene->FindNodeByName("group")->GetNull(), nullptr);
}

// --- Instances -----------------------------------------------------------------

// A document with the triangle geometry "g" and the visual scene "scene".
class KColladaInstanceTest : public KColladaReadFixture {
protected:
    // The base fixture is set up first. The geometry's triangles name the material "skin", which
    // no library here defines, so a mesh read from it gets a placeholder. The scene element is
    // left out, for the test to add once its nodes are in place.
    void SetUp() override
    {
        KColladaReadFixture::SetUp();
        mDocument = std::make_unique<KColladaDocument>();
        mDocument->Asset();
        xmlNode* mesh = AddMesh(mDocument->Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
        AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"material", "skin"}});
        mVisualScene = mDocument->VisualScene("scene");
    }
    // Completes the document, so call it after the last node has been added. A test that wants
    // another scene element calls Scene and Read itself.
    bool ReadScene()
    {
        mDocument->Scene({"#scene"});
        return Read(*mDocument);
    }
    // A node instancing url.
    xmlNode* AddInstance(const char* id, const char* url, const char* element = "instance_geometry")
    {
        // The new instance element is returned, not the node, so that a caller can hang a
        // bind_material below it.
        xmlNode* node = Add(mVisualScene, "node", {{"id", id}});
        return Add(node, element, {{"url", url}});
    }

    std::unique_ptr<KColladaDocument> mDocument;
    // Points into the tree of mDocument and is set together with it; it is not freed here.
    xmlNode* mVisualScene = nullptr;
};

TEST_F(KColladaInstanceTest, NodesInstancingOneGeometryGetMeshesOfTheirOwn)
{
    for (const char* id : {"one", "two"}) {
        xmlNode* instance = AddInstance(id, "#g");
        // Builds bind_material, technique_common and instance_material one inside the other. The
        // symbol "cloth" differs from the mesh's "skin", and its target is not in the document
        // either.
        Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material",
            {{"symbol", "cloth"}, {"target", "#cloth-material"}});
    }
    Add(mVisualScene, "node", {{"id", "empty"}});
    ASSERT_TRUE(ReadScene());

    const KRudNode& one = *mScene->FindNodeByName("one");
    const KRudNode& two = *mScene->FindNodeByName("two");
    ASSERT_NE(one.GetMesh(), nullptr);
    ASSERT_NE(two.GetMesh(), nullptr);
    // Sharing one mesh would let a change made through one node show in the other.
    EXPECT_NE(one.GetMesh(), two.GetMesh());
    for (const KRudNode* node : {&one, &two}) {
        const KRudMesh& mesh = *node->GetMesh();
        ASSERT_EQ(mesh.GetPolygonCount(), 1) << node->GetName();
        EXPECT_EQ(mesh.GetPolygonVertex(0, 2), 2) << node->GetName();
        EXPECT_EQ(mesh.GetControlPointsCount(), 3) << node->GetName();
        EXPECT_EQ(node->GetShadingMode(), 5) << node->GetName();
        // The symbol it binds is not the mesh's: the mesh's placeholder
        // material stays, its own.
        ASSERT_EQ(node->GetMaterialCount(), 1) << node->GetName();
        EXPECT_STREQ(node->GetMaterial(0)->GetName(), "skin") << node->GetName();
    }
    EXPECT_EQ(mScene->FindNodeByName("empty")->GetMaterialCount(), 0);
    // Materials not found are collected in the user notification instead of being reported as
    // messages.
    EXPECT_EQ(Messages(), Strings{});
    const KRudUserNotificationEntry& missing = Entry(7);
    // One detail for each node that binds the symbol, in document order, even though both name the
    // same material.
    ASSERT_EQ(missing.GetDetailCount(), 2);
    EXPECT_STREQ(missing.GetDetail(0).Buffer(), "Material named cloth not found for node one");
    EXPECT_STREQ(missing.GetDetail(1).Buffer(), "Material named cloth not found for node two");
}

TEST_F(KColladaInstanceTest, AVisualSceneMergedTwiceGivesEachCopyAMesh)
{
    AddInstance("n", "#g");
    // Names the same visual scene twice, so its one node is imported twice below the root.
    mDocument->Scene({"#scene", "#scene"});
    ASSERT_TRUE(Read(*mDocument));
    ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
    // Taken by index, as both copies come from the node "n" and a search by name could not tell
    // them apart.
    const KRudMesh* first = mScene->GetRootNode()->GetChild(0)->GetMesh();
    const KRudMesh* second = mScene->GetRootNode()->GetChild(1)->GetMesh();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both went through the imported scene's material pass: their node has
    // no material, so their material index names none.
    for (const KRudMesh* mesh : {first, second}) {
        EXPECT_EQ(mesh->GetPolygonCount(), 1);
        KRudLayerElementArrayTemplate<int>& indices =
            mesh->GetLayer(0)->GetMaterials()->GetIndexArray();
        ASSERT_EQ(indices.GetCount(), 1);
        EXPECT_EQ(indices.GetAt(0), -1);
    }
}

TEST_F(KColladaInstanceTest, MissingEntryOfMaterialsIsMadeWhenNeeded)
{
    // Holds entry 6 but not entry 7, the one for missing materials, so the reader has to add that
    // itself. The test keeps only this raw pointer, which must stay valid until the last check.
    auto* notification = new KRudUserNotification;
    notification->AddEntry(6, "Collada", "", 2);
    // The manager's present notification goes first, before its replacement is set.
    mManager->DestroyUserNotification();
    mManager->SetUserNotification(notification);
    xmlNode* instance = AddInstance("n", "#g");
    Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material",
        {{"symbol", "cloth"}});
    // Without technique_common: reported, and the read goes on.
    Add(instance, "bind_material");
    ASSERT_TRUE(ReadScene());
    const KRudUserNotificationEntry* missing = notification->FindEntry(7);
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->GetName().Buffer(), "Missing material/texture");
    EXPECT_STREQ(missing->GetDescription().Buffer(),
                 "The plug-in has detected the following problems while reading or writing the "
                 "file: ");
    EXPECT_EQ(missing->GetClass(), 2);
    // Only the binding of "cloth" adds a detail; the empty bind_material is reported as a message
    // instead.
    EXPECT_EQ(missing->GetDetailCount(), 1);
    EXPECT_EQ(Messages(),
              Strings{"ERROR: no <technique_common> node found for bind_material node "});
}

TEST_F(KColladaInstanceTest, InstancesOfNothing)
{
    // A node instance of a node the document lacks is left out.
    xmlNode* node = Add(mVisualScene, "node", {{"id", "a"}});
    Add(node, "instance_node", {{"url", "#library-node"}});
    AddInstance("b", "#g");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "a b");
    EXPECT_NE(mScene->FindNodeByName("a")->GetNull(), nullptr);

    // A geometry, controller, camera or light the document lacks leaves
    // the node without it.
    for (const char* element :
         {"instance_geometry", "instance_controller", "instance_camera", "instance_light"}) {
        // The same node id is used for each element, so each needs a fresh document and scene.
        Restart();
        AddInstance("n", "#nothing", element);
        EXPECT_TRUE(ReadScene()) << element;
        EXPECT_EQ(Messages(), (Strings{std::string("Warning: <") + element +
                                       "> of node n names #nothing, which the document lacks: skipped"}))
            << element;
        // The node itself survives the skipped instance and gets a null attribute, like a node
        // that instances nothing.
        EXPECT_NE(mScene->FindNodeByName("n")->GetNull(), nullptr) << element;
    }
}

// Calls the reader's instancing step directly, with no document read, to reach attribute types
// that the other tests do not produce.
TEST_F(KColladaInstanceTest, AttributesOfTemplates)
{
    struct Case {
        KRudNodeAttribute* source;
        // The expected return value: true where the node receives an attribute, false where the
        // type is refused.
        bool instanced;
        KRudNodeAttribute::EAttributeType type;  // eUNIDENTIFIED: none, and the error
        const char* error;
    };
    const Case cases[] = {
        {KRudNull::Create(mManager, ""), true, KRudNodeAttribute::eNULL, nullptr},
        {KRudSkeleton::Create(mManager, ""), true, KRudNodeAttribute::eSKELETON, nullptr},
        {KRudMarker::Create(mManager, ""), false, KRudNodeAttribute::eUNIDENTIFIED,
         "ERROR: bad geometry: marker not implemented."},
        {KRudCameraSwitcher::Create(mManager, ""), false, KRudNodeAttribute::eUNIDENTIFIED,
         "ERROR: bad node attributed: camera switcher not implemented."},
        {KRudNurb::Create(mManager, ""), false, KRudNodeAttribute::eUNIDENTIFIED,
         "ERROR: bad geometry in node Nurb: nurb and patches not implemented.\n"},
        {KRudPatch::Create(mManager, ""), false, KRudNodeAttribute::eUNIDENTIFIED,
         "ERROR: bad geometry in node Patch: nurb and patches not implemented.\n"},
    };
    for (const Case& c : cases) {
        const KString type = c.source->GetTypeName();
        // The node is named after the template's type because the nurb and patch errors quote the
        // node's name, as in "node Nurb".
        KRudNode* node = KRudNode::Create(mManager, type.Buffer());
        EXPECT_EQ(mReader->InstanceNodeAttribute(nullptr, *node, *c.source), c.instanced)
            << type.Buffer();
        const KRudNodeAttribute* attribute = node->GetNodeAttribute();
        if (c.type == KRudNodeAttribute::eUNIDENTIFIED) {
            EXPECT_EQ(attribute, nullptr) << type.Buffer();
            // Guards the call to back() below, which must not be made on an empty list.
            ASSERT_FALSE(Messages().empty());
            // Only the newest message is compared, as the fixture is not restarted between cases.
            EXPECT_EQ(Messages().back(), c.error);
        } else {
            ASSERT_NE(attribute, nullptr) << type.Buffer();
            // The node gets an attribute of its own, not the template, so the template can be
            // instanced again.
            EXPECT_NE(attribute, c.source);
            EXPECT_EQ(attribute->GetAttributeType(), c.type);
        }
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
