/*
 * Checks the filter that replaces a span of a curve's keys by evenly spaced samples, together with
 * the helper that samples while keeping key types and the one that joins a sampled span into a
 * source curve. The tests cover the spacing and the last sample, an aligned start, refused periods
 * and intervals, and the seams where samples meet keys outside the span. Since the filter rewrites
 * the curve it is given, the seam test keeps a second, equal curve as its reference.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterresample.h"
#include "rudfilesdk/animation/kfcurvesplice.h"
#include "tests/animation/kfcurve_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

const KTime kFrame(KTime::kTicksPerSecond / 30);

TEST(KFCurveFilterResample, Defaults)
{
    KFCurveFilterResample filter;
    EXPECT_STREQ(filter.GetName(), "FCurve Resample");
    EXPECT_EQ(filter.GetPeriodTime(), kFrame);
    EXPECT_FALSE(filter.GetAlignStart());
    EXPECT_FALSE(filter.GetKeepKeyTypes());
}

TEST(KFCurveFilterResample, SamplesAtThePeriodAndAtTheStop)
{
    struct Case {
        KTime period;
        int count;
    };
    // A frame period fits one second thirty times and gives 31 samples. A period of 0.3 s gives 0,
    // 0.3, 0.6 and 0.9 s, and a fifth sample at the stop although it is just 0.1 s later.
    const Case cases[] = {{kFrame, 31}, {Seconds(0.3), 5}};
    for (const Case& c : cases) {
        KFCurve curve;
        AddKeys(curve, {{0.0, 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0}, {1.0, 3.0f}});
        KFCurveFilterResample filter;
        filter.SetPeriodTime(c.period);
        ASSERT_TRUE(filter.Apply(curve));
        ASSERT_EQ(curve.KeyGetCount(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // The last sample is placed on the stop itself and not on a multiple of the period.
            const KTime time = i + 1 < c.count ? c.period * i : Seconds(1.0);
            EXPECT_EQ(curve.KeyGetTime(i), time) << i;
            // The source key at 0 is linear, but without keeping key types the samples come out as
            // plain auto keys.
            EXPECT_TRUE(curve.KeyIsPlainAuto(i)) << i;
            EXPECT_NEAR(curve.KeyGetValue(i), 3.0 * time.GetSecondDouble(), 1e-5) << i;
        }
    }
}

TEST(KFCurveFilterResample, AlignStart)
{
    struct Case {
        double startPeriods, firstKeyPeriods;
    };
    // A start at 1.5 periods moves up to the next multiple, 2, and a start at 2 is already on one.
    // A start at 0.5, before the first period is over, stays where it is.
    const Case cases[] = {{1.5, 2.0}, {0.5, 0.5}, {2.0, 2.0}};
    for (const Case& c : cases) {
        KFCurve curve;
        AddKeys(curve, {{0.0, 0.0f}, {1.0, 1.0f}});
        KFCurveFilterResample filter;
        filter.SetAlignStart(true);
        // The cast drops fractions of a tick, and the expected time below is computed the same way
        // so that the comparison can be exact.
        filter.SetStartTime(KTime(int64_t(c.startPeriods * kFrame.Get())));
        ASSERT_TRUE(filter.Apply(curve));
        // Key 0 stays; the first sample follows it.
        EXPECT_EQ(curve.KeyGetTime(0), Seconds(0.0));
        EXPECT_EQ(curve.KeyGetTime(1), KTime(int64_t(c.firstKeyPeriods * kFrame.Get())))
            << c.startPeriods;
    }
}

TEST(KFCurveFilterResample, Errors)
{
    KFCurve curve;
    AddKeys(curve, {{0.0, 0.0f}, {1.0, 1.0f}});
    KFCurveFilterResample filter;
    filter.SetPeriodTime(KTime(0));
    EXPECT_FALSE(filter.Apply(curve));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Bad Period");

    // Reset brings back a usable period; with the zero period still set, the next call would fail
    // on that instead of on the interval.
    filter.Reset();
    // A curve without keys gives no interval to sample.
    KFCurve empty;
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Bad Interval");

    // Start and stop are equal, so the interval has no length and the curve keeps its two keys.
    filter.SetStartTime(Seconds(0.5));
    filter.SetStopTime(Seconds(0.5));
    EXPECT_FALSE(filter.Apply(curve));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
    EXPECT_EQ(curve.KeyGetCount(), 2);

    // A period of one tick over the whole tick range has more samples than
    // a curve can hold.
    KFCurve wide;
    AddKeys(wide, {{-5e7, 0.0f}, {5e7, 1.0f}});
    filter.Reset();
    filter.SetPeriodTime(KTime(1));
    EXPECT_FALSE(filter.Apply(wide));
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Bad Interval");
    EXPECT_EQ(wide.KeyGetCount(), 2);
}

// Cubic user keys at 0, 1, 2, 3 s with distinct slopes.
void AddUserKeys(KFCurve& curve)
{
    // At the first three keys the two slopes differ, so a test can tell which side of a key a
    // slope was taken from.
    AddKeys(curve, {{0.0, 0.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 2.0f, 1.0f},
                    {1.0, 1.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, -1.0f, 3.0f},
                    {2.0, 4.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 0.5f, -2.0f},
                    {3.0, 2.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 1.0f, 1.0f}});
}

TEST(KFCurveFilterResample, SpanInTheMiddleKeepsTheKeysAndTangentsOutside)
{
    KFCurve curve, original;
    AddUserKeys(curve);
    // Built from the same keys as the filtered curve and left alone, it supplies the values and
    // slopes to expect.
    AddUserKeys(original);
    KFCurveFilterResample filter;
    filter.SetPeriodTime(Seconds(0.25));
    filter.SetStartTime(Seconds(0.5));
    filter.SetStopTime(Seconds(2.5));
    ASSERT_TRUE(filter.Apply(curve));

    // From 0.5 to 2.5 s in steps of 0.25 s there are 9 samples. The old keys at 1 and 2 s lie
    // inside the span and are replaced; the keys at 0 and 3 s remain around them.
    ASSERT_EQ(curve.KeyGetCount(), 11);  // key 0, 9 samples, key 3
    EXPECT_EQ(curve.KeyGetTime(0), Seconds(0.0));
    EXPECT_EQ(curve.KeyGetTime(1), Seconds(0.5));
    EXPECT_EQ(curve.KeyGetTime(9), Seconds(2.5));
    EXPECT_EQ(curve.KeyGetTime(10), Seconds(3.0));
    EXPECT_EQ(curve.KeyGetValue(10), 2.0f);
    // Outer tangents: key 0 leaves and key 3 arrives as before.
    EXPECT_FLOAT_EQ(curve.KeyGetRightDerivative(0), original.KeyGetRightDerivative(0));
    // Key 10 is the former key 3, moved back by the samples put in before it.
    EXPECT_FLOAT_EQ(curve.KeyGetLeftDerivative(10), original.KeyGetLeftDerivative(3));
    // Across the seams the slopes are the original's at the span ends.
    EXPECT_FLOAT_EQ(curve.KeyGetData(0, 1), original.EvaluateRightDerivative(Seconds(0.5)));
    // A broken tangent lets the last sample carry a right slope of its own, which has to be the
    // slope the original curve had on arriving at 2.5 s.
    EXPECT_EQ(curve.KeyGetTangentMode(9) & eKFCURVE_TANGENT_TYPE_MASK,
              uint32_t(eKFCURVE_TANGENT_BREAK));
    EXPECT_FLOAT_EQ(curve.KeyGetRightDerivative(9), original.EvaluateLeftDerivative(Seconds(2.5)));
    for (int i = 1; i <= 9; ++i)
        EXPECT_NEAR(curve.KeyGetValue(i), original.Evaluate(curve.KeyGetTime(i)), 1e-5) << i;
}

TEST(KFCurveFilterResample, KeepKeyTypes)
{
    KFCurve curve;
    AddKeys(curve, {{0.0, 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0},
                    {1.0, 1.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 2.0f, 2.0f},
                    {2.0, 3.0f, eKFCURVE_INTERPOLATION_CONSTANT, 0}});
    KFCurve span;
    // The samples are at 0, 0.5, 1, 1.5 and 2 s, and each takes the type of the key at or before
    // it: linear for the first two, cubic user for 1 and 1.5 s, constant for the one at 2 s.
    ASSERT_TRUE(ResampleCurveKeepKeyTypes(curve, span, Seconds(0.0), Seconds(2.0), Seconds(0.5), true));
    ASSERT_EQ(span.KeyGetCount(), 5);
    EXPECT_EQ(span.KeyGetInterpolation(1), uint32_t(eKFCURVE_INTERPOLATION_LINEAR));
    EXPECT_EQ(span.KeyGetInterpolation(2), uint32_t(eKFCURVE_INTERPOLATION_CUBIC));
    EXPECT_EQ(span.KeyGetTangentMode(3) & eKFCURVE_TANGENT_TYPE_MASK, uint32_t(eKFCURVE_TANGENT_USER));
    // A user sample stores its right slope, so it has to be read from the source at the sample's
    // own time.
    EXPECT_FLOAT_EQ(span.KeyGetData(3, 0), curve.EvaluateRightDerivative(Seconds(1.5)));
    EXPECT_EQ(span.KeyGetInterpolation(4), uint32_t(eKFCURVE_INTERPOLATION_CONSTANT));
    // An interval without length is refused before the output is touched, so the five keys of the
    // earlier call are still there.
    EXPECT_FALSE(ResampleCurveKeepKeyTypes(curve, span, Seconds(1.0), Seconds(1.0), Seconds(0.5), true));
    EXPECT_EQ(span.KeyGetCount(), 5);
}

TEST(SpliceKeySpan, WholeAndEmptySpans)
{
    KFCurve source, span, destination;
    AddKeys(source, {{1.0, 1.0f}, {2.0, 2.0f}});
    SpliceKeySpan(source, span, destination);  // no span keys: the source
    EXPECT_EQ(destination.KeyGetCount(), 2);

    AddKeys(span, {{0.0, 5.0f}, {3.0, 6.0f}, {4.0, 7.0f}});
    SpliceKeySpan(source, span, destination);  // covering: the span curve
    // The destination held two keys from the call before. Three keys now show that it is replaced,
    // not added to.
    ASSERT_EQ(destination.KeyGetCount(), 3);
    EXPECT_EQ(destination.KeyGetValue(2), 7.0f);

    KFCurve empty, fresh;
    SpliceKeySpan(empty, span, fresh);  // no source keys: the span curve
    EXPECT_EQ(fresh.KeyGetCount(), 3);
}

}  // namespace
