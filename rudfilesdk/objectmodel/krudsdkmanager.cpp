/*
 * Builds and tears down SDK managers, with two counters deciding which manager starts and which
 * one stops the process-wide services. Construction runs from the system module up to the
 * libraries and ends by marking the objects filed so far as start-up objects. Destruction goes
 * roughly the other way: plug-ins, libraries and objects leave before the class and data-type
 * registrations, and the string pool goes near the end. The remaining methods hand out libraries,
 * translated texts and a message emitter made on demand.
 */
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <new>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/base/ksystem.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"
#include "rudfilesdk/objectmodel/krudioservices.h"
#include "rudfilesdk/objectmodel/krudlibraryservices.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"
#include "rudfilesdk/objectmodel/krudlogmsg.h"
#include "rudfilesdk/objectmodel/krudmessageemitter.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[KRudSdkManager::eERROR_COUNT] = {"Object not found", nullptr};

constexpr int kFileFormatVersion = 6100;

// Managers alive for the system module and the string pool.
int sSdkUsers = 0;
// Managers alive for the process-wide registrations.
int sManagerCount = 0;

}  // namespace

KRudSdkManager* KRudSdkManager::Create() { return new (std::nothrow) KRudSdkManager(); }

void KRudSdkManager::Destroy() { delete this; }

KRudSdkManager::KRudSdkManager() : mError(kErrorTexts, eERROR_COUNT) {
    // The count is compared before it goes up, so the manager that finds 0 does the start; a
    // second one finds 1 and shares the result.
    if (sSdkUsers++ == 0) {
        KSystem::Startup();
        KStringPool::Create();
    }
    mXRefManager = new KRudXRefManager();
    const KRudIOServices* io = KRudGetIOServices();
    if (io) mIOPluginRegistry = io->mCreateRegistry();
    if (sManagerCount++ == 0) {
        KRudRegisterBuiltInClasses(mClassRegistry);
        KRudLogMsg::AddBuiltInCategories();
        RegisterDataTypes();
    }
    // Finds and caches the default time mode once.
    KTime::GetGlobalTimeModeInfo();
    // Runs for each manager, whereas mStopSettings runs once, when the last manager goes.
    if (io) io->mStartSettings(*this);
    CreateLibraries();
    // Has to stay last: an object filed after this call is no start-up object, and
    // DestroyAllObjects would destroy it.
    FileStartupObjects();
}

void KRudSdkManager::CreateLibraries() {
    const KRudLibraryServices* libraries = KRudGetLibraryServices();
    if (!libraries) return;
    KRudObject* root = libraries->mCreateLibrary(*this, nullptr, "Rud Libraries");
    mLibraries[eROOT_LIBRARY] = root;
    if (!root) return;
    mLibraries[eSYSTEM_LIBRARY] = libraries->mCreateLibrary(*this, root, "Rud System Libraries");
    mLibraries[eUSER_LIBRARY] = libraries->mCreateLibrary(*this, root, "Rud User   Libraries");
}

void KRudSdkManager::DestroyLibraries() {
    // A library destroyed before its manager has already left its slot.
    for (int library = eLIBRARY_COUNT - 1; library >= 0; --library) {
        // The index falls from 2 to 0, so the user and system libraries go before the root they
        // were created under.
        if (mLibraries[library]) mLibraries[library]->Destroy(false, false);
    }
}

KRudLibrary* KRudSdkManager::GetLibrary(ELibrary library) const {
    KRudObject* object = mLibraries[library];
    // A filled slot means CreateLibraries found the library services, so they are used here
    // without a check.
    return object ? KRudGetLibraryServices()->mLibraryOf(object) : nullptr;
}

void KRudSdkManager::FileStartupObjects() {
    for (KRudObject* object : mObjects) {
        // Objects already listed are skipped, so a repeated call adds no duplicates.
        if (mStartupObjects.Find(object) < 0) mStartupObjects.Add(object);
    }
}

KRudSdkManager::~KRudSdkManager() {
    for (KRudPluginContainer* container : mPluginContainers) delete container;
    mPluginContainers.Clear();
    DestroyLibraries();
    // With this list empty, DestroyAllObjects has no start-up objects to spare and file again, so
    // it destroys them too.
    mStartupObjects.Clear();
    DestroyAllObjects(nullptr, true);
    const KRudIOServices* io = KRudGetIOServices();
    if (--sManagerCount == 0) {
        if (io) io->mStopSettings();
        UnregisterDataTypes();
        KRudUnregisterBuiltInClasses();
        KRudLogMsg::RemoveBuiltInCategories();
    }
    if (io) io->mDestroyRegistry(mIOPluginRegistry);
    delete mXRefManager;
    delete mMessageEmitter;
    // Comes after the deletes above, which can still use the string pool and the system module.
    if (--sSdkUsers == 0) {
        KStringPool::Destroy();
        KSystem::Shutdown();
    }
}

void KRudSdkManager::GetFileFormatVersion(int& major, int& minor, int& revision) {
    KRudSplitVersion(kFileFormatVersion, major, minor, revision);
}

KRudMessageEmitter* KRudSdkManager::GetMessageEmitter() {
    // A failed allocation leaves the member null, so the next call tries again.
    if (!mMessageEmitter) mMessageEmitter = new (std::nothrow) KRudMessageEmitter();
    return mMessageEmitter;
}

void KRudSdkManager::AddLocalizationManager(KRudLocalizationManager* manager) {
    mLocalizationManagers.Add(manager);
}

void KRudSdkManager::RemoveLocalizationManager(KRudLocalizationManager* manager) {
    mLocalizationManagers.Remove(manager);
}

const char* KRudSdkManager::Localize(const char* id, const char* defaultText) const {
    for (KRudLocalizationManager* manager : mLocalizationManagers) {
        const KRudTranslationMap* map = manager ? manager->GetCurrentTranslation() : nullptr;
        // A map without the id passes the search on: if only the second manager has it, the second
        // one answers.
        if (map && map->Contains(id)) return map->Lookup(id, defaultText);
    }
    return defaultText ? defaultText : id;
}

void KRudSdkManager::DestroyUserNotification() {
    if (!mUserNotification) return;
    mUserNotification->Shutdown();
    delete mUserNotification;
    // A later call, such as the destructor's through DestroyAllObjects, then finds null and does
    // nothing.
    mUserNotification = nullptr;
}

}  // namespace rudsdk_20102
