#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"

#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace rudsdk_20102 {

KRudLocalizationManager::~KRudLocalizationManager() { delete mCurrent; }

KRudTranslationMap* KRudLocalizationManager::GetCurrentTranslation() {
    KCriticalSectionLock lock(mLock);
    return mCurrent;
}

void KRudLocalizationManager::SetCurrentTranslation(KRudTranslationMap* map) {
    KRudTranslationMap* previous;
    {
        KCriticalSectionLock lock(mLock);
        previous = mCurrent;
        mCurrent = map;
    }
    if (previous != map) delete previous;
}

}  // namespace rudsdk_20102
