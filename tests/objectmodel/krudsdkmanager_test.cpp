/*
 * Exercises the SDK manager through its public calls: the process-wide services that live as long
 * as some manager does, the lookup of localized text, the helpers a manager holds, and the data
 * type table shared between managers. Each test makes its managers through MakeManager, so leaving
 * a scope or calling reset() destroys them. That timing matters, because several checks depend on
 * which manager goes last. A manager left alive by one test would break the tests that expect a
 * fresh start.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/base/ksystem.h"
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"
#include "rudfilesdk/objectmodel/krudlogmsg.h"
#include "rudfilesdk/objectmodel/krudmessageemitter.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"
#include "tests/objectmodel/kxlifftestfiles.h"

using namespace rudsdk_20102;

namespace {

// Ends a manager through its own Destroy() rather than delete, so reset() or the end of a scope
// runs the full teardown that the tests observe.
struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

KManagerPtr MakeManager() { return KManagerPtr(KRudSdkManager::Create()); }

// Probes the state of the process services from outside: the same message reads "ERROR" while a
// manager lives and "LOG" once the last is gone. The text is copied into a static buffer because
// the message is destroyed before returning; the next call overwrites it, so compare the result at
// once.
const char* CategoryOfAnErrorMessage() {
    KRudLogMsg* message = KRudLogMsg::Create("text", "id");
    static char category[16];
    snprintf(category, sizeof category, "%s", message->GetCategory());
    message->Destroy();
    return category;
}

// The second round shows that the services can start again after a full stop. The check on entry
// requires that no string pool, and so no manager, is left over from earlier tests in the process.
TEST(KRudSdkManagerLife, FirstManagerStartsAndLastStopsTheProcessServices) {
    ASSERT_EQ(KStringPool::Get(), nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KManagerPtr first = MakeManager();
        ASSERT_TRUE(first);
        KStringPool* pool = KStringPool::Get();
        ASSERT_NE(pool, nullptr);
        EXPECT_NE(KSystem::GetStartedServices() & KSystem::eSERVICE_TIME_BASE, 0);
        EXPECT_STREQ(CategoryOfAnErrorMessage(), "ERROR");

        KManagerPtr second = MakeManager();
        EXPECT_EQ(KStringPool::Get(), pool);  // shared, not created again
        first.reset();
        EXPECT_EQ(KStringPool::Get(), pool);  // one manager still alive
        EXPECT_STREQ(CategoryOfAnErrorMessage(), "ERROR");

        second.reset();
        EXPECT_EQ(KStringPool::Get(), nullptr);
        EXPECT_EQ(KSystem::GetStartedServices(), 0);
        EXPECT_STREQ(CategoryOfAnErrorMessage(), "LOG");
    }
}

TEST(KRudSdkManagerLife, FileFormatVersionIsSixOneZero) {
    int major = -1, minor = -1, revision = -1;
    KRudSdkManager::GetFileFormatVersion(major, minor, revision);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(revision, 0);
}

TEST(KRudSdkManagerServices, LocalizeAsksTheManagersInOrderThenFallsBack) {
    KManagerPtr manager = MakeManager();
    const char* id = "ID_HELLO";
    EXPECT_STREQ(manager->Localize(id, "Hello"), "Hello");
    // Compares pointers, not text: without a default, the id passed in comes back itself.
    EXPECT_EQ(manager->Localize(id, nullptr), id);

    KTestDirectory folder;
    WriteXliff(folder, "first-en.xlf", XliffUnit("ID_HELLO", "Hello", "Hello, world"));
    WriteXliff(folder, "second-en.xlf",
               XliffUnit("ID_HELLO", "Hello", "Bonjour") + XliffUnit("ID_BYE", "Bye", "Au revoir"));
    KRudLocalizationManager empty;  // no translation map at all
    KRudLocalizationManager english;
    // Both managers read the same folder; the prefix is what makes one take first-en.xlf and the
    // other second-en.xlf.
    english.SetFolder(folder.Path("").c_str());
    english.SetPrefix("first");
    KRudLocalizationManager french;
    french.SetFolder(folder.Path("").c_str());
    french.SetPrefix("second");

    manager->AddLocalizationManager(&empty);
    manager->AddLocalizationManager(&english);
    manager->AddLocalizationManager(&french);
    EXPECT_STREQ(manager->Localize(id, "Hello"), "Hello, world");
    EXPECT_STREQ(manager->Localize("ID_BYE", nullptr), "Au revoir");  // the first holding it
    EXPECT_STREQ(manager->Localize("ID_NONE", "fallback"), "fallback");

    // With the first holder of ID_HELLO gone, the search reaches the next one, so the answer turns
    // from "Hello, world" to "Bonjour".
    manager->RemoveLocalizationManager(&english);
    EXPECT_STREQ(manager->Localize(id, "Hello"), "Bonjour");
    manager->RemoveLocalizationManager(&english);  // absent: nothing
    // These localization managers are locals declared after the manager, so they die before it.
    // Taking them out first leaves it no pointers to dead objects.
    manager->RemoveLocalizationManager(&french);
    manager->RemoveLocalizationManager(&empty);
    EXPECT_STREQ(manager->Localize(id, "Hello"), "Hello");
}

// Counts its own deletion and whether it was shut down first.
class KWatchedNotification : public KRudUserNotification {
public:
    explicit KWatchedNotification(int& deleted) : mDeleted(deleted) { SetInitialized(true); }
    // Adds 1 when shut down before deletion and 100 when still initialized, so one sum tells both
    // facts: two proper deletions give 2, while one of each kind would give 101.
    ~KWatchedNotification() override { mDeleted += IsInitialized() ? 100 : 1; }

private:
    int& mDeleted;
};

TEST(KRudSdkManagerServices, UserNotificationIsShutDownAndDeleted) {
    int deleted = 0;
    {
        KManagerPtr manager = MakeManager();
        manager->DestroyUserNotification();  // none: nothing
        manager->SetUserNotification(new KWatchedNotification(deleted));
        manager->DestroyUserNotification();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(manager->GetUserNotification(), nullptr);

        // Left set on purpose, so that only the manager's destruction can delete it. The counter
        // is declared outside the block because the destructor still writes to it then.
        manager->SetUserNotification(new KWatchedNotification(deleted));
    }
    EXPECT_EQ(deleted, 2);  // the manager's destruction shut the second down too
}

TEST(KRudSdkManagerServices, OwnedHelpers) {
    KManagerPtr manager = MakeManager();
    KRudMessageEmitter* emitter = manager->GetMessageEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(manager->GetMessageEmitter(), emitter);
    EXPECT_EQ(emitter->GetListenerCount(), 0);

    KRudXRefManager* xref = manager->GetXRefManager();
    ASSERT_NE(xref, nullptr);
    EXPECT_EQ(xref->GetXRefProjectUrl("EmbeddedFileProject"), nullptr);
    ASSERT_TRUE(xref->AddXRefProjectUrl("EmbeddedFileProject", "/tmp/a/../media"));
    ASSERT_TRUE(xref->AddXRefProjectUrl("TemporaryFileProject", "/tmp/t"));
    ASSERT_TRUE(xref->AddXRefProjectUrl("EmbeddedFileProject", "/tmp/b"));  // updated in place
    EXPECT_STREQ(xref->GetXRefProjectUrl("EmbeddedFileProject"), "/tmp/b");
    EXPECT_STREQ(xref->GetXRefProjectUrl("TemporaryFileProject"), "/tmp/t");
    // Project names match by exact case, and a null name finds nothing.
    EXPECT_EQ(xref->GetXRefProjectUrl("embeddedfileproject"), nullptr);
    EXPECT_EQ(xref->GetXRefProjectUrl(nullptr), nullptr);

    EXPECT_EQ(manager->GetError().GetLastErrorID(), -1);
    manager->GetError().SetLastErrorID(KRudSdkManager::eOBJECT_NOT_FOUND);
    EXPECT_STREQ(manager->GetLastErrorString(), "Object not found");
}

}  // namespace

namespace {

TEST(KRudSdkManagerDataTypes, BuiltInSetPlusCreatedTypesLiveWithTheManagers) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KManagerPtr manager = MakeManager();
        // In the second round this also shows that the type created in the first round went away
        // with the last manager.
        ASSERT_EQ(manager->GetDataTypeCount(), eDT_COUNT);
        EXPECT_STREQ(manager->GetDataType(0).GetName(), "Byte");
        EXPECT_EQ(manager->FindDataTypeByName("Vector3D"), KRudGetDataType(eDT_VECTOR3D));
        EXPECT_EQ(manager->FindDataTypeByName("Visibility"), KRudGetDataType(eDT_VISIBILITY));
        EXPECT_FALSE(manager->FindDataTypeByName("No Such Type").IsValid());
        EXPECT_FALSE(manager->FindDataTypeByName(nullptr).IsValid());
        // Valid indexes run from 0 to the count minus 1, so with only the built-in types eDT_COUNT
        // is the first index past the end.
        EXPECT_FALSE(manager->GetDataType(-1).IsValid());
        EXPECT_FALSE(manager->GetDataType(eDT_COUNT).IsValid());

        // Created by one manager, seen by every manager, freed by the last.
        KManagerPtr second = MakeManager();
        const KRudDataType created = second->CreateDataType("Custom Vector", eRUD_VECTOR);
        ASSERT_TRUE(created.IsValid());
        EXPECT_EQ(manager->GetDataTypeCount(), eDT_COUNT + 1);
        EXPECT_EQ(manager->FindDataTypeByName("Custom Vector"), created);
        EXPECT_EQ(created.GetType(), eRUD_VECTOR);
        // The manager that created the type goes first, yet the type stays at index eDT_COUNT,
        // right after the built-in ones, because another manager is alive.
        second.reset();
        EXPECT_EQ(manager->GetDataType(eDT_COUNT), created);
    }
    // With no manager left, even the built-in types are no longer valid.
    EXPECT_FALSE(KRudGetDataType(eDT_BYTE).IsValid());
}

TEST(KRudSdkManagerDataTypes, NamesMatchExactlyAndTheEarliestTypeOfANameAnswers) {
    KManagerPtr manager = MakeManager();
    EXPECT_FALSE(manager->FindDataTypeByName("vector3d").IsValid());
    const KRudDataType custom = manager->CreateDataType("Custom Number", eRUD_NUMBER);
    // A name already in use is accepted and takes its own entry: the three types land at
    // eDT_COUNT, eDT_COUNT + 1 and eDT_COUNT + 2. A later "Vector3D" can therefore be reached by
    // index, while the lookup by name still gives the built-in one.
    const KRudDataType again = manager->CreateDataType("Custom Number", eRUD_NUMBER);
    const KRudDataType shadow = manager->CreateDataType("Vector3D", eRUD_VECTOR);
    ASSERT_TRUE(custom.IsValid() && again.IsValid() && shadow.IsValid());
    EXPECT_EQ(manager->FindDataTypeByName("Custom Number"), custom);
    EXPECT_EQ(manager->FindDataTypeByName("Vector3D"), KRudGetDataType(eDT_VECTOR3D));
    EXPECT_EQ(manager->GetDataType(eDT_COUNT + 2), shadow);
}

}  // namespace
