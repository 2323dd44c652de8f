#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTIONEXCLUSIVE_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTIONEXCLUSIVE_H

// KRudCollectionExclusive: a collection an object may belong to only once
// per collection class.
//
// Joining is refused while the object is a member of any collection of
// the class of the collection asked (derived classes included). So an
// object sits in at most one display layer; one in a display layer cannot
// also join a plain exclusive collection, while one in a plain exclusive
// collection can still join a display layer.

#include "rudfilesdk/krudplugins/documents/krudcollection.h"

namespace rudsdk_20102 {

class KRudCollectionExclusive : public KRudCollection {
    KRUD_OBJECT_DECLARE(KRudCollectionExclusive)

public:
    // False, connecting nothing, for null and for an object that already
    // has a destination of this collection's class; else the connection's
    // result.
    bool AddMember(KRudObject* member) override;

protected:
    KRudCollectionExclusive(KRudObjectRegistrar* manager, const char* name)
        : KRudCollection(manager, name)
    {
    }
    ~KRudCollectionExclusive() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTIONEXCLUSIVE_H
