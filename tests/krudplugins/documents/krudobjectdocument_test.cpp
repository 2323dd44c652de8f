// The object services that concern documents, run on the real document
// classes: membership, the document chain, the scene and content through
// the document's peripheral.

#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// A peripheral that agrees unless told otherwise.
class TestPeripheral : public KRudContentHandler {
public:
    bool ContentUnload(KRudObject*) override { return mAgree; }
    bool ContentLoad(KRudObject*) override { return mAgree; }
    bool mAgree = true;
};

class ObjectDocumentTest : public SceneManagerTest {
protected:
    KRudObject* Make(const char* name) { return KRudObject::Create(mManager, name); }
    static KRudProperty Root(const KRudObject* object) { return KRudProperty(object->GetRootProperty()); }
};

TEST_F(ObjectDocumentTest, DocumentMembershipFollowsASourceConnection)
{
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudDocument* otherDocument = KRudDocument::Create(mManager, "Other");
    KRudObject* node = Make("Node");
    KRudObject* child = Make("Child");
    KRudObject* grandChild = Make("GrandChild");
    KRudObject* viaProperty = Make("ViaProperty");
    KRudObject* taken = Make("Taken");
    ASSERT_TRUE(Root(child).ConnectSrcObject(grandChild));
    ASSERT_TRUE(Root(node).ConnectSrcObject(child));
    ASSERT_TRUE(KRudProperty::CreateOnObject(node, "Target", KRudGetDataType(eDT_NUMBER))
                    .ConnectSrcObject(viaProperty));
    ASSERT_TRUE(Root(otherDocument).ConnectSrcObject(taken));
    ASSERT_TRUE(Root(node).ConnectSrcObject(taken));
    EXPECT_EQ(node->GetDocument(), nullptr);

    // The document's Src form: connected, direction 0.
    ASSERT_TRUE(Root(document).ConnectSrcObject(node));
    for (KRudObject* member : {node, child, grandChild, viaProperty})
        EXPECT_EQ(member->GetDocument(), document) << member->GetName();
    EXPECT_EQ(taken->GetDocument(), otherDocument);
    // SetDocument connects through the Dst form: one connection each.
    EXPECT_EQ(Root(child).GetDstObjectCountOfClass(KRudDocument::ClassId), 1);

    // Joining an object that is a member brings a new source along.
    KRudObject* late = Make("Late");
    ASSERT_TRUE(Root(node).ConnectSrcObject(late));
    EXPECT_EQ(late->GetDocument(), document);

    // So does a source of a property the member's class defines.
    KRudNode* looking = KRudNode::Create(mManager, "Looking");
    KRudObject* lookedAt = Make("LookedAt");
    ASSERT_TRUE(looking->FindProperty("LookAtProperty", true).ConnectSrcObject(lookedAt));
    ASSERT_TRUE(Root(document).ConnectSrcObject(looking));
    EXPECT_EQ(lookedAt->GetDocument(), document);
}

// The document lists the members it gains in the order they are brought
// along: each source in turn, its own sources before the next one, the
// sources of the member's other properties after those of its root.
TEST_F(ObjectDocumentTest, MembersJoinInTheOrderOfTheirSources)
{
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudObject* node = Make("Node");
    KRudObject* first = Make("First");
    KRudObject* firstSource = Make("FirstSource");
    KRudObject* second = Make("Second");
    KRudObject* viaProperty = Make("ViaProperty");
    ASSERT_TRUE(KRudProperty::CreateOnObject(node, "Target", KRudGetDataType(eDT_NUMBER))
                    .ConnectSrcObject(viaProperty));
    ASSERT_TRUE(Root(node).ConnectSrcObject(first));
    ASSERT_TRUE(Root(first).ConnectSrcObject(firstSource));
    ASSERT_TRUE(Root(node).ConnectSrcObject(second));

    ASSERT_TRUE(Root(document).ConnectSrcObject(node));
    std::vector<const KRudObject*> joined;
    for (int i = 0; i < Root(document).GetSrcObjectCount(); ++i)
        joined.push_back(Root(document).GetSrcObject(i));
    const std::vector<const KRudObject*> expected = {node, first, firstSource, second, viaProperty};
    EXPECT_EQ(joined, expected);
    for (const KRudObject* member : expected)
        EXPECT_EQ(Root(member).GetDstObjectCountOfClass(KRudDocument::ClassId), 1)
            << member->GetName();
}

// Sources that are plain properties of other objects, on the root or on
// another property, do not bring their objects along.
TEST_F(ObjectDocumentTest, PropertySourcesDoNotJoinTheDocument)
{
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudObject* node = Make("Node");
    KRudObject* member = Make("Member");
    KRudObject* onRoot = Make("OnRoot");
    KRudObject* onProperty = Make("OnProperty");
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    KRudProperty target = KRudProperty::CreateOnObject(node, "Target", number);
    ASSERT_TRUE(Root(node).ConnectSrcProperty(KRudProperty::CreateOnObject(onRoot, "Out", number)));
    ASSERT_TRUE(Root(node).ConnectSrcObject(member));
    ASSERT_TRUE(target.ConnectSrcProperty(KRudProperty::CreateOnObject(onProperty, "Out", number)));

    ASSERT_TRUE(Root(document).ConnectSrcObject(node));
    EXPECT_EQ(member->GetDocument(), document);
    EXPECT_EQ(onRoot->GetDocument(), nullptr);
    EXPECT_EQ(onProperty->GetDocument(), nullptr);
}

// A source connected later joins when it becomes a source of the root of
// the document or of a member; a source of another property joins only
// when its object's destination joins.
TEST_F(ObjectDocumentTest, LaterSourcesJoinThroughARootOnly)
{
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudObject* member = Make("Member");
    ASSERT_TRUE(Root(document).ConnectSrcObject(member));
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    struct Case {
        const char* name;
        KRudProperty destination;
        bool joins;
    };
    const Case cases[] = {
        {"the document's root", Root(document), true},
        {"a member's root", Root(member), true},
        {"a property of the document", KRudProperty::CreateOnObject(document, "Slot", number), false},
        {"a property of a member", KRudProperty::CreateOnObject(member, "Slot", number), false},
    };
    for (const Case& c : cases) {
        KRudObject* source = Make("Source");
        KRudObject* sourceOfSource = Make("SourceOfSource");
        ASSERT_TRUE(Root(source).ConnectSrcObject(sourceOfSource));
        KRudProperty destination = c.destination;
        ASSERT_TRUE(destination.ConnectSrcObject(source)) << c.name;
        EXPECT_EQ(source->GetDocument(), c.joins ? document : nullptr) << c.name;
        EXPECT_EQ(sourceOfSource->GetDocument(), c.joins ? document : nullptr) << c.name;
    }
}

TEST_F(ObjectDocumentTest, SetDocumentRules)
{
    KRudDocument* first = KRudDocument::Create(mManager, "First");
    KRudDocument* second = KRudDocument::Create(mManager, "Second");
    KRudObject* object = Make("Object");
    EXPECT_EQ(object->GetDocument(), nullptr);
    EXPECT_EQ(object->GetRootDocument(), nullptr);
    EXPECT_EQ(first->GetRootDocument(), first);

    object->SetDocument(first);
    EXPECT_EQ(object->GetDocument(), first);
    object->SetDocument(second);  // another document: nothing changes
    EXPECT_EQ(object->GetDocument(), first);
    object->SetDocument(first);   // again: no second connection
    EXPECT_EQ(Root(object).GetDstObjectCountOfClass(KRudDocument::ClassId), 1);

    first->SetDocument(second);
    EXPECT_EQ(object->GetRootDocument(), second);
    EXPECT_EQ(first->GetRootDocument(), second);

    object->SetDocument(nullptr);
    EXPECT_EQ(object->GetDocument(), nullptr);
    object->SetDocument(second);
    EXPECT_EQ(object->GetDocument(), second);
}

// An object asked for its document is answered afresh after whatever ends
// the membership without touching the object itself.
TEST_F(ObjectDocumentTest, DocumentIsAskedAfreshAfterItChanges)
{
    struct Case {
        const char* name;
        void (*change)(KRudDocument& document);
    };
    const Case cases[] = {
        {"the document's runtime class is no document's",
         [](KRudDocument& document) { ASSERT_TRUE(document.SetRuntimeClassId(KRudObject::ClassId)); }},
        {"the document is destroyed", [](KRudDocument& document) { document.Destroy(); }},
    };
    for (const Case& c : cases) {
        KRudDocument* document = KRudDocument::Create(mManager, "Doc");
        KRudObject* object = Make("Object");
        object->SetDocument(document);
        ASSERT_EQ(object->GetDocument(), document) << c.name;
        c.change(*document);
        EXPECT_EQ(object->GetDocument(), nullptr) << c.name;
        EXPECT_EQ(object->GetRootDocument(), nullptr) << c.name;
    }
}

TEST_F(ObjectDocumentTest, RootDocumentOfARingOfDocumentsEnds)
{
    KRudDocument* first = KRudDocument::Create(mManager, "First");
    KRudDocument* second = KRudDocument::Create(mManager, "Second");
    first->SetDocument(second);
    second->SetDocument(first);
    ASSERT_EQ(second->GetDocument(), first);
    EXPECT_EQ(first->GetRootDocument(), second);
    EXPECT_EQ(second->GetRootDocument(), first);
}

TEST_F(ObjectDocumentTest, SceneIsTheFirstSceneDestination)
{
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudScene* scene = KRudScene::Create(mManager, "Scene");
    KRudObject* object = Make("Object");
    ASSERT_TRUE(Root(document).ConnectSrcObject(object));
    EXPECT_EQ(object->GetScene(), nullptr);
    ASSERT_TRUE(Root(scene).ConnectSrcObject(object));
    EXPECT_EQ(object->GetScene(), scene);
    EXPECT_EQ(object->GetDocument(), document);  // a scene is a document, but came second
}

TEST_F(ObjectDocumentTest, ContentLoadAndUnloadAreCounted)
{
    TestPeripheral peripheral;
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    document->SetPeripheral(&peripheral);
    KRudObject* object = Make("Object");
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

    peripheral.mAgree = false;
    EXPECT_EQ(object->ContentLoad(), 0);
    EXPECT_FALSE(object->ContentIsLoaded());
}

TEST_F(ObjectDocumentTest, ContentCallsFailWithoutAPeripheral)
{
    KRudObject* outside = Make("Outside");
    KRudDocument* document = KRudDocument::Create(mManager, "Doc");
    KRudObject* inside = Make("Inside");
    inside->SetDocument(document);
    for (KRudObject* object : {outside, inside}) {
        EXPECT_EQ(object->ContentUnload(), 0) << object->GetName();
        EXPECT_EQ(object->ContentLoad(), 0) << object->GetName();
        EXPECT_TRUE(object->ContentIsLoaded()) << object->GetName();
    }
}

}  // namespace
