// Curve evaluation: interpolations, tangent modes, extrapolations and
// derivatives.

#include <cmath>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "tests/animation/kfcurve_test_support.h"

namespace {

using namespace rudsdk_20102;
using namespace kfcurvetest;

constexpr uint32_t kConstant = eKFCURVE_INTERPOLATION_CONSTANT;
constexpr uint32_t kLinear = eKFCURVE_INTERPOLATION_LINEAR;
constexpr uint32_t kCubic = eKFCURVE_INTERPOLATION_CUBIC;

struct EvaluationCase {
    const char* mName;
    void (*mBuild)(KFCurve& curve);
    double mAt;        // seconds
    double mExpected;  // the value, or the value at mSameAs when that is set
    // NaN marks the field as unset, because 0 is a valid time. It has to be tested with isnan,
    // since NaN compares unequal even to itself.
    double mSameAs = NAN;
};

void Line(KFCurve& pCurve) {
    AddLinearKeys(pCurve, {0, 10});
}

// The span is cubic with a slope of 3 at its start and -2 at its end, so it is not symmetric:
// about 0.67 at 0.25 s and 1.27 at 0.75 s. A repetition taken for a mirror therefore gives a
// different value.
void LinearPostRepeatUnlimited(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 0, kCubic, eKFCURVE_TANGENT_USER, 3, -2}, {1, 1, kCubic, eKFCURVE_TANGENT_USER, 1, 0}});
    pCurve.SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
    // A count of -1 means no limit, which the case at 1000.6 s relies on.
    pCurve.SetPostExtrapolationCount(-1);
}

void LinearPostMirrorUnlimited(KFCurve& pCurve) {
    LinearPostRepeatUnlimited(pCurve);
    // Only the type changes; the keys and the unlimited count come from the call above.
    pCurve.SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
}

// Sets the type on both sides but no count, so these cases also depend on a new curve starting
// with a count of 0.
template <int kType>
void HoldWithCountZero(KFCurve& pCurve) {
    AddLinearKeys(pCurve, {2, 6});
    pCurve.SetPreExtrapolation(kType);
    pCurve.SetPostExtrapolation(kType);
}

// The slope is 2 over a span of 1 s, and a count of 2 lets the line run back to -2 s. At -1.5 s it
// gives 1 - 3 = -2, at -2 s it gives 1 - 4 = -3, and earlier times stay at -3.
void KeepSlopeCountTwo(KFCurve& pCurve) {
    AddLinearKeys(pCurve, {1, 3});
    pCurve.SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    pCurve.SetPreExtrapolationCount(2);
}

// The flag sits on the first key and makes its segment show the value of the second, 5 instead of
// 1.
void ConstantNext(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 1, kConstant, eKFCURVE_CONSTANT_NEXT}, {1, 5, kLinear, 0}});
}

void ConstantStandard(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 1, kConstant, 0}, {1, 5, kLinear, 0}});
}

void WeightedThirds(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 0, kCubic, eKFCURVE_TANGENT_USER, 4, -1}, {1, 2, kCubic, eKFCURVE_TANGENT_USER, 0, 0}});
    // Both weights belong to the one segment: the right handle of key 0 and the left handle of key
    // 1. With handles a third of the span long, time runs evenly along the Bezier curve, which
    // then equals the plain cubic.
    pCurve.KeySetRightTangentWeight(0, 1.0f / 3.0f);
    pCurve.KeySetLeftTangentWeight(1, 1.0f / 3.0f);
}

// Must keep the same keys and slopes as WeightedThirds, or comparing the two means nothing.
void UnweightedThirds(KFCurve& pCurve) {
    AddKeys(pCurve, {{0, 0, kCubic, eKFCURVE_TANGENT_USER, 4, -1}, {1, 2, kCubic, eKFCURVE_TANGENT_USER, 0, 0}});
}

// Builds a new curve for each call, so no state left by one evaluation reaches the next.
float EvaluateAt(void (*pBuild)(KFCurve&), double pSeconds) {
    KFCurve curve;
    pBuild(curve);
    return curve.Evaluate(Seconds(pSeconds));
}

TEST(KFCurveEvaluate, TableOfCases) {
    // In the mirror cases 1.25 s lies 0.25 into a repeat that runs backwards, so it equals 0.75 s;
    // 2.25 s lies in the next repeat, which runs forwards again and equals 0.25 s.
    const EvaluationCase cases[] = {
        {"linear middle", &Line, 0.5, 5.0},
        {"constant pre-extrapolation", &Line, -3.0, 0.0},
        {"repetition, unlimited", &LinearPostRepeatUnlimited, 2.25, 0, 0.25},
        {"repetition, far away", &LinearPostRepeatUnlimited, 1000.6, 0, 0.6},
        {"mirror repetition", &LinearPostMirrorUnlimited, 1.25, 0, 0.75},
        {"mirror, second span", &LinearPostMirrorUnlimited, 2.25, 0, 0.25},
        {"repetition count 0 holds, post", &HoldWithCountZero<eKFCURVE_EXTRAPOLATION_REPETITION>, 5.0, 6.0},
        {"mirror count 0 holds, pre", &HoldWithCountZero<eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION>, -5.0, 2.0},
        {"keep slope count 0 holds, post", &HoldWithCountZero<eKFCURVE_EXTRAPOLATION_KEEP_SLOPE>, 5.0, 6.0},
        {"keep slope count 0 holds, pre", &HoldWithCountZero<eKFCURVE_EXTRAPOLATION_KEEP_SLOPE>, -5.0, 2.0},
        {"keep slope within the count", &KeepSlopeCountTwo, -1.5, -2.0},
        {"keep slope at the limit", &KeepSlopeCountTwo, -2.0, -3.0},
        {"keep slope flat beyond the limit", &KeepSlopeCountTwo, -7.0, -3.0},
        {"constant next takes the next value", &ConstantNext, 0.5, 5.0},
        {"constant standard holds", &ConstantStandard, 0.5, 1.0},
    };
    for (const EvaluationCase& c : cases) {
        // Repetitions are checked against the same curve inside its keys, so no cubic value has to
        // be worked out by hand.
        const double expected = std::isnan(c.mSameAs) ? c.mExpected : EvaluateAt(c.mBuild, c.mSameAs);
        EXPECT_NEAR(EvaluateAt(c.mBuild, c.mAt), expected, 1e-4) << c.mName;
    }
}

TEST(KFCurveEvaluate, TangentModes) {
    // Auto with bias 0: the mean of the neighbour slopes 1 and 3.
    KFCurve autoCurve;
    AddKeys(autoCurve, {{0, 0}, {1, 1}, {2, 4}});
    EXPECT_FLOAT_EQ(autoCurve.KeyGetRightDerivative(1), 2.0f);
    EXPECT_FLOAT_EQ(autoCurve.KeyGetLeftDerivative(1), 2.0f);
    // Clamped beside an equal value: flat on both sides.
    KFCurve clamped;
    AddKeys(clamped, {{0, 0}, {1, 1}, {2, 1}, {3, 5}});
    clamped.KeySetTangentMode(1, eKFCURVE_TANGENT_AUTO | eKFCURVE_GENERIC_CLAMP);
    EXPECT_EQ(clamped.KeyGetRightDerivative(1), 0.0f);
    EXPECT_EQ(clamped.KeyGetLeftDerivative(1), 0.0f);
    // The same keys without the clamp flag give a slope again, so the zeros above come from the
    // clamp and not from the data.
    clamped.KeySetTangentMode(1, eKFCURVE_TANGENT_AUTO);
    EXPECT_NE(clamped.KeyGetRightDerivative(1), 0.0f);
    // TCB 0/0/0 in the middle: the mean of incoming and outgoing slopes.
    KFCurve tcb;
    // The spans last 1 s and 2 s, with slopes 1 and 6 / 2 = 3. Their mean is 2, while the straight
    // line from first to last key would give 7 / 3, so the two rules cannot be confused.
    AddKeys(tcb, {{0, 0}, {1, 1}, {3, 7}});
    tcb.KeySetTCB(1, Seconds(1), 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(tcb.KeyGetRightDerivative(1), 0.5f * (1.0f + 3.0f));
    EXPECT_FLOAT_EQ(tcb.KeyGetLeftDerivative(1), 0.5f * (1.0f + 3.0f));
    // User slopes are the stored words.
    KFCurve user;
    // The last number of a key is the left slope of the key after it: -3 is written with key 0 and
    // read back at key 1.
    AddKeys(user, {{0, 0, kCubic, eKFCURVE_TANGENT_BREAK, 2, -3}, {1, 1, kCubic, eKFCURVE_TANGENT_USER, 0, 0}});
    EXPECT_EQ(user.KeyGetRightDerivative(0), 2.0f);
    EXPECT_EQ(user.KeyGetLeftDerivative(1), -3.0f);
}

TEST(KFCurveEvaluate, WeightsOfOneThirdEqualUnweightedTangents) {
    KFCurve weighted, plain;
    WeightedThirds(weighted);
    UnweightedThirds(plain);
    // Stops the test here on failure: if the weights were not in force, the loop would compare two
    // unweighted curves and pass without testing anything.
    ASSERT_TRUE(weighted.KeyIsRightTangentWeighted(0));
    for (int i = 0; i <= 20; ++i) {
        const KTime time = Seconds(i / 20.0);
        EXPECT_NEAR(weighted.Evaluate(time), plain.Evaluate(time), 2e-4) << i;
        EXPECT_NEAR(weighted.EvaluateRightDerivative(time), plain.EvaluateRightDerivative(time), 2e-3) << i;
    }
    // Other weights bend the segment but keep its ends.
    weighted.KeySetRightTangentWeight(0, 0.8f);
    EXPECT_FLOAT_EQ(weighted.Evaluate(Seconds(0)), 0.0f);
    EXPECT_FLOAT_EQ(weighted.Evaluate(Seconds(1)), 2.0f);
    // The ends match for any weight, so a point inside the segment has to show that the weight has
    // an effect.
    EXPECT_GT(std::fabs(weighted.Evaluate(Seconds(0.3)) - plain.Evaluate(Seconds(0.3))), 0.01);
}

TEST(KFCurveEvaluate, DerivativesAtTimes) {
    KFCurve curve;
    // Three kinds of segment in a row: linear with slope 2, constant, then cubic. The key at 1 s
    // thus has a slope of 2 on its left and 0 on its right.
    AddKeys(curve, {{0, 0, kLinear, 0}, {1, 2, kConstant, 0}, {2, 2, kCubic, eKFCURVE_TANGENT_USER, 1, 1}, {3, 4}});
    EXPECT_FLOAT_EQ(curve.EvaluateRightDerivative(Seconds(0.5)), 2.0f);
    EXPECT_EQ(curve.EvaluateLeftDerivative(Seconds(1.5)), 0.0f);
    // Outside the keys the curve holds its end values, so the slope there is 0.
    EXPECT_EQ(curve.EvaluateLeftDerivative(Seconds(-1)), 0.0f);
    EXPECT_EQ(curve.EvaluateRightDerivative(Seconds(9)), 0.0f);
    // At a key: that key's left or right derivative.
    EXPECT_FLOAT_EQ(curve.EvaluateLeftDerivative(Seconds(1)), 2.0f);
    EXPECT_EQ(curve.EvaluateRightDerivative(Seconds(1)), 0.0f);
    // On a cubic segment the slope matches a finite difference.
    const double h = 1e-4;
    const double numeric = (curve.Evaluate(Seconds(2.4 + h)) - curve.Evaluate(Seconds(2.4 - h))) / (2 * h);
    EXPECT_NEAR(curve.EvaluateRightDerivative(Seconds(2.4)), numeric, 2e-2);
}

TEST(KFCurveEvaluate, CacheReturnsTheCandidateUntilTheTimeChanges) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 10});
    EXPECT_FLOAT_EQ(curve.EvaluateWithCache(Seconds(0.5)), 5.0f);
    // Set at the time that was just evaluated, so the next call returns 42 instead of the 5 given
    // by the keys.
    curve.CandidateSet(Seconds(0.5), 42.0f);
    EXPECT_EQ(curve.EvaluateWithCache(Seconds(0.5)), 42.0f);
    // Another time drops the candidate: the keys give 0.25 * 10 = 2.5, and the stored time moves
    // along.
    EXPECT_FLOAT_EQ(curve.EvaluateWithCache(Seconds(0.25)), 2.5f);
    EXPECT_EQ(curve.CandidateGetTime(), Seconds(0.25));
}

TEST(KFCurveEvaluate, UnknownExtrapolationTypeHoldsTheEndKeys) {
    // A damaged file can leave a type outside 1-4 with a repetition count;
    // evaluation stays on the keys (the end keys hold).
    KFCurve curve;
    // The middle value 8 shows any time folded back between the keys: a repetition would turn 3.5
    // s into 1.5 s and give 6.5, not 5.
    AddLinearKeys(curve, {3, 8, 5});
    curve.SetPreExtrapolation(0);
    // The count must not be 0, since a count of 0 holds the end keys for the known types too and
    // would hide the effect of the type.
    curve.SetPreExtrapolationCount(3);
    curve.SetPostExtrapolation(7);
    curve.SetPostExtrapolationCount(3);
    // The result is a position in key indices: 0 is the first key and 2 the last of the three.
    EXPECT_EQ(curve.KeyFindExtrapolated(Seconds(-1.5)), 0.0);
    EXPECT_EQ(curve.KeyFindExtrapolated(Seconds(3.5)), 2.0);
    EXPECT_EQ(curve.Evaluate(Seconds(-1.5)), 3.0f);
    EXPECT_EQ(curve.Evaluate(Seconds(3.5)), 5.0f);
}

TEST(KFCurveEvaluate, RepetitionOfASingleKeyHolds) {
    KFCurve curve;
    // One key spans no time, so there is no period to fold a time into, and its value has to hold
    // on both sides even with unlimited counts.
    curve.KeyAdd(Seconds(1), MakeKey({1, 4}));
    curve.SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
    curve.SetPreExtrapolationCount(-1);
    curve.SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    curve.SetPostExtrapolationCount(-1);
    EXPECT_EQ(curve.Evaluate(Seconds(-5)), 4.0f);
    EXPECT_EQ(curve.Evaluate(Seconds(5)), 4.0f);
    EXPECT_EQ(curve.Evaluate(KTime(KTime::kMinusInfinite)), 4.0f);
}

TEST(KFCurveEvaluate, EmptyAndSingleKeyCurves) {
    KFCurve curve;
    // The curve's own value counts only while there are no keys; after KeyAdd the key's 4 applies,
    // even at 0 s, before the key.
    curve.SetValue(2.5f);
    EXPECT_EQ(curve.Evaluate(Seconds(1)), 2.5f);
    curve.KeyAdd(Seconds(1), MakeKey({1, 4}));
    EXPECT_EQ(curve.Evaluate(Seconds(0)), 4.0f);
    // A lone key has no neighbour to take a slope from, so both sides give 0.
    EXPECT_EQ(curve.KeyGetRightDerivative(0), 0.0f);
    EXPECT_EQ(curve.KeyGetLeftDerivative(0), 0.0f);
}

}  // namespace
