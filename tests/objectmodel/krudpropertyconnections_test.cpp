/*
 * These tests connect properties of objects held by one manager and check what each end then
 * reports and what the owning objects hear. A connection runs from a source to a destination and
 * can be made or undone from either end. TestRecorder objects keep each event they hear in mHeard,
 * refuse the request whose type is in mRefuse, and can act on an event through mOnHeard. Tests
 * that check events clear mHeard after their set-up, so that only the step under test is counted.
 * Others reach into the root property's connection point to count the views that class-filtered
 * look-ups leave there.
 */
#include <thread>

#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using ConnectionTest = ServicesTest;

}  // namespace

// An object is connected through its root property, so b counts as an object source while its
// plain property p counts as a property source. Each kind has its own count and its own indexes.
TEST_F(ConnectionTest, ObjectSourcesAndPropertySourcesAreCountedApart)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    KRudObject* b = KRudObject::Create(&mManager, "B");
    KRudProperty p = Add(b, "P", mNumber);

    ASSERT_TRUE(Root(a).ConnectSrcObject(b));
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 1);
    EXPECT_EQ(Root(a).GetSrcObject(0), b);
    EXPECT_EQ(Root(a).GetSrcPropertyCount(), 0);
    // Seen from the source's end, the destination a is its root property, and the same connection
    // also answers to the class-filtered object count.
    EXPECT_EQ(Root(b).GetDstProperty(0), Root(a));
    EXPECT_EQ(Root(b).GetDstObjectCountOfClass(KRudObject::ClassId), 1);

    ASSERT_TRUE(Root(a).ConnectSrcProperty(p));
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 1);
    EXPECT_EQ(Root(a).GetSrcPropertyCount(), 1);
    // The index here runs over property sources alone, so p is 0. GetSrcProperty below also counts
    // b's root, which was connected first, so there p is 1.
    EXPECT_EQ(Root(a).GetSrcPropertyByIndex(0), p);
    EXPECT_EQ(Root(a).GetSrcProperty(1), p);  // unfiltered: every source
}

TEST_F(ConnectionTest, SamePairTwiceMakesTwoEntriesAndOneDisconnectRemovesOne)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    KRudObject* b = KRudObject::Create(&mManager, "B");
    ASSERT_TRUE(Root(a).ConnectSrcObject(b));
    // Asked from the source's end, this names the same pair in the same direction as the call
    // before it, and still adds a second entry.
    ASSERT_TRUE(Root(b).ConnectDstObject(a));
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 2);
    EXPECT_TRUE(Root(a).DisconnectSrcObject(b));
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 1);
    // The entry that is left keeps the pair connected as seen from both ends.
    EXPECT_TRUE(Root(a).IsConnectedSrcObject(b));
    EXPECT_TRUE(Root(b).IsConnectedDstObject(a));
}

TEST_F(ConnectionTest, OwnersHearEachStepSourceFirstWithTheFormsDirection)
{
    // One row for each of the four calls that make or undo a connection. firstType is the type of
    // the request event; the two later steps have the next two numbers, so connecting gives 0, 1,
    // 2 and disconnecting 3, 4, 5.
    struct Case {
        const char* form;
        bool connect;
        // True when the call is made on the source property, which both owners then see as
        // direction 1; a call on the destination gives 0.
        bool askedOfSource;
        int firstType;
    };
    const Case cases[] = {
        {"ConnectSrc", true, false, 0},
        {"ConnectDst", true, true, 0},
        {"DisconnectSrc", false, false, 3},
        {"DisconnectDst", false, true, 3},
    };
    for (const Case& c : cases) {
        TestRecorder* source = TestRecorder::Create(&mManager, "S");
        TestRecorder* destination = TestRecorder::Create(&mManager, "T");
        KRudProperty sourceProperty = Add(source, "Out", mNumber);
        // A disconnect needs a connection to undo. It is made before the lists are cleared, or its
        // own three events would be counted too.
        if (!c.connect) {
            ASSERT_TRUE(Root(destination).ConnectSrcProperty(sourceProperty));
        }
        source->mHeard.clear();
        destination->mHeard.clear();

        bool done = false;
        if (c.connect)
            done = c.askedOfSource ? sourceProperty.ConnectDstProperty(Root(destination))
                                   : Root(destination).ConnectSrcProperty(sourceProperty);
        else
            done = c.askedOfSource ? sourceProperty.DisconnectDstProperty(Root(destination))
                                   : Root(destination).DisconnectSrcProperty(sourceProperty);
        EXPECT_TRUE(done) << c.form;

        // Both owners hear the same three steps with the same two ends, whichever end was asked.
        for (const TestRecorder* owner : {source, destination}) {
            ASSERT_EQ(owner->mHeard.size(), 3u) << c.form;
            for (int step = 0; step < 3; ++step) {
                const TestRecorder::Heard& heard = owner->mHeard[step];
                EXPECT_EQ(heard.mType, c.firstType + step) << c.form;
                EXPECT_EQ(heard.mDirection, c.askedOfSource ? 1 : 0) << c.form;
                EXPECT_EQ(heard.mSrc, sourceProperty) << c.form;
                EXPECT_EQ(heard.mDst, Root(destination)) << c.form;
            }
        }
        EXPECT_EQ(Root(destination).GetSrcPropertyCount(), c.connect ? 1 : 0) << c.form;
    }
}

TEST_F(ConnectionTest, RefusedRequestSendsNothingFurther)
{
    struct Case {
        const char* who;
        bool sourceRefuses;
        size_t sourceHeard;
        size_t destinationHeard;
    };
    // The source owner is asked first; a refusal by it spares the
    // destination owner even the request.
    const Case cases[] = {{"source", true, 1, 0}, {"destination", false, 1, 1}};
    for (const Case& c : cases) {
        // The number is both the kind of call to make, 0 to connect and 3 to disconnect, and the
        // type of the event that the chosen owner refuses.
        for (int request : {0, 3}) {
            TestRecorder* source = TestRecorder::Create(&mManager, "S");
            TestRecorder* destination = TestRecorder::Create(&mManager, "T");
            if (request == 3) {
                ASSERT_TRUE(Root(destination).ConnectSrcObject(source));
            }
            source->mHeard.clear();
            destination->mHeard.clear();
            (c.sourceRefuses ? source : destination)->mRefuse = request;

            const bool done = request == 0 ? Root(destination).ConnectSrcObject(source)
                                           : Root(destination).DisconnectSrcObject(source);
            EXPECT_FALSE(done) << c.who << " " << request;
            EXPECT_EQ(source->mHeard.size(), c.sourceHeard) << c.who << " " << request;
            EXPECT_EQ(destination->mHeard.size(), c.destinationHeard) << c.who << " " << request;
            // A refusal leaves things as they were: no connection after a refused connect, and the
            // one from the set-up after a refused disconnect.
            EXPECT_EQ(Root(destination).GetSrcObjectCount(), request == 0 ? 0 : 1)
                << c.who << " " << request;
        }
    }
}

TEST_F(ConnectionTest, SecondCountWithAnEqualQueryAddsNoViewAndLeavesNoQuery)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    TestRecorder* b = TestRecorder::Create(&mManager, "B");
    ASSERT_TRUE(Root(a).ConnectSrcObject(b));
    // Entry 0 of the page is the root property's own. Its mConnect can be followed only because
    // the connection above has already given the entry a record.
    KRudConnectionPoint& point = a->GetRootProperty().GetPage()->GetLocalEntry(0)->mConnect->mPoint;
    // Views are compared with this starting number, so the test does not depend on how many the
    // point already has.
    const int viewsBefore = point.GetViewCount();

    // The first count for a class builds a view for it, hence one more than before.
    EXPECT_EQ(Root(a).GetSrcObjectCountOfClass(TestRecorder::ClassId), 1);
    ASSERT_EQ(point.GetViewCount(), viewsBefore + 1);
    KRudConnectionPoint* view =
        point.GetSubConnectionPoint(KRudQueryClassId::Make(TestRecorder::ClassId)->GetFilter());
    // A plain pointer takes no reference of its own, so the count read below is not raised by the
    // test. It stays usable only while the view holds the query.
    const KRudQuery* kept =
        dynamic_cast<KRudQuery::KRudInternalFilter*>(view->GetFilter())->GetQuery();
    EXPECT_EQ(kept->GetRefCount(), 1);  // only the view holds it

    // Both a second count and a look-up by index find the view made by the first count, so neither
    // the views nor the references to the query grow.
    EXPECT_EQ(Root(a).GetSrcObjectCountOfClass(TestRecorder::ClassId), 1);
    EXPECT_EQ(Root(a).GetSrcObjectOfClass(TestRecorder::ClassId, 0), b);
    EXPECT_EQ(point.GetViewCount(), viewsBefore + 1);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

// All three sources share one name, so only their class can tell them apart.
TEST_F(ConnectionTest, ClassFilteredLookUpsFollowTheRuntimeClass)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    TestRecorder* first = TestRecorder::Create(&mManager, "same");
    KRudObject* plain = KRudObject::Create(&mManager, "same");
    TestRecorder* second = TestRecorder::Create(&mManager, "same");
    // The casts give the list a single element type, without which it could not be deduced. The
    // order of the list sets the indexes checked below.
    for (KRudObject* source : {static_cast<KRudObject*>(first), plain, static_cast<KRudObject*>(second)})
        ASSERT_TRUE(Root(a).ConnectSrcObject(source));

    EXPECT_EQ(Root(a).GetSrcObjectCount(), 3);
    EXPECT_EQ(Root(a).GetSrcObjectCountOfClass(TestRecorder::ClassId), 2);
    // Indexes count matching sources only: second is at 2 among all sources but at 1 among the
    // recorders, since plain is passed over.
    EXPECT_EQ(Root(a).GetSrcObjectOfClass(TestRecorder::ClassId, 1), second);
    EXPECT_EQ(Root(a).GetSrcObjectOfClass(TestRecorder::ClassId, 2), nullptr);
    EXPECT_EQ(Root(a).FindSrcObjectOfClass(TestRecorder::ClassId, "same"), first);
    // The last argument picks among sources that match both class and name: 0 by default gives
    // first, 1 gives second, and 2 is past the end.
    EXPECT_EQ(Root(a).FindSrcObjectOfClass(TestRecorder::ClassId, "same", 1), second);
    EXPECT_EQ(Root(a).FindSrcObjectOfClass(TestRecorder::ClassId, "same", 2), nullptr);
    EXPECT_EQ(Root(a).FindSrcObjectOfClass(TestRecorder::ClassId, "other"), nullptr);

    EXPECT_TRUE(Root(a).DisconnectAllSrcObjectOfClass(TestRecorder::ClassId));
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 1);
    EXPECT_EQ(Root(a).GetSrcObject(0), plain);
    // The last connection is undone from the source's end, and the destination's count must
    // follow.
    EXPECT_TRUE(Root(plain).DisconnectAllDstProperty());
    EXPECT_EQ(Root(a).GetSrcObjectCount(), 0);
}

TEST_F(ConnectionTest, NullAndInvalidArgumentsAreRefused)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    EXPECT_FALSE(Root(a).ConnectSrcObject(nullptr));
    EXPECT_FALSE(Root(a).ConnectSrcProperty(KRudProperty()));
    EXPECT_FALSE(KRudProperty().ConnectSrcObject(a));
    EXPECT_FALSE(Root(a).DisconnectSrcObject(nullptr));
    // An invalid property answers with a count of zero, and an index outside the sources gives
    // null, below zero as well as past the end.
    EXPECT_EQ(KRudProperty().GetSrcObjectCount(), 0);
    EXPECT_EQ(Root(a).GetSrcObject(0), nullptr);
    EXPECT_EQ(Root(a).GetSrcObject(-1), nullptr);
    // A property of a page without an owner object cannot be connected.
    KRudPropertyHandle ownerless = KRudPropertyHandle::CreatePage("Loose", eRUD_UNDEFINED);
    EXPECT_FALSE(Root(a).ConnectSrcProperty(KRudProperty(ownerless)));
    // The page was made directly and not through the manager, so the test destroys it itself.
    ownerless.Destroy();
}

// An owner may refuse a disconnect, not the destruction of a property or
// of an object: whichever owner refuses, the peer, its properties and the
// query views its counts built keep nothing of what went.
TEST_F(ConnectionTest, RefusedDisconnectDoesNotStopDestruction)
{
    // The two loops give four cases: a single property or its whole object is destroyed, while
    // either its owner or the peer refuses to disconnect.
    for (bool wholeObject : {false, true}) {
        for (bool doomedRefuses : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (wholeObject ? "object" : "property")
                                              << (doomedRefuses ? ", its owner" : ", the peer")
                                              << " refuses");
            TestRecorder* doomed = TestRecorder::Create(&mManager, "Doomed");
            TestRecorder* peer = TestRecorder::Create(&mManager, "Peer");
            KRudProperty out = Add(doomed, "Out", mNumber);
            KRudProperty in = Add(peer, "In", mNumber);
            // The four connections cover both directions and both kinds of end: out and the root
            // of doomed each feed the peer's root, and the peer's property in feeds each of them.
            ASSERT_TRUE(Root(peer).ConnectSrcProperty(out));
            ASSERT_TRUE(Root(peer).ConnectSrcObject(doomed));
            ASSERT_TRUE(out.ConnectSrcProperty(in));
            ASSERT_TRUE(Root(doomed).ConnectSrcProperty(in));
            // These counts also build the filtered views, which must later drop the entries of
            // what was destroyed.
            ASSERT_EQ(Root(peer).GetSrcPropertyCount(), 1);
            ASSERT_EQ(Root(peer).GetSrcObjectCount(), 1);
            (doomedRefuses ? doomed : peer)->mRefuse = KRudConnectEvent::eDISCONNECT_REQUEST;

            if (wholeObject)
                doomed->Destroy();
            else
                out.Destroy();

            // Only the root's connections outlive the property.
            const int rootLeft = wholeObject ? 0 : 1;
            EXPECT_EQ(Root(peer).GetSrcPropertyCount(), 0);
            EXPECT_EQ(Root(peer).GetSrcObjectCount(), rootLeft);
            // A null filter counts every source. The peer's root had two, out and the root of
            // doomed, so one is left when only out goes and none when the object goes.
            EXPECT_EQ(Root(peer).GetHandle().GetSrcCount(nullptr), rootLeft);
            EXPECT_EQ(in.GetHandle().GetDstCount(nullptr), rootLeft);
            // Clears what this case left behind before the next one creates objects of the same
            // names.
            mManager.DestroyAllObjects();
        }
    }
}

// An object that goes lets go of its sources, then of its destinations,
// each peer hearing its own connection go, whatever a peer does on hearing
// that: disconnect another of the object's connections, destroy the
// property at its own end or destroy another peer. No peer keeps anything
// of the object, and the peers left hear their connections go as usual.
TEST_F(ConnectionTest, DestructionOutlastsPeersThatChangeTheConnectionsAsTheyHear)
{
    // What first does, from inside the destruction of doomed, when it hears its own connection go.
    enum EReaction { eNOTHING, eDISCONNECT_ANOTHER, eDESTROY_OWN_END, eDESTROY_ANOTHER_PEER };
    for (EReaction reaction : {eNOTHING, eDISCONNECT_ANOTHER, eDESTROY_OWN_END,
                               eDESTROY_ANOTHER_PEER}) {
        SCOPED_TRACE(int(reaction));
        TestRecorder* doomed = TestRecorder::Create(&mManager, "Doomed");
        TestRecorder* first = TestRecorder::Create(&mManager, "First");
        TestRecorder* second = TestRecorder::Create(&mManager, "Second");
        TestRecorder* last = TestRecorder::Create(&mManager, "Last");
        KRudProperty firstEnd = Add(first, "End", mNumber);
        // The order matters: firstEnd is the first source of doomed, so first hears of the
        // destruction while the connections to second and last are still there to be changed.
        ASSERT_TRUE(Root(doomed).ConnectSrcProperty(firstEnd));
        ASSERT_TRUE(Root(doomed).ConnectSrcObject(second));
        ASSERT_TRUE(Root(last).ConnectSrcObject(doomed));
        bool reacted = false;
        first->mOnHeard = [&](const KRudConnectEvent& event) {
            if (event.mType != KRudConnectEvent::eDISCONNECTING || reacted)
                return;
            // Set before acting, so that an event which the reaction itself sends back to first
            // does not start it again.
            reacted = true;
            if (reaction == eDISCONNECT_ANOTHER)
                EXPECT_TRUE(Root(doomed).DisconnectSrcObject(second));
            else if (reaction == eDESTROY_OWN_END)
                firstEnd.Destroy();
            else if (reaction == eDESTROY_ANOTHER_PEER)
                second->Destroy();
        };
        for (TestRecorder* peer : {first, second, last})
            peer->mHeard.clear();

        doomed->Destroy();

        ASSERT_FALSE(first->mHeard.empty());
        EXPECT_EQ(first->mHeard[0].mType, KRudConnectEvent::eDISCONNECTING);
        // first owns the source end of its connection, while last, checked below, owns a
        // destination end and gets the other direction.
        EXPECT_EQ(first->mHeard[0].mDirection, KRudConnectEvent::eASKED_OF_SOURCE);
        // After that reaction firstEnd no longer exists, so there is nothing to ask. The test on
        // second further down is left out for the same reason when second was destroyed.
        if (reaction != eDESTROY_OWN_END)
            EXPECT_EQ(firstEnd.GetHandle().GetDstCount(nullptr), 0);
        if (reaction == eNOTHING) {
            ASSERT_EQ(second->mHeard.size(), 2u);
            EXPECT_EQ(second->mHeard[1].mType, KRudConnectEvent::eDISCONNECTED);
        }
        if (reaction != eDESTROY_ANOTHER_PEER)
            EXPECT_EQ(Root(second).GetHandle().GetDstCount(nullptr), 0);
        // Destruction sends no request that could be refused, so two events arrive and not the
        // three of an ordinary disconnect.
        ASSERT_EQ(last->mHeard.size(), 2u);
        for (int step = 0; step < 2; ++step) {
            const TestRecorder::Heard& heard = last->mHeard[step];
            EXPECT_EQ(heard.mType, KRudConnectEvent::eDISCONNECTING + step);
            EXPECT_EQ(heard.mDirection, KRudConnectEvent::eASKED_OF_DESTINATION);
            EXPECT_EQ(heard.mDst, Root(last));
        }
        EXPECT_EQ(Root(last).GetSrcObjectCount(), 0);
        mManager.DestroyAllObjects();
    }
}

TEST_F(ConnectionTest, ClassViewsMadeAtOnceServeTheLaterLookUpsAndMembers)
{
    KRudObject* hub = KRudObject::Create(&mManager, "Hub");
    TestRecorder* recorder = TestRecorder::Create(&mManager, "Recorder");
    KRudObject* plain = KRudObject::Create(&mManager, "Plain");
    ASSERT_TRUE(Root(hub).ConnectSrcObject(recorder));
    ASSERT_TRUE(Root(hub).ConnectSrcObject(plain));
    KRudConnectionPoint& point =
        hub->GetRootProperty().GetPage()->GetLocalEntry(0)->mConnect->mPoint;
    // Taken after connecting, so that only views added by MakeViews and the look-ups are measured.
    const int viewsBefore = point.GetViewCount();

    // A class asked for twice, or already viewed, makes no second view.
    const KRudClassId classes[] = {TestRecorder::ClassId, KRudObject::ClassId,
                                   TestRecorder::ClassId};
    KRudQueryClassId::MakeViews(hub->GetRootProperty(), classes, 3);
    const int views = point.GetViewCount();
    // The view for TestRecorder is new, but one for KRudObject may already be there, so three
    // classes with one repeated add either one view or two.
    EXPECT_GE(views, viewsBefore + 1);
    EXPECT_LE(views, viewsBefore + 2);

    // Connected after the views were made: an existing view must take in new members, in
    // connection order, and not only those present when it was built.
    TestRecorder* late = TestRecorder::Create(&mManager, "Late");
    ASSERT_TRUE(Root(hub).ConnectSrcObject(late));
    EXPECT_EQ(Root(hub).GetSrcObjectCountOfClass(TestRecorder::ClassId), 2);
    EXPECT_EQ(Root(hub).GetSrcObjectOfClass(TestRecorder::ClassId, 0), recorder);
    EXPECT_EQ(Root(hub).GetSrcObjectOfClass(TestRecorder::ClassId, 1), late);
    EXPECT_EQ(Root(hub).GetSrcObjectCount(), 3);
    EXPECT_EQ(Root(hub).GetSrcObject(1), plain);
    // None of the look-ups above needed a view of its own.
    EXPECT_EQ(point.GetViewCount(), views);
}

// A thread keeps the class queries it made at hand; a view may hold one
// past the thread's end and let it go on another thread.
TEST_F(ConnectionTest, ClassViewMadeOnAThreadThatEndedServesOtherThreads)
{
    KRudObject* hub = KRudObject::Create(&mManager, "Hub");
    TestRecorder* recorder = TestRecorder::Create(&mManager, "Recorder");
    ASSERT_TRUE(Root(hub).ConnectSrcObject(recorder));
    KRudConnectionPoint& point =
        hub->GetRootProperty().GetPage()->GetLocalEntry(0)->mConnect->mPoint;
    // The thread is joined at once, so the hub is never used by two threads together; what is
    // tested is a query outliving its thread.
    std::thread([&] {
        EXPECT_EQ(Root(hub).GetSrcObjectCountOfClass(TestRecorder::ClassId), 1);
    }).join();
    const int views = point.GetViewCount();
    // This thread asks with its own query for the class and must be served by the view that the
    // other thread's query made.
    EXPECT_EQ(Root(hub).GetSrcObjectOfClass(TestRecorder::ClassId, 0), recorder);
    EXPECT_EQ(point.GetViewCount(), views);
    hub->Destroy();  // its view lets go of the ended thread's query
    // With the hub gone, no view is left to add a reference to this thread's query.
    EXPECT_EQ(KRudQueryClassId::Make(TestRecorder::ClassId)->GetRefCount(), 1);
}
