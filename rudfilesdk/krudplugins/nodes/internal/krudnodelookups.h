// Internal header: what a node's transform evaluation looks up, kept.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODELOOKUPS_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODELOOKUPS_H

// Each evaluation of a node needs its parent (a walk of the root
// property's destinations), the values of "Lcl Translation", "Lcl
// Rotation", "Lcl Scaling" and "InheritType" (walks of the page chain) and
// the curve node of its current take (a walk of its takes). A node keeps
// what these look-ups found with the stamps they were made at
// (krudlayoutstamp.h): once a connect, disconnect, destruction, change of
// where a value is held or change of the takes moves the layout stamp, the
// next evaluation looks again; once any value written moves the value
// stamp, it reads the values again through the value records kept apart
// (KRudNodeValueRecords), which an evaluation otherwise leaves unread.
//
// At that refresh it also notes what the evaluation needs to know of the
// transform definition and the source pivot set, which it then leaves
// unread: whether they take no part (the definition plain) and the
// definition's inherit type. Every change of the definition or of the
// source set's limit-only flag made outside an evaluation moves the value
// stamp (KRudLimits, the node's pivot and inherit-type setters, copies).

#include <cstdint>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformcache.h"
#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"

namespace rudsdk_20102 {

class KFCurveNode;
class KRudNode;

struct KRudNodeLookups {
    // Looks again, or reads again, as the stamps have moved since the last
    // refresh (krudnodeevaluation.cpp).
    void Refresh(KRudNode& node);
    // Notes what the evaluation needs to know of the node's definition and
    // source set.
    void NoteDefinition(const KRudNode& node);

    uint64_t mLayoutStamp = 0;  // never current: the first Refresh looks
    uint64_t mValueStamp = 0;
    KRudNode* mParent = nullptr;
    // The curve node of the current take when it has channels; null without
    // a current take or channels.
    KFCurveNode* mTakeCurves = nullptr;
    int mInheritType = 0;
    // The definition's inherit type, which a timed evaluation sets to the
    // property's.
    int mDefinitionInheritType = 0;
    // No offsets or pivots, no limit bounds, the rotation neither turned
    // in the rotation space nor clamped through it: the definition and the
    // source set take no part in an evaluation at the source set.
    bool mPlainDefinition = false;
    // The property values, in the order of KRudNodeTransformCache::ELocal;
    // a value that cannot be read is zero.
    KRudVector4 mLocal[KRudNodeTransformCache::eLOCAL_COUNT];
};

// Where the look-ups read the values: "Lcl Translation", "Lcl Rotation",
// "Lcl Scaling" and "InheritType".
struct KRudNodeValueRecords {
    KRudPropertyValueRef mLocal[KRudNodeTransformCache::eLOCAL_COUNT];
    KRudPropertyValueRef mInheritType;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODELOOKUPS_H
