#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

uint32_t KRudSdkManagerObjectList::ObjectKey::Hash(const void* object) {
    return static_cast<uint32_t>(static_cast<const KRudObject*>(object)->GetUniqueID());
}

bool KRudSdkManagerObjectList::Remove(KRudObject* object) {
    return mItems.RemoveFirstOf(object);
}

}  // namespace rudsdk_20102
