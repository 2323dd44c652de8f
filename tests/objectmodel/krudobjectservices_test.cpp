#include <gtest/gtest.h>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudmessage.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using ObjectServicesTest = ServicesTest;

}  // namespace

TEST_F(ObjectServicesTest, DocumentMembershipFollowsASourceConnection)
{
    TestDocument* document = TestDocument::Create(&mManager, "Doc");
    TestDocument* otherDocument = TestDocument::Create(&mManager, "Other");
    KRudObject* node = KRudObject::Create(&mManager, "Node");
    KRudObject* child = KRudObject::Create(&mManager, "Child");
    KRudObject* grandChild = KRudObject::Create(&mManager, "GrandChild");
    KRudObject* viaProperty = KRudObject::Create(&mManager, "ViaProperty");
    KRudObject* taken = KRudObject::Create(&mManager, "Taken");
    ASSERT_TRUE(Root(child).ConnectSrcObject(grandChild));
    ASSERT_TRUE(Root(node).ConnectSrcObject(child));
    ASSERT_TRUE(Add(node, "Target", mNumber).ConnectSrcObject(viaProperty));
    ASSERT_TRUE(Root(otherDocument).ConnectSrcObject(taken));
    ASSERT_TRUE(Root(node).ConnectSrcObject(taken));
    EXPECT_EQ(node->GetDocument(), nullptr);

    // The document's Src form: connected, direction 0.
    ASSERT_TRUE(Root(document).ConnectSrcObject(node));
    for (KRudObject* member : {node, child, grandChild, viaProperty})
        EXPECT_EQ(member->GetDocument(), document) << member->GetName();
    EXPECT_EQ(taken->GetDocument(), otherDocument);
    // SetDocument connects through the Dst form: one connection each.
    EXPECT_EQ(Root(child).GetDstObjectCountOfClass(TestDocument::ClassId), 1);

    // Joining an object that is a member brings a new source along.
    KRudObject* late = KRudObject::Create(&mManager, "Late");
    ASSERT_TRUE(Root(node).ConnectSrcObject(late));
    EXPECT_EQ(late->GetDocument(), document);
}

TEST_F(ObjectServicesTest, SetDocumentRules)
{
    TestDocument* first = TestDocument::Create(&mManager, "First");
    TestDocument* second = TestDocument::Create(&mManager, "Second");
    KRudObject* object = KRudObject::Create(&mManager, "Object");
    EXPECT_EQ(object->GetDocument(), nullptr);
    EXPECT_EQ(object->GetRootDocument(), nullptr);
    EXPECT_EQ(first->GetRootDocument(), first);

    object->SetDocument(first);
    EXPECT_EQ(object->GetDocument(), first);
    object->SetDocument(second);  // another document: nothing changes
    EXPECT_EQ(object->GetDocument(), first);
    object->SetDocument(first);   // again: no second connection
    EXPECT_EQ(Root(object).GetDstObjectCountOfClass(TestDocument::ClassId), 1);

    first->SetDocument(second);
    EXPECT_EQ(object->GetRootDocument(), second);
    EXPECT_EQ(first->GetRootDocument(), second);

    object->SetDocument(nullptr);
    EXPECT_EQ(object->GetDocument(), nullptr);
    object->SetDocument(second);
    EXPECT_EQ(object->GetDocument(), second);
}

TEST_F(ObjectServicesTest, RootDocumentOfARingOfDocumentsEnds)
{
    // Each document was given the other while it had none.
    TestDocument* first = TestDocument::Create(&mManager, "First");
    TestDocument* second = TestDocument::Create(&mManager, "Second");
    first->SetDocument(second);
    second->SetDocument(first);
    ASSERT_EQ(second->GetDocument(), first);
    EXPECT_EQ(first->GetRootDocument(), second);
    EXPECT_EQ(second->GetRootDocument(), first);
}

TEST_F(ObjectServicesTest, SceneIsTheFirstSceneDestination)
{
    TestDocument* document = TestDocument::Create(&mManager, "Doc");
    TestScene* scene = TestScene::Create(&mManager, "Scene");
    KRudObject* object = KRudObject::Create(&mManager, "Object");
    ASSERT_TRUE(Root(document).ConnectSrcObject(object));
    EXPECT_EQ(object->GetScene(), nullptr);
    ASSERT_TRUE(Root(scene).ConnectSrcObject(object));
    EXPECT_EQ(object->GetScene(), scene);
    EXPECT_EQ(object->GetDocument(), document);  // a scene is a document, but came second
}

TEST_F(ObjectServicesTest, ConnectingAndDisconnectingRaiseTheUpdateIdOnce)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    KRudObject* b = KRudObject::Create(&mManager, "B");
    const int aBefore = a->GetUpdateId(0);
    const int bBefore = b->GetUpdateId(0);
    ASSERT_TRUE(Root(a).ConnectSrcObject(b));
    EXPECT_EQ(a->GetUpdateId(0), aBefore + 1);
    EXPECT_EQ(b->GetUpdateId(0), bBefore + 1);
    ASSERT_TRUE(Root(a).DisconnectSrcObject(b));
    EXPECT_EQ(a->GetUpdateId(0), aBefore + 2);
    EXPECT_EQ(b->GetUpdateId(0), bBefore + 2);
}

TEST_F(ObjectServicesTest, ContentLoadAndUnloadAreCounted)
{
    TestDocument* document = TestDocument::Create(&mManager, "Doc");
    KRudObject* object = KRudObject::Create(&mManager, "Object");
    ASSERT_TRUE(Root(document).ConnectSrcObject(object));

    // A new object has its content loaded, count 1.
    struct Step {
        bool load;
        int result;
        bool loaded;
    };
    const Step steps[] = {
        {false, 1, false},  // count 0: unloaded
        {true, 1, true},    // count 1
        {true, 2, true},    // already loaded, count 2
        {false, 0, true},   // count 1: still in use
        {false, 1, false},  // count 0: unloaded
        {false, 2, false},  // nothing loaded
    };
    int index = 0;
    for (const Step& step : steps) {
        const int result = step.load ? object->ContentLoad() : object->ContentUnload();
        EXPECT_EQ(result, step.result) << "step " << index;
        EXPECT_EQ(object->ContentIsLoaded(), step.loaded) << "step " << index;
        ++index;
    }

    document->mAgree = false;
    EXPECT_EQ(object->ContentLoad(), 0);
    EXPECT_FALSE(object->ContentIsLoaded());
}

TEST_F(ObjectServicesTest, ContentCallsFailWithoutAHandler)
{
    KRudObject* outside = KRudObject::Create(&mManager, "Outside");
    TestDocument* document = TestDocument::Create(&mManager, "Doc");
    document->mHasHandler = false;
    KRudObject* inside = KRudObject::Create(&mManager, "Inside");
    inside->SetDocument(document);
    for (KRudObject* object : {outside, inside}) {
        EXPECT_EQ(object->ContentUnload(), 0) << object->GetName();
        EXPECT_EQ(object->ContentLoad(), 0) << object->GetName();
        EXPECT_TRUE(object->ContentIsLoaded()) << object->GetName();
    }
}

TEST_F(ObjectServicesTest, CopyPropertiesFromCopiesNestedValuesAndSkipsReferences)
{
    KRudObject* source = KRudObject::Create(&mManager, "Source");
    KRudObject* target = KRudObject::Create(&mManager, "Target");
    KRudProperty group = Add(source, "Group", mCompound);
    KRudProperty inner = KRudProperty::Create(group, "Inner", mNumber);
    const double innerValue = 4.5;
    ASSERT_TRUE(inner.Set(&innerValue, eRUD_NUMBER));
    KRudProperty link = Add(source, "Link", mReference);
    KRudProperty::Create(link, "BelowLink", mNumber);
    KRudProperty existing = Add(target, "Group", mCompound);

    target->CopyPropertiesFrom(*source);
    EXPECT_EQ(target->FindProperty("Group", true).GetHandle(), existing.GetHandle());
    KRudProperty copied(target->FindPropertyHierarchical("Group|Inner"));
    ASSERT_TRUE(copied.IsValid());
    EXPECT_EQ(KRudGet<rudDouble1>(copied), 4.5);
    EXPECT_FALSE(target->FindProperty("Link", true).IsValid());
    EXPECT_FALSE(target->FindPropertyHierarchical("Link|BelowLink").IsValid());
}

TEST_F(ObjectServicesTest, UrlLocalizeAndMessages)
{
    KRudObject* plain = KRudObject::Create(&mManager, "Plain");
    EXPECT_STREQ(plain->GetUrl().Buffer(), "");
    EXPECT_FALSE(plain->SetUrl("file.rud"));

    KRudObject* withUrl = KRudObject::Create(&mManager, "WithUrl");
    Add(withUrl, "Url", mString);
    EXPECT_TRUE(withUrl->SetUrl("media/file.rud"));
    EXPECT_STREQ(withUrl->GetUrl().Buffer(), "media/file.rud");

    // The test registrar has no SDK manager behind it.
    const char* id = "id";
    EXPECT_STREQ(plain->Localize(id, "default"), "default");
    EXPECT_EQ(plain->Localize(id, nullptr), id);
    plain->EmitMessage(new KRudMessage("Note"));  // destroyed, not leaked
    plain->EmitMessage(nullptr);
}

TEST_F(ObjectServicesTest, ReferenceToTheSourceOfAnInstanceClone)
{
    KRudObject* source = KRudObject::Create(&mManager, "Source");
    KRudObject* clone = mManager.CreateClassFrom(KRudObject::ClassId, "Clone", source);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsAReferenceTo());
    EXPECT_EQ(clone->GetReferenceTo(), source);
    EXPECT_FALSE(source->IsAReferenceTo());
    EXPECT_EQ(source->GetReferenceTo(), nullptr);
}
