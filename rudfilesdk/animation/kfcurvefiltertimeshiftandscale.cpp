// Shifting and scaling key times.

#include "rudfilesdk/animation/kfcurvefiltertimeshiftandscale.h"

#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

// Moves and stretches key times in place, with Apply doing the work for a single curve and the
// other two entry points passing their curves on to the base class helpers.
const char* const kMessages[] = {"No key", "Left unchanged"};
enum { eNO_KEY = 0, eLEFT_UNCHANGED = 1 };

}  // namespace

KFCurveFilterTimeShiftAndScale::KFCurveFilterTimeShiftAndScale()
    : KFCurveFilter("TimeShiftAndScaleFilter", kMessages,
                    int(sizeof kMessages / sizeof *kMessages))
{
}

bool KFCurveFilterTimeShiftAndScale::Apply(KFCurve& curve)
{
    // A scale that is zero, negative or NaN fails the first test and counts as no scaling, so a
    // shift still applies.
    const bool scales = mScale > 0.0 && mScale != 1.0;
    if (!scales && mShift.Get() == 0) {
        GetError().SetLastError(eLEFT_UNCHANGED,
                                "TimeShiftAndScaleFilter, No key were changed by filter.");
        return false;
    }
    if (curve.KeyGetCount() == 0) {
        GetError().SetLastError(eNO_KEY, "TimeShiftAndScaleFilter, No key to be filtered.");
        return false;
    }
    curve.KeyModifyBegin();
    for (int i = 0; i < curve.KeyGetCount(); ++i) {
        // The shift comes before the scale: a key at 2 s with shift 1 s and scale 3 lands at 9 s,
        // not 7 s.
        KTime time = curve.KeyGetTime(i) + mShift;
        // A pure shift skips the trip through seconds as a double, and so stays exact in the
        // integer time units.
        if (scales)
            time.SetSecondDouble(time.GetSecondDouble() * mScale);
        curve.KeySetTime(i, time);
    }
    curve.KeyModifyEnd();
    return true;
}

bool KFCurveFilterTimeShiftAndScale::ApplyToCurves(KFCurve** curves, int count)
{
    return ApplyToCurvesDefault(curves, count);
}

bool KFCurveFilterTimeShiftAndScale::ApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    return ApplyToCurveNodeDefault(node, recursive);
}

}  // namespace rudsdk_20102
