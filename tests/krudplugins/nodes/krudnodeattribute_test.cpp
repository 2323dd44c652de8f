/*
 * Exercises KRudNodeAttribute against objects made by the fixture's manager: the state of a new
 * attribute, the node it names as its owner, and what copies and clones carry over. Ownership is
 * driven through root properties, where a node holds an attribute as a source object and the
 * attribute has the node as a destination. The ownership tests connect and disconnect from both
 * sides and read GetNode() between the steps, so the order of the steps is part of what is tested.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

using NodeAttributeTest = NodeTest;

TEST_F(NodeAttributeTest, FreshAttributeHasNoNodeAndAGreyColour)
{
    // Names the base class explicitly: Attribute() without a template argument makes a TestMesh,
    // while the type checks below expect eUNIDENTIFIED.
    KRudNodeAttribute* attribute = Attribute<KRudNodeAttribute>("fresh");
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetNode(), nullptr);
    EXPECT_EQ(attribute->Color.Get(), Triple(0.8, 0.8, 0.8));
    EXPECT_EQ(attribute->Color.GetPropertyDataType(), KRudGetDataType(eDT_COLOR));
    EXPECT_EQ(attribute->GetAttributeType(), KRudNodeAttribute::eUNIDENTIFIED);
    EXPECT_EQ(attribute->GetTypeName(), "NodeAttribute");
    EXPECT_EQ(attribute->GetTypePrefix(), "NodeAttribute::");
    EXPECT_EQ(attribute->GetTypeFlags().GetCount(), 0);
    // A new attribute already has one take, "Default", so the first take created on it gets index
    // 1.
    ASSERT_EQ(attribute->GetTakeNodeCount(), 1);
    EXPECT_STREQ(attribute->GetCurrentTakeNodeName(), "Default");

    EXPECT_EQ(KRudNodeAttribute::SafeCast(attribute), attribute);
    EXPECT_EQ(KRudNodeAttribute::SafeCast(Node()), nullptr);
    EXPECT_EQ(KRudNodeAttribute::SafeCast(nullptr), nullptr);
    EXPECT_EQ(mManager->FindRudFileClass("NodeAttribute", ""), KRudNodeAttribute::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("Model", ""), KRudNode::ClassId);
}

TEST_F(NodeAttributeTest, OwningNodeIsTheLastConnectedNode)
{
    KRudNodeAttribute* attribute = Attribute();
    KRudNode* a = Node("a");
    KRudNode* b = Node("b");
    KRudObject* document = KRudObject::Create(mManager, "document");
    ASSERT_TRUE(Root(document).ConnectSrcObject(attribute));
    EXPECT_EQ(attribute->GetNode(), nullptr);  // a document is no node

    ASSERT_TRUE(a->AddNodeAttribute(attribute));
    EXPECT_EQ(attribute->GetNode(), a);
    ASSERT_TRUE(b->AddNodeAttribute(attribute));
    EXPECT_EQ(attribute->GetNode(), b);
    // Disconnecting b does not leave the attribute without an owner: a is still connected, so
    // GetNode() falls back from b to a. It becomes null once a has gone too, although the document
    // is still a destination.
    ASSERT_TRUE(Root(b).DisconnectSrcObject(attribute));
    EXPECT_EQ(attribute->GetNode(), a);
    ASSERT_TRUE(Root(a).DisconnectSrcObject(attribute));
    EXPECT_EQ(attribute->GetNode(), nullptr);
    EXPECT_TRUE(Root(document).IsConnectedSrcObject(attribute));

    // Only the node's side of a connection makes an owner ...
    ASSERT_TRUE(Root(attribute).ConnectDstObject(b));
    // The connection itself exists, since b counts one attribute; what it lacks is the ownership
    // that AddNodeAttribute brings.
    EXPECT_EQ(b->GetNodeAttributeCount(), 1);
    EXPECT_EQ(attribute->GetNode(), nullptr);
    Root(b).DisconnectSrcObject(attribute);
    // ... but the owner letting go from either side is forgotten.
    ASSERT_TRUE(a->AddNodeAttribute(attribute));
    ASSERT_TRUE(b->AddNodeAttribute(attribute));
    ASSERT_TRUE(Root(attribute).DisconnectDstObject(b));
    EXPECT_EQ(attribute->GetNode(), a);
    // b was disconnected in the step before, so its destruction cannot take along the attribute,
    // which the lines below still use.
    b->Destroy();
    ASSERT_TRUE(Root(attribute).DisconnectDstObject(a));
    EXPECT_EQ(attribute->GetNode(), nullptr);

    // Without any destination left the node is cleared too.
    a->AddNodeAttribute(attribute);
    Root(document).DisconnectSrcObject(attribute);
    Root(a).DisconnectSrcObject(attribute);
    EXPECT_EQ(attribute->GetNode(), nullptr);
}

TEST_F(NodeAttributeTest, ADestroyedOwnerIsForgotten)
{
    KRudNodeAttribute* attribute = Attribute();
    KRudNode* a = Node("a");
    KRudNode* b = Node("b");
    KRudObject* document = KRudObject::Create(mManager, "document");
    ASSERT_TRUE(Root(document).ConnectSrcObject(attribute));
    ASSERT_TRUE(a->AddNodeAttribute(attribute));
    ASSERT_TRUE(b->AddNodeAttribute(attribute));

    // The attribute outlives a node that is not its last one (its last
    // node takes it along) and falls back to the one before.
    b->Destroy();
    EXPECT_EQ(attribute->GetNode(), a);
    EXPECT_TRUE(Root(document).IsConnectedSrcObject(attribute));
    EXPECT_EQ(a->GetNodeAttributeCount(), 1);
}

TEST_F(NodeAttributeTest, CopyTakesNamesTakesAndColour)
{
    KRudNodeAttribute* source = Attribute<KRudNodeAttribute>("source");
    const rudDouble3 red = Triple(1, 0, 0);
    source->Color.Set(&red, eRUD_VECTOR);
    source->CreateTakeNode("Run");
    KRudNodeAttribute* target = Attribute<KRudNodeAttribute>("target");

    // The copy replaces the takes and does not append them: target ends with "Default" and "Run",
    // two takes, not its own one plus the source's two.
    EXPECT_EQ(&target->CopyFrom(*source), target);
    EXPECT_STREQ(target->GetName(), "source");
    EXPECT_EQ(target->Color.Get(), red);
    ASSERT_EQ(target->GetTakeNodeCount(), 2);
    EXPECT_STREQ(target->GetTakeNodeName(1), "Run");
    // A copy that cleared its target before reading the source would lose the takes here, where
    // both are the same object.
    EXPECT_EQ(&source->CopyFrom(*source), source);
    EXPECT_EQ(source->GetTakeNodeCount(), 2);
}

TEST_F(NodeAttributeTest, ClonesFollowTheClonePattern)
{
    KRudNodeAttribute* source = Attribute<KRudNodeAttribute>("source");
    const rudDouble3 blue = Triple(0, 0, 1);
    source->Color.Set(&blue, eRUD_VECTOR);
    const KRudProperty extra =
        KRudProperty::CreateOnObject(source, "Extra", KRudGetDataType(eDT_NUMBER));
    const double seven = 7.0;
    // extra is const, so the value is set through a temporary copy of the KRudProperty; both refer
    // to the same stored value, as the 7.0 read from the clone shows.
    KRudProperty(extra).Set(&seven, eRUD_NUMBER);
    KRudObject* container = KRudObject::Create(mManager, "container");

    // Mode 2 gives an independent object with the values of its source, including the property
    // added at run time, and connects it to the container.
    KRudNodeAttribute* copy = source->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "source");
    EXPECT_EQ(copy->Color.Get(), blue);
    double value = 0.0;
    EXPECT_TRUE(copy->FindProperty("Extra").Get(&value, eRUD_NUMBER));
    EXPECT_EQ(value, 7.0);
    EXPECT_FALSE(copy->IsAReferenceTo());
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(copy));

    // Mode 1 gives an object that refers back to its source; it shows the source's colour and
    // needs no container.
    KRudNodeAttribute* instance = source->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetReferenceTo(), source);
    EXPECT_EQ(instance->Color.Get(), blue);

    // Counted after the first clone has joined the container, so an equal count later shows that
    // the refused mode 3 connected nothing.
    const int objects = Root(container).GetSrcObjectCount();
    EXPECT_EQ(source->TypedClone(container, 3), nullptr);
    EXPECT_EQ(Root(container).GetSrcObjectCount(), objects);
}

}  // namespace
