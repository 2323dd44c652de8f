#ifndef RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H

// KRudSdkManager: the entry point of the SDK.
//
// A program creates a manager, creates every object through it and destroys
// it at the end, which destroys every object it still owns. The first manager
// of the process starts the process-wide services (system module, string
// pool, log categories); the last one stops them. Managers are used from one
// thread; the process-wide counts have no lock.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

class KRudLocalizationManager;
class KRudMessageEmitter;
class KRudUserNotification;
class KRudXRefManager;

class KRudSdkManager {
public:
    // A new manager; null when memory runs out.
    static KRudSdkManager* Create();
    // Destroys the manager; null is ignored.
    virtual void Destroy();
    virtual ~KRudSdkManager();
    KRudSdkManager(const KRudSdkManager&) = delete;
    KRudSdkManager& operator=(const KRudSdkManager&) = delete;

    // The file-format version of the SDK, 6.1.0.
    static void GetFileFormatVersion(int& major, int& minor, int& revision);

    KRudXRefManager* GetXRefManager() const { return mXRefManager; }
    // Created empty on the first call; null when memory runs out.
    KRudMessageEmitter* GetMessageEmitter();

    // Localisation managers are not owned: libraries add and remove theirs.
    void AddLocalizationManager(KRudLocalizationManager* manager);
    void RemoveLocalizationManager(KRudLocalizationManager* manager);
    // The translation of id by the first localisation manager that has one;
    // otherwise defaultText when not null, else id.
    const char* Localize(const char* id, const char* defaultText) const;

    // The manager owns the notification from now on; a previous one is not
    // deleted.
    void SetUserNotification(KRudUserNotification* notification) { mUserNotification = notification; }
    KRudUserNotification* GetUserNotification() const { return mUserNotification; }
    // Shuts the notification down and deletes it; nothing without one.
    void DestroyUserNotification();

    KError& GetError() { return mError; }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // Error codes of GetError.
    enum EError { eOBJECT_NOT_FOUND = 0, eERROR_COUNT = 2 };

protected:
    KRudSdkManager();

private:
    KArrayTemplate<KRudLocalizationManager*> mLocalizationManagers;
    KRudUserNotification* mUserNotification = nullptr;
    KRudMessageEmitter* mMessageEmitter = nullptr;
    KError mError;
    KRudXRefManager* mXRefManager = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGER_H
