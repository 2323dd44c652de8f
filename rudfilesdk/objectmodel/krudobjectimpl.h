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

    // A KMalloc block whose first entry's id counts the entries after it;
    // null without user data, which few objects have.
    KRudUserDataEntry* mUserData = nullptr;
    KRudObjectRegistrar* mManager;
    KRudClassId mRuntimeClass;
    KName mName;
    int mUniqueId = 0;
    // The serial of the root property's connection record when it was
    // made; 0 for none. Destroy asks by it for the record beside the page,
    // rather than once the page has named it, and for the record's slots
    // in the lists it leaves, rather than once the record has named them:
    // a teardown in any order misses all three. A hint, never read
    // through; it may be stale.
    uint32_t mRootConnectionSerial = 0;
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
