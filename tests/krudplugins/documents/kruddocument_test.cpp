/*
 * Checks documents as collections of objects: membership and nesting, the current take, take
 * infos, cloning, and references from one document into another. Much of it rests on the members.
 * The valid take names come from the takes that members hold, a change of the current take is
 * passed on to them, and walks for paths or references follow the connections between documents
 * and members. The tests make objects on the fixture's manager, connect them, and compare what the
 * document reports with the state of the members.
 */
#include "rudfilesdk/krudplugins/documents/kruddocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// Adds helpers to the manager fixture for building documents and members and for turning results
// into values that compare easily.
class DocumentTest : public SceneManagerTest {
protected:
    // EXPECT is used because ASSERT returns from the function without a value, which a function
    // with a return type cannot do. A null document is therefore still returned.
    KRudDocument* MakeDocument(const char* name)
    {
        KRudDocument* document = KRudDocument::Create(mManager, name);
        EXPECT_NE(document, nullptr);
        return document;
    }

    // A member with the takes "Default" and the given ones.
    KRudTakeNodeContainer* AddAnimated(KRudDocument* document, std::vector<const char*> takes)
    {
        // The takes are created before the member joins, so the document meets a member that
        // already has them. An empty list leaves it with just its default take.
        KRudTakeNodeContainer* member = KRudTakeNodeContainer::Create(mManager, "Animated");
        for (const char* take : takes)
            EXPECT_NE(member->CreateTakeNode(take), nullptr);
        EXPECT_TRUE(document->AddMember(member));
        return member;
    }

    // Fills just the name and description. The name is what SetTakeInfo matches against the takes
    // of the document.
    static KRudTakeInfo Info(const char* name, const char* description)
    {
        KRudTakeInfo info;
        info.mName = name;
        info.mDescription = description;
        return info;
    }

    // Copies the names in array order, so a whole result, order included, is compared at once. The
    // objects themselves are not owned here.
    static std::vector<std::string> Names(const KArrayTemplate<KRudObject*>& objects)
    {
        std::vector<std::string> names;
        for (const KRudObject* object : objects)
            names.push_back(object->GetName());
        return names;
    }
};

using Strings = std::vector<std::string>;

TEST_F(DocumentTest, CollectionMembersAndSelection)
{
    KRudCollection* collection = KRudCollection::Create(mManager, "Set");
    KRudObject* a = KRudObject::Create(mManager, "A");
    KRudObject* b = KRudObject::Create(mManager, "B");
    EXPECT_TRUE(collection->AddMember(a));
    EXPECT_TRUE(collection->AddMember(b));
    EXPECT_TRUE(collection->IsMember(a));
    EXPECT_TRUE(collection->RemoveMember(a));
    EXPECT_FALSE(collection->IsMember(a));

    // By now b is the one member left, so selecting all must not reach a, which was removed above.
    collection->SetSelectedAll(true);
    EXPECT_TRUE(collection->GetMemberSelected(b));
    EXPECT_FALSE(collection->GetMemberSelected(a));
    EXPECT_FALSE(collection->GetMemberSelected(nullptr));
    collection->SetMemberSelected(nullptr, true);  // ignored
    collection->SetMemberSelected(b, false);
    // The selection is kept as the object's own flag: clearing it through the collection shows on
    // b itself.
    EXPECT_FALSE(b->GetSelected());
}

TEST_F(DocumentTest, CloneTypes)
{
    KRudCollection* collection = KRudCollection::Create(mManager, "Set");
    KRudDocument* document = MakeDocument("Doc");
    KRudObject* container = KRudObject::Create(mManager, "Container");
    ASSERT_TRUE(collection->AddMember(KRudObject::Create(mManager, "Member")));
    const KRudProperty holder(container->GetRootProperty());

    // Clone types other than 1 and 2 give null; 0 and 3 are the values just outside that range.
    for (int type : {0, 3}) {
        EXPECT_EQ(collection->Clone(container, type), nullptr) << type;
        EXPECT_EQ(document->Clone(container, type), nullptr) << type;
    }
    // Type 1 makes a copy that refers to its original, type 2 an independent one. Both keep the
    // name and connect to the given container, but the collection's member is not carried over,
    // hence the count of 0.
    for (int type : {1, 2}) {
        KRudCollection* copy = collection->TypedClone(container, type);
        ASSERT_NE(copy, nullptr) << type;
        EXPECT_STREQ(copy->GetName(), "Set");
        EXPECT_EQ(KRudProperty(copy->GetRootProperty()).GetSrcObjectCount(), 0) << type;
        EXPECT_TRUE(holder.IsConnectedSrcObject(copy)) << type;
        EXPECT_EQ(copy->IsAReferenceTo(), type == 1);

        // A null container is allowed: the copy is made without being connected to anything.
        // Either type gives a document that has a document info.
        KRudDocument* documentCopy = document->TypedClone(nullptr, type);
        ASSERT_NE(documentCopy, nullptr) << type;
        EXPECT_TRUE(documentCopy->Is(KRudDocument::ClassId));
        EXPECT_NE(documentCopy->GetDocumentInfo(), nullptr);
    }
}

TEST_F(DocumentTest, FreshDocument)
{
    KRudDocument* document = MakeDocument("Doc");
    EXPECT_STREQ(document->GetCurrentTakeName(), "");
    EXPECT_EQ(document->GetTakeInfoCount(), 0);
    ASSERT_NE(document->GetDocumentInfo(), nullptr);
    // A root member is an object connected to this property, not one added through AddMember. The
    // document does not count as its own root member.
    KRudProperty sourceObject = document->FindProperty("SourceObject");
    KRudObject* rootMember = KRudObject::Create(mManager, "RootMember");
    ASSERT_TRUE(sourceObject.ConnectSrcObject(rootMember));
    EXPECT_TRUE(document->IsRootMember(rootMember));
    EXPECT_FALSE(document->IsRootMember(document));
    EXPECT_EQ(document->GetContentHandler(), nullptr);
    EXPECT_TRUE(KRudDocument::ClassId.IsValid());
    EXPECT_EQ(KRudDocument::ClassId.GetParent(), KRudCollection::ClassId);
    EXPECT_STREQ(KRudDocument::ClassId.GetObjectTypePrefix(), "Document::");
    EXPECT_EQ(mManager->FindRudFileClass("Document", ""), KRudDocument::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("Collection", ""), KRudCollection::ClassId);
    // Without take-node members any take name is accepted.
    EXPECT_TRUE(document->SetCurrentTakeName("Anything"));
    EXPECT_STREQ(document->GetCurrentTakeName(), "Anything");
    // Null is taken as an empty name, and the call still succeeds because no member has takes to
    // check it against.
    EXPECT_TRUE(document->SetCurrentTakeName(nullptr));
    EXPECT_STREQ(document->GetCurrentTakeName(), "");

    // Clear also removes the document info, so callers must expect null from GetDocumentInfo
    // afterwards.
    document->Clear();
    EXPECT_EQ(document->GetDocumentInfo(), nullptr);
}

TEST_F(DocumentTest, CurrentTakeWithATakeOnlySomeMembersHave)
{
    KRudDocument* document = MakeDocument("Doc");
    KRudTakeNodeContainer* with = AddAnimated(document, {"Take 001"});
    KRudTakeNodeContainer* without = AddAnimated(document, {});
    // A member without any takes must neither block the change nor be touched by it.
    ASSERT_TRUE(document->AddMember(KRudObject::Create(mManager, "Plain")));

    // Set: the members without it play their default take.
    EXPECT_TRUE(document->SetCurrentTakeName("Take 001"));
    EXPECT_STREQ(document->GetCurrentTakeName(), "Take 001");
    EXPECT_STREQ(with->GetCurrentTakeNodeName(), "Take 001");
    EXPECT_STREQ(without->GetCurrentTakeNodeName(), "Default");
    // An error ID of -1 means that no error is recorded.
    EXPECT_EQ(document->GetError().GetLastErrorID(), -1);

    EXPECT_TRUE(document->SetCurrentTakeName("Default"));
    EXPECT_STREQ(with->GetCurrentTakeNodeName(), "Default");
}

// Tries names that some member has and names that none has. The name is stored in both cases; for
// an unknown one the call returns false, records an error, and leaves the members on their default
// take. So the stored name alone does not tell whether the take exists.
TEST_F(DocumentTest, CurrentTakeSetOrNotSet)
{
    struct Row {
        const char* mName;
        bool mSet;
        const char* mWithTake;  // the current take of the member that has "Walk"
    };
    const Row rows[] = {
        {"Walk", true, "Walk"},
        {"Default", true, "Default"},
        {"Run", false, "Default"},
        {"walk", false, "Default"},  // case matters
        {"", false, "Default"},
    };
    for (const Row& row : rows) {
        // A new document for each row keeps the take and error of one row from affecting the next.
        KRudDocument* document = MakeDocument("Doc");
        KRudTakeNodeContainer* with = AddAnimated(document, {"Walk"});
        KRudTakeNodeContainer* without = AddAnimated(document, {});
        EXPECT_EQ(document->SetCurrentTakeName(row.mName), row.mSet) << row.mName;
        EXPECT_STREQ(document->GetCurrentTakeName(), row.mName);
        EXPECT_STREQ(with->GetCurrentTakeNodeName(), row.mWithTake) << row.mName;
        EXPECT_STREQ(without->GetCurrentTakeNodeName(), "Default") << row.mName;
        // Held by reference, so the check at the end of the loop sees the document's error as it
        // is after the second call.
        const KError& error = document->GetError();
        EXPECT_EQ(error.GetLastErrorID(), row.mSet ? -1 : KRudDocument::eTAKE_ERROR) << row.mName;
        // The error text must contain the unknown name. The empty name is left out since any text
        // contains it.
        if (!row.mSet && *row.mName) {
            EXPECT_NE(std::string(error.GetLastErrorString()).find(row.mName), std::string::npos) << row.mName;
        }
        // A take set afterwards leaves no error behind.
        EXPECT_TRUE(document->SetCurrentTakeName("Walk"));
        EXPECT_EQ(error.GetLastErrorID(), -1) << row.mName;
    }
}

TEST_F(DocumentTest, CurrentTakeSetAgainFromItsOwnName)
{
    KRudDocument* document = MakeDocument("Doc");
    KRudTakeNodeContainer* with = AddAnimated(document, {"Walk"});
    ASSERT_TRUE(document->SetCurrentTakeName("Walk"));
    // A member added since, with the take too, is made to play it.
    KRudTakeNodeContainer* added = AddAnimated(document, {"Walk"});
    // The name passed in comes straight from the getter and may be the document's own text, so it
    // must survive being overwritten. Nor may an unchanged name end the call early, because the
    // newly added member still has to switch.
    EXPECT_TRUE(document->SetCurrentTakeName(document->GetCurrentTakeName()));
    EXPECT_STREQ(document->GetCurrentTakeName(), "Walk");
    EXPECT_STREQ(with->GetCurrentTakeNodeName(), "Walk");
    EXPECT_STREQ(added->GetCurrentTakeNodeName(), "Walk");
}

TEST_F(DocumentTest, TakeNamesAndTakeInfos)
{
    KRudDocument* document = MakeDocument("Doc");
    AddAnimated(document, {"Take 001"});
    AddAnimated(document, {"Take 001"});
    KArrayTemplate<KString*> names;
    // Put in beforehand to show that filling replaces the old content instead of adding to it.
    names.Add(new KString("stale"));
    document->FillTakeNameArray(names);
    Strings found;
    for (const KString* name : names)
        found.push_back(name->Buffer());
    // The strings in the array belong to the caller, who deletes them here once their text has
    // been copied.
    names.DeleteAllAndClear();
    // Both members have the same two takes, four in all, and each name is listed once.
    EXPECT_EQ(found, (Strings{"Default", "Take 001"}));

    // An info for a take that no member has is refused and nothing is stored.
    EXPECT_FALSE(document->SetTakeInfo(Info("Take 002", "unknown")));
    EXPECT_EQ(document->GetTakeInfoCount(), 0);
    EXPECT_TRUE(document->SetTakeInfo(Info("Take 001", "first")));
    // A second info for the same take replaces the first, so three accepted calls leave two infos.
    EXPECT_TRUE(document->SetTakeInfo(Info("Take 001", "second")));
    EXPECT_TRUE(document->SetTakeInfo(Info("Default", "default")));
    ASSERT_EQ(document->GetTakeInfoCount(), 2);
    const KRudTakeInfo* info = document->GetTakeInfo(KString("Take 001"));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->mDescription.Buffer(), "second");
    EXPECT_EQ(document->GetTakeInfo(KString("take 001")), nullptr);  // case matters
    EXPECT_TRUE(document->IsValidTakeName(KString("Default")));
    EXPECT_FALSE(document->IsValidTakeName(KString("Take 002")));
}

// Whatever way a member comes to keep a take, that take names a take of
// the document while it lives, also when its take nodes are the only ones
// alive; and stops naming one when it goes.
TEST_F(DocumentTest, ATakeNamesATakeOfTheDocumentWhileItLives)
{
    // Each route gives the member a take with this name in a different way. The captures by
    // reference are fine because the routes run while this string is in scope.
    const KString taken("Take 001");
    const struct {
        const char* mRoute;
        int mMade;  // take nodes the route leaves alive
        std::function<void(KRudTakeNodeContainer&)> mTake;
    } routes[] = {
        {"a new take", 1, [&](KRudTakeNodeContainer& member) { member.CreateTakeNode(taken.Buffer()); }},
        {"a copy of the made default take", 2,
         [&](KRudTakeNodeContainer& member) {
             // Asking for the default take node creates it, so this route leaves two nodes alive:
             // the default and the new one.
             ASSERT_NE(member.GetDefaultTakeNode(), nullptr);
             member.CreateTakeNode(taken.Buffer());
         }},
        {"the default take renamed", 1,
         [&](KRudTakeNodeContainer& member) { member.GetTakeNode(0)->SetName(taken.Buffer()); }},
        {"the takes of a container copied", 1,
         [&](KRudTakeNodeContainer& member) {
             KRudTakeNodeContainer* source = KRudTakeNodeContainer::Create(mManager, "Source");
             source->CreateTakeNode(taken.Buffer());
             member.Copy(*source);
             source->Destroy();
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.mRoute);
        KRudDocument* document = MakeDocument("Doc");
        KRudTakeNodeContainer* member = AddAnimated(document, {});
        // Counted while the member has its default take in name but no node for it yet. That is
        // why the same number is expected again once the member is destroyed.
        const int alive = KRudTakeNode::GetLiveCount();
        EXPECT_TRUE(document->IsValidTakeName(KString("Default")));
        EXPECT_FALSE(document->IsValidTakeName(taken));

        route.mTake(*member);
        // The temporary source in the copying route has been destroyed by now, so its node must
        // not be in the count; just the one made in the member remains.
        EXPECT_EQ(KRudTakeNode::GetLiveCount(), alive + route.mMade);
        EXPECT_TRUE(document->IsValidTakeName(taken));
        EXPECT_TRUE(document->SetTakeInfo(Info(taken.Buffer(), "kept")));

        member->Destroy();
        // Destroying the member must free its take nodes and also withdraw the name from the
        // document, with no call on the document itself.
        EXPECT_EQ(KRudTakeNode::GetLiveCount(), alive);
        EXPECT_FALSE(document->IsValidTakeName(taken));
        document->Destroy();
    }
}

TEST_F(DocumentTest, SettingTheHeldDocumentInfoKeepsIt)
{
    KRudDocument* document = MakeDocument("Doc");
    KRudDocumentInfo* info = document->GetDocumentInfo();
    info->mTitle = "kept";
    // The info passed in is the one already held. Destroying the old info before storing the new
    // one would leave the document with a dangling pointer here.
    document->SetDocumentInfo(info);
    ASSERT_EQ(document->GetDocumentInfo(), info);
    EXPECT_STREQ(info->mTitle.Buffer(), "kept");  // still alive under ASan

    KRudDocumentInfo* other = KRudDocumentInfo::Create(mManager, "Other");
    document->SetDocumentInfo(other);
    EXPECT_EQ(document->GetDocumentInfo(), other);
}

TEST_F(DocumentTest, TypeTwoCloneOwnsCopiesOfTheTakeInfos)
{
    // A minimal handler that does nothing; the test compares its address to see that clones share
    // the handler and do not copy it.
    class Peripheral : public KRudContentHandler {
        bool ContentUnload(KRudObject*) override { return true; }
        bool ContentLoad(KRudObject*) override { return true; }
    } peripheral;
    KRudDocument* document = MakeDocument("Doc");
    document->SetPeripheral(&peripheral);
    AddAnimated(document, {"Take 001"});
    ASSERT_TRUE(document->SetTakeInfo(Info("Take 001", "original")));
    // The take is set before cloning so that the clone has a current take name to carry over.
    document->SetCurrentTakeName("Take 001");

    KRudDocument* clone = document->TypedClone(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Doc");
    EXPECT_STREQ(clone->GetCurrentTakeName(), "Take 001");
    EXPECT_EQ(clone->GetContentHandler(), &peripheral);
    ASSERT_EQ(clone->GetTakeInfoCount(), 1);
    KRudTakeInfo* copy = clone->GetTakeInfo(KString("Take 001"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, document->GetTakeInfo(KString("Take 001")));
    // The original goes first, so the description below can be read just when the clone has its
    // own take info.
    document->Destroy();
    EXPECT_STREQ(copy->mDescription.Buffer(), "original");

    // A type 1 clone still takes over the handler but gets no take infos, unlike the type 2 clone
    // it is made from.
    KRudDocument* instance = clone->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetContentHandler(), &peripheral);
    EXPECT_EQ(instance->GetTakeInfoCount(), 0);
}


TEST_F(DocumentTest, MembershipAndNesting)
{
    KRudDocument* root = MakeDocument("Root");
    KRudDocument* inner = MakeDocument("Inner");
    KRudObject* member = KRudObject::Create(mManager, "Member");
    ASSERT_TRUE(inner->AddMember(member));
    // The refusal must also leave no second connection behind, which the count of destination
    // documents below confirms.
    EXPECT_FALSE(inner->AddMember(member));  // a member joins once
    EXPECT_EQ(KRudProperty(member->GetRootProperty()).GetDstObjectCountOfClass(KRudDocument::ClassId), 1);
    EXPECT_EQ(member->GetDocument(), inner);

    ASSERT_TRUE(root->AddMember(inner));
    EXPECT_EQ(inner->GetDocument(), root);
    // Adding inner to root does not move its members up: the member's document stays inner, while
    // its root document is the outermost one.
    EXPECT_EQ(member->GetDocument(), inner);  // a document keeps its members
    EXPECT_EQ(member->GetRootDocument(), root);

    KString path;
    EXPECT_STREQ(root->GetPathToRootDocument(path).Buffer(), "Root");
    // The same string is used for both calls. It ends as Root::Inner and not RootRoot::Inner, so
    // the path is written afresh each time.
    EXPECT_STREQ(inner->GetPathToRootDocument(path).Buffer(), "Root::Inner");
    EXPECT_STREQ(path.Buffer(), "Root::Inner");

    KArrayTemplate<KRudObject*> chain;
    // A leftover entry: had the chain been added behind it, Root would appear twice. The chain
    // runs from the outermost document down to the object itself.
    chain.Add(root);
    KRudDocument::GetDocumentChain(member, chain, true);
    EXPECT_EQ(Names(chain), (Strings{"Root", "Inner", "Member"}));

    KRudDocument* other = MakeDocument("Other");
    // Giving inner another document also takes it out of root, so it is not a member of both; null
    // then leaves it without a document.
    inner->SetDocument(other);
    EXPECT_EQ(inner->GetDocument(), other);
    EXPECT_FALSE(root->IsMember(inner));
    inner->SetDocument(nullptr);
    EXPECT_EQ(inner->GetDocument(), nullptr);
}

// The document refuses, through its root's Src forms, a source that is
// connected to its root already, whichever property of its owner it is;
// the Dst forms are asked of the source and are not refused.
TEST_F(DocumentTest, RootRefusesOnlyASecondSrcConnectionOfTheSameSource)
{
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    struct Case {
        const char* name;
        bool alreadyConnected;  // to the root, before the second connect
        bool asSourceForm;      // the second connect through the source's Dst form
        int expectedCount;      // connections between the two afterwards
    };
    const Case cases[] = {
        {"a source without any connection joins", false, false, 1},
        {"the same source again is refused", true, false, 1},
        {"the same source again through its Dst form", true, true, 2},
    };
    for (const Case& c : cases) {
        KRudDocument* document = MakeDocument("Doc");
        KRudObject* owner = KRudObject::Create(mManager, "Owner");
        // The owner is the same in both passes. In the second pass its root is already connected,
        // yet its Out property can still join, so the refusal goes by the property and not by the
        // object that has it.
        for (const bool onRoot : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (onRoot ? ", root" : ", property"));
            KRudProperty source = onRoot ? KRudProperty(owner->GetRootProperty())
                                         : KRudProperty::CreateOnObject(owner, "Out", number);
            KRudProperty root(document->GetRootProperty());
            if (c.alreadyConnected) {
                ASSERT_TRUE(root.ConnectSrcProperty(source));
            }
            const bool connected = c.asSourceForm ? source.ConnectDstProperty(root)
                                                  : root.ConnectSrcProperty(source);
            // This gives true, false and true for the three cases: the second connection fails
            // just when it is asked of the root.
            EXPECT_EQ(connected, c.asSourceForm || !c.alreadyConnected);
            int count = 0;
            // The connections are counted one by one, since a doubled connection shows up as the
            // same source at two indexes.
            for (int i = 0; i < root.GetHandle().GetSrcCount(nullptr); ++i)
                count += root.GetSrcProperty(i) == source;
            EXPECT_EQ(count, c.expectedCount);
        }
        // Connected to another property of the document, an object still
        // joins.
        KRudObject* other = KRudObject::Create(mManager, "Other");
        // The object is now a source of the document's Slot property but not of its root, so
        // connecting it to the root is still a first connection there.
        ASSERT_TRUE(KRudProperty::CreateOnObject(document, "Slot", number).ConnectSrcObject(other));
        EXPECT_TRUE(KRudProperty(document->GetRootProperty()).ConnectSrcObject(other)) << c.name;
    }
}

TEST_F(DocumentTest, ReferencedDocumentsAndObjects)
{
    KRudDocument* library = MakeDocument("Library");
    KRudObject* original = KRudTakeNodeContainer::Create(mManager, "Original");
    ASSERT_TRUE(library->AddMember(original));
    KRudDocument* scene = MakeDocument("Scene");
    KRudDocument* part = MakeDocument("Part");
    ASSERT_TRUE(scene->AddMember(part));
    // An instance of the library's object inside the nested document.
    KRudObject* instance = mManager->CreateClassFrom(KRudTakeNodeContainer::ClassId, "Instance", original);
    ASSERT_TRUE(part->AddMember(instance));
    ASSERT_EQ(instance->GetReferenceTo(), original);

    KArrayTemplate<KRudObject*> found;
    // The instance sits in part and not directly in scene, so the search has to go down into
    // nested documents.
    EXPECT_EQ(scene->GetReferencedDocuments(found), 1);
    EXPECT_EQ(Names(found), (Strings{"Library"}));
    // The array still holds Library from the last call; finding Original alone shows that results
    // replace its content.
    EXPECT_EQ(scene->GetReferencedObjects(library, found), 1);
    EXPECT_EQ(Names(found), (Strings{"Original"}));
    // Asking for references into the document itself finds none here, and a null document gives 0
    // instead of failing.
    EXPECT_EQ(scene->GetReferencedObjects(scene, found), 0);
    EXPECT_EQ(scene->GetReferencedObjects(nullptr, found), 0);
}

TEST_F(DocumentTest, WalksOverARingOfDocumentsEnd)
{
    KRudDocument* first = MakeDocument("First");
    KRudDocument* second = MakeDocument("Second");
    // Each document becomes a member of the other, so there is no outermost one. A walk up or down
    // that did not remember where it had been would go round without end.
    ASSERT_TRUE(first->AddMember(second));
    ASSERT_TRUE(second->AddMember(first));
    ASSERT_EQ(first->GetDocument(), second);
    ASSERT_EQ(second->GetDocument(), first);
    KRudDocument* library = MakeDocument("Library");
    KRudObject* original = KRudObject::Create(mManager, "Original");
    ASSERT_TRUE(library->AddMember(original));
    // The instance is in second while the searches start at first, so they have to enter the ring
    // to find it.
    ASSERT_TRUE(second->AddMember(mManager->CreateClassFrom(KRudObject::ClassId, "Instance", original)));

    KArrayTemplate<KRudObject*> found;
    EXPECT_EQ(first->GetReferencedDocuments(found), 1);
    EXPECT_EQ(Names(found), (Strings{"Library"}));
    EXPECT_EQ(first->GetReferencedObjects(library, found), 1);

    KString path;
    // The walk up starts at first, reaches second and stops when first comes round again, so each
    // name appears once with the starting document last.
    EXPECT_STREQ(first->GetPathToRootDocument(path).Buffer(), "Second::First");
    KRudDocument::GetDocumentChain(first, found, true);
    EXPECT_EQ(Names(found), (Strings{"Second", "First"}));
}

}  // namespace
