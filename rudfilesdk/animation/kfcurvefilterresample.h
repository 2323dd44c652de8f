#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERRESAMPLE_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERRESAMPLE_H

// KFCurveFilterResample: replaces the keys of a span by keys at a fixed
// period.
//
// The span is the filter's start and stop, an unset end standing for the
// curve's first or last key. Samples lie at start + i x period, plus one at
// the stop time when the period does not divide the span; they are spliced
// in place of the span's keys (kfcurvesplice.h), so the keys outside the
// span and their tangents across the seams stay. Samples are cubic auto
// keys, or, with keep key types, take the interpolation and tangent mode of
// the source key before them (user slopes then follow the source's).
//
// The two sampling forms are offered on their own for other filters.

#include <cstdint>

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterResample : public KFCurveFilter {
public:
    KFCurveFilterResample();

    // Errors: code 0 "Bad Period" for a period that is not positive, code 1
    // "Bad Interval" for an unset or empty span.
    bool Apply(KFCurve& curve) override;
    bool ApplyToCurves(KFCurve** curves, int count) override;
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // Period one frame of the default time mode, align start and keep key
    // types off, the whole time line.
    void Reset() override;

    // Align start moves a start past the first period up to the next
    // multiple of the period.
    virtual void SetAlignStart(bool alignStart) { mAlignStart = alignStart; }
    virtual bool GetAlignStart() const { return mAlignStart; }
    virtual KTime GetPeriodTime() const { return mPeriod; }
    virtual void SetPeriodTime(KTime period) { mPeriod = period; }

    void SetKeepKeyTypes(bool keepKeyTypes) { mKeepKeyTypes = keepKeyTypes; }
    bool GetKeepKeyTypes() const { return mKeepKeyTypes; }

private:
    bool mAlignStart = false;
    KTime mPeriod;
    bool mKeepKeyTypes = false;
};

// Replaces span's keys by samples of source at start + i x period up to
// stop, plus one at stop exactly when includeStop is set and the period
// does not divide the span. Each sample is written with the interpolation
// and tangent mode given and no tangent data. False, span unchanged, when
// stop <= start, the period is not positive or the samples would not fit
// in a curve.
bool ResampleCurve(const KFCurve& source, KFCurve& span, KTime start, KTime stop, KTime period,
                   bool includeStop, uint32_t interpolation, uint32_t tangentMode);
// As ResampleCurve, each sample taking the interpolation and tangent mode
// of the source key at or before it (cubic auto outside the keys, TCB
// written as auto); user slopes are the source's derivatives there.
bool ResampleCurveKeepKeyTypes(const KFCurve& source, KFCurve& span, KTime start, KTime stop,
                               KTime period, bool includeStop);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERRESAMPLE_H
