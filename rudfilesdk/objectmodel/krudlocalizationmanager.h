#ifndef RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H

// A library's localisation: the translation map in use, guarded by its own
// lock so that look-ups may come from several threads. Libraries register
// theirs with the SDK manager, which asks each in turn to localise a text.

#include "rudfilesdk/base/kcriticalsection.h"

namespace rudsdk_20102 {

class KRudTranslationMap;

class KRudLocalizationManager {
public:
    KRudLocalizationManager() = default;
    ~KRudLocalizationManager();
    KRudLocalizationManager(const KRudLocalizationManager&) = delete;
    KRudLocalizationManager& operator=(const KRudLocalizationManager&) = delete;

    // The map in use, or null when there is none.
    KRudTranslationMap* GetCurrentTranslation();
    // Makes map (owned from now on, may be null) the one in use and deletes
    // the previous one.
    void SetCurrentTranslation(KRudTranslationMap* map);

private:
    KCriticalSection mLock;
    KRudTranslationMap* mCurrent = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H
