// The Euler unroll of a rotation channel.

#include "rudfilesdk/animation/kfcurvefilterunroll.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "rudfilesdk/animation/internal/kfcurvefiltereuler.h"
#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeysync.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"

namespace rudsdk_20102 {

namespace {

// Rewrites the keys of an Euler rotation channel so that neighbouring triples lie close together.
// ApplyToCurveNode checks the node, synchronises the key times on a clone, then walks the keys in
// order, unrolling each triple against a running reference. The node itself is changed by the
// final Replace, so the earlier failures leave its curves as they were. The rotation order read
// from a node stays in the filter and is what a later ApplyToCurves uses.
const char* const kMessages[] = {"No key", "Left unchanged", "Need rotation curvenode",
                                 "Unexepected"};
enum { eNO_KEY = 0, eNEED_ROTATION_NODE = 2 };

}  // namespace

double UnrollQuality(const double* a, const double* b)
{
    double distance2 = 0.0;
    for (int i = 0; i < 3; ++i)
        distance2 += (a[i] - b[i]) * (a[i] - b[i]);
    // Nearly equal triples would divide by almost zero; they get a fixed high score instead.
    if (distance2 <= 2.220446049250313e-16)
        return 100.0;
    double ma[16] = {}, mb[16] = {}, between[16] = {}, q[4];
    EulerXYZToRotationMatrix(ma, a[0], a[1], a[2]);
    EulerXYZToRotationMatrix(mb, b[0], b[1], b[2]);
    // The transpose of a rotation matrix is its inverse, so this is the rotation that leads from a
    // to b.
    RotationMatrixTransposeMultiply(between, ma, mb);
    RotationMatrixToQuaternion(q, between);
    // Rounding can push the scalar part slightly past 1, where acos would give NaN. From (0, 0, 0)
    // to (0, 0, 10) the angle is 10 and the quality 100 / 100 = 1; to (0, 0, 360) the rotation is
    // nil and the quality about 0.
    const double angle = 2.0 * std::acos(std::clamp(q[3], -1.0, 1.0)) * kRudRadiansToDegrees;
    return angle * angle / distance2;
}

KFCurveFilterUnroll::KFCurveFilterUnroll()
    : KFCurveFilter("Unroll Filter", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
}

void KFCurveFilterUnroll::Reset()
{
    KFCurveFilter::Reset();
    mQualityThreshold = KFCurveGetUnrollThreshold();
    mQualityCheck = KFCurveGetUnrollQualityCheck();
    mRotationOrder = 0;
}

bool KFCurveFilterUnroll::RefuseNotRotation()
{
    GetError().SetLastError(eNEED_ROTATION_NODE, "Unroll Filter, Works only on rotation CurveNodes.");
    return false;
}

bool KFCurveFilterUnroll::Apply(KFCurve&)
{
    return RefuseNotRotation();
}

bool KFCurveFilterUnroll::ApplyToCurves(KFCurve** curves, int count)
{
    if (count != 3)
        return RefuseNotRotation();
    return ApplyToEulerCurves(*this, curves, mRotationOrder);
}

bool KFCurveFilterUnroll::ApplyToCurveNode(KFCurveNode& node, bool)
{
    KFCurve* curves[3];
    if (node.GetLayerType() != KFCurveNode::eLAYER_EULER_ROTATION || node.GetCount() != 3 ||
        !FindEulerCurves(node, curves))
        return RefuseNotRotation();
    mRotationOrder = node.GetRotationOrder();

    // The limits start out crossed, so first stays above last exactly when none of the three
    // curves has a key.
    KTime first(KTime::kInfinite), last(KTime::kMinusInfinite);
    for (KFCurve* curve : curves) {
        if (curve->KeyGetCount() > 0) {
            first = std::min(first, curve->KeyGetTime(0));
            last = std::max(last, curve->KeyGetTime(curve->KeyGetCount() - 1));
        }
    }
    if (first > last) {
        GetError().SetLastError(eNO_KEY, "Unroll Filter, No key to be filtered.");
        return false;
    }
    const KTime start = std::max(GetStartTime(), first);
    const KTime stop = std::min(GetStopTime(), last);

    std::unique_ptr<KFCurveNode> clone(node.Clone(true));
    KFCurve* work[3];
    FindEulerCurves(*clone, work);
    KFCurveFilterKeySync sync;
    sync.SetStartTime(GetStartTime());
    sync.SetStopTime(GetStopTime());
    if (sync.NeedApplyToCurves(work, 3))
        sync.ApplyToCurves(work, 3);

    // The three work curves share their key times after the sync, so indices found in the first
    // one serve for all.
    const int firstKey = static_cast<int>(work[0]->KeyFind(start));
    const int lastKey = static_cast<int>(work[0]->KeyFind(stop));
    if (firstKey < 0) {
        GetError().SetLastError(eNO_KEY, "Unroll Filter, No key to be filtered.");
        return false;
    }
    KFCurveEulerKeys keys(work);
    // The reference starts at zero angles when the walk begins at key 0, else at the triple of the
    // first key in the span.
    double reference[3] = {0.0, 0.0, 0.0};
    if (firstKey > 0)
        keys.Read(firstKey, reference);
    for (int k = firstKey; k <= lastKey; ++k) {
        double triple[3];
        keys.Read(k, triple);
        EulerUnrollByOrder(triple, triple, reference, mRotationOrder);
        keys.Write(triple);
        // The unrolled triple is written whatever its quality; the check decides just whether the
        // next key is measured against it or against the older reference.
        if (!mQualityCheck || UnrollQuality(reference, triple) >= mQualityThreshold)
            std::copy(triple, triple + 3, reference);
    }
    // A span that covers a single key leaves the node as it is and still reports success.
    if (firstKey != lastKey)
        node.Replace(*clone, GetStartTime(), GetStopTime(), false, true, KTime(0));
    return true;
}

}  // namespace rudsdk_20102
