/*
 * Covers the collections that group objects: plain ones, exclusive ones that refuse an object
 * already held by another of their kind, and selection sets, which hold objects directly or
 * through selection nodes. Membership rests on connections between objects, so cutting a
 * connection or destroying one end can change it. The selection node tests follow that effect from
 * a lost object back to the set, and the others cover registration, defaults, splitting of members
 * and cloning.
 */
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/documents/kruddisplaylayer.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using SelectionTest = SceneManagerTest;

TEST_F(SelectionTest, ClassesAreRegisteredWithTheirFileNamesAndPrefixes)
{
    EXPECT_EQ(mManager->FindRudFileClass("CollectionExclusive", ""), KRudCollectionExclusive::ClassId);
    // The subtype picks the class here: the same file type without one gives the plain exclusive
    // collection.
    EXPECT_EQ(mManager->FindRudFileClass("CollectionExclusive", "DisplayLayer"), KRudDisplayLayer::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("SelectionNode", ""), KRudSelectionNode::ClassId);
    // Files store a selection set as a plain collection.
    EXPECT_EQ(mManager->FindRudFileClass("Collection", ""), KRudCollection::ClassId);

    KRudSelectionSet* set = KRudSelectionSet::Create(mManager, "Picked");
    KRudDisplayLayer* layer = KRudDisplayLayer::Create(mManager, "Layer");
    KRudSelectionNode* node = KRudSelectionNode::Create(mManager, "Part");
    ASSERT_TRUE(set && layer && node);
    EXPECT_STREQ(set->GetNameWithTypePrefix().Buffer(), "SelectionSet::Picked");
    EXPECT_STREQ(set->GetTypeName().Buffer(), "SelectionSet");
    EXPECT_STREQ(layer->GetNameWithTypePrefix().Buffer(), "DisplayLayer::Layer");
    EXPECT_STREQ(layer->GetTypeName().Buffer(), "DisplayLayer");
    EXPECT_STREQ(node->GetNameWithTypePrefix().Buffer(), "SelectionNode::Part");
    EXPECT_STREQ(KRudGet<KString>(set->SelectionSetAnnotation).Buffer(), "");
    ASSERT_EQ(node->mSubTypeSelectedArray.GetCount(), 3);
    // The entries point at the node's own index arrays, in the order vertex, edge, polygon, so a
    // change to one of those arrays is seen through this one too.
    EXPECT_EQ(node->mSubTypeSelectedArray[0], &node->mVertexIndexArray);
    EXPECT_EQ(node->mSubTypeSelectedArray[1], &node->mEdgeIndexArray);
    EXPECT_EQ(node->mSubTypeSelectedArray[2], &node->mPolygonIndexArray);
    EXPECT_FALSE(node->mIsTheNodeInSet);
}

TEST_F(SelectionTest, ANewDisplayLayerIsShownGreyAndPlain)
{
    KRudDisplayLayer* layer = KRudDisplayLayer::Create(mManager, "Layer");
    ASSERT_NE(layer, nullptr);
    const rudDouble3 color = KRudGet<rudDouble3>(layer->Color);
    // Exact comparison works because the color is held in doubles; 0.8 passed through a float
    // would no longer equal the literal.
    EXPECT_EQ(color[0], 0.8);
    EXPECT_EQ(color[1], 0.8);
    EXPECT_EQ(color[2], 0.8);
    EXPECT_TRUE(KRudGet<rudBool1>(layer->Show));
    EXPECT_FALSE(KRudGet<rudBool1>(layer->Freeze));
    EXPECT_FALSE(KRudGet<rudBool1>(layer->LODBox));
}

TEST_F(SelectionTest, AnObjectSitsInOneDisplayLayerAtATime)
{
    KRudDisplayLayer* first = KRudDisplayLayer::Create(mManager, "A");
    KRudDisplayLayer* second = KRudDisplayLayer::Create(mManager, "B");
    KRudNode* node = KRudNode::Create(mManager, "Box");
    ASSERT_TRUE(first && second && node);

    ASSERT_TRUE(first->AddMember(node));
    // The second layer refuses the node instead of taking it over from the first, and is itself
    // left unchanged.
    EXPECT_FALSE(second->AddMember(node));
    EXPECT_FALSE(second->IsMember(node));
    EXPECT_FALSE(first->AddMember(nullptr));

    // To move an object between layers, take it out of the old one first; only then does the new
    // one accept it.
    ASSERT_TRUE(first->RemoveMember(node));
    EXPECT_TRUE(second->AddMember(node));
    EXPECT_TRUE(second->IsMember(node));
}

// The collection asked looks for holders of its own class, derived classes included.
// KRudDisplayLayer derives from KRudCollectionExclusive and not the reverse, so the refusal works
// in one direction.
TEST_F(SelectionTest, TheClassOfTheCollectionAskedDecidesExclusivity)
{
    KRudDisplayLayer* layer = KRudDisplayLayer::Create(mManager, "Layer");
    KRudCollectionExclusive* exclusive = KRudCollectionExclusive::Create(mManager, "Group");
    KRudCollection* plain = KRudCollection::Create(mManager, "Any");
    KRudNode* inLayer = KRudNode::Create(mManager, "InLayer");
    KRudNode* inGroup = KRudNode::Create(mManager, "InGroup");
    ASSERT_TRUE(layer && exclusive && plain && inLayer && inGroup);

    // A display layer is an exclusive collection: its member cannot join a
    // plain exclusive collection ...
    ASSERT_TRUE(layer->AddMember(inLayer));
    EXPECT_FALSE(exclusive->AddMember(inLayer));
    // ... while a member of a plain one can still join a display layer.
    ASSERT_TRUE(exclusive->AddMember(inGroup));
    KRudDisplayLayer* other = KRudDisplayLayer::Create(mManager, "Other");
    // The object now sits in two exclusive collections at once, so exclusivity must not be read as
    // one collection per object overall.
    EXPECT_TRUE(other->AddMember(inGroup));
    // Plain collections ask nothing.
    EXPECT_TRUE(plain->AddMember(inLayer));
}

// A selection set with one selection node that selects a node.
class SelectionNodeTest : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        mSet = KRudSelectionSet::Create(mManager, "Picked");
        mPart = KRudSelectionNode::Create(mManager, "Part");
        mNode = KRudNode::Create(mManager, "Box");
        ASSERT_TRUE(mSet && mPart && mNode);
        Select();
    }
    // Makes both links, set to selection node and selection node to object. A failed ASSERT leaves
    // just this function, so the caller carries on after it.
    void Select()
    {
        ASSERT_TRUE(mSet->AddMember(mPart));
        ASSERT_TRUE(PartRoot().ConnectSrcObject(mNode));
    }
    // Each call builds a new property handle, but every one of them acts on the connections of the
    // same selection node.
    KRudProperty PartRoot() const { return KRudProperty(mPart->GetRootProperty()); }

    KRudSelectionSet* mSet = nullptr;
    KRudSelectionNode* mPart = nullptr;
    KRudNode* mNode = nullptr;
};

TEST_F(SelectionNodeTest, ASelectionNodeLeavesItsSetWhenItLosesItsObject)
{
    // Asked of either end, the loss of the object takes the node out.
    ASSERT_TRUE(PartRoot().DisconnectSrcObject(mNode));
    EXPECT_FALSE(mSet->IsMember(mPart));

    // Losing the object also cost the node its place in the set, so both links have to be made
    // again before the second half.
    Select();
    // Cuts the same connection from the other end: the selection node is a destination of the
    // object, as the object is a source of the selection node.
    ASSERT_TRUE(KRudProperty(mNode->GetRootProperty()).DisconnectDstObject(mPart));
    EXPECT_FALSE(mSet->IsMember(mPart));
}

TEST_F(SelectionNodeTest, ASelectionNodeLeavesItsSetWhenItsObjectIsDestroyed)
{
    // mNode dangles from here on, so the checks below go through the set and the selection node
    // alone.
    mNode->Destroy();
    EXPECT_FALSE(mSet->IsMember(mPart));
    KArrayTemplate<KRudSelectionNode*> nodes;
    KArrayTemplate<KRudObject*> objects;
    mSet->GetSelectionNodesAndDirectObjects(nodes, objects);
    EXPECT_EQ(nodes.GetCount(), 0);
    EXPECT_EQ(objects.GetCount(), 0);
    // The selection node itself outlives its object and is left with no source objects.
    EXPECT_EQ(PartRoot().GetSrcObjectCount(), 0);
}

TEST_F(SelectionNodeTest, ASelectionNodeKeepsItsSetWhileKeepingItsObject)
{
    // Other connections of the selection node come and go without effect.
    KRudNode* other = KRudNode::Create(mManager, "Other");
    // Here the selection node is the source, the opposite direction to the link with its selected
    // object, so cutting this one is not a loss of the object.
    ASSERT_TRUE(KRudProperty(other->GetRootProperty()).ConnectSrcObject(mPart));
    ASSERT_TRUE(KRudProperty(other->GetRootProperty()).DisconnectSrcObject(mPart));
    EXPECT_TRUE(mSet->IsMember(mPart));
}

TEST_F(SelectionTest, MembersSplitIntoSelectionNodesAndObjectsAppendedToTheArrays)
{
    KRudSelectionSet* set = KRudSelectionSet::Create(mManager, "Picked");
    KRudSelectionNode* first = KRudSelectionNode::Create(mManager, "First");
    KRudSelectionNode* second = KRudSelectionNode::Create(mManager, "Second");
    KRudMesh* mesh = KRudMesh::Create(mManager, "Mesh");
    ASSERT_TRUE(set && first && second && mesh);
    ASSERT_TRUE(set->AddMember(first));
    // The mesh is added between the two selection nodes to show that the split keeps the order of
    // the members within each array.
    ASSERT_TRUE(set->AddMember(mesh));
    ASSERT_TRUE(set->AddMember(second));

    KArrayTemplate<KRudSelectionNode*> nodes;
    KArrayTemplate<KRudObject*> objects;
    // A null in the first slot of each array shows that results are appended: 1 + 2 selection
    // nodes make 3 entries, 1 + 1 objects make 2.
    nodes.Add(nullptr);
    objects.Add(nullptr);
    set->GetSelectionNodesAndDirectObjects(nodes, objects);
    ASSERT_EQ(nodes.GetCount(), 3);
    EXPECT_EQ(nodes[1], first);
    EXPECT_EQ(nodes[2], second);
    ASSERT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects[1], mesh);
}

TEST_F(SelectionTest, ClonesOfCollectionKindsKeepTheirClass)
{
    KRudSelectionSet* set = KRudSelectionSet::Create(mManager, "Picked");
    KRudDisplayLayer* layer = KRudDisplayLayer::Create(mManager, "Layer");
    ASSERT_TRUE(set && layer);
    for (int cloneType : {1, 2}) {
        KRudSelectionSet* setClone = set->TypedClone(nullptr, cloneType);
        ASSERT_NE(setClone, nullptr) << cloneType;
        EXPECT_STREQ(setClone->GetName(), "Picked");
        // Cloned through the general object interface, so the class id is what proves that the
        // copy is still a display layer and not just a collection.
        KRudObject* layerClone = layer->Clone(nullptr, cloneType);
        ASSERT_NE(layerClone, nullptr) << cloneType;
        EXPECT_EQ(layerClone->GetClassId(), KRudDisplayLayer::ClassId);
    }
    // Clone types other than 1 and 2, such as 3, give null rather than falling back to a copy.
    EXPECT_EQ(set->TypedClone(nullptr, 3), nullptr);
}

}  // namespace
