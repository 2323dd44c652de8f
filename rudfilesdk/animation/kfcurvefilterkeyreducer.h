#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERKEYREDUCER_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERKEYREDUCER_H

// KFCurveFilterKeyReducer: refits a span of a curve with as few keys as a
// precision allows.
//
// The fit starts from the span's two end keys with the source's own
// tangents and, while some source key lies farther from the fit than the
// precision, adds that source key (the farthest, the first of equals) with
// the source's slopes there, splitting its range in two. The fitted span is
// spliced back between the keys outside it (kfcurvesplice.h). With key
// sync, the curves of a group or the children of a node then share their
// key times again.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterKeyReducer : public KFCurveFilter {
public:
    KFCurveFilterKeyReducer();

    // Fewer than two keys: code 1 "KeyReducer, No key were changed by
    // filter."; a span without length: code 1 "KeyReducer, Invalid Time
    // Span. No key were changed by filter."; both false.
    bool Apply(KFCurve& curve) override;
    bool ApplyToCurves(KFCurve** curves, int count) override;
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // Precision 1.0, key sync off, the whole time line.
    void Reset() override;

    // The largest value distance of a source key from the fit.
    void SetPrecision(double precision) { mPrecision = precision; }
    double GetPrecision() const { return mPrecision; }
    void SetKeySync(bool keySync) { mKeySync = keySync; }
    bool GetKeySync() const { return mKeySync; }

private:
    // Fits source's keys between start and stop into fit.
    void Fit(const KFCurve& source, KFCurve& fit, KTime start, KTime stop) const;

    double mPrecision = 1.0;
    bool mKeySync = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERKEYREDUCER_H
