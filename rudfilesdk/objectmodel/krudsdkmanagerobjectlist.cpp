/*
 * Numbers objects from one counter shared by all lists and uses that number as the hash for
 * finding them.
 */
#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

#include <atomic>

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

uint32_t KRudSdkManagerObjectList::ObjectKey::Hash(const void* object) {
    return static_cast<const KRudObject*>(object)->mImpl.mFilingNumber;
}

void KRudSdkManagerObjectList::Number(KRudObject* object) {
    // Zero marks an object without a number, so counting starts at 1.
    static std::atomic<uint32_t> sNumbers{1};
    if (object->mImpl.mFilingNumber == 0)
        object->mImpl.mFilingNumber = sNumbers.fetch_add(1, std::memory_order_relaxed);
}

bool KRudSdkManagerObjectList::Remove(KRudObject* object) {
    return mItems.RemoveFirstOf(object);
}

}  // namespace rudsdk_20102
