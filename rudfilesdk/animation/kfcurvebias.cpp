#include "rudfilesdk/animation/kfcurvebias.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

constexpr double kPercent = 100.0;
constexpr double kOvershootStart = 500.0;
constexpr double kOvershootWeight = 1000.0;
constexpr double kTiny = 1e-5;

// Slope of the segment from key a to key b: value difference in float, time
// difference in seconds as a float, the division in double.
double SegmentSlope(const KFCurve& pCurve, int pA, int pB) {
    const float rise = pCurve.KeyGetValue(pB) - pCurve.KeyGetValue(pA);
    const float run = static_cast<float>(KFCurveSeconds(pCurve.KeyGetTime(pA), pCurve.KeyGetTime(pB)));
    return static_cast<double>(rise) / static_cast<double>(run);
}

// The blend of one side: favoured is the slope bias 100 gives, other the
// one bias -100 gives.
double Blend(double pBias, double pFavoured, double pOther) {
    return ((kPercent + pBias) * pFavoured + (kPercent - pBias) * pOther) / (2.0 * kPercent);
}

double OvershootSquare(double pBias) {
    const double beyond = pBias > 0.0 ? pBias - kOvershootStart : pBias + kOvershootStart;
    return (beyond / kOvershootStart) * (beyond / kOvershootStart);
}

// One side's rule: the slope bias 100 gives (sL on the left side, sR on the
// right), the one -100 gives, and whether the overshoot above +500 raises
// the derivative (k = +1000).
struct SideRule {
    double mFavoured = 0.0;
    double mOther = 0.0;
    bool mRising = false;
};

double BiasToDerivative(double pBias, const SideRule& pRule) {
    const double favoured = pRule.mFavoured, other = pRule.mOther;
    const bool rising = pRule.mRising;
    if (std::fabs(pBias - kPercent) < kTiny) return favoured;
    if (std::fabs(pBias + kPercent) < kTiny) return other;
    const double blended = Blend(pBias, favoured, other);
    const double k = rising ? kOvershootWeight : -kOvershootWeight;
    if (pBias > kOvershootStart) return blended + k * OvershootSquare(pBias);
    if (pBias < -kOvershootStart) return blended - k * OvershootSquare(pBias);
    return blended;
}

double ZeroIfTiny(double pValue) {
    return std::fabs(pValue) < kTiny ? 0.0 : pValue;
}

// The exact inverse of BiasToDerivative with the same rule.
double DerivativeToBias(double pDerivative, const SideRule& pRule) {
    const double favoured = pRule.mFavoured, other = pRule.mOther;
    const bool rising = pRule.mRising;
    const double d = ZeroIfTiny(pDerivative);
    const double atPlusEdge = ZeroIfTiny(Blend(kOvershootStart, favoured, other));
    const double atMinusEdge = ZeroIfTiny(Blend(-kOvershootStart, favoured, other));
    const bool abovePlus = rising ? d > atPlusEdge : d < atPlusEdge;
    const bool belowMinus = rising ? d < atMinusEdge : d > atMinusEdge;
    if (abovePlus || belowMinus) {
        // blend(b) + k' ((b -+ 500) / 500)^2 = d as a quadratic in b.
        const double k = (abovePlus == rising) ? kOvershootWeight : -kOvershootWeight;
        const double edgeSign = abovePlus ? -1.0 : 1.0;
        const double a = k / (kOvershootStart * kOvershootStart);
        const double m = (favoured - other) / (2.0 * kPercent) + edgeSign * 2.0 * k / kOvershootStart;
        const double c = k + (favoured + other) / 2.0 - d;
        const double root = std::sqrt(std::max(0.0, m * m - 4.0 * a * c));
        const double r1 = (-m + root) / (2.0 * a);
        const double r2 = (-m - root) / (2.0 * a);
        return abovePlus ? std::max(r1, r2) : std::min(r1, r2);
    }
    if (std::fabs(favoured - other) < kTiny) return 0.0;
    return (2.0 * kPercent * d - kPercent * favoured - kPercent * other) / (favoured - other);
}

// The rule of the left or right side at key i; false without keys.
bool RuleOf(const KFCurve& pCurve, int pIndex, bool pRightSide, SideRule& pRule) {
    if (pCurve.KeyGetCount() == 0) return false;
    double sL, sR;
    KFCurveGetNeighbourSlopes(pCurve, pIndex, sL, sR);
    if (pRightSide) {
        // Ties rise: with sL within 1e-5 of sR, sR >= sL decides, which for
        // slopes further apart reads the same as sR > sL.
        pRule = {sR, sL, sR >= sL};
    } else {
        pRule = {sL, sR, sL > sR};
    }
    return true;
}

}  // namespace

void KFCurveGetNeighbourSlopes(const KFCurve& pCurve, int pIndex, double& pLeftSlope,
                               double& pRightSlope) {
    const int count = pCurve.KeyGetCount();
    pLeftSlope = pRightSlope = 0.0;
    if (pIndex < count - 1) pRightSlope = SegmentSlope(pCurve, pIndex, pIndex + 1);
    if (pIndex > 0) pLeftSlope = SegmentSlope(pCurve, pIndex - 1, pIndex);
    if (pIndex == 0) pLeftSlope = pRightSlope;
    if (pIndex == count - 1 && pIndex > 0) pRightSlope = pLeftSlope;
}

double KFCurveBiasToLeftDerivative(double pBias, const KFCurve& pCurve, int pIndex) {
    SideRule rule;
    return RuleOf(pCurve, pIndex, false, rule) ? BiasToDerivative(pBias, rule) : 0.0;
}

double KFCurveBiasToRightDerivative(double pBias, const KFCurve& pCurve, int pIndex) {
    SideRule rule;
    return RuleOf(pCurve, pIndex, true, rule) ? BiasToDerivative(pBias, rule) : 0.0;
}

double KFCurveLeftDerivativeToBias(double pDerivative, const KFCurve& pCurve, int pIndex) {
    SideRule rule;
    return RuleOf(pCurve, pIndex, false, rule) ? DerivativeToBias(pDerivative, rule) : 0.0;
}

double KFCurveRightDerivativeToBias(double pDerivative, const KFCurve& pCurve, int pIndex) {
    SideRule rule;
    return RuleOf(pCurve, pIndex, true, rule) ? DerivativeToBias(pDerivative, rule) : 0.0;
}

void KFCurveDerivativesToBiases(double pLeftDerivative, double pRightDerivative,
                                const KFCurve& pCurve, int pIndex, double& pLeftBias,
                                double& pRightBias) {
    pLeftBias = KFCurveLeftDerivativeToBias(pLeftDerivative, pCurve, pIndex);
    pRightBias = KFCurveRightDerivativeToBias(pRightDerivative, pCurve, pIndex);
}

void KFCurveDerivativesToTCB(double& pTension, double& pContinuity, double& pBias,
                             double pLeftDerivative, double pRightDerivative,
                             const KFCurve& pCurve, int pIndex) {
    const int count = pCurve.KeyGetCount();
    // Here a missing neighbour's slope is 0.
    const double sL = pIndex > 0 ? SegmentSlope(pCurve, pIndex - 1, pIndex) : 0.0;
    const double sR = pIndex < count - 1 ? SegmentSlope(pCurve, pIndex, pIndex + 1) : 0.0;
    double dl = pLeftDerivative;
    double dr = pRightDerivative;
    if (pIndex == 0) {
        dl = 0.0;
        dr /= 2.0;
    }
    if (pIndex == count - 1) {
        dr = 0.0;
        dl /= 2.0;
    }
    const double S = sL + sR;
    const double D = sL - sR;
    if (std::fabs(D) < 1e-10) {
        if (std::fabs(dr - dl) < 1e-10) {
            pTension = pContinuity = pBias = 0.0;
            return;
        }
        pContinuity = (dr + dl) / (dr - dl);
        pBias = 1.0;
        pTension = (S * (1.0 - pContinuity) - dl) / (S * (1.0 - pContinuity));
        return;
    }
    if (std::fabs(pTension - 1.0) < 0.01) pTension = 0.0;
    const double scale = 1.0 - pTension;
    pBias = ((dr + dl) / scale - S) / D;
    pContinuity = 2.0 * dr / scale - S - D * pBias;
    if (std::fabs(pContinuity) > 1e-10) pContinuity /= D + S * pBias;
}

}  // namespace rudsdk_20102
