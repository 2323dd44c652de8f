// The filter base: span, key window and the default group and node walks.

#include "rudfilesdk/animation/kfcurvefilter.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

// Holds what concrete curve filters share: a time span, its translation into key indices of a
// given curve, and default walks that break a group or node tree down to single curves. The index
// lookups read the span at each call, so it must be set before an apply. The default apply walks
// ignore the result of each call and return true, so a failed curve shows up in the error object
// alone.
KFCurveFilter::KFCurveFilter(const char* name, const char* const* messages, int messageCount)
    : mName(name), mError(messages, messageCount)
{
}

bool KFCurveFilter::NeedApply(KFCurve&)
{
    return true;
}

bool KFCurveFilter::NeedApplyToCurves(KFCurve** curves, int count)
{
    for (int i = 0; i < count; ++i)
        NeedApply(*curves[i]);
    return true;
}

bool KFCurveFilter::NeedApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    if (recursive) {
        for (int i = 0; i < node.GetCount(); ++i)
            NeedApplyToCurveNode(*node.Get(i), recursive);
    }
    if (KFCurve* curve = node.GetCurve())
        NeedApplyToCurves(&curve, 1);
    return true;
}

void KFCurveFilter::Reset()
{
    mStart = KTime(KTime::kMinusInfinite);
    mStop = KTime(KTime::kInfinite);
}

int KFCurveFilter::GetStartKeyIndex(const KFCurve& curve) const
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return -1;
    const KTime at = std::max(mStart, curve.KeyGetTime(0));
    // KeyFind gives a fractional position, so a start between keys 2 and 3 yields 2, a key before
    // the span.
    return std::clamp(static_cast<int>(std::floor(curve.KeyFind(at))), 0, count - 1);
}

int KFCurveFilter::GetStopKeyIndex(const KFCurve& curve) const
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return -1;
    const KTime at = std::min(mStop, curve.KeyGetTime(count - 1));
    return std::clamp(static_cast<int>(std::floor(curve.KeyFind(at))), 0, count - 1);
}

bool KFCurveFilter::ApplyToCurvesDefault(KFCurve** curves, int count)
{
    for (int i = 0; i < count; ++i)
        Apply(*curves[i]);
    return true;
}

bool KFCurveFilter::ApplyToCurveNodeDefault(KFCurveNode& node, bool recursive)
{
    if (recursive) {
        // Calls the virtual ApplyToCurveNode, so a derived filter's override runs again for each
        // child.
        for (int i = 0; i < node.GetCount(); ++i)
            ApplyToCurveNode(*node.Get(i), recursive);
    }
    if (KFCurve* curve = node.GetCurve())
        Apply(*curve);
    return true;
}

}  // namespace rudsdk_20102
