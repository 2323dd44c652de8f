// Internal header of the animation library: the time and cubic Bezier
// arithmetic of curve segments, shared by evaluation, derivatives, key
// insertion and storage.
#ifndef RUDFILESDK_ANIMATION_INTERNAL_KFCURVEMATH_H
#define RUDFILESDK_ANIMATION_INTERNAL_KFCURVEMATH_H

#include <cstdint>

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

// Seconds from one time to another. Times read from files may lie so far
// apart that their tick difference leaves 64 bits; it is then taken in
// floating point.
inline double KFCurveSeconds(KTime pFrom, KTime pTo) {
    int64_t ticks;
    if (__builtin_sub_overflow(pTo.Get(), pFrom.Get(), &ticks)) {
        return (static_cast<double>(pTo.Get()) - static_cast<double>(pFrom.Get())) /
               static_cast<double>(KTime::kTicksPerSecond);
    }
    return static_cast<double>(ticks) / static_cast<double>(KTime::kTicksPerSecond);
}

// (at - from) / (to - from) for from < to, the fraction of the way from one
// key time to the next.
inline double KFCurveTimeFraction(KTime pFrom, KTime pAt, KTime pTo) {
    int64_t done, whole;
    if (__builtin_sub_overflow(pAt.Get(), pFrom.Get(), &done) ||
        __builtin_sub_overflow(pTo.Get(), pFrom.Get(), &whole)) {
        return KFCurveSeconds(pFrom, pAt) / KFCurveSeconds(pFrom, pTo);
    }
    return static_cast<double>(done) / static_cast<double>(whole);
}

// floor() of a fractional key index, without a library call.
inline int KFCurveFloorIndex(double pIndex) {
    const int truncated = static_cast<int>(pIndex);
    return truncated > pIndex ? truncated - 1 : truncated;
}

// The cubic Bezier of four control values at parameter u, by de Casteljau
// (three rounds of linear interpolation; curve values use float).
template <typename Real>
inline Real KFCurveBezier(Real pP0, Real pP1, Real pP2, Real pP3, Real pU) {
    const Real a = pP0 + (pP1 - pP0) * pU;
    const Real b = pP1 + (pP2 - pP1) * pU;
    const Real c = pP2 + (pP3 - pP2) * pU;
    const Real ab = a + (b - a) * pU;
    const Real bc = b + (c - b) * pU;
    return ab + (bc - ab) * pU;
}

// d/du of the cubic Bezier: 3 x the quadratic Bezier of the control value
// differences.
inline double KFCurveBezierDerivative(double pP0, double pP1, double pP2, double pP3, double pU) {
    const double d0 = pP1 - pP0;
    const double d1 = pP2 - pP1;
    const double d2 = pP3 - pP2;
    const double a = d0 + (d1 - d0) * pU;
    const double b = d1 + (d2 - d1) * pU;
    return 3.0 * (a + (b - a) * pU);
}

// The Bezier parameter tau of a weighted segment at the time fraction u:
// X(tau) = u for the time curve with control values 0, wR, 1 - wL, 1,
// solved by at most 15 secant steps on s = 1 - tau.
inline double KFCurveSolveWeightedParameter(double pRightWeight, double pLeftWeight, double pU) {
    const auto residual = [&](double s) {
        return KFCurveBezier(0.0, pRightWeight, 1.0 - pLeftWeight, 1.0, 1.0 - s) - pU;
    };
    double sa = 0.0, ra = residual(sa);
    double sb = 1.0, rb = residual(sb);
    if (ra * ra < rb * rb) {
        const double s = sa, r = ra;
        sa = sb, ra = rb;
        sb = s, rb = r;
    }
    for (int step = 0; step < 15 && rb != 0.0 && rb != ra; ++step) {
        const double s = sb + rb * (sa - sb) / (rb - ra);
        sa = sb, ra = rb;
        sb = s, rb = residual(s);
        if (sb - sa < 1e-6 && sa - sb < 1e-6) break;
    }
    return 1.0 - sb;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_INTERNAL_KFCURVEMATH_H
