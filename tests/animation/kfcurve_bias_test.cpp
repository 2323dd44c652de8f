// Tangent bias formulas and their inverses.

#include <random>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvebias.h"
#include "tests/animation/kfcurve_test_support.h"

namespace {

using namespace rudsdk_20102;
using namespace kfcurvetest;

// Keys (0 s, 0), (1 s, 1), (2 s, 4): at key 1 sL = 1 and sR = 3.
void SlopesOneAndThree(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 0}, {1, 1}, {2, 4}});
}

TEST(KFCurveBias, BiasToDerivative) {
    KFCurve curve;
    SlopesOneAndThree(curve);
    // Up to a bias of 500 either way, the right slope is 2 + bias / 100 and the left 2 - bias /
    // 100, so 50 gives 2.5 and 1.5. A change of sign swaps the two slopes.
    const struct {
        double mBias, mRight, mLeft;
    } cases[] = {
        {0, 2, 2}, {100, 3, 1}, {-100, 1, 3}, {50, 2.5, 1.5},
        // Beyond 500 the overshoot 1000 ((|b| - 500) / 500)^2 = 40 moves
        // away from the band: B(600) = A(-600) = 8, B(-600) = A(600) = -4.
        {600, 48, -44},
        {-600, -44, 48},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(KFCurveBiasToRightDerivative(c.mBias, curve, 1), c.mRight, 1e-9) << c.mBias;
        EXPECT_NEAR(KFCurveBiasToLeftDerivative(c.mBias, curve, 1), c.mLeft, 1e-9) << c.mBias;
    }
    // The inverse has to undo the overshoot as well: 48 is the straight part 8 plus 40.
    EXPECT_NEAR(KFCurveRightDerivativeToBias(48, curve, 1), 600, 1e-9);
    // A first key has sL = sR: every bias gives the same slope, the inverse 0.
    EXPECT_DOUBLE_EQ(KFCurveBiasToRightDerivative(70, curve, 0), 1.0);
    EXPECT_DOUBLE_EQ(KFCurveRightDerivativeToBias(1.0, curve, 0), 0.0);
    // Without keys, index 0 names no key, and the slope has to come back as 0.
    KFCurve empty;
    EXPECT_EQ(KFCurveBiasToRightDerivative(10, empty, 0), 0.0);
}

TEST(KFCurveBias, RandomMiddleKeysRoundTrip) {
    // The fixed seed repeats the same engine sequence on each run, so the round number in a
    // failure message can be looked up again.
    std::mt19937 random(20102);
    // Biases up to 900 reach past 500, so the inverse is tried on both the straight part and the
    // overshoot.
    std::uniform_real_distribution<double> value(-10, 10), bias(-900, 900);
    // Stays short of 1 and -1, where a factor such as 1 - tension becomes 0 and the slopes no
    // longer tell the parameters apart.
    std::uniform_real_distribution<double> tcb(-0.9, 0.9);
    for (int round = 0; round < 200; ++round) {
        KFCurve curve;
        AddKeys(curve, {{0, static_cast<float>(value(random))},
                        {1, static_cast<float>(value(random))},
                        {2.5, static_cast<float>(value(random))}});
        const double b = bias(random);
        const double right = KFCurveBiasToRightDerivative(b, curve, 1);
        const double left = KFCurveBiasToLeftDerivative(b, curve, 1);
        EXPECT_NEAR(KFCurveRightDerivativeToBias(right, curve, 1), b, 1e-6) << round;
        EXPECT_NEAR(KFCurveLeftDerivativeToBias(left, curve, 1), b, 1e-6) << round;

        // Derivatives of a TCB key -> tension, continuity, bias -> the same
        // derivatives.
        curve.KeySetTCB(1, curve.KeyGetTime(1), curve.KeyGetValue(1), static_cast<float>(tcb(random)),
                        static_cast<float>(tcb(random)), static_cast<float>(tcb(random)));
        // Both slopes are read before the key is overwritten below, as they are the values to get
        // back.
        const double dl = curve.KeyGetLeftDerivative(1);
        const double dr = curve.KeyGetRightDerivative(1);
        // Two slopes cannot fix three parameters, so the key's present tension goes in as a start,
        // and the test compares the slopes rather than the parameters.
        double tension = curve.KeyGetData(1, 0), continuity = 0, tcbBias = 0;
        KFCurveDerivativesToTCB(tension, continuity, tcbBias, dl, dr, curve, 1);
        curve.KeySetTCB(1, curve.KeyGetTime(1), curve.KeyGetValue(1), static_cast<float>(tension),
                        static_cast<float>(continuity), static_cast<float>(tcbBias));
        // The parameters pass through float, so the tolerance grows with the slope; the 1 keeps it
        // from vanishing near a slope of 0.
        EXPECT_NEAR(curve.KeyGetLeftDerivative(1), dl, 1e-6 * (1 + std::fabs(dl))) << round;
        EXPECT_NEAR(curve.KeyGetRightDerivative(1), dr, 1e-6 * (1 + std::fabs(dr))) << round;
    }
}

TEST(KFCurveBias, EqualSlopesGiveZeroTCB) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 2, 4});
    // Nonzero starting values show that all three are overwritten, the incoming tension included.
    double tension = 0.3, continuity = 1, bias = 1;
    KFCurveDerivativesToTCB(tension, continuity, bias, 2.0, 2.0, curve, 1);
    EXPECT_EQ(tension, 0.0);
    EXPECT_EQ(continuity, 0.0);
    EXPECT_EQ(bias, 0.0);
    // With equal slopes the band is that one slope, whose bias is 0.
    EXPECT_EQ(KFCurveLeftDerivativeToBias(2.0, curve, 1), 0.0);
    EXPECT_EQ(KFCurveRightDerivativeToBias(2.0, curve, 1), 0.0);
}

}  // namespace
