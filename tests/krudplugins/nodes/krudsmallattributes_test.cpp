// Nulls, optical references, LOD groups and generic nodes, and the class
// rows of every small attribute.

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

using SmallAttributeTest = NodeTest;

// The assertion returns from this helper before flags[0] is read from an empty list. It does not
// end the calling test, which goes on with its next line.
void ExpectFlags(const KStringList& flags, const char* only)
{
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags[0], only);
}

TEST_F(SmallAttributeTest, ClassesRegisterBelowTheirParentsWithTheAttributesPrefix)
{
    // The class ids are held by reference and read when the loop runs, after the fixture has set
    // up the manager.
    struct {
        const KRudClassId& mClass;
        const char* mName;
        const KRudClassId& mParent;
    } const cases[] = {
        {KRudNull::ClassId, "KRudNull", KRudNodeAttribute::ClassId},
        {KRudMarker::ClassId, "KRudMarker", KRudNodeAttribute::ClassId},
        {KRudSkeleton::ClassId, "KRudSkeleton", KRudNodeAttribute::ClassId},
        {KRudOpticalReference::ClassId, "KRudOpticalReference", KRudNodeAttribute::ClassId},
        {KRudLodGroup::ClassId, "KRudLodGroup", KRudNodeAttribute::ClassId},
        {KRudGenericNode::ClassId, "KRudGenericNode", KRudTakeNodeContainer::ClassId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(c.mClass.IsValid());
        EXPECT_STREQ(c.mClass.GetName(), c.mName);
        EXPECT_EQ(c.mClass.GetParent(), c.mParent);
        EXPECT_EQ(KRudClassRegistry::FindClass(c.mName), c.mClass);
        KRudObject* object = KRudObjectRegistrar::CreateClass(mManager, c.mClass, "object");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassId(), c.mClass);
        // The prefix follows from the parent class. The five classes below KRudNodeAttribute have
        // "NodeAttribute::", while the generic node, which sits below the take container, has an
        // empty one.
        const bool attribute = c.mParent == KRudNodeAttribute::ClassId;
        EXPECT_EQ(object->GetTypePrefix(), attribute ? "NodeAttribute::" : "");
    }
    // In files the generic node goes by "GenericNode", without the "KRud" of its class name, and
    // with an empty second name.
    EXPECT_EQ(mManager->FindRudFileClass("GenericNode", ""), KRudGenericNode::ClassId);
}

TEST_F(SmallAttributeTest, NullIsACrossOfSize100)
{
    KRudNull* null = KRudNull::Create(mManager, "null");
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->GetAttributeType(), KRudNodeAttribute::eNULL);
    EXPECT_EQ(null->GetTypeName(), "Null");
    ExpectFlags(null->GetTypeFlags(), "Null");
    EXPECT_EQ(null->mSize.Get(), 100.0);
    EXPECT_EQ(null->mLook.Get(), KRudNull::eCROSS);
    EXPECT_STREQ(null->mLook.GetEnumValue(0), "None");
    EXPECT_STREQ(null->mLook.GetEnumValue(1), "Cross");

    KRudNode* node = Node();
    node->SetNodeAttribute(null);
    EXPECT_EQ(node->GetNull(), null);
    EXPECT_EQ(node->GetSkeleton(), nullptr);
}

// A null is made a cross of size 100 whatever its class shows: with other
// class values it holds both of its own, and its update id counts the same
// writes as that of a null made while the class values were untouched.
TEST_F(SmallAttributeTest, NullMadeWhileTheClassShowsOtherValuesIsStillACrossOfSize100)
{
    KRudNull* first = KRudNull::Create(mManager, "first");
    // Made before the class values change; its update id is the count that the later null has to
    // match.
    KRudNull* plain = KRudNull::Create(mManager, "plain");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->mLook.IsValueInherited());
    const double size = 7.0;
    const int none = KRudNull::eNONE;
    KRudPropertyPage* classRoot = first->GetClassRootProperty().GetPage();
    // The class's property is reached by using the id of the instance's property on the class
    // root's page, so the write changes what instances inherit and not the null called first.
    ASSERT_TRUE(KRudPropertyHandle(classRoot, first->mSize.GetHandle().GetId()).Set(&size, eRUD_NUMBER, false));
    ASSERT_TRUE(KRudPropertyHandle(classRoot, first->mLook.GetHandle().GetId()).Set(&none, eRUD_INTEGER, false));
    // The plain null holds no look of its own, so it now reads the class's new one. This proves
    // that the class write took effect before the next null is made.
    ASSERT_EQ(plain->mLook.Get(), KRudNull::eNONE);

    KRudNull* changed = KRudNull::Create(mManager, "changed");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->mSize.Get(), 100.0);
    EXPECT_EQ(changed->mLook.Get(), KRudNull::eCROSS);
    // The class now shows 7.0 and no look, so the new null can only read 100.0 and a cross by
    // holding both as local values.
    EXPECT_FALSE(changed->mSize.IsValueInherited());
    EXPECT_FALSE(changed->mLook.IsValueInherited());
    // The class value was written as an integer; the look that the null holds must still be of the
    // enum type.
    EXPECT_EQ(changed->mLook.GetHandle().GetType(), eRUD_ENUM);
    // Storing a local value and leaving an equal one inherited have to count as the same number of
    // updates. If a write that changes nothing were simply dropped, the two ids would differ.
    EXPECT_EQ(changed->GetUpdateId(0), plain->GetUpdateId(0));
}

TEST_F(SmallAttributeTest, NullClonesCopySizeAndLook)
{
    KRudNull* null = KRudNull::Create(mManager, "null");
    const double size = 2.5;
    const int look = KRudNull::eNONE;
    null->mSize.Set(&size, eRUD_NUMBER);
    null->mLook.Set(&look, eRUD_INTEGER);
    for (int cloneType : {1, 2}) {
        SCOPED_TRACE(cloneType);
        KRudNull* clone = null->TypedClone(nullptr, cloneType);
        ASSERT_NE(clone, nullptr);
        // Both clone types keep a null's name, whereas skeletons lose theirs with both and an
        // optical reference loses it with type 2.
        EXPECT_STREQ(clone->GetName(), "null");
        EXPECT_EQ(clone->mSize.Get(), 2.5);
        EXPECT_EQ(clone->mLook.Get(), KRudNull::eNONE);
    }
}

// The type flag says "Marker" although the attribute type and the type name are the optical
// reference's own. Code that goes by the flag treats it as a marker; code that goes by the
// attribute type does not.
TEST_F(SmallAttributeTest, OpticalReferenceIsAMarkerOnlyByItsFlag)
{
    KRudOpticalReference* reference = KRudOpticalReference::Create(mManager, "reference");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetAttributeType(), KRudNodeAttribute::eOPTICAL_REFERENCE);
    EXPECT_EQ(reference->GetTypeName(), "Optical");
    ExpectFlags(reference->GetTypeFlags(), "Marker");

    const rudDouble3 red = Triple(1, 0, 0);
    reference->Color.Set(&red, eRUD_VECTOR);
    // The two clone types differ here: type 1 keeps the name and the red, while type 2 gives an
    // unnamed object with the default grey of 0.8.
    KRudOpticalReference* instance = reference->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "reference");
    EXPECT_EQ(instance->Color.Get(), red);
    KRudOpticalReference* copy = reference->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "");
    EXPECT_EQ(copy->Color.Get(), Triple(0.8, 0.8, 0.8));
}

TEST_F(SmallAttributeTest, LodGroupHasItsDistancesAndTwoEmptyCompounds)
{
    KRudLodGroup* group = KRudLodGroup::Create(mManager, "lod");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAttributeType(), KRudNodeAttribute::eLOD_GROUP);
    EXPECT_EQ(group->GetTypeName(), "LodGroup");
    ExpectFlags(group->GetTypeFlags(), "LodGroup");
    EXPECT_FALSE(group->mMinMaxDistance.Get());
    EXPECT_EQ(group->mMinDistance.Get(), -100.0);
    EXPECT_EQ(group->mMaxDistance.Get(), 100.0);
    EXPECT_FALSE(group->mWorldSpace.Get());
    for (const KRudProperty* compound : {&group->mThresholds, &group->mDisplayLevels}) {
        ASSERT_TRUE(compound->IsValid());
        EXPECT_EQ(compound->GetPropertyDataType(), KRudGetDataType(eDT_COMPOUND));
        // The compounds exist as properties from the start but have no child, so code that walks
        // the thresholds must cope with there being none.
        EXPECT_FALSE(compound->GetChild().IsValid());
    }
    EXPECT_STREQ(group->mThresholds.GetName().Buffer(), "Thresholds");
    EXPECT_STREQ(group->mDisplayLevels.GetName().Buffer(), "DisplayLevels");
}

TEST_F(SmallAttributeTest, LodGroupCopiesTakeTheDistancesOnly)
{
    KRudLodGroup* group = KRudLodGroup::Create(mManager, "lod");
    const bool on = true;
    const double minimum = 5.0, maximum = 50.0;
    group->mMinMaxDistance.Set(&on, eRUD_BOOL);
    group->mMinDistance.Set(&minimum, eRUD_NUMBER);
    group->mMaxDistance.Set(&maximum, eRUD_NUMBER);
    // Set to true, against its default of false, so that the copy can show that this value is left
    // behind.
    group->mWorldSpace.Set(&on, eRUD_BOOL);

    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudLodGroup* copy = group->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "lod");
    EXPECT_TRUE(copy->mMinMaxDistance.Get());
    EXPECT_EQ(copy->mMinDistance.Get(), 5.0);
    EXPECT_EQ(copy->mMaxDistance.Get(), 50.0);
    // False is the default, not the source's value: the copy takes the switch and the two
    // distances but not the world space setting.
    EXPECT_FALSE(copy->mWorldSpace.Get());
    // The object handed to TypedClone becomes the destination of a connection from the clone.
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(copy));
}

TEST_F(SmallAttributeTest, GenericNodeStartsInTheDefaultTakeWithoutAnError)
{
    KRudGenericNode* node = KRudGenericNode::Create(mManager, "generic");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetTypeName(), "GenericNode");
    ExpectFlags(node->GetTypeFlags(), "GenericNode");
    ASSERT_EQ(node->GetTakeNodeCount(), 1);
    EXPECT_STREQ(node->GetCurrentTakeNodeName(), "Default");
    // -1 stands for no error so far. The default take already exists here, so making it has left
    // no message behind.
    EXPECT_EQ(node->GetError().GetLastErrorID(), -1);
    // A generic node derives from the take container and not from the attribute class, so the cast
    // gives null.
    EXPECT_EQ(KRudNodeAttribute::SafeCast(node), nullptr);

    // Take messages go to the node's error object.
    EXPECT_EQ(node->CreateTakeNode("Default"), nullptr);
    EXPECT_EQ(node->GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(node->GetError().GetLastErrorString(), "Take node already exists");
}

TEST_F(SmallAttributeTest, GenericNodeCopiesTakeTheTakesAndTheLastError)
{
    KRudGenericNode* node = KRudGenericNode::Create(mManager, "generic");
    ASSERT_NE(node->CreateTakeNode("Run"), nullptr);
    ASSERT_TRUE(node->SetCurrentTakeNodeByName("Run"));
    // This call has to fail: it leaves the error that the copy is later expected to carry.
    EXPECT_EQ(node->CreateTakeNode("Run"), nullptr);

    KRudGenericNode* copy = node->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "generic");
    // The two are "Default" and "Run"; the refused second "Run" added nothing.
    ASSERT_EQ(copy->GetTakeNodeCount(), 2);
    EXPECT_STREQ(copy->GetCurrentTakeNodeName(), "Run");
    EXPECT_EQ(copy->GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(copy->GetError().GetLastErrorString(), "Take node already exists");
    // Types 1 and 2 give a clone, and 0 gives null, so a caller must check the result.
    EXPECT_NE(node->TypedClone(nullptr, 1), nullptr);
    EXPECT_EQ(node->TypedClone(nullptr, 0), nullptr);
}

}  // namespace
