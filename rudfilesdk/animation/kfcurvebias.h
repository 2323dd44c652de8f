#ifndef RUDFILESDK_ANIMATION_KFCURVEBIAS_H
#define RUDFILESDK_ANIMATION_KFCURVEBIAS_H

// Tangent bias formulas: automatic tangents as biases in percent.
//
// A key's automatic slope is a blend of the slopes sL and sR of the two
// segments that meet at it: bias 0 gives their mean, 100 one segment's
// slope and -100 the other's (the left rule favours sL at 100, the right
// rule sR). Beyond +-500 a quadratic overshoot of weight 1000 is added, so
// that a bias can reach any slope. Each rule has an exact inverse, and two
// derivatives can be recovered as the tension, continuity and bias of a TCB
// key.
//
// Slopes are value units per second; a curve without keys gives 0
// everywhere.

namespace rudsdk_20102 {

class KFCurve;

// Slopes of the segments before and after key i; at an end key the missing
// one equals the other.
void KFCurveGetNeighbourSlopes(const KFCurve& pCurve, int pIndex, double& pLeftSlope,
                               double& pRightSlope);

double KFCurveBiasToLeftDerivative(double pBias, const KFCurve& pCurve, int pIndex);
double KFCurveBiasToRightDerivative(double pBias, const KFCurve& pCurve, int pIndex);
double KFCurveLeftDerivativeToBias(double pDerivative, const KFCurve& pCurve, int pIndex);
double KFCurveRightDerivativeToBias(double pDerivative, const KFCurve& pCurve, int pIndex);
void KFCurveDerivativesToBiases(double pLeftDerivative, double pRightDerivative,
                                const KFCurve& pCurve, int pIndex, double& pLeftBias,
                                double& pRightBias);

// Tension, continuity and bias of a TCB key i whose tangents are the two
// derivatives. pTension is read too: one within 0.01 of 1 becomes 0.
void KFCurveDerivativesToTCB(double& pTension, double& pContinuity, double& pBias,
                             double pLeftDerivative, double pRightDerivative,
                             const KFCurve& pCurve, int pIndex);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEBIAS_H
