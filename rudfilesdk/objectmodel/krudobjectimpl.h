#ifndef RUDFILESDK_OBJECTMODEL_KRUDOBJECTIMPL_H
#define RUDFILESDK_OBJECTMODEL_KRUDOBJECTIMPL_H

// KRudObjectImpl: the private record of a KRudObject, shared by the files
// that implement the object's operations.

#include <cstdint>

#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRudObjectRegistrar;
struct KRudUserDataEntry;

struct KRudObjectImpl {
    KRudObjectImpl(KRudObjectRegistrar* manager, const char* name) : mManager(manager), mName(name) {}

    KRudUserDataEntry* mUserData = nullptr;  // KMalloc block
    KRudObjectRegistrar* mManager;
    KRudClassId mRuntimeClass;
    KName mName;
    int mUniqueId = 0;
    int mUserDataCount = 0;
    uint32_t mFlags = 0;
    int mUpdateId = -1;
    bool mSelected = false;
    bool mBeingDestroyed = false;  // Destroy has begun: it runs once
    int16_t mContentLoadCount = 0;
    // Given as a manager first files the object, counting up: the
    // manager's lists find their objects by it (see
    // KRudSdkManagerObjectList). 0 until then.
    uint32_t mFilingNumber = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDOBJECTIMPL_H
