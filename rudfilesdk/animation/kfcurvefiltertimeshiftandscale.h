#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERTIMESHIFTANDSCALE_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERTIMESHIFTANDSCALE_H

// KFCurveFilterTimeShiftAndScale: moves and stretches every key time.
//
// Each key time becomes (time + shift) x scale. A scale that is not
// positive is ignored, so the filter never reverses the order of keys; the
// span is not used.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterTimeShiftAndScale : public KFCurveFilter {
public:
    // Shift 0, scale 1.0; both span times 0 (the filter never reads them).
    KFCurveFilterTimeShiftAndScale();

    // Errors: code 1 "TimeShiftAndScaleFilter, No key were changed by
    // filter." when shift and scale change nothing, code 0
    // "TimeShiftAndScaleFilter, No key to be filtered." for a curve
    // without keys.
    bool Apply(KFCurve& curve) override;
    bool ApplyToCurves(KFCurve** curves, int count) override;
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;

    virtual KTime GetShift() const { return mShift; }
    virtual void SetShift(KTime shift) { mShift = shift; }
    virtual double GetScale() const { return mScale; }
    virtual void SetScale(double scale) { mScale = scale; }

private:
    KTime mShift;
    double mScale = 1.0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERTIMESHIFTANDSCALE_H
