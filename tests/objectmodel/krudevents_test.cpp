/*
 * Exercises event type ids and the dispatch of events to handlers. The handlers append strings to
 * a journal, a vector each test owns and they share by reference, so comparing the whole journal
 * checks which handlers ran, how often and in what order. Destruction is journalled too, which
 * makes the emitter's ownership of its handlers visible. Type ids depend on which names the
 * process registered earlier, so outside the fresh-process test they are compared with one another
 * and not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudevents.h"
#include "rudfilesdk/objectmodel/krudioevents.h"

using namespace rudsdk_20102;
using namespace rudsdk_20102::krudevents;

namespace {

// Test events of their own, so that their names are new to the registry.
class KTestEventA : public KRudEvent<KTestEventA> {
public:
    static const char* GetStaticEventName() { return "KTestEventA"; }
};

class KTestEventB : public KRudEvent<KTestEventB> {
public:
    static const char* GetStaticEventName() { return "KTestEventB"; }
};

// Records its tag in a shared journal on every call and on destruction.
class KJournalHandler : public KRudEventHandler {
public:
    // The journal is kept by reference and written even by the destructor, so it must outlive the
    // handler. The tests declare it before the emitter for that reason, as locals are destroyed in
    // reverse order.
    KJournalHandler(int type, std::string tag, std::vector<std::string>& journal)
        : mType(type), mTag(std::move(tag)), mJournal(journal) {}
    ~KJournalHandler() override { mJournal.push_back("~" + mTag); }

    int GetHandlerEventType() const override { return mType; }
    void FunctionCall(const KRudEventBase& event) override {
        mJournal.push_back(mTag + ":" + event.GetEventName());
    }

private:
    int mType;
    std::string mTag;
    std::vector<std::string>& mJournal;
};

}  // namespace

// The registry is process-wide, so the first ids are checked in a fresh
// process: the threadsafe death-test style re-runs this test alone.
TEST(KRudEventTypeIds, AssignedFromTwoOncePerName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so its verdict travels back as the exit code. The &&
    // chain evaluates left to right and the order of calls matters: two new names take 2 and 3,
    // the repeated lookup takes nothing, so KTestEventA gets 4 and the next new name 5.
    EXPECT_EXIT(
        {
            const bool sound = GetEventTypeIdByName("KTestFirstName") == 2 &&
                               GetEventTypeIdByName("KTestSecondName") == 3 &&
                               GetEventTypeIdByName("KTestFirstName") == 2 &&
                               KTestEventA::GetStaticTypeId() == 4 &&
                               KTestEventA::GetStaticTypeId() == 4 &&
                               GetEventTypeIdByName("KTestEventA") == 4 &&
                               GetEventTypeIdByName("KTestThirdName") == 5;
            std::exit(sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KRudEventTypeIds, StaticIdIsTheRegistryIdOfTheClassName) {
    const int id = KTestEventA::GetStaticTypeId();
    EXPECT_EQ(KTestEventA::GetStaticTypeId(), id);
    EXPECT_EQ(GetEventTypeIdByName("KTestEventA"), id);
    EXPECT_NE(KTestEventB::GetStaticTypeId(), id);

    KTestEventA event;
    EXPECT_EQ(event.GetEventTypeId(), id);
    EXPECT_STREQ(event.GetEventName(), "KTestEventA");
}

TEST(KRudEventTypeIds, FileEventsAreNamedAfterTheirClass) {
    const std::vector<std::pair<const KRudEventBase*, const char*>> events = {
        {new KRudEventPreImport, "KRudEventPreImport"},
        {new KRudEventPostImport, "KRudEventPostImport"},
        {new KRudEventReferencedDocument, "KRudEventReferencedDocument"},
        {new KRudEventPreExport, "KRudEventPreExport"},
        {new KRudEventPostExport, "KRudEventPostExport"},
    };
    for (const auto& [event, name] : events) {
        EXPECT_STREQ(event->GetEventName(), name);
        EXPECT_EQ(event->GetEventTypeId(), GetEventTypeIdByName(name)) << name;
        // The vector holds raw pointers, so the loop frees each event itself. EXPECT checks,
        // unlike ASSERT, do not return early and skip this.
        delete event;
    }
}

TEST(KRudEmitter, EmitWithoutHandlersDoesNothing) {
    KRudEmitter emitter;
    // There is nothing to compare; the test passes if the call returns normally.
    emitter.Emit(KTestEventA());
}

TEST(KRudEmitter, MatchingHandlersRunInListOrderAndDieWithTheEmitter) {
    std::vector<std::string> journal;
    {
        KRudEmitter emitter;
        const int typeA = KTestEventA::GetStaticTypeId();
        ASSERT_TRUE(emitter.AddHandler(new KJournalHandler(typeA, "first", journal)));
        ASSERT_TRUE(emitter.AddHandler(
            new KJournalHandler(KTestEventB::GetStaticTypeId(), "other", journal)));
        ASSERT_TRUE(emitter.AddHandler(new KJournalHandler(typeA, "second", journal)));

        emitter.Emit(KTestEventA());
        EXPECT_EQ(journal, (std::vector<std::string>{"first:KTestEventA", "second:KTestEventA"}));
        // Drops the call entries, so that after the scope closes the journal holds only what the
        // emitter's destruction wrote.
        journal.clear();
    }
    // The handler for the other event type was never called, yet it is destroyed in its place in
    // the list.
    EXPECT_EQ(journal, (std::vector<std::string>{"~first", "~other", "~second"}));
}

TEST(KRudEmitter, DestroyedHandlerLeavesTheList) {
    std::vector<std::string> journal;
    KRudEmitter emitter;
    const int type = KTestEventA::GetStaticTypeId();
    auto* doomed = new KJournalHandler(type, "doomed", journal);
    ASSERT_TRUE(emitter.AddHandler(doomed));
    ASSERT_TRUE(emitter.AddHandler(new KJournalHandler(type, "kept", journal)));
    EXPECT_FALSE(emitter.AddHandler(doomed));  // already linked
    EXPECT_FALSE(emitter.AddHandler(nullptr));

    delete doomed;
    // Removes the "~doomed" entry just written by the delete, leaving only calls from the next
    // emission.
    journal.clear();
    emitter.Emit(KTestEventA());
    EXPECT_EQ(journal, (std::vector<std::string>{"kept:KTestEventA"}));
}

namespace {

// On its call, destroys the handler it is given (possibly itself) after
// journalling as a KJournalHandler does.
class KRemovingHandler : public KJournalHandler {
public:
    using KJournalHandler::KJournalHandler;
    void FunctionCall(const KRudEventBase& event) override {
        // Must precede the delete: when the victim is this very object, its tag and journal
        // reference are gone afterwards, and no member may be touched.
        KJournalHandler::FunctionCall(event);
        delete mVictim;
    }
    KRudEventHandler* mVictim = nullptr;
};

}  // namespace

// The usual way to unsubscribe during an emission: no handler removed before
// its turn is called, and every other one is.
TEST(KRudEmitter, HandlersRemovedDuringAnEmissionAreNotCalled) {
    const int type = KTestEventA::GetStaticTypeId();
    struct Case {
        const char* mName;
        int mVictim;  // index among the three handlers of the removing one (index 0)
        std::vector<std::string> mExpected;
    };
    const Case cases[] = {
        {"removes the next", 1, {"remover:KTestEventA", "~second", "third:KTestEventA"}},
        {"removes itself", 0, {"remover:KTestEventA", "~remover", "second:KTestEventA",
                               "third:KTestEventA"}},
        {"removes the last", 2, {"remover:KTestEventA", "~third", "second:KTestEventA"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        KRudEmitter emitter;
        auto* remover = new KRemovingHandler(type, "remover", journal);
        KRudEventHandler* handlers[] = {remover, new KJournalHandler(type, "second", journal),
                                        new KJournalHandler(type, "third", journal)};
        for (KRudEventHandler* handler : handlers) ASSERT_TRUE(emitter.AddHandler(handler));
        // Set only now because the victim may be the remover itself, at index 0.
        remover->mVictim = handlers[c.mVictim];

        emitter.Emit(KTestEventA());
        EXPECT_EQ(journal, c.mExpected) << c.mName;
        // After removing itself the remover no longer exists, so it must not be written to.
        if (c.mVictim != 0) {
            // The victim is already destroyed; with null the second emission's delete does nothing
            // instead of freeing it twice.
            remover->mVictim = nullptr;
            journal.clear();
            emitter.Emit(KTestEventA());
            // Three handlers less the one removed leaves two calls, and no destruction entry.
            EXPECT_EQ(journal.size(), 2u) << c.mName;
        }
    }
}
