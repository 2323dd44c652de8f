/*
 * Checks KRudNode's behaviour through the NodeTest fixture, which supplies the manager and the
 * helpers Node, Parent, Attribute and Root. Tests build a small graph, change it, then read it
 * back through getters, properties and raw connections. Children, attributes and materials share
 * one list of sources on the node's root property, so many cases check that one kind is not
 * mistaken for another. Destruction is measured with the manager's node count and with
 * TestMesh::sLive, the number of live test meshes, so a test has to know exactly which objects it
 * has created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

TEST_F(NodeTest, NewNodeHasNoRelationsAndTheConstructedDisplayState)
{
    KRudNode* node = Node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetChildCount(), 0);
    EXPECT_EQ(node->GetNodeAttributeCount(), 0);
    // With no attribute the stored index is -1, and GetNodeAttribute answers null instead of
    // trying index 0.
    EXPECT_EQ(node->mDefaultAttributeIndex.Get(), -1);
    EXPECT_EQ(node->GetNodeAttribute(), nullptr);
    EXPECT_EQ(node->GetTypeName(), "Null");
    const KStringList flags = node->GetTypeFlags();
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags[0], "Null");
    EXPECT_TRUE(node->GetVisibility());
    EXPECT_TRUE(node->mShow.Get());
    EXPECT_EQ(node->GetShadingMode(), 3);
    EXPECT_FALSE(node->GetMultiLayer());
    EXPECT_EQ(node->GetMultiTakeMode(), 1);
    EXPECT_EQ(node->mCullingType, KRudNode::eCULLING_OFF);
    EXPECT_EQ(node->GetTarget(), nullptr);
    EXPECT_EQ(node->GetLastErrorID(), -1);
    EXPECT_EQ(node->GetTypePrefix(), "Model::");
    // Only the node made above is counted, so constructing a node must not create further nodes
    // behind the caller's back.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 1);
}

TEST_F(NodeTest, CreateInSceneJoinsTheSceneWithoutAParent)
{
    // The scene is a plain KRudObject here. Membership is therefore just a source connection on
    // its root property, and GetParent stays null because a parent has to be a node.
    KRudObject* scene = KRudObject::Create(mManager, "scene");
    KRudNode* node = KRudNode::CreateInScene(scene, "member");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(Root(scene).IsConnectedSrcObject(node));
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(KRudNode::CreateInScene(nullptr, "none"), nullptr);
}

// ---------------------------------------------------------------- hierarchy

TEST_F(NodeTest, ChildCountsOfATwoPlusThreeTree)
{
    KRudNode* c = Node("c");
    KRudNode* a = Parent("a", {c, Node("d"), Node("e")});
    KRudNode* b = Node("b");
    KRudNode* root = Parent("root", {a, b});

    // The recursive count leaves out the node it is asked of: a and b, plus c, d and e below a,
    // make 5. Without recursion only a and b count.
    EXPECT_EQ(root->GetChildCount(true), 5);
    EXPECT_EQ(root->GetChildCount(false), 2);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), b);
    // An index past either end answers null, so callers may probe without checking the count
    // first.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_EQ(a->GetParent(), root);
}

// AddChild on a node that already has a parent is a move. The old connection has to go, or the
// child would be counted under two parents.
TEST_F(NodeTest, ReAddedChildLeavesItsOldParentAndBecomesTheLastChild)
{
    KRudNode* child = Node("child");
    KRudNode* oldParent = Parent("old", {child, Node("stays")});
    KRudNode* newParent = Parent("new", {Node("first")});

    // The old parent drops from two children to one, and the new one grows from one to two with
    // the moved child at index 1, behind "first".
    ASSERT_TRUE(newParent->AddChild(child));
    EXPECT_EQ(oldParent->GetChildCount(), 1);
    EXPECT_EQ(newParent->GetChildCount(), 2);
    EXPECT_EQ(newParent->GetChild(1), child);
    EXPECT_EQ(child->GetParent(), newParent);
    EXPECT_FALSE(newParent->AddChild(nullptr));
}

TEST_F(NodeTest, FindChildSearchesEachSubtreeBeforeTheNextChild)
{
    // Two nodes share a name at different depths. The recursive search visits first, x, the deep
    // twin and only then the shallow twin, so it answers the deep one; a level-by-level search
    // would answer the other.
    KRudNode* deep = Node("twin");
    KRudNode* first = Parent("first", {Node("x"), deep});
    KRudNode* shallow = Node("twin");
    KRudNode* root = Parent("root", {first, shallow});

    EXPECT_EQ(root->FindChild("twin", true), deep);
    EXPECT_EQ(root->FindChild("twin", false), shallow);
    EXPECT_EQ(root->FindChild("x", false), nullptr);
    EXPECT_EQ(root->FindChild("X", true), nullptr);  // case matters
    EXPECT_EQ(root->FindChild("root", true), nullptr);  // not itself

    // Renaming leaves the initial name alone, and the third argument of FindChild selects which of
    // the two is compared. The search for "twin" is not recursive, so the deep twin cannot answer
    // it.
    shallow->SetName("renamed");
    EXPECT_EQ(root->FindChild("renamed", false), shallow);
    EXPECT_EQ(root->FindChild("twin", false, true), shallow);  // initial name
    EXPECT_EQ(root->FindChild("renamed", false, true), nullptr);
}

// A plain object made from a node carries the node's class as its runtime
// class: connected below a node it counts as a child, but is no node.
TEST_F(NodeTest, AnObjectThatOnlyCarriesTheNodeClassIsNoChild)
{
    KRudNode* real = Node("real");
    KRudNode* root = Parent("root", {real});
    KRudObject* carrier = mManager->CreateClassFrom(KRudObject::ClassId, "carrier", Node("model"));
    ASSERT_TRUE(KRudProperty(root->GetRootProperty()).ConnectSrcObject(carrier));
    // The count goes by runtime class and gives 2, while GetChild also needs a real node and gives
    // null at index 1. Loops that run up to GetChildCount must therefore check each child for
    // null.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0), real);
    EXPECT_EQ(root->GetChild(1), nullptr);
    EXPECT_EQ(root->GetChildCount(true), 2);
    EXPECT_EQ(root->FindChild("carrier", true), nullptr);
    // Nothing is compared afterwards: the step passes if the recursive walk gets past the null
    // child at index 1 without crashing.
    root->ResetPivotSetRecursive(KRudNode::eDESTINATION_SET);
}

TEST_F(NodeTest, AddingANodeToItselfOrToItsDescendantIsRefused)
{
    KRudNode* grandchild = Node("grandchild");
    KRudNode* child = Parent("child", {grandchild});
    KRudNode* root = Parent("root", {child});

    // The pairs cover a node under itself, at the top and at the bottom of the tree, and a node
    // under its direct child and under its grandchild. A check of the immediate parent alone would
    // miss the last one.
    struct {
        KRudNode* mParent;
        KRudNode* mNode;
    } const cycles[] = {{root, root}, {grandchild, grandchild}, {child, root}, {grandchild, root}};
    for (const auto& c : cycles) {
        SCOPED_TRACE(std::string(c.mParent->GetName()) + " <- " + c.mNode->GetName());
        // Cleared in each round, since the error left by the previous pair would otherwise satisfy
        // the check below.
        c.mParent->GetError().ClearLastError();
        EXPECT_FALSE(c.mParent->AddChild(c.mNode));
        EXPECT_EQ(c.mParent->GetLastErrorID(), KRudNode::eCYCLIC_GRAPH);
        EXPECT_STREQ(c.mParent->GetError().GetLastErrorString(),
                     "Operation with a target of the entity would generate a cyclic graph");
    }
    // The tree is as it was, and walks of it end.
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetChildCount(true), 2);
    EXPECT_EQ(grandchild->GetParent(), child);
    // Type 1 ids are summed up through the parents, so this call would not end if one of the
    // refused connections had been made.
    EXPECT_EQ(grandchild->GetUpdateId(1), grandchild->GetUpdateId(1));

    // Moving a node below a sibling's subtree is no cycle.
    KRudNode* sibling = Node("sibling");
    ASSERT_TRUE(root->AddChild(sibling));
    // The sibling moves from root to grandchild. The total below root is then child, grandchild
    // and sibling, which is 3.
    EXPECT_TRUE(grandchild->AddChild(sibling));
    EXPECT_EQ(root->GetChildCount(true), 3);
}

// ---------------------------------------------------------------- attributes

TEST_F(NodeTest, FirstAddedAttributeBecomesTheDefault)
{
    KRudNode* node = Node();
    TestMesh* first = Attribute("first");
    TestMesh* second = Attribute("second");

    ASSERT_TRUE(node->AddNodeAttribute(first));
    ASSERT_TRUE(node->AddNodeAttribute(second));
    // A second connection of the same attribute is refused, as is null, and the count below stays
    // at 2.
    EXPECT_FALSE(node->AddNodeAttribute(first));
    EXPECT_FALSE(node->AddNodeAttribute(nullptr));
    EXPECT_EQ(node->GetNodeAttributeCount(), 2);
    // The first add found the default index at -1 and set it to 0. The second add found a valid
    // default and left it alone.
    EXPECT_EQ(node->GetNodeAttribute(), first);
    EXPECT_EQ(node->GetNodeAttributeByIndex(1), second);
    EXPECT_EQ(node->GetNodeAttributeByIndex(2), nullptr);
    EXPECT_EQ(node->GetNodeAttributeIndex(second), 1);
    EXPECT_EQ(first->GetNode(), node);

    EXPECT_TRUE(node->SetDefaultNodeAttributeIndex(1));
    EXPECT_EQ(node->GetNodeAttribute(), second);
    // With two attributes the valid indices are 0 and 1, so these are the nearest values outside
    // on each side. A refused call keeps the former default, which is checked after the loop.
    for (const int bad : {-1, 2}) {
        node->GetError().ClearLastError();
        EXPECT_FALSE(node->SetDefaultNodeAttributeIndex(bad));
        EXPECT_EQ(node->GetLastErrorID(), KRudNode::eINDEX_OUT_OF_RANGE);
    }
    EXPECT_EQ(node->GetNodeAttribute(), second);

    // An attribute connected to no node and a null pointer both answer -1 with the same error. The
    // casts give the two list elements one type, without which the braced list cannot be deduced.
    for (const KRudNodeAttribute* foreign : {static_cast<KRudNodeAttribute*>(Attribute()),
                                             static_cast<KRudNodeAttribute*>(nullptr)}) {
        node->GetError().ClearLastError();
        EXPECT_EQ(node->GetNodeAttributeIndex(foreign), -1);
        EXPECT_EQ(node->GetLastErrorID(), KRudNode::eATTRIBUTE_NOT_CONNECTED);
    }
}

TEST_F(NodeTest, SetNodeAttributeDestroysTheOthersAndReturnsTheFormerDefault)
{
    KRudNode* node = Node();
    TestMesh* other = Attribute("other");
    TestMesh* formerDefault = Attribute("default");
    ASSERT_TRUE(node->AddNodeAttribute(other));
    ASSERT_TRUE(node->AddNodeAttribute(formerDefault));
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));
    TestMesh* replacement = Attribute("new");
    // The three live meshes are "other", "default" and the replacement, which is not connected
    // yet. The count of 2 below depends on this starting point.
    ASSERT_EQ(TestMesh::sLive, 3);

    EXPECT_EQ(node->SetNodeAttribute(replacement), formerDefault);
    EXPECT_EQ(TestMesh::sLive, 2);  // other is gone
    EXPECT_EQ(node->GetNodeAttributeCount(), 1);
    // With the others gone the replacement sits at index 0, so the default index has to move from
    // 1 to 0 along with it.
    EXPECT_EQ(node->GetNodeAttributeIndex(replacement), 0);
    EXPECT_EQ(node->GetNodeAttribute(), replacement);
    EXPECT_EQ(node->mDefaultAttributeIndex.Get(), 0);
    EXPECT_EQ(formerDefault->GetNode(), nullptr);  // disconnected, not destroyed
    // The break is checked from the attribute's side as well: no node may be left among its
    // destinations. The caller gets back an attribute that is alive but belongs to no node.
    EXPECT_EQ(Root(formerDefault).GetDstObjectCountOfClass(KRudNode::ClassId), 0);
    EXPECT_EQ(replacement->GetNode(), node);
}

TEST_F(NodeTest, SetNodeAttributeWithAConnectedAttributeOnlyMovesTheDefault)
{
    KRudNode* node = Node();
    TestMesh* first = Attribute("first");
    TestMesh* second = Attribute("second");
    node->AddNodeAttribute(first);
    node->AddNodeAttribute(second);

    // Null means that no attribute was displaced. Nothing is destroyed on this path, in contrast
    // to a call with an attribute that is not yet connected.
    EXPECT_EQ(node->SetNodeAttribute(second), nullptr);
    EXPECT_EQ(node->GetNodeAttributeCount(), 2);
    EXPECT_EQ(node->GetNodeAttribute(), second);
    EXPECT_EQ(TestMesh::sLive, 2);
}

// Looking up the attribute about to be connected records no error: a
// successful call leaves the last error as it was, cleared or not.
TEST_F(NodeTest, SuccessfulAttributeCallsLeaveTheLastErrorAsItWas)
{
    // Both calls are brought to one signature that reports success. SetNodeAttribute returns the
    // former default, which is null on an empty node even when it worked, so success is judged by
    // the resulting default.
    const std::function<bool(KRudNode*, KRudNodeAttribute*)> calls[] = {
        [](KRudNode* node, KRudNodeAttribute* attribute) { return node->AddNodeAttribute(attribute); },
        [](KRudNode* node, KRudNodeAttribute* attribute) {
            node->SetNodeAttribute(attribute);
            return node->GetNodeAttribute() == attribute;
        },
    };
    // The value -1 stands for a cleared error, while the other value shows that an older error is
    // not wiped by a call that succeeds.
    for (const int before : {-1, int(KRudNode::eCYCLIC_GRAPH)}) {
        for (size_t call = 0; call < std::size(calls); ++call) {
            // Without attributes the new one finds no default in place; with two it meets an
            // existing default, which SetNodeAttribute has to replace.
            for (const int attributesBefore : {0, 2}) {
                SCOPED_TRACE(testing::Message() << "error " << before << ", call " << call
                                                << ", attributes " << attributesBefore);
                KRudNode* node = Node();
                for (int i = 0; i < attributesBefore; ++i)
                    ASSERT_TRUE(node->AddNodeAttribute(Attribute()));
                // Cleared after the setup, so that the call under test is the only one that can
                // change the error from here on.
                node->GetError().ClearLastError();
                if (before != -1)
                    node->GetError().SetLastErrorID(before);
                ASSERT_TRUE(calls[call](node, Attribute()));
                EXPECT_EQ(node->GetLastErrorID(), before);
            }
        }
    }
}

TEST_F(NodeTest, SetNodeAttributeSetsTheMultiTakeModeByAttributeType)
{
    // One node runs through the cases in order, so each call also replaces the attribute of the
    // case before it, and the final null removes the light.
    KRudNode* node = Node();
    struct {
        KRudNodeAttribute* mAttribute;
        int mMultiTakeMode;
    } const cases[] = {
        {Attribute<TestCamera>(), 0},
        {Attribute<TestMesh>(), 1},
        {Attribute<TestLight>(), 0},
        {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mAttribute ? c.mAttribute->GetAttributeType() : -1);
        // Neither 7 nor true is expected by a case below, so a call that leaves the mode or the
        // multi-layer flag untouched fails.
        node->SetMultiTakeMode(7);
        node->SetMultiLayer(true);
        node->SetNodeAttribute(c.mAttribute);
        EXPECT_EQ(node->GetMultiTakeMode(), c.mMultiTakeMode);
        EXPECT_FALSE(node->GetMultiLayer());
    }
}

// Attributes are listed among the root's sources in connection order,
// whatever else the root has as sources (children, properties of other
// objects) and however many of them.
TEST_F(NodeTest, AttributesAreFoundAmongAnyNumberOfOtherSources)
{
    for (const int children : {0, 3, 6, 7, 12}) {
        SCOPED_TRACE(children);
        KRudNode* node = Node("node");
        TestMesh* first = Attribute("first");
        TestMesh* second = Attribute("second");
        ASSERT_TRUE(node->AddNodeAttribute(first));
        for (int i = 0; i < children; ++i)
            ASSERT_TRUE(node->AddChild(Node("child")));
        // A property of an attribute is no attribute.
        ASSERT_TRUE(Root(node).ConnectSrcProperty(Attribute("owner")->Color));
        // The second attribute is connected last on purpose. With 7 children, the sources
        // connected here are the first attribute, the children, the foreign property and then this
        // one at place 9, yet its attribute index must be 1.
        ASSERT_TRUE(node->AddNodeAttribute(second));

        EXPECT_EQ(node->GetNodeAttributeCount(), 2);
        EXPECT_EQ(node->GetNodeAttributeByIndex(0), first);
        EXPECT_EQ(node->GetNodeAttributeByIndex(1), second);
        EXPECT_EQ(node->GetNodeAttributeByIndex(2), nullptr);
        EXPECT_EQ(node->GetNodeAttributeByIndex(-1), nullptr);
        EXPECT_EQ(node->GetNodeAttributeIndex(second), 1);
        EXPECT_EQ(node->GetChildCount(), children);

        // The replacement removes both old attributes from between the other sources. The child
        // count afterwards shows that removal went by kind and did not shift or drop a child.
        TestMesh* replacement = Attribute("replacement");
        ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));
        EXPECT_EQ(node->SetNodeAttribute(replacement), second);
        EXPECT_EQ(node->GetNodeAttributeCount(), 1);
        EXPECT_EQ(node->GetNodeAttribute(), replacement);
        EXPECT_EQ(node->GetChildCount(), children);
    }
}

TEST_F(NodeTest, RemovingEveryAttributeClearsTheDefaultSoTheNextOneBecomesIt)
{
    KRudNode* node = Node();
    for (const char* name : {"a", "b", "c"})
        node->AddNodeAttribute(Attribute(name));
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(2));

    // Null asks for every attribute to be removed. The default "c" comes back to the caller
    // disconnected, which lets it be added again below.
    KRudNodeAttribute* former = node->SetNodeAttribute(nullptr);
    ASSERT_NE(former, nullptr);
    EXPECT_STREQ(former->GetName(), "c");
    // Clearing leaves this error behind although the call did its work, so the last error alone
    // does not tell whether the call failed.
    EXPECT_EQ(node->GetLastErrorID(), KRudNode::eINDEX_OUT_OF_RANGE);
    EXPECT_EQ(node->mDefaultAttributeIndex.Get(), -1);
    EXPECT_EQ(node->GetNodeAttributeCount(), 0);

    // An index left out of range by anyone is replaced when one is added.
    ASSERT_TRUE(node->AddNodeAttribute(former));
    EXPECT_EQ(node->GetNodeAttribute(), former);
    // Index 4 lies beyond the single attribute connected now. The property is written directly
    // because SetDefaultNodeAttributeIndex would refuse the value.
    const int stale = 4;
    node->mDefaultAttributeIndex.Set(&stale, eRUD_INTEGER);
    ASSERT_TRUE(node->AddNodeAttribute(Attribute("d")));
    // Adding "d" finds the stale index and sets the default to index 0, which is the older
    // attribute and not the one just added.
    EXPECT_EQ(node->GetNodeAttribute(), former);
}

TEST_F(NodeTest, CopyWithAttributesLeavesADefaultAttribute)
{
    KRudNode* node = Node("node");
    for (const char* name : {"a", "b", "c"})
        node->AddNodeAttribute(Attribute(name));
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(2));
    // The source has one attribute while the node's default index is 2. Carrying that index over
    // would point past the end and leave the copied node without a default.
    KRudNode* source = Node("source");
    source->AddNodeAttribute(Attribute<KRudNodeAttribute>("only"));

    node->CopyFrom(*source, true);
    ASSERT_EQ(node->GetNodeAttributeCount(), 1);
    ASSERT_NE(node->GetNodeAttribute(), nullptr);
    EXPECT_STREQ(node->GetNodeAttribute()->GetName(), "only");
    // The node gets an attribute of its own and does not share the source's.
    EXPECT_NE(node->GetNodeAttribute(), source->GetNodeAttribute());
    EXPECT_EQ(TestMesh::sLive, 0);  // the former attributes are all gone
}

TEST_F(NodeTest, TypeNameAndFlagsComeFromTheDefaultAttribute)
{
    KRudNode* node = Node();
    // A bare KRudNodeAttribute gives its own type name and no flags. The name "Null" with its one
    // flag is the answer for a node that has no attribute.
    node->SetNodeAttribute(Attribute<KRudNodeAttribute>());
    EXPECT_EQ(node->GetTypeName(), "NodeAttribute");
    EXPECT_EQ(node->GetTypeFlags().GetCount(), 0);
}

// ---------------------------------------------------------------- geometry and materials

TEST_F(NodeTest, GetMeshIsNullWhenTheDefaultAttributeIsOfAnotherTypeThoughAMeshIsConnected)
{
    KRudNode* node = Node();
    EXPECT_EQ(node->GetGeometry(), nullptr);
    EXPECT_EQ(node->GetMesh(), nullptr);

    // A camera as default hides a connected mesh.
    TestCamera* camera = Attribute<TestCamera>("camera");
    KRudMesh* mesh = Attribute<KRudMesh>("mesh");
    // The camera is added first and so becomes the default. GetMesh looks at the default's type
    // before it looks for a mesh, and a camera is no geometry, so it does not go on to the
    // connected mesh.
    ASSERT_TRUE(node->AddNodeAttribute(camera));
    ASSERT_TRUE(node->AddNodeAttribute(mesh));
    EXPECT_EQ(node->GetGeometry(), nullptr);
    EXPECT_EQ(node->GetMesh(), nullptr);

    // With the mesh as default both getters answer it.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));
    EXPECT_EQ(node->GetGeometry(), mesh);
    EXPECT_EQ(node->GetMesh(), mesh);
}

// A geometry of a type other than mesh (until the NURBS classes come).
class TestNurb : public KRudGeometry {
    KRUD_OBJECT_DECLARE(TestNurb)

public:
    // The attribute type decides whether GetGeometry accepts an object. A plain KRudGeometry has
    // the right base class but is still refused in the test below.
    EAttributeType GetAttributeType() const override { return eNURB; }

protected:
    TestNurb(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}
};
// Holds no usable class until a test registers TestNurb with its manager, so each test that
// creates one has to register it first.
KRudClassId TestNurb::ClassId;

TEST_F(NodeTest, GetMeshFallsBackToTheFirstConnectedMeshBehindAnotherGeometry)
{
    // Registration has to come before Attribute<TestNurb> below, because the manager does not know
    // the class until then.
    TestNurb::ClassId =
        mManager->RegisterClass("TestNurb", KRudGeometry::ClassId, KRudAllocateObject<TestNurb>, nullptr, nullptr);
    KRudNode* node = Node();
    KRudGeometry* plain = Attribute<KRudGeometry>("plain");  // no geometry type of its own
    KRudMesh* first = Attribute<KRudMesh>("first");
    TestNurb* nurb = Attribute<TestNurb>("nurb");
    KRudMesh* second = Attribute<KRudMesh>("second");
    for (KRudNodeAttribute* attribute : std::initializer_list<KRudNodeAttribute*>{plain, first, nurb, second})
        ASSERT_TRUE(node->AddNodeAttribute(attribute));

    // The default is "plain" at index 0. It does not count as geometry, so the fallback to a
    // connected mesh is not reached, although two meshes are connected.
    EXPECT_EQ(node->GetGeometry(), nullptr);
    EXPECT_EQ(node->GetMesh(), nullptr);
    // With the nurb at index 2 as default, GetMesh searches from the start and finds the mesh at
    // index 1, not the later one at index 3.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(2));
    EXPECT_EQ(node->GetGeometry(), nurb);
    EXPECT_EQ(node->GetMesh(), first);
    // When the default is itself a mesh it wins over the earlier one, so the search is only a
    // fallback.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(3));
    EXPECT_EQ(node->GetMesh(), second);
}

TEST_F(NodeTest, MaterialsAreTheNodesMaterialSourcesInOrder)
{
    KRudNode* node = Node();
    KRudSurfaceMaterial* red = KRudSurfaceLambert::Create(mManager, "red");
    KRudSurfaceMaterial* blue = KRudSurfacePhong::Create(mManager, "blue");

    // AddMaterial answers the index the material received, or -1 when it is null or already
    // connected.
    EXPECT_EQ(node->AddMaterial(red), 0);
    EXPECT_EQ(node->AddMaterial(blue), 1);
    EXPECT_EQ(node->AddMaterial(red), -1);
    EXPECT_EQ(node->AddMaterial(nullptr), -1);
    EXPECT_EQ(node->GetMaterialCount(), 2);
    EXPECT_EQ(node->GetMaterial(1), blue);
    EXPECT_EQ(node->GetMaterial(2), nullptr);
    EXPECT_EQ(node->GetMaterial(-1), nullptr);
    // Materials are looked up by exact name, case included, and a null name is answered with -1.
    EXPECT_EQ(node->GetMaterialIndex("blue"), 1);
    EXPECT_EQ(node->GetMaterialIndex("Blue"), -1);
    EXPECT_EQ(node->GetMaterialIndex(nullptr), -1);

    // Other sources are no materials, and removing leaves them.
    ASSERT_TRUE(node->AddChild(Node("child")));
    EXPECT_EQ(node->GetMaterialCount(), 2);
    EXPECT_TRUE(node->RemoveAllMaterials());
    EXPECT_EQ(node->GetMaterialCount(), 0);
    EXPECT_EQ(node->GetChildCount(), 1);
    // The count starts again at 0. Blue is still usable, which shows that removal only disconnects
    // materials and does not destroy them.
    EXPECT_EQ(node->AddMaterial(blue), 0);
}

// ---------------------------------------------------------------- targets and display

TEST_F(NodeTest, TargetsReplaceEachOther)
{
    KRudNode* node = Node();
    KRudNode* first = Node("first");
    KRudNode* second = Node("second");

    EXPECT_TRUE(node->SetTarget(first));
    // The first target has to be disconnected here. Otherwise the look-at property would hold two
    // sources, and the check for one source below would fail.
    EXPECT_TRUE(node->SetTarget(second));
    EXPECT_EQ(node->GetTarget(), second);
    EXPECT_EQ(node->mLookAtProperty.GetSrcObjectCount(), 1);
    EXPECT_TRUE(node->SetTarget(nullptr));
    EXPECT_EQ(node->GetTarget(), nullptr);

    // The up target is kept apart from the look-at target, so setting it must not bring back a
    // target that was just cleared.
    EXPECT_TRUE(node->SetTargetUp(first));
    EXPECT_EQ(node->GetTargetUp(), first);
    EXPECT_EQ(node->GetTarget(), nullptr);
    EXPECT_EQ(node->GetChildCount(), 0);  // targets are no children

    node->SetPostTargetRotation(KRudVector4(0, 90, 0));
    node->SetUpTargetRotation(KRudVector4(45, 0, 0));
    EXPECT_EQ(node->GetPostTargetRotation(), KRudVector4(0, 90, 0));
    EXPECT_EQ(node->GetUpTargetRotation(), KRudVector4(45, 0, 0));
}

TEST_F(NodeTest, VisibilityIsANumberAndShowFollowsIt)
{
    KRudNode* node = Node();
    node->SetVisibility(false);
    EXPECT_FALSE(node->GetVisibility());
    EXPECT_EQ(node->mVisibility.Get(), 0.0);
    EXPECT_FALSE(node->mShow.Get());

    const double half = 0.5;
    // Visibility is stored as a number, and 0.5 still reads as visible. SetVisibility itself
    // writes only 0.0 or 1.0.
    node->mVisibility.Set(&half, eRUD_NUMBER);
    EXPECT_TRUE(node->GetVisibility());
    node->SetVisibility(true);
    EXPECT_EQ(node->mVisibility.Get(), 1.0);
    EXPECT_TRUE(node->mShow.Get());
}

// ---------------------------------------------------------------- bookkeeping

TEST_F(NodeTest, TypeOneUpdateIdAddsTheParents)
{
    KRudNode* child = Node("child");
    KRudNode* parent = Parent("parent", {child});
    KRudNode* root = Parent("root", {parent});
    // Changing a property raises a node's own id, which gives the two ancestors something to
    // contribute to the sums below.
    parent->SetVisibility(false);
    root->SetVisibility(false);

    // Type 0 is the node's own id, and type 1 adds the parent's type 1 id. For the child this
    // makes child plus parent plus root.
    EXPECT_EQ(child->GetUpdateId(1), child->GetUpdateId(0) + parent->GetUpdateId(1));
    EXPECT_EQ(parent->GetUpdateId(1), parent->GetUpdateId(0) + root->GetUpdateId(0));
    const int before = child->GetUpdateId(1);
    root->SetVisibility(true);
    // A change two levels up must show in the child's type 1 id, so callers can detect it without
    // visiting the ancestors themselves.
    EXPECT_GT(child->GetUpdateId(1), before);
    EXPECT_EQ(root->GetUpdateId(1), root->GetUpdateId(0));
}

TEST_F(NodeTest, CharacterLinksMatchAllFourFields)
{
    KRudNode* node = Node();
    KRudObject* character = KRudObject::Create(mManager, "character");
    // The two links differ in their first and third numbers and share the 5, so a comparison that
    // skipped a field could match the wrong link.
    node->AddCharacterLink(character, 0, 5, 0);
    node->AddCharacterLink(character, 3, 5, 1);

    EXPECT_EQ(node->FindCharacterLink(character, 3, 5, 1), 1);
    EXPECT_EQ(node->FindCharacterLink(character, 3, 5, 2), -1);
    EXPECT_EQ(node->FindCharacterLink(nullptr, 0, 5, 0), -1);
    EXPECT_EQ(node->RemoveCharacterLink(character, 1, 5, 0), -1);  // never added
    // Removal answers the index the link had, or -1 as above when no link matches in every field.
    EXPECT_EQ(node->RemoveCharacterLink(character, 0, 5, 0), 0);
    EXPECT_EQ(node->FindCharacterLink(character, 3, 5, 1), 0);  // the gap closed
}

TEST_F(NodeTest, PendingChildNamesAreKeptInOrder)
{
    KRudNode* node = Node();
    node->AddChildName("Model::a");
    node->AddChildName("Model::b");
    EXPECT_EQ(node->GetChildNameCount(), 2);
    EXPECT_EQ(node->GetChildName(1), "Model::b");
    for (const int outside : {-1, 2, 1000})
        EXPECT_EQ(node->GetChildName(outside), "");
}

TEST_F(NodeTest, AnimationIntervalSpansTheSubtreeAndTheDefaultAttribute)
{
    KRudNode* child = Node("child");
    KRudNode* root = Parent("root", {child});
    KRudNodeAttribute* attribute = Attribute<KRudNodeAttribute>();
    root->SetNodeAttribute(attribute);

    // The interval is passed in and out. With no keys in the subtree the call answers false and
    // must leave both bounds as they were.
    const KTime before(-5), after(5);
    KTime start = before, stop = after;
    EXPECT_FALSE(root->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, before);
    EXPECT_EQ(stop, after);

    // Passing true creates the curve node. This has to happen before GetKFCurve can find the curve
    // for X.
    ASSERT_NE(child->mLclTranslation.GetKFCurveNode(true, "Default"), nullptr);
    KFCurve* childCurve = child->mLclTranslation.GetKFCurve("X", "Default");
    ASSERT_NE(childCurve, nullptr);
    childCurve->KeyAppendFast(KTime(100), 1.0f);
    childCurve->KeyAppendFast(KTime(300), 2.0f);
    // The colour is made animatable before its curve node is requested, a step the translation
    // above goes without.
    attribute->Color.ModifyFlag(eFLAG_ANIMATABLE, true);
    ASSERT_NE(attribute->Color.GetKFCurveNode(true, "Default"), nullptr);
    KFCurve* attributeCurve = attribute->Color.GetKFCurve("X", "Default");
    ASSERT_NE(attributeCurve, nullptr);
    attributeCurve->KeyAppendFast(KTime(50), 0.0f);

    // The keys lie at 50, 100 and 300. The call only widens the given range: the smaller of -5 and
    // 50 keeps the start at -5, and the larger of 5 and 300 moves the stop to 300.
    EXPECT_TRUE(root->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, before);  // the earlier start stays
    EXPECT_EQ(stop, KTime(300));
    // An inverted range lets the keys alone decide. The start becomes 50 from the attribute's
    // curve and the stop 300 from the child's, so leaving out either source would fail.
    start = KTime(1000);
    stop = KTime(0);
    EXPECT_TRUE(root->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, KTime(50));
    EXPECT_EQ(stop, KTime(300));
}

TEST_F(NodeTest, SelectingATakeByANullNameChangesNothing)
{
    KRudNode* node = Node();
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    ASSERT_TRUE(node->SetCurrentTakeNodeByName("Walk"));
    // A null name is refused without resetting the selection, so "Walk" stays current.
    EXPECT_FALSE(node->SetCurrentTakeNodeByName(nullptr));
    EXPECT_STREQ(node->GetCurrentTakeNodeName(), "Walk");
}

// ---------------------------------------------------------------- copies and clones

TEST_F(NodeTest, TypeTwoCloneTakesTheNodeContentButNoAttributes)
{
    KRudNode* target = Node("target");
    KRudNode* node = Node("original");
    node->SetTarget(target);
    node->SetPostTargetRotation(KRudVector4(0, 0, 30));
    node->SetShadingMode(5);
    node->mCullingType = KRudNode::eCULLING_ON_CW;
    node->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1, 2, 3));
    node->SetScalingOffset(KRudNode::eSOURCE_SET, KRudVector4(4, 5, 6));
    node->SetTransformationInheritType(2);
    node->GetLimits().SetScalingActive(true);
    node->CreateTakeNode("Walk");
    node->AddNodeAttribute(Attribute());
    KRudObject* container = KRudObject::Create(mManager, "container");

    // Type 2 makes an independent copy and connects it as a source of the container. Attributes
    // are left out, so the copy starts with none.
    KRudNode* clone = node->TypedClone(container, 2);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, node);
    EXPECT_STREQ(clone->GetName(), "original");
    // The copy refers to the same target node; the target itself is not cloned.
    EXPECT_EQ(clone->GetTarget(), target);
    EXPECT_EQ(clone->GetPostTargetRotation(), KRudVector4(0, 0, 30));
    EXPECT_EQ(clone->GetShadingMode(), 5);
    EXPECT_EQ(clone->mCullingType, KRudNode::eCULLING_ON_CW);
    // The transform definition is read directly as well as through a getter, since the copy has to
    // carry both into the clone.
    const KRudTransformDefinition& definition = clone->GetTransformData().mDefinition;
    EXPECT_EQ(definition.mRotationPivot, KRudVector4(1, 2, 3));
    EXPECT_EQ(definition.mScalingOffset, KRudVector4(4, 5, 6));
    // Only the rotation pivot and scaling offset were set above, so exactly these two flags may be
    // on. An extra one would mean that the copy marked an untouched value as set.
    EXPECT_EQ(definition.mOffsetFlags,
              KRudTransformDefinition::eROTATION_PIVOT | KRudTransformDefinition::eSCALING_OFFSET);
    EXPECT_EQ(definition.mInheritType, 2);
    EXPECT_TRUE(clone->GetLimits().GetScalingActive());
    EXPECT_EQ(clone->GetRotationPivot(KRudNode::eSOURCE_SET), KRudVector4(1, 2, 3));
    // One take was created, yet the count is 2 and "Walk" is at index 1, because a node already
    // has a take at index 0.
    ASSERT_EQ(clone->GetTakeNodeCount(), 2);
    EXPECT_STREQ(clone->GetTakeNodeName(1), "Walk");
    EXPECT_EQ(clone->GetNodeAttributeCount(), 0);
    EXPECT_EQ(TestMesh::sLive, 1);
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(clone));
    EXPECT_FALSE(clone->IsAReferenceTo());
}

TEST_F(NodeTest, TypeOneCloneInstancesTheNodeProperties)
{
    KRudNode* node = Node("original");
    node->SetDefaultTranslation(KRudVector4(1, 2, 3));
    // Type 1 makes an instance that refers to the original and reads its property values from
    // there until it sets its own.
    KRudNode* clone = node->TypedClone(nullptr, 1);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetReferenceTo(), node);
    EXPECT_EQ(clone->GetDefaultTranslation(), KRudVector4(1, 2, 3));
    node->SetDefaultTranslation(KRudVector4(7, 8, 9));
    EXPECT_EQ(clone->GetDefaultTranslation(), KRudVector4(7, 8, 9));  // inherited
    // Writing to the clone gives it a value of its own and must not flow back into the original.
    clone->SetDefaultTranslation(KRudVector4(0, 0, 1));
    EXPECT_EQ(node->GetDefaultTranslation(), KRudVector4(7, 8, 9));

    const int objects = KRudSdkManager::GetNodeCount(mManager);
    // An unknown clone type answers null, and the node count shows that no half-made object stays
    // behind.
    EXPECT_EQ(node->TypedClone(nullptr, 3), nullptr);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), objects);
}

TEST_F(NodeTest, CopyIntoItselfKeepsEverything)
{
    KRudNode* target = Node("target");
    KRudNode* node = Node();
    node->SetTarget(target);
    node->AddNodeAttribute(Attribute());
    // A copy with attributes drops the target's former ones. When source and target are the same
    // node, that would destroy the very attributes to be copied, so this call must leave
    // everything in place.
    node->CopyFrom(*node, true);
    EXPECT_EQ(node->GetNodeAttributeCount(), 1);
    EXPECT_EQ(TestMesh::sLive, 1);
    EXPECT_EQ(node->GetTarget(), target);
}

// ---------------------------------------------------------------- destruction

TEST_F(NodeTest, SharedAttributeSurvivesOneOfItsNodesAndForgetsIt)
{
    KRudNode* first = Node("first");
    KRudNode* second = Node("second");
    TestMesh* attribute = Attribute();
    first->AddNodeAttribute(attribute);
    second->AddNodeAttribute(attribute);
    // With two nodes connected, GetNode answers the one connected last, which is why destroying
    // the second node is the telling case below.
    ASSERT_EQ(attribute->GetNode(), second);

    second->Destroy(true, false);
    ASSERT_EQ(TestMesh::sLive, 1);
    EXPECT_EQ(attribute->GetNode(), first);  // not the destroyed node
    first->Destroy(true, false);
    EXPECT_EQ(TestMesh::sLive, 0);  // its last node took it
}

TEST_F(NodeTest, NodeTakesItsChildNodesOnlyWhenRecursive)
{
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        KRudNode* grandchild = Node("grandchild");
        KRudNode* child = Parent("child", {grandchild});
        KRudNode* parent = Parent("parent", {child});
        child->AddNodeAttribute(Attribute());
        parent->AddNodeAttribute(Attribute());
        parent->SetTarget(Node("target"));  // a target is no dependent

        parent->Destroy(recursive, false);
        // With recursion only the target is left. Without it the child, the grandchild and the
        // target remain, which makes 3.
        EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), recursive ? 1 : 3);
        EXPECT_EQ(TestMesh::sLive, recursive ? 0 : 1);  // the parent's attribute went
        if (!recursive) {
            // The child that stays loses its parent but keeps its own subtree and its attribute,
            // the one mesh still counted above.
            EXPECT_EQ(child->GetParent(), nullptr);
            EXPECT_EQ(child->GetChildCount(true), 1);
        }
        // Empties the manager between rounds, as objects left from the first round would add to
        // the counts of the second.
        mManager->DestroyAllObjects(nullptr, false);
    }
}

TEST_F(NodeTest, DependentRuleForRealNodesAndAttributes)
{
    KRudNode* node = Node("node");
    KRudNode* other = Node("other");
    TestMesh* own = Attribute("own");
    TestMesh* shared = Attribute("shared");
    node->AddNodeAttribute(own);
    node->AddNodeAttribute(shared);
    other->AddNodeAttribute(shared);
    KRudObject* plain = KRudObject::Create(mManager, "plain");
    // The cases spell out when a source goes with its destination: a node source only with
    // recursion, an attribute when no other node uses it, recursion or not, and a plain object not
    // even with recursion. An attribute or plain object as destination does not take a node.
    struct {
        KRudObject* mDestination;
        KRudObject* mSource;
        bool mRecursive;
        bool mDestroys;
    } const cases[] = {
        {node, other, false, false}, {node, other, true, true},    {node, own, false, true},
        {node, shared, true, false}, {node, plain, true, false},   {own, node, true, false},
        {plain, node, true, false},
    };
    for (const auto& c : cases) {
        // This only asks for the decision. The same objects serve several cases, so the query must
        // not destroy or disconnect them.
        EXPECT_EQ(mManager->ShouldDestroySource(c.mDestination, c.mSource, c.mRecursive, false),
                  c.mDestroys)
            << c.mDestination->GetName() << " <- " << c.mSource->GetName() << " " << c.mRecursive;
    }
}

}  // namespace
