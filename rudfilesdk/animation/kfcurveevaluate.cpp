// Curve evaluation: extrapolation, interpolation of each kind and the
// derivative at a time.

#include <cmath>
#include <cstdint>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

// Tick arithmetic of the extrapolations, exact beyond 64 bits: spans times
// counts of up to 2^32 - 1 reach far past the time line.
using Ticks = __int128;

// Stored in 128 bits so that a limit computed beyond the 64-bit range can be compared with them
// before it is narrowed.
constexpr Ticks kSmallestTicks = INT64_MIN;
constexpr Ticks kLargestTicks = INT64_MAX;

}  // namespace

// Tries the cached segment first, then the straight lines of keep slope, and leaves everything
// else to KeyFindExtrapolated and EvaluateIndex.
float KFCurve::Evaluate(KTime pTime, int* pLast) const {
    const int count = mKeyCount;
    // Ascending times mostly stay inside the cubic segment evaluated last:
    // no search then.
    const SegmentControls& segment = mSegmentControls;
    // The cached segment is usable only while mKeyGeneration is the one it was filled under and
    // both of its keys exist.
    if (segment.mGeneration == mKeyGeneration && segment.mIndex >= 0 && segment.mIndex + 1 < count) {
        const KTime start = KeyAt(segment.mIndex)->GetTime();
        const KTime stop = KeyAt(segment.mIndex + 1)->GetTime();
        // Both comparisons are strict, so a time exactly on a key takes the general route and gets
        // that key's value.
        if (start < pTime && pTime < stop) {
            (pLast ? *pLast : mLastSearchIndex) = segment.mIndex + 1;
            return EvaluateIndex(segment.mIndex + KFCurveTimeFraction(start, pTime, stop));
        }
    }
    if (count > 1) {
        const KFCurveKey& first = *KeyAt(0);
        const KFCurveKey& last = *KeyAt(count - 1);
        // Continues the line through the first key with its right derivative. pLast is not written
        // on this return, nor on the one after the last key.
        if (mPreExtrapolation == eKFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime < first.GetTime()) {
            // Signed count: -1 continues without limit.
            const int repetitions = mPreExtrapolationCount;
            const double span = KFCurveSeconds(first.GetTime(), last.GetTime());
            double seconds = KFCurveSeconds(first.GetTime(), pTime);
            // seconds is negative here. With a span of 2 s and 3 repetitions, a time 10 s before
            // the first key is held at -6 s, so the curve is flat beyond that; 0 repetitions hold
            // the first key's value.
            if (repetitions != -1 && seconds < -span * repetitions) seconds = -span * repetitions;
            return static_cast<float>(first.mValue + KeyGetRightDerivative(0) * seconds);
        }
        if (mPostExtrapolation == eKFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime > last.GetTime()) {
            const int repetitions = mPostExtrapolationCount;
            const double span = KFCurveSeconds(first.GetTime(), last.GetTime());
            double seconds = KFCurveSeconds(last.GetTime(), pTime);
            // A last value of 5 with slope 2, a span of 3 s and one repetition gives 5 + 2 * 3 =
            // 11 at 4 s past the end.
            if (repetitions != -1 && seconds > span * repetitions) seconds = span * repetitions;
            return static_cast<float>(last.mValue + KeyGetLeftDerivative(count - 1) * seconds);
        }
    }
    return EvaluateIndex(KeyFindExtrapolated(pTime, pLast));
}

float KFCurve::EvaluateWithCache(KTime pTime, int* pLast) {
    // The candidate serves as a one-entry cache. A hit returns mCandidateValue whatever stored it,
    // and leaves pLast unwritten.
    if (pTime != mCandidateTime) {
        mCandidateValue = Evaluate(pTime, pLast);
        mCandidateTime = pTime;
    }
    return mCandidateValue;
}

// Folds a time outside the keys back between the first and last key and returns its index with a
// fraction, or -1 without keys. Keep slope is not folded.
double KFCurve::KeyFindExtrapolated(KTime pTime, int* pLast) const {
    const int count = mKeyCount;
    if (count == 0) return -1.0;
    const Ticks first = KeyAt(0)->GetTime().Get();
    const Ticks last = KeyAt(count - 1)->GetTime().Get();
    const Ticks span = last - first;
    const Ticks time = pTime.Get();
    const auto hold = [&](int pIndex) {
        if (pLast) *pLast = pIndex;
        return static_cast<double>(pIndex);
    };
    if (time < first) {
        const int type = mPreExtrapolation;
        // Types outside repetition and mirror (constant, and a type read
        // from a damaged file) hold the first key; keep slope is left to
        // Evaluate. A curve whose keys share one time has nothing to repeat.
        if (type == eKFCURVE_EXTRAPOLATION_KEEP_SLOPE) return KeyFind(pTime, pLast);
        // The span test also protects the divisions by span below.
        if ((type != eKFCURVE_EXTRAPOLATION_REPETITION &&
             type != eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION) || span <= 0) {
            return hold(0);
        }
        // The count is read as unsigned, so -1 means 4294967295 repetitions.
        const Ticks repetitions = static_cast<uint32_t>(mPreExtrapolationCount);
        Ticks limit = first - span * repetitions;
        // Past the smallest time, the limit becomes the furthest whole number of spans that still
        // fits. If the smallest time were -100, with first 0 and span 30, it would be -90.
        if (limit < kSmallestTicks) limit = first - span * ((first - kSmallestTicks) / span);
        if (time <= limit) return hold(0);
        const Ticks spans = (first - time) / span;
        // For keys from 0 to 10, time -13 gives spans 1 and within -3; time -3 gives spans 0 and
        // within -3.
        const Ticks within = (time - first) + span * spans;  // in (-span, 0]
        Ticks mapped;
        // Repetition maps both of those times to 7. Mirror runs backwards in even passes, so -3
        // maps to 3, while -13, in an odd pass, maps to 7.
        if (type == eKFCURVE_EXTRAPOLATION_REPETITION || spans % 2 != 0) {
            mapped = first + span + within;
        } else {
            mapped = first - within;
        }
        return KeyFind(KTime(static_cast<int64_t>(mapped)), pLast);
    }
    if (time > last) {
        const int type = mPostExtrapolation;
        if (type == eKFCURVE_EXTRAPOLATION_KEEP_SLOPE) return KeyFind(pTime, pLast);
        if ((type != eKFCURVE_EXTRAPOLATION_REPETITION &&
             type != eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION) || span <= 0) {
            return hold(count - 1);
        }
        const Ticks repetitions = static_cast<uint32_t>(mPostExtrapolationCount);
        Ticks limit = last + span * repetitions;
        if (limit > kLargestTicks) limit = kLargestTicks;
        if (time >= limit) return hold(count - 1);
        const Ticks spans = (time - last) / span;
        // For keys from 0 to 10, time 13 gives within 3, which repetition maps to 3 and mirror to
        // 7. Time 23 is in pass 1, where mirror runs forwards again and gives 3.
        const Ticks within = (time - last) - spans * span;  // in [0, span)
        Ticks mapped;
        if (type == eKFCURVE_EXTRAPOLATION_REPETITION || spans % 2 != 0) {
            mapped = first + within;
        } else {
            mapped = first + span - within;
        }
        // mapped lies between the first and last key times, so narrowing to 64 bits loses nothing.
        return KeyFind(KTime(static_cast<int64_t>(mapped)), pLast);
    }
    return KeyFind(pTime, pLast);
}

float KFCurve::EvaluateIndex(double pIndex) const {
    const int count = mKeyCount;
    if (count == 0) return mDefaultValue;
    if (count == 1) return KeyAt(0)->mValue;
    const int c = KFCurveFloorIndex(pIndex);
    // A whole index uses its key alone, so the last key is evaluated without reading one past the
    // end.
    const int e = c == pIndex ? c : c + 1;
    const KFCurveKey& key = *KeyAt(c);
    if (c == e) return key.mValue;
    const KFCurveKey& next = *KeyAt(e);
    const float u = static_cast<float>(pIndex - c);
    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        // The flag makes the whole segment take the next key's value: between 3 and 8 it gives 8
        // from just after the first key.
        return (key.mFlags & eKFCURVE_CONSTANT_NEXT) ? next.mValue : key.mValue;
    case eKFCURVE_INTERPOLATION_LINEAR:
        return key.mValue + (next.mValue - key.mValue) * u;
    case eKFCURVE_INTERPOLATION_CUBIC:
        break;
    default:
        return 0.0f;
    }
    const SegmentControls& controls = ControlsOf(c);
    if ((key.mFlags & eKFCURVE_WEIGHTED_ALL) == 0) {
        // With both handles at a third of the segment, time is linear in the Bezier parameter, so
        // u can be used directly.
        return KFCurveBezier(key.mValue, controls.mP1, controls.mP2, next.mValue, u);
    }
    // Other weights bend time as well, so the parameter at which the time curve reaches the
    // fraction has to be solved for first.
    const float tau = static_cast<float>(
        KFCurveSolveWeightedParameter(controls.mRightWeight, controls.mLeftWeight, pIndex - c));
    return KFCurveBezier(key.mValue, controls.mP1, controls.mP2, next.mValue, tau);
}

// Keeps the inner control values of one segment. The returned reference points at that single
// slot, which the next call for another segment or after a key change refills, even though the
// method is const.
const KFCurve::SegmentControls& KFCurve::ControlsOf(int pIndex) const {
    SegmentControls& controls = mSegmentControls;
    if (controls.mIndex == pIndex && controls.mGeneration == mKeyGeneration) return controls;
    const KFCurveKey& key = *KeyAt(pIndex);
    const KFCurveKey& next = *KeyAt(pIndex + 1);
    const double seconds = KFCurveSeconds(key.GetTime(), next.GetTime());
    // Unweighted tangents reach a third of the segment.
    const bool weighted = (key.mFlags & eKFCURVE_WEIGHTED_ALL) != 0;
    controls.mRightWeight = weighted ? KeyGetRightTangentWeight(pIndex) : 1.0 / 3.0;
    controls.mLeftWeight = weighted ? KeyGetLeftTangentWeight(pIndex + 1) : 1.0 / 3.0;
    // A handle's height is slope times its length in seconds: value 2, slope 3, 2 s and weight 1/3
    // give 4. The left handle reaches back from the next key, hence the minus below.
    controls.mP1 = static_cast<float>(key.mValue + KeyGetRightDerivative(pIndex) * seconds * controls.mRightWeight);
    controls.mP2 = static_cast<float>(next.mValue - KeyGetLeftDerivative(pIndex + 1) * seconds * controls.mLeftWeight);
    controls.mIndex = pIndex;
    controls.mGeneration = mKeyGeneration;
    return controls;
}

// The slope between keys, or at a key the given side's derivative.
static float DerivativeAt(const KFCurve& pCurve, KTime pTime, int* pLast, bool pRightSide) {
    const int count = pCurve.KeyGetCount();
    if (count <= 1) return 0.0f;
    // Uses plain KeyFind, so extrapolation plays no part and times outside the keys yield 0.
    const double index = pCurve.KeyFind(pTime, pLast);
    if (index < 0.0 || index > count - 1) return 0.0f;
    const int c = static_cast<int>(std::floor(index));
    // Only exactly on a key do the two sides differ; between keys pRightSide is not consulted.
    if (index == c) return pRightSide ? pCurve.KeyGetRightDerivative(c) : pCurve.KeyGetLeftDerivative(c);
    const int e = c + 1;
    const KFCurveKey& key = pCurve.KeyGet(c);
    const double seconds = KFCurveSeconds(key.GetTime(), pCurve.KeyGetTime(e));
    const double v0 = key.GetValue();
    const double v3 = pCurve.KeyGetValue(e);
    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_LINEAR:
        return static_cast<float>((v3 - v0) / seconds);
    case eKFCURVE_INTERPOLATION_CUBIC:
        break;
    default:
        return 0.0f;
    }
    const double u = index - c;
    if (key.GetWeightedMode() == 0) {
        const double v1 = v0 + pCurve.KeyGetRightDerivative(c) * seconds / 3.0;
        const double v2 = v3 - pCurve.KeyGetLeftDerivative(e) * seconds / 3.0;
        // The Bezier derivative is per unit of u, which spans the whole segment; dividing by
        // seconds makes it value units per second.
        return static_cast<float>(KFCurveBezierDerivative(v0, v1, v2, v3, u) / seconds);
    }
    const KFCurveTangentDescription right = pCurve.KeyGetRightTangentInfo(c);
    const KFCurveTangentDescription left = pCurve.KeyGetLeftTangentInfo(e);
    const double tau = KFCurveSolveWeightedParameter(right.mWeight, left.mWeight, u);
    const double v1 = v0 + right.mDerivative * seconds * right.mWeight;
    const double v2 = v3 - left.mDerivative * seconds * left.mWeight;
    const double dValue = KFCurveBezierDerivative(v0, v1, v2, v3, tau);
    // Time is a cubic in tau too, so the slope is the ratio of the two derivatives. With both
    // weights at 1/3, dTime is 1 and the result matches the unweighted branch.
    const double dTime = KFCurveBezierDerivative(0.0, right.mWeight, 1.0 - left.mWeight, 1.0, tau);
    return static_cast<float>(dValue / dTime / seconds);
}

float KFCurve::EvaluateLeftDerivative(KTime pTime, int* pLast) const {
    return DerivativeAt(*this, pTime, pLast, false);
}

float KFCurve::EvaluateRightDerivative(KTime pTime, int* pLast) const {
    return DerivativeAt(*this, pTime, pLast, true);
}

}  // namespace rudsdk_20102
