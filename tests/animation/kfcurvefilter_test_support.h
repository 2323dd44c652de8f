#ifndef TESTS_ANIMATION_KFCURVEFILTER_TEST_SUPPORT_H
#define TESTS_ANIMATION_KFCURVEFILTER_TEST_SUPPORT_H

// Helpers of the curve filter tests.

#include <vector>

#include "rudfilesdk/animation/kfcurve.h"

namespace kfcurvetest {

// The key times of a curve in seconds.
inline std::vector<double> KeySeconds(const rudsdk_20102::KFCurve& curve)
{
    std::vector<double> seconds;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        seconds.push_back(curve.KeyGetTime(i).GetSecondDouble());
    return seconds;
}

}  // namespace kfcurvetest

#endif  // TESTS_ANIMATION_KFCURVEFILTER_TEST_SUPPORT_H
