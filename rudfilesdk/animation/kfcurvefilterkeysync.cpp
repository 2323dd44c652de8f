// Key synchronisation of a group of curves.

#include "rudfilesdk/animation/kfcurvefilterkeysync.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

namespace {

// Merges the key times of several curves inside the filter's span by walking forward in time: each
// pass asks every curve for its next key, takes the earliest and inserts a key there in all of
// them. The walk reads from copies taken beforehand, while the insertions go to the caller's
// curves. The node forms first gather the curves of the direct children, then hand them to the
// curve-array forms. Refusals report through the filter's error object and return false.
const char* const kMessages[] = {"No key", "Left unchanged", "Multiple key count",
                                 "Unsynched keys", "Too many curves"};
// Each value is the position of its text in kMessages, so the two must keep the same order.
enum { eLEFT_UNCHANGED = 1, eMULTIPLE_KEY_COUNT = 2, eUNSYNCHED_KEYS = 3, eTOO_MANY_CURVES = 4 };

// The first key of curve strictly later than time; false when none is.
bool NextKeyTime(const KFCurve& curve, KTime time, int& last, KTime& next)
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return false;
    int index = 0;
    // KeyFind gives a fractional key position, so rounding up lands on the following key; past the
    // last key the clamp keeps the index valid.
    if (time.Get() != KTime::kMinusInfinite)
        index = std::min(static_cast<int>(std::ceil(curve.KeyFind(time, &last))), count - 1);
    // A key exactly at the time is not later than it.
    if (curve.KeyGetTime(index) <= time && index + 1 < count)
        ++index;
    // Written even when the result is false, so callers must test the result before using it.
    next = curve.KeyGetTime(index);
    return next > time;
}

}  // namespace

KFCurveFilterKeySync::KFCurveFilterKeySync()
    : KFCurveFilter("FCurve Key Synchronizer", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
}

bool KFCurveFilterKeySync::RefuseSingleCurve()
{
    GetError().SetLastError(eLEFT_UNCHANGED, "KeySyncFilter, No key were changed by filter.");
    return false;
}

bool KFCurveFilterKeySync::NeedApply(KFCurve&)
{
    return RefuseSingleCurve();
}

bool KFCurveFilterKeySync::Apply(KFCurve&)
{
    return RefuseSingleCurve();
}

bool KFCurveFilterKeySync::NeedApplyToCurves(KFCurve** curves, int count)
{
    if (count < 1)
        return false;
    const int keyCount = curves[0]->KeyGetCount();
    for (int c = 1; c < count; ++c) {
        // Counts are compared first because the loop below reads every curve with the first
        // curve's key indexes.
        if (curves[c]->KeyGetCount() != keyCount) {
            GetError().SetLastError(
                eMULTIPLE_KEY_COUNT,
                "KeySyncFilter, Key count is different in the Curves to be filtered.");
            return true;
        }
    }
    for (int k = 0; k < keyCount; ++k) {
        const KTime time = curves[0]->KeyGetTime(k);
        for (int c = 1; c < count; ++c) {
            if (curves[c]->KeyGetTime(k) != time) {
                GetError().SetLastError(eUNSYNCHED_KEYS,
                                        "KeySyncFilter, keys are not synchronized.");
                return true;
            }
        }
    }
    return false;
}

bool KFCurveFilterKeySync::ApplyToCurves(KFCurve** curves, int count)
{
    if (count < 2)
        return RefuseSingleCurve();

    int most = 0;
    for (int c = 0; c < count; ++c)
        most = std::max(most, curves[c]->KeyGetCount());
    // Values are read from copies, so that a key added to one curve never
    // changes what the next insertion sees.
    std::unique_ptr<std::unique_ptr<KFCurve>[]> originals(new std::unique_ptr<KFCurve>[count]);
    // One search hint per curve, starting at 0; they refer to the copies, whose keys stay put
    // during the walk.
    std::unique_ptr<int[]> lasts(new int[count]());
    for (int c = 0; c < count; ++c) {
        curves[c]->ReserveKeys(most);
        curves[c]->KeyModifyBegin();
        originals[c].reset(curves[c]->Copy());
    }

    const KTime stop = GetStopTime();
    KTime time = GetStartTime();
    if (time.Get() != KTime::kMinusInfinite)
        time -= KTime(1);
    // With keys at 0 and 10 in one curve and 5 in another, the passes pick 0, 5 and 10, and both
    // curves end with all three.
    while (time < stop) {
        bool found = false;
        KTime next;
        for (int c = 0; c < count; ++c) {
            KTime candidate;
            if (NextKeyTime(*originals[c], time, lasts[c], candidate) &&
                (!found || candidate < next)) {
                next = candidate;
                found = true;
            }
        }
        if (!found || next > stop)
            break;
        for (int c = 0; c < count; ++c) {
            const int index = curves[c]->KeyInsert(next);
            // Also rewrites a key the curve already had at this time, with its own original value.
            curves[c]->KeySetValue(index, originals[c]->EvaluateWithCache(next));
        }
        // The end of the time line has no tick after it.
        if (next >= stop)
            break;
        time = next + KTime(1);
    }

    for (int c = 0; c < count; ++c)
        curves[c]->KeyModifyEnd();
    return true;
}

bool KFCurveFilterKeySync::ChildCurves(const KFCurveNode& node, KFCurve** curves, int& count)
{
    // Tested before anything is stored, as the callers' arrays hold kMaxChildren entries: 19
    // children pass, 20 are refused, even if some have no curve.
    if (node.GetCount() > kMaxChildren) {
        GetError().SetLastError(
            eTOO_MANY_CURVES,
            "KeySyncFilter, Curve count is too mush. No support above 20 curves..");
        return false;
    }
    count = 0;
    for (int i = 0; i < node.GetCount(); ++i) {
        if (KFCurve* curve = node.Get(i)->GetCurve())
            curves[count++] = curve;
    }
    return true;
}

bool KFCurveFilterKeySync::NeedApplyToCurveNode(KFCurveNode& node, bool)
{
    KFCurve* curves[kMaxChildren];
    int count;
    return ChildCurves(node, curves, count) && NeedApplyToCurves(curves, count);
}

bool KFCurveFilterKeySync::ApplyToCurveNode(KFCurveNode& node, bool)
{
    KFCurve* curves[kMaxChildren];
    int count;
    // On refusal count stays unset, and the short circuit keeps it from being read.
    return ChildCurves(node, curves, count) && ApplyToCurves(curves, count);
}

}  // namespace rudsdk_20102
