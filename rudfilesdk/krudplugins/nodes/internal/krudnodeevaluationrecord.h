// Internal header: what the evaluation of a node at a time reads and keeps,
// held in one place.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEEVALUATIONRECORD_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEEVALUATIONRECORD_H

// Everything an evaluation at a time reads and writes of the node's own
// when the node has no pivots, offsets, limit bounds or rotation space -
// the timed cache and the look-ups - lives together in one record rather
// than among the rest of the node's transform data, and records are taken
// in creation order from slabs (krudcreationorderslabs.h): the evaluation
// of a node whose parent is cached then reads a few adjacent lines, next
// to those of the node made before it. The transform definition and the
// pivot sets stay with the transform data: the look-ups keep what an
// evaluation needs to know of them (krudnodelookups.h), so that a pass
// over a large scene reads the 10 lines of a record, and a page holds six
// records. The node's transform data owns its record and shows
// its parts under their former names.

#include <memory>

#include "rudfilesdk/krudplugins/nodes/internal/krudnodelookups.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformcache.h"

namespace rudsdk_20102 {

struct alignas(64) KRudNodeEvaluationRecord {
    // Returns the record to its slab.
    struct Release {
        void operator()(KRudNodeEvaluationRecord* record) const;
    };
    using Owner = std::unique_ptr<KRudNodeEvaluationRecord, Release>;

    // A new record, next to the one made before it while its slab lasts.
    static Owner Make();

    // In the order an evaluation reads them.
    KRudNodeTransformCache mTimeCache;
    KRudNodeLookups mLookups;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEEVALUATIONRECORD_H
