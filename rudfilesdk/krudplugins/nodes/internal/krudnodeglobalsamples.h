// Internal header of rudkrudnodes: nodes' global transforms at many times,
// each evaluated from the parent's at the same time.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEGLOBALSAMPLES_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEGLOBALSAMPLES_H

// A node keeps its evaluation at one time only (krudnodetransformcache.h).
// A writer that samples one node at every frame before its child then
// finds, at each frame of the child, the parent kept for another frame,
// and every node above it is evaluated again: time of the square of the
// depth. Samples keep a node's whole evaluation at each time asked for;
// a node is evaluated at a time from its parent's sample at that time,
// handed back to the parent for the evaluation, and a node whose parent
// has none is evaluated as usual. A walk that samples each node before
// its children so evaluates each node once a time, and its results are
// those of EvaluateGlobalTransform.
//
// A sample is found and kept in constant time, by its node and its time,
// whatever order the times come in: a child sampled at times of its own
// between its parent's adds them without moving the parent's others.
// Samples grow with the nodes and the times: a walk lets go of those that
// no later node asks for, a parent's once its last child has its own
// (KRudIsLastChild). The scene must not change while samples are kept, as
// they are handed back as they were taken.

#include <cstdint>
#include <unordered_map>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformcache.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

class KRudNodeGlobalSamples {
public:
    // Evaluations at the pivot set, without aim.
    explicit KRudNodeGlobalSamples(KRudNode::EPivotSet set) : mSet(set) {}

    // node.EvaluateGlobalTransform(time, set), kept.
    KRudAffineMatrix Global(KRudNode& node, const KTime& time);
    // The same, not kept: for a node no later node asks about (one without
    // children), whose samples would only be copied and let go.
    KRudAffineMatrix Evaluate(KRudNode& node, const KTime& time);

    // The node's evaluation kept at time (its global transform, rotation
    // and scaling), null for none.
    const KRudNodeTransformCache* Find(const KRudNode& node, const KTime& time) const;

    // Room for count samples of node: a walk that knows how many it asks
    // for spares the copies of their growth.
    void Reserve(const KRudNode& node, size_t count) { mSamples[&node].reserve(count); }
    // Lets go of node's samples.
    void Forget(const KRudNode& node) { mSamples.erase(&node); }
    void Clear() { mSamples.clear(); }

private:
    // A node's evaluations as they were kept, by the ticks of their times.
    using KSamples = std::unordered_map<int64_t, KRudNodeTransformCache>;

    KRudNode::EPivotSet mSet;
    std::unordered_map<const KRudNode*, KSamples> mSamples;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEGLOBALSAMPLES_H
