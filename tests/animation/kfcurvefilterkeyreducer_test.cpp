/*
 * Checks that a curve can be refitted with fewer keys while its shape stays within a set
 * precision. Straight and sine curves are reduced in place, then evaluated against the exact
 * formula or against an untouched twin built by the same calls. Further tests limit the work to a
 * time span, keep several curves on common key times and cover input with nothing to reduce.
 * Precision, span and sync are set on the filter before it is applied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeyreducer.h"
#include "tests/animation/kfcurve_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

// Cubic auto keys of value amplitude x sin(frequency x t) at every tenth of
// a second from 0 to 10 s.
void AddSineKeys(KFCurve& curve, double amplitude, double frequency)
{
    // Dividing the index avoids the drift of a running sum, so keys 30 and 70 sit exactly at
    // Seconds(3.0) and Seconds(7.0), which SpanInTheMiddle counts on.
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 10.0;
        curve.KeyAdd(Seconds(t), MakeKey({t, float(amplitude * std::sin(frequency * t))}));
    }
}

TEST(KFCurveFilterKeyReducer, StraightLineKeepsItsEnds)
{
    KFCurve curve;
    for (int i = 0; i < 100; ++i)
        curve.KeyAdd(Seconds(i), MakeKey({double(i), 2.0f * i, eKFCURVE_INTERPOLATION_LINEAR, 0}));
    KFCurveFilterKeyReducer filter;
    EXPECT_STREQ(filter.GetName(), "Bezier Fit/Key Reducer");
    EXPECT_EQ(filter.GetPrecision(), 1.0);
    ASSERT_TRUE(filter.Apply(curve));
    ASSERT_EQ(curve.KeyGetCount(), 2);
    EXPECT_EQ(curve.KeyGetTime(1), Seconds(99));
    // Half-second steps also sample between the old keys, and 0.5 adds up without rounding, so the
    // loop does reach 99.
    for (double t = 0.0; t <= 99.0; t += 0.5)
        EXPECT_NEAR(curve.Evaluate(Seconds(t)), 2.0 * t, 1e-3) << t;
}

TEST(KFCurveFilterKeyReducer, FitStaysWithinThePrecision)
{
    KFCurve curve, original;
    AddSineKeys(curve, 10.0, 1.0);
    AddSineKeys(original, 10.0, 1.0);
    KFCurveFilterKeyReducer filter;
    filter.SetPrecision(0.05);
    ASSERT_TRUE(filter.Apply(curve));
    EXPECT_LT(curve.KeyGetCount(), 60);
    EXPECT_GT(curve.KeyGetCount(), 2);
    for (int i = 0; i < original.KeyGetCount(); ++i)
        EXPECT_NEAR(curve.Evaluate(original.KeyGetTime(i)), original.KeyGetValue(i), 0.05) << i;
}

TEST(KFCurveFilterKeyReducer, SpanInTheMiddle)
{
    KFCurve curve, original;
    AddSineKeys(curve, 10.0, 1.0);
    AddSineKeys(original, 10.0, 1.0);
    KFCurveFilterKeyReducer filter;
    filter.SetPrecision(0.05);
    filter.SetStartTime(Seconds(3.0));
    filter.SetStopTime(Seconds(7.0));
    ASSERT_TRUE(filter.Apply(curve));

    ASSERT_LT(curve.KeyGetCount(), original.KeyGetCount());
    // Keys 0 to 30 and 70 to 100 are the original ones.
    const int after = curve.KeyGetCount() - 31;
    // If 75 keys were left, after would be 44, and keys 44 to 74 would be compared with the
    // original keys 70 to 100.
    for (int i = 0; i <= 30; ++i) {
        EXPECT_EQ(curve.KeyGetTime(i), original.KeyGetTime(i)) << i;
        EXPECT_EQ(curve.KeyGetValue(i), original.KeyGetValue(i)) << i;
        EXPECT_EQ(curve.KeyGetTime(after + i), original.KeyGetTime(70 + i)) << i;
        EXPECT_EQ(curve.KeyGetValue(after + i), original.KeyGetValue(70 + i)) << i;
    }
    // The keys outside keep their tangents at the seams.
    EXPECT_NEAR(curve.KeyGetRightDerivative(29), original.KeyGetRightDerivative(29), 1e-4);
    EXPECT_NEAR(curve.KeyGetLeftDerivative(after + 1), original.KeyGetLeftDerivative(71), 1e-4);
    // Steps of 0.05 s also land between the original keys; the bound here is 0.06, slightly wider
    // than the precision of 0.05.
    for (double t = 3.0; t <= 10.0; t += 0.05)
        EXPECT_NEAR(curve.Evaluate(Seconds(t)), original.Evaluate(Seconds(t)), 0.06) << t;
}

TEST(KFCurveFilterKeyReducer, KeySyncOnGroups)
{
    KFCurve a, b, c;
    AddSineKeys(a, 10.0, 1.0);
    AddSineKeys(b, 5.0, 2.0);
    AddSineKeys(c, 1.0, 0.5);
    KFCurve* curves[3] = {&a, &b, &c};
    KFCurveFilterKeyReducer filter;
    filter.SetPrecision(0.05);
    filter.SetKeySync(true);
    ASSERT_TRUE(filter.ApplyToCurves(curves, 3));
    EXPECT_TRUE(filter.GetKeySync());
    // Curve a is the reference: it must have lost keys, and b and c must then match it key for
    // key, although their sines have other amplitudes and frequencies.
    ASSERT_LT(a.KeyGetCount(), 101);
    for (KFCurve* curve : {&b, &c}) {
        ASSERT_EQ(curve->KeyGetCount(), a.KeyGetCount());
        for (int i = 0; i < a.KeyGetCount(); ++i)
            EXPECT_EQ(curve->KeyGetTime(i), a.KeyGetTime(i)) << i;
    }
}

TEST(KFCurveFilterKeyReducer, NothingToReduce)
{
    KFCurveFilterKeyReducer filter;
    KFCurve single;
    AddKeys(single, {{1.0, 1.0f}});
    EXPECT_FALSE(filter.Apply(single));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "KeyReducer, No key were changed by filter.");

    KFCurve curve;
    AddKeys(curve, {{0.0, 0.0f}, {1.0, 1.0f}});
    // The span now starts at 2 s, past the last key at 1 s, which gives a message of its own
    // instead of the one for an unchanged curve.
    filter.SetStartTime(Seconds(2.0));
    EXPECT_FALSE(filter.Apply(curve));
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "KeyReducer, Invalid Time Span. No key were changed by filter.");
    EXPECT_EQ(curve.KeyGetCount(), 2);
}

}  // namespace
