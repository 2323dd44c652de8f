// Internal header: what the evaluation of a node at a time reads and keeps,
// held in one place.
#ifndef RUDFILESDK_KRUDPLUGINS_KRUDNODEEVALUATIONRECORD_H
#define RUDFILESDK_KRUDPLUGINS_KRUDNODEEVALUATIONRECORD_H

// Everything an evaluation at a time reads of the node's own - the timed
// cache, the look-ups, the transform definition and the pivot sets'
// pointers - lives together in one record rather than among the rest of
// the node's transform data, and records are taken in creation order from
// slabs (krudcreationorderslabs.h): the evaluation of a node whose parent
// is cached then reads a few adjacent lines, next to those of the node made
// before it. The node's transform data owns its record and shows its parts
// under their former names.

#include <memory>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/krudnodelookups.h"
#include "rudfilesdk/krudplugins/krudnodetransformcache.h"

namespace rudsdk_20102 {

struct KRudPivotSet;

struct alignas(64) KRudNodeEvaluationRecord {
    // Returns the record to its slab.
    struct Release {
        void operator()(KRudNodeEvaluationRecord* record) const;
    };
    using Owner = std::unique_ptr<KRudNodeEvaluationRecord, Release>;

    // A new record, next to the one made before it while its slab lasts.
    static Owner Make();

    ~KRudNodeEvaluationRecord();

    // The set (0 source, 1 destination), or the default set when it was
    // not made.
    const KRudPivotSet& PivotSet(int set) const;

    // In the order an evaluation reads them. The definition starts a cache
    // line: the flags an evaluation reads of it (offsets, then those of the
    // translation, scaling and rotation limits, 104 bytes apart) then lie
    // on three lines rather than four.
    KRudNodeTransformCache mTimeCache;
    // Source and destination set; null while the set reads as the defaults
    // (krudnodetransformdata.h).
    std::unique_ptr<KRudPivotSet> mPivotSets[2];
    KRudNodeLookups mLookups;
    alignas(64) KRudTransformDefinition mDefinition;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDNODEEVALUATIONRECORD_H
