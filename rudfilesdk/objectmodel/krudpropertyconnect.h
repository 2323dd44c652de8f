#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H

// KRudPropertyConnect: the connection record of a property. It holds the
// property's connection point and says which property the point stands
// for: {mPage, mId}. Counted; deleting it disconnects the point.

#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

namespace rudsdk_20102 {

class KRudPropertyPage;

struct KRudPropertyConnect {
    KRudPropertyConnect(KRudPropertyPage* page, int id) : mPage(page), mId(id) {}
    KRudPropertyConnect(const KRudPropertyConnect&) = delete;
    KRudPropertyConnect& operator=(const KRudPropertyConnect&) = delete;

    void AddRef() { ++mRefCount; }
    void Release() {
        if (--mRefCount == 0) delete this;
    }

    int mRefCount = 1;
    KRudConnectionPoint mPoint{this};
    KRudPropertyPage* mPage;
    int mId;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H
