#ifndef RUDFILESDK_ANIMATION_KFCURVEREFINE_H
#define RUDFILESDK_ANIMATION_KFCURVEREFINE_H

// Fitting a sparse curve to a dense reference: the tangents of its keys
// are matched to the reference's finite-difference slopes, and keys are
// inserted where the curve strays from the reference by more than a
// tolerance. The layer merge uses both for its key-synchronised result.
//
// Slopes are value units per second; step is the finite-difference step.
// Null curves or nodes, nodes of different shapes, a step that is not
// positive and spans that are empty or too short change nothing.

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;

// Key i gets user-break tangents of the reference's slopes beside it when
// its own slopes differ from them by more than tolerance (the last key
// only by its left side).
void KFCurveMatchKeyTangents(int index, KFCurve* curve, const KFCurve* reference, KTime step,
                             double tolerance);
// Every key of every curve of node against the reference tree.
void KFCurveNodeMatchTangents(KFCurveNode* node, const KFCurveNode* reference, KTime step,
                              double tolerance);
// A key of the value inserted at time, its tangents matched when asked.
void KFCurveInsertMatchingKey(KTime time, float value, KFCurve* curve, const KFCurve* reference,
                              bool matchTangents, KTime step, double tolerance);

// Companion curves refined at the same times as a channel: pairs of target
// and source curves (either may be null: the pair is skipped).
struct KFCurveCompanions {
    KFCurve** mTargets = nullptr;
    const KFCurve** mSources = nullptr;
    int mCount = 0;
};

// Cuts [t0, t1] into subdivisions parts (each longer than 1/120 s) and
// inserts a key of the source's value at each inner cut where target and
// source differ by more than tolerance, refining the parts beside it in
// turn.
void KFCurveRefineSpan(KTime t0, KTime t1, KFCurve* target, const KFCurve* source,
                       double tolerance, int subdivisions, bool matchTangents, KTime step,
                       double tangentTolerance, const KFCurveCompanions* companions);
// Every key interval of every curve of target against source. With
// withCompanions a channel's other channels get keys at the same times.
void KFCurveNodeRefine(KFCurveNode* target, const KFCurveNode* source, double tolerance,
                       int subdivisions, bool matchTangents, KTime step, double tangentTolerance,
                       bool withCompanions);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEREFINE_H
