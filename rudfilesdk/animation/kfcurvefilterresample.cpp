// Resampling a curve at a fixed period.

#include "rudfilesdk/animation/kfcurvefilterresample.h"

#include <climits>
#include <cmath>
#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvesplice.h"

namespace rudsdk_20102 {

namespace {

// Replaces the keys of a span with samples of the same curve taken at a fixed period. Apply
// settles the span and aligns its start, then has one of the two sampling functions fill a scratch
// curve from a copy of the source, and splices the result into the caller's curve. Both sampling
// functions share WriteSamples, which decides the sample times, and differ in the lambda that
// writes a key. Until the splice the caller's curve is not written, so a refused request leaves it
// as it was.
const char* const kMessages[] = {"Bad Period", "Bad Interval"};
// Each code is the position of its text in kMessages, so the two lists must change together.
enum { eBAD_PERIOD = 0, eBAD_INTERVAL = 1 };

// Clears span and calls write (index, time) for every sample time, inside a
// modification block. False, span untouched, when there is nothing to
// sample or the samples would not fit in a curve.
template <typename Write>
bool WriteSamples(KFCurve& span, KTime start, KTime stop, KTime period, bool includeStop,
                  Write write)
{
    int64_t length;
    // The subtraction is checked because a span reaching from far below zero to far above it may
    // not fit in 64 bits.
    if (stop <= start || period.Get() <= 0 ||
        __builtin_sub_overflow(stop.Get(), start.Get(), &length))
        return false;
    // The 1 counts the sample at start itself. A length of 10 with period 4 gives 10 / 4 + 1 = 3
    // samples at offsets 0, 4 and 8, and the remainder 2 asks for an extra one at 10. A length of
    // 8 gives the same three and no extra, as offset 8 is already the stop.
    const int64_t whole = length / period.Get() + 1;
    const bool extra = includeStop && length % period.Get() > 0;
    // Key indices are int, so the total is checked in 64 bits before it is narrowed.
    if (whole + (extra ? 1 : 0) > INT_MAX)
        return false;
    const int count = static_cast<int>(whole);

    span.KeyClear();
    span.ReserveKeys(count + (extra ? 1 : 0));
    span.KeyModifyBegin();
    for (int i = 0; i < count; ++i)
        write(i, KTime(start.Get() + i * period.Get()));
    if (extra)
        write(count, stop);
    span.KeyModifyEnd();
    return true;
}

}  // namespace

bool ResampleCurve(const KFCurve& source, KFCurve& span, KTime start, KTime stop, KTime period,
                   bool includeStop, uint32_t interpolation, uint32_t tangentMode)
{
    // Declared outside the lambda so that its value carries from one sample to the next, whose
    // time is later.
    int last = 0;
    return WriteSamples(span, start, stop, period, includeStop, [&](int index, KTime time) {
        span.KeySet(index, time, source.Evaluate(time, &last), interpolation, tangentMode);
    });
}

bool ResampleCurveKeepKeyTypes(const KFCurve& source, KFCurve& span, KTime start, KTime stop,
                               KTime period, bool includeStop)
{
    int last = 0;
    return WriteSamples(span, start, stop, period, includeStop, [&](int index, KTime time) {
        uint32_t interpolation = eKFCURVE_INTERPOLATION_CUBIC;
        uint32_t tangentMode = eKFCURVE_TANGENT_AUTO;
        float rightSlope = 0.0f, nextLeftSlope = 0.0f;
        const double found = source.KeyFind(time, &last);
        // KeyFind gives a fractional index, which the cast truncates to the key at or before the
        // time: 2.7 gives key 2. For a source without keys the upper bound is -1, so the cubic
        // auto defaults stay.
        if (found >= 0.0 && found <= source.KeyGetCount() - 1) {
            const int key = static_cast<int>(found);
            interpolation = source.KeyGetInterpolation(key);
            tangentMode = source.KeyGetTangentMode(key);
            const uint32_t type = tangentMode & eKFCURVE_TANGENT_TYPE_MASK;
            // The two data words of a TCB key hold tension and continuity, whereas this function
            // passes slopes there, so the mode is changed to auto.
            if (interpolation == eKFCURVE_INTERPOLATION_CUBIC && type == eKFCURVE_TANGENT_TCB) {
                tangentMode = eKFCURVE_TANGENT_AUTO;
            } else if (type == eKFCURVE_TANGENT_USER || type == eKFCURVE_TANGENT_BREAK) {
                rightSlope = source.EvaluateRightDerivative(time);
                nextLeftSlope = source.EvaluateLeftDerivative(time);
            }
        }
        span.KeySet(index, time, source.Evaluate(time, &last), interpolation, tangentMode,
                    rightSlope, nextLeftSlope);
    });
}

KFCurveFilterResample::KFCurveFilterResample()
    : KFCurveFilter("FCurve Resample", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    // A virtual call made in a constructor runs this class's version, not an override in a derived
    // class.
    Reset();
}

void KFCurveFilterResample::Reset()
{
    KFCurveFilter::Reset();
    mAlignStart = false;
    mPeriod = KTime();
    mPeriod.SetTime(0, 0, 0, 1);
    mKeepKeyTypes = false;
}

bool KFCurveFilterResample::Apply(KFCurve& curve)
{
    // Checked first because the alignment below divides by the period.
    if (mPeriod.Get() <= 0) {
        GetError().SetLastError(eBAD_PERIOD, "Bad Period");
        return false;
    }
    const int count = curve.KeyGetCount();
    KTime start = GetStartTime();
    KTime stop = GetStopTime();
    // On a curve without keys an unset end stays infinite, which leaves set false and ends in Bad
    // Interval.
    if (start.Get() == KTime::kMinusInfinite && count > 0)
        start = curve.KeyGetTime(0);
    if (stop.Get() == KTime::kInfinite && count > 0)
        stop = curve.KeyGetTime(count - 1);
    bool set = start.Get() != KTime::kMinusInfinite && stop.Get() != KTime::kInfinite;

    if (set && mAlignStart && start.Get() % mPeriod.Get() != 0) {
        // Division truncates toward zero. With period 5 a start of 7 gives below 5 and moves to
        // 10, while 3 or -7 gives a below that is not positive and the start stays.
        const int64_t below = start.Get() / mPeriod.Get() * mPeriod.Get();
        int64_t next;
        if (below > 0) {
            // A start within a period of the end of the time line has no
            // multiple above it.
            set = !__builtin_add_overflow(below, mPeriod.Get(), &next);
            start = KTime(next);
        }
    }
    if (set && start < stop) {
        // Sampling reads one curve and fills another, since writing keys into the curve being
        // evaluated would change the later samples.
        std::unique_ptr<KFCurve> source(KFCurve::Create());
        std::unique_ptr<KFCurve> span(KFCurve::Create());
        source->CopyFrom(curve, true);
        span->CopyFrom(curve, false);
        const bool sampled =
            mKeepKeyTypes ? ResampleCurveKeepKeyTypes(*source, *span, start, stop, mPeriod, true)
                          : ResampleCurve(*source, *span, start, stop, mPeriod, true,
                                          eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
        if (sampled) {
            SpliceKeySpan(*source, *span, curve);
            return true;
        }
    }
    // Reached for an unset end, for a span left empty by the alignment, and for one that
    // WriteSamples refuses.
    GetError().SetLastError(eBAD_INTERVAL, "Bad Interval");
    return false;
}

bool KFCurveFilterResample::ApplyToCurves(KFCurve** curves, int count)
{
    return ApplyToCurvesDefault(curves, count);
}

bool KFCurveFilterResample::ApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    return ApplyToCurveNodeDefault(node, recursive);
}

}  // namespace rudsdk_20102
