// Tangent matching and refinement of a sparse curve against a dense
// reference.

#include "rudfilesdk/animation/kfcurverefine.h"

#include <cmath>
#include <vector>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

namespace {

// Parts of a refined span must be longer than this: 1/120 s.
constexpr int64_t kMinimumPart = KTime::kTicksPerSecond / 120;

}  // namespace

// The slopes run from the key's own value to the reference one step away on each side, so a key
// that is off the reference is led back towards it. With a key value of 2, a reference of 3 after
// the key and a step of 0.5 s, the right slope is 2.
void KFCurveMatchKeyTangents(int index, KFCurve* curve, const KFCurve* reference, KTime step,
                             double tolerance)
{
    if (!curve || !reference || step.Get() <= 0 || index < 0 || index >= curve->KeyGetCount())
        return;
    const bool isLast = index == curve->KeyGetCount() - 1;
    const KTime time = curve->KeyGetTime(index);
    const double value = curve->KeyGetValue(index);
    const double seconds = KFCurveSeconds(KTime(0), step);
    // The outer side of the first and last key has no segment: it counts as slope 0 and never
    // triggers a change by itself.
    const double left = index > 0 ? (value - reference->Evaluate(time - step)) / seconds : 0.0;
    const double right = !isLast ? (reference->Evaluate(time + step) - value) / seconds : 0.0;
    const bool leftDiffers =
        index > 0 && std::fabs(left - curve->KeyGetLeftDerivative(index)) > tolerance;
    const bool rightDiffers =
        !isLast && std::fabs(right - curve->KeyGetRightDerivative(index)) > tolerance;
    if (!leftDiffers && !rightDiffers)
        return;
    // One differing side is enough to replace both. The break mode comes first so that the two
    // slopes can then be set independently.
    curve->KeySetTangentMode(index, eKFCURVE_TANGENT_BREAK);
    curve->KeySetLeftDerivative(index, float(left));
    curve->KeySetRightDerivative(index, float(right));
}

// Walks both trees in parallel. A node with a curve is treated as a leaf, and a different child
// count ends only the branch where it occurs.
void KFCurveNodeMatchTangents(KFCurveNode* node, const KFCurveNode* reference, KTime step,
                              double tolerance)
{
    if (!node || !reference || step.Get() <= 0 || node->GetCount() != reference->GetCount())
        return;
    if (KFCurve* curve = node->GetCurve()) {
        if (!reference->GetCurve())
            return;
        for (int i = 0; i < curve->KeyGetCount(); ++i)
            KFCurveMatchKeyTangents(i, curve, reference->GetCurve(), step, tolerance);
        return;
    }
    for (int i = 0; i < node->GetCount(); ++i)
        KFCurveNodeMatchTangents(node->Get(i), reference->Get(i), step, tolerance);
}

void KFCurveInsertMatchingKey(KTime time, float value, KFCurve* curve, const KFCurve* reference,
                              bool matchTangents, KTime step, double tolerance)
{
    if (!curve)
        return;
    // KeyInsert also returns a key that already exists at this time, whose value is then
    // overwritten. The value must be set before the tangents are matched, since the slopes are
    // measured from it.
    const int index = curve->KeyInsert(time);
    curve->KeySetValue(index, value);
    if (matchTangents)
        KFCurveMatchKeyTangents(index, curve, reference, step, tolerance);
}

// Recursion ends because each level divides the length again: 1 s in 2 subdivisions gives parts of
// 1/2, 1/4 and so on to 1/64 s, and 1/128 s is below the minimum part.
void KFCurveRefineSpan(KTime t0, KTime t1, KFCurve* target, const KFCurve* source,
                       double tolerance, int subdivisions, bool matchTangents, KTime step,
                       double tangentTolerance, const KFCurveCompanions* companions)
{
    int64_t length;
    // The subtraction is checked because times near the ends of the 64-bit range would overflow
    // the length.
    if (!(t0 < t1) || !target || !source || subdivisions <= 1 ||
        __builtin_sub_overflow(t1.Get(), t0.Get(), &length))
        return;
    const KTime part(length / subdivisions);
    if (part.Get() <= kMinimumPart)
        return;
    for (int b = 0; b <= subdivisions - 2; ++b) {
        const KTime u(t0.Get() + b * part.Get());
        const KTime v(t0.Get() + (b + 1) * part.Get());
        const float wanted = source->Evaluate(v);
        // The target is evaluated afresh at each cut, so keys inserted for earlier cuts count. A
        // cut that already fits gets no key and starts no refinement.
        if (std::fabs(double(target->Evaluate(v)) - wanted) <= tolerance)
            continue;
        KFCurveInsertMatchingKey(v, wanted, target, source, matchTangents, step, tangentTolerance);
        // Companions get a key at this time whether or not they stray from their own source, which
        // keeps the channels' key times together.
        for (int i = 0; companions && i < companions->mCount; ++i) {
            KFCurve* companion = companions->mTargets[i];
            const KFCurve* companionSource = companions->mSources[i];
            if (companion && companionSource) {
                KFCurveInsertMatchingKey(v, companionSource->Evaluate(v), companion,
                                         companionSource, matchTangents, step, tangentTolerance);
            }
        }
        // This handles the part that ends at the cut. The part after the last inner cut ends at no
        // other cut, so it is refined separately below.
        KFCurveRefineSpan(u, v, target, source, tolerance, subdivisions, matchTangents, step,
                          tangentTolerance, companions);
        if (b == subdivisions - 2) {
            KFCurveRefineSpan(v, v + part, target, source, tolerance, subdivisions, matchTangents,
                              step, tangentTolerance, companions);
        }
    }
}

namespace {

// A node with a curve is refined against the companions handed in; a node without one builds a new
// companion list for each child from that child's siblings.
void RefineNode(KFCurveNode* target, const KFCurveNode* source, double tolerance,
                int subdivisions, bool matchTangents, KTime step, double tangentTolerance,
                bool withCompanions, const KFCurveCompanions* companions)
{
    if (!target || !source || target->GetCount() != source->GetCount())
        return;
    if (KFCurve* curve = target->GetCurve()) {
        const KFCurve* reference = source->GetCurve();
        // A reference with fewer than two keys has no shape to follow, so the channel is left
        // alone.
        if (!reference || reference->KeyGetCount() < 2)
            return;
        // Keys inserted into one interval are visited as later intervals.
        for (int i = 1; i < curve->KeyGetCount(); ++i) {
            KFCurveRefineSpan(curve->KeyGetTime(i - 1), curve->KeyGetTime(i), curve, reference,
                              tolerance, subdivisions, matchTangents, step, tangentTolerance,
                              companions);
        }
        return;
    }
    const int count = target->GetCount();
    for (int i = 0; i < count; ++i) {
        // The other channels with curves follow this one's new keys.
        std::vector<KFCurve*> targets;
        std::vector<const KFCurve*> sources;
        for (int j = 0; withCompanions && j < count; ++j) {
            // The channel itself is left out because it already receives the key directly. Equal
            // child counts, checked above, make index j valid in both trees.
            if (j != i && target->Get(j)->GetCurve() && source->Get(j)->GetCurve()) {
                targets.push_back(target->Get(j)->GetCurve());
                sources.push_back(source->Get(j)->GetCurve());
            }
        }
        // This only points into the two vectors, which therefore have to live until the call below
        // returns.
        const KFCurveCompanions channelCompanions{targets.data(), sources.data(),
                                                  int(targets.size())};
        RefineNode(target->Get(i), source->Get(i), tolerance, subdivisions, matchTangents, step,
                   tangentTolerance, withCompanions, withCompanions ? &channelCompanions : nullptr);
    }
}

}  // namespace

void KFCurveNodeRefine(KFCurveNode* target, const KFCurveNode* source, double tolerance,
                       int subdivisions, bool matchTangents, KTime step, double tangentTolerance,
                       bool withCompanions)
{
    // The root has no siblings, so it starts without companions.
    RefineNode(target, source, tolerance, subdivisions, matchTangents, step, tangentTolerance,
               withCompanions, nullptr);
}

}  // namespace rudsdk_20102
