#ifndef RUDFILESDK_ANIMATION_KFCURVENODEMERGE_H
#define RUDFILESDK_ANIMATION_KFCURVENODEMERGE_H

// Layer merging: the animation of a curve node and its chain of layers
// becomes one set of curves.
//
// KFCurveNodeMergeLayers samples the combined value of the layers at a
// fixed period (through the node's time warp, when asked) and appends the
// samples to fresh "merged" curves, one per channel. The flags then reset
// or remove the merged layers and hand the merged curves to a target layer
// (replacing a span of its animation, or becoming its curves), or the
// caller hands a destination node that takes them; without either they are
// discarded.
//
// With an options record in force the merge also keeps a sparse result:
// keys only at the times where some layer has a key (and a step either side
// of them), its tangents matched to the dense samples and keys added where
// it strays from them. Animation that is constant-interpolated throughout
// is plotted as steps at its key times instead (KFCurveNodePlotStepKeys).
//
// Nothing is reported: null nodes, nodes of different shapes and empty
// spans change nothing.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;

enum EKFCurveNodeMergeFlag {
    // Without a list only with eMERGE_RESET: the listed layers are removed.
    eMERGE_REMOVE = 0x2,
    // The merged layers are set back to their identity over [start, stop].
    eMERGE_RESET = 0x4,
    // The target layer's animation over [start, stop] is replaced.
    eMERGE_REPLACE = 0x8,
    // The merged curves become the target layer's curves.
    eMERGE_MOVE = 0x10,
};

struct KFCurveNodeMergeOptions {
    bool mEnabled = false;
    bool mMatchTangents = false;
    double mTangentTolerance = 0.0;  // slope units
    // Half-width of the window sampled around key times, and the
    // finite-difference step of slopes.
    KTime mStep;
    bool mRefine = false;
    double mRefineTolerance = 0.0;  // value units
    bool mRefineTangents = false;
    int mSubdivisions = 0;  // parts per key interval
    // The dense samples rather than the sparse result become the merged
    // curves.
    bool mUseSampledResult = false;
};

// The merge. ids: layer ids in ascending order, or null for every layer.
// source: a layer whose own values are made relative to the layers below
// and above targetId. period must be positive.
void KFCurveNodeMergeLayers(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                            int flags, KTime start, KTime stop, KTime period,
                            KFCurveNode* destination, KFCurveNode* source, bool useTimeWarp,
                            const KFCurveNodeMergeOptions* options);

// Constant-interpolated layered animation of source plotted into the
// channel curves of destination (a copy of its shape): at each key time of
// source and its layers within [start, stop], a constant key of the
// combined values, in the next variant where every layer's key there is,
// otherwise followed by a second key 1/120 s later.
void KFCurveNodePlotStepKeys(KFCurveNode& destination, KFCurveNode& source, KTime start,
                             KTime stop);

// The layers of node's chain (or of the listed ids) with ids below
// targetId, and those above it with a nonzero id.
void KFCurveNodeSplitLayers(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                            KArrayTemplate<KFCurveNode*>& below,
                            KArrayTemplate<KFCurveNode*>& above);

// out := source values (of node's layer width) made relative to the
// layers below and above: the inverse of the combined lower layers
// combined before them, the inverse of the upper ones after; an Euler
// triple is then unrolled next to previous.
void KFCurveNodeCombineRelative(const KFCurveNode& node, double* out, const double* source,
                                KTime time, const KArrayTemplate<KFCurveNode*>& below,
                                const KArrayTemplate<KFCurveNode*>& above, int* last,
                                const double* previous);

// One channel curve of a layer and the index of its next unvisited key.
struct KFCurveNodeKeyCursor {
    KFCurve* mCurve = nullptr;
    int mNextKey = 0;
};
// The cursors of one layer: its children's curves (at most four), or its
// own curve.
struct KFCurveNodeKeyCursorTable {
    KFCurveNodeKeyCursor mEntries[4];
};

// The earliest key time after time over the tables' curves, each cursor
// moving on by at most one key; channels receives the channels (0 to 3)
// keyed at it. The largest KTime when there is none.
KTime KFCurveNodeNextSyncKeyTime(KTime time, KFCurveNodeKeyCursorTable* tables, int count,
                                 KArrayTemplate<int>& channels);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVENODEMERGE_H
