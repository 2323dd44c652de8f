#ifndef RUDFILESDK_ANIMATION_KFCURVEUTILITIES_H
#define RUDFILESDK_ANIMATION_KFCURVEUTILITIES_H

// Curve-node utilities shared by the channel storage, the layer merge and
// the processing of animation after import.
//
// Time-warp registry: while a take is read, time warps are known by number.
// The readers point the registry at the take's map from time-warp id to
// time-warp node, so that channel nodes stored with a "TimeWarpID" find
// their warp, and clear it when the take is read. Outside a read it is null
// and nodes store no id. It is one process-wide pointer without a lock: the
// SDK is used from one thread.
//
// Import settings: kfcurveimportsettings.h.
//
// Layer values: the values of one node at one time as evaluation lays them
// out: one per child, or one for a node without children that has a curve.
// A node's layer width (KFCurveNodeLayerWidth) is that count, but at least
// four, so that an array of that size holds an Euler triple or a
// quaternion whatever the node's shape. Every layer-value array handed to
// the operations below holds the layer width of the node given.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KFCurveNode;
class KSortedPointerMap;

// --- Time-warp registry ---------------------------------------------------------
// Keys are time-warp ids, values KFCurveNode pointers. Not owned; null
// clears the registry.
void KFCurveNodeSetTimeWarpRegistry(const KSortedPointerMap* timeWarps);
// Null without a registry or when no pair carries the id.
KFCurveNode* KFCurveNodeFindTimeWarp(int id);
// False, id untouched, without a registry or when no pair holds the node.
bool KFCurveNodeFindTimeWarpId(const KFCurveNode* node, int& id);

// --- Layer algebra -------------------------------------------------------------------
// The node's channel count: its child count, 1 without children but with a
// curve, else 0.
int KFCurveNodeLayerCount(const KFCurveNode& node);
// The size of a layer-value array for the node: its channel count, at
// least 4.
int KFCurveNodeLayerWidth(const KFCurveNode& node);
// The values nothing is combined into: 1 per channel for scaling, (0, 0,
// 0, 1) for quaternions, else 0.
void KFCurveNodeLayerIdentity(const KFCurveNode& node, double* values);

// out may be a or b.
void KFCurveNodeLayerAdd(const KFCurveNode& node, double* out, const double* a, const double* b);
void KFCurveNodeLayerMultiply(const KFCurveNode& node, double* out, const double* a,
                              const double* b);
// Euler XYZ triples composed as rotations: a's applied first, then b's.
void KFCurveNodeLayerComposeEuler(const KFCurveNode& node, double* out, const double* a,
                                  const double* b);
// The Hamilton product a x b of two quaternions (x, y, z, w).
void KFCurveNodeLayerComposeQuaternion(const KFCurveNode& node, double* out, const double* a,
                                       const double* b);
// The inverse by the node's layer type: negated, transposed rotation,
// reciprocal or conjugate; other types write nothing.
void KFCurveNodeLayerInverse(const KFCurveNode& node, double* out, const double* values);
// The combining operation of a layer type: 0 and 1 add, 2 composes Euler
// triples, 3 multiplies, 4 composes quaternions; others leave out alone.
// The layout is node's.
void KFCurveNodeLayerCombine(const KFCurveNode& node, int layerType, double* out,
                             const double* a, const double* b);

// Folds the layers of the chain starting at node, at time, into values.
// Without ids every layer is taken; with ids (ascending layer ids) only
// those listed, from entry position on. last is the curves' search hint.
void KFCurveNodeCombineLayers(KFCurveNode& node, double* values, KTime time,
                              const KArrayTemplate<int>* ids, int position, int* last);

// The rotation filter of the import settings over [start, stop], run on
// the whole tree; its result and messages are dropped.
void KFCurveNodeApplyRotationFilter(KFCurveNode& node, KTime start, KTime stop);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEUTILITIES_H
