// Internal header: what a node's transform evaluation looks up, kept.
#ifndef RUDFILESDK_KRUDPLUGINS_KRUDNODELOOKUPS_H
#define RUDFILESDK_KRUDPLUGINS_KRUDNODELOOKUPS_H

// Each evaluation of a node needs its parent (a walk of the root
// property's destinations) and the values of "Lcl Translation", "Lcl
// Rotation", "Lcl Scaling" and "InheritType" (walks of the page chain). A
// node keeps what these look-ups found, with the layout stamp at which it
// found them (krudlayoutstamp.h): any connect, disconnect, destruction or
// change of where a value is held moves the stamp, and the next evaluation
// looks again. Values themselves are read through the kept records at every
// evaluation, so a value written into its record needs no new look-up.

#include <cstdint>

#include "rudfilesdk/krudplugins/krudnodetransformcache.h"
#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"

namespace rudsdk_20102 {

class KRudNode;

struct KRudNodeLookups {
    // Looks again when the stamp has moved since the last look.
    void Refresh(const KRudNode& node);

    uint64_t mStamp = 0;  // never current: the first Refresh looks
    KRudNode* mParent = nullptr;
    // In the order of KRudNodeTransformCache::ELocal.
    KRudPropertyValueRef mLocal[KRudNodeTransformCache::eLOCAL_COUNT];
    KRudPropertyValueRef mInheritType;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDNODELOOKUPS_H
