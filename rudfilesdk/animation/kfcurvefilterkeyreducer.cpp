// The fitting key reducer.

#include "rudfilesdk/animation/kfcurvefilterkeyreducer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeysync.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvesplice.h"

namespace rudsdk_20102 {

namespace {

const char* const kMessages[] = {"No key", "Left unchanged"};
enum { eLEFT_UNCHANGED = 1 };

// The first source key in (low, high) farthest from the fit, when it lies
// farther than the precision; -1 otherwise. Key low itself is a fit key.
int WorstKey(const KFCurve& source, const KFCurve& fit, int low, int high, double precision)
{
    double worst = -1.0;
    int worstKey = -1;
    int last = 0;
    for (int k = low + 1; k < high; ++k) {
        const double error = fit.Evaluate(source.KeyGetTime(k), &last) - source.KeyGetValue(k);
        if (error * error > worst) {
            worst = error * error;
            worstKey = k;
        }
    }
    return worst > precision * precision ? worstKey : -1;
}

// Adds source key f to the fit with the source's slopes on both sides;
// the fit key before it ends its segment with the source's left slope.
void AddSourceKey(const KFCurve& source, KFCurve& fit, int f)
{
    const KTime time = source.KeyGetTime(f);
    const int before = KFCurveFloorIndex(fit.KeyFind(time));
    const float beforeNextLeft = fit.KeyGetData(before, 1);
    const float right = source.KeyGetRightDerivative(f);
    const float left = source.KeyGetLeftDerivative(f);
    const int added = fit.KeyAddAtTime(time);
    fit.KeySet(added, time, source.KeyGetValue(f), eKFCURVE_INTERPOLATION_CUBIC,
               right == left ? eKFCURVE_TANGENT_USER : eKFCURVE_TANGENT_BREAK, right,
               beforeNextLeft);
    fit.KeySetDataFloat(added - 1, 1, left);
}

// Reduces with key sync off (a node walk would otherwise synchronise at
// every level), then, when key sync is on and several curves were reduced,
// synchronises them over the reducer's span.
template <typename Reduce, typename Synchronise>
bool ReduceThenSync(const KFCurveFilter& reducer, bool& keySync, bool several, Reduce reduce,
                    Synchronise synchronise)
{
    const bool wanted = keySync;
    keySync = false;
    const bool reduced = reduce();
    if (wanted && several) {
        KFCurveFilterKeySync sync;
        sync.SetStartTime(reducer.GetStartTime());
        sync.SetStopTime(reducer.GetStopTime());
        synchronise(sync);
    }
    keySync = wanted;
    return reduced;
}

}  // namespace

KFCurveFilterKeyReducer::KFCurveFilterKeyReducer()
    : KFCurveFilter("Bezier Fit/Key Reducer", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
}

void KFCurveFilterKeyReducer::Reset()
{
    KFCurveFilter::Reset();
    mKeySync = false;
    mPrecision = 1.0;
}

void KFCurveFilterKeyReducer::Fit(const KFCurve& source, KFCurve& fit, KTime start,
                                  KTime stop) const
{
    const int low = KFCurveFloorIndex(source.KeyFind(start));
    const int high = static_cast<int>(std::ceil(source.KeyFind(stop)));
    const KTime lowTime = source.KeyGetTime(low);
    const KTime highTime = source.KeyGetTime(high);
    fit.KeySet(fit.KeyAddAtTime(lowTime), lowTime, source.KeyGetValue(low),
               eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER,
               source.KeyGetRightDerivative(low), source.KeyGetLeftDerivative(high));
    fit.KeySet(fit.KeyAddAtTime(highTime), highTime, source.KeyGetValue(high));

    // Ranges of source keys still to split, the earlier range first. The
    // ranges are independent: a key added inside one changes no segment
    // outside it.
    std::vector<std::pair<int, int>> ranges{{low, high}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        const int split = WorstKey(source, fit, first, last, mPrecision);
        if (split < 0)
            continue;
        AddSourceKey(source, fit, split);
        if (last - split > 1)
            ranges.emplace_back(split, last);
        if (split - first > 1)
            ranges.emplace_back(first, split);
    }
}

bool KFCurveFilterKeyReducer::Apply(KFCurve& curve)
{
    const int count = curve.KeyGetCount();
    if (count < 2) {
        GetError().SetLastError(eLEFT_UNCHANGED, "KeyReducer, No key were changed by filter.");
        return false;
    }
    const KTime start = std::max(GetStartTime(), curve.KeyGetTime(0));
    const KTime stop = std::min(GetStopTime(), curve.KeyGetTime(count - 1));
    if (!(KFCurveSeconds(start, stop) > 0.0)) {
        GetError().SetLastError(eLEFT_UNCHANGED,
                                "KeyReducer, Invalid Time Span. No key were changed by filter.");
        return false;
    }
    std::unique_ptr<KFCurve> fit(KFCurve::Create());
    fit->CopyFrom(curve, false);
    Fit(curve, *fit, start, stop);
    std::unique_ptr<KFCurve> source(KFCurve::Create());
    source->CopyFrom(curve, true);
    SpliceKeySpan(*source, *fit, curve);
    return true;
}

bool KFCurveFilterKeyReducer::ApplyToCurves(KFCurve** curves, int count)
{
    return ReduceThenSync(
        *this, mKeySync, count > 1, [&] { return ApplyToCurvesDefault(curves, count); },
        [&](KFCurveFilterKeySync& sync) { sync.ApplyToCurves(curves, count); });
}

bool KFCurveFilterKeyReducer::ApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    return ReduceThenSync(
        *this, mKeySync, node.GetCount() > 1, [&] { return ApplyToCurveNodeDefault(node, recursive); },
        [&](KFCurveFilterKeySync& sync) { sync.ApplyToCurveNode(node, recursive); });
}

}  // namespace rudsdk_20102
