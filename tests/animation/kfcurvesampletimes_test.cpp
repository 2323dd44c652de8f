// The times a sampler looks at: the times added, each key time, and the
// frames strictly between two of them where a curve moves (anywhere, when
// asked), found by the floor whatever their sign, counted as visited, in
// order, each once.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvesampletimes.h"

using namespace rudsdk_20102;

namespace {

constexpr double kFrame = double(KTime::kTicksPerSecond) / 30.0;

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

struct KSampled {
    const char* mName;
    double mPeriod;
    // Keys (seconds, value), linear; the curve goes on repeating them when
    // asked, followed to before and after.
    std::vector<std::pair<double, float>> mKeys;
    bool mRepeats;
    double mBefore;
    double mAfter;
    // Times added, and the sampler's switches.
    std::vector<double> mTimes;
    bool mEveryFrame;
    double mFramesBefore;
    // What it visits: how many, the first two and the last.
    uint64_t mCount;
    double mFirst;
    double mSecond;
    double mLast;
};

constexpr double kNone = 1e12;

const KSampled kCases[] = {
    // The frame after a key before 0 between frames is the next one up.
    {"KeysBeforeZeroBetweenFrames", kFrame, {{-1.01, 0.0f}, {-0.51, 45.0f}, {0.5, -30.0f}}, false, 0.0, 0.0, {},
     false, kNone, 3 + 15 + 30, -1.01, -1.0, 0.5},
    // Held between equal keys: no frames there.
    {"HeldKeysLeaveTheirFramesOut", kFrame, {{0.0, 2.0f}, {1.0, 2.0f}, {2.0, 5.0f}}, false, 0.0, 0.0, {}, false, kNone,
     3 + 29, 0.0, 1.0, 2.0},
    {"EveryFrameWhenAsked", kFrame, {{0.0, 2.0f}, {1.0, 2.0f}, {2.0, 5.0f}}, false, 0.0, 0.0, {}, true, kNone,
     3 + 29 + 29, 0.0, 1.0 / 30.0, 2.0},
    // Repeating past its keys up to the end it is followed to.
    {"ARepeatReachesTheEnd", kFrame, {{0.0, 0.0f}, {1.0, 1.0f}}, true, -0.5, 3.0, {}, false, kNone,
     4 + 14 + 29 + 59, -0.5, -14.0 / 30.0, 3.0},
    // Frames at or after the guard left out before the end.
    {"AGuardBeforeTheEnd", kFrame, {}, false, 0.0, 0.0, {0.0, 1.01}, true, 1.01 - 0.025 / 30.0, 2 + 30, 0.0,
     1.0 / 30.0, 1.01},
    // A period of no whole number of ticks.
    {"AFractionalPeriod", double(KTime::kTicksPerSecond) / 29.97, {}, false, 0.0, 0.0, {0.0, 10.0}, true, kNone,
     2 + 299, 0.0, 1.0 / 29.97, 10.0},
};

void PrintTo(const KSampled& sampled, std::ostream* out) { *out << sampled.mName; }

class KFCurveSampleTimesTest : public ::testing::TestWithParam<KSampled> {};

TEST_P(KFCurveSampleTimesTest, VisitsEachTimeOnceInOrderAsCounted)
{
    const KSampled& sampled = GetParam();
    std::unique_ptr<KFCurve> curve(KFCurve::Create());
    curve->ReserveKeys(int(sampled.mKeys.size()));
    for (size_t k = 0; k < sampled.mKeys.size(); ++k)
        curve->KeySet(int(k), Seconds(sampled.mKeys[k].first), sampled.mKeys[k].second, eKFCURVE_INTERPOLATION_LINEAR);
    if (sampled.mRepeats) {
        curve->SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
        curve->SetPreExtrapolationCount(-1);
        curve->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
        curve->SetPostExtrapolationCount(-1);
    }
    KFCurveSampleTimes times(sampled.mPeriod);
    times.AddCurve(*curve, Seconds(sampled.mBefore), Seconds(sampled.mAfter));
    for (const double seconds : sampled.mTimes)
        times.AddTime(Seconds(seconds));
    times.SetEveryFrame(sampled.mEveryFrame);
    if (sampled.mFramesBefore != kNone)
        times.SetFramesBefore(Seconds(sampled.mFramesBefore));

    std::vector<KTime> visited;
    times.ForEach([&](KTime time) { visited.push_back(time); });
    ASSERT_EQ(visited.size(), sampled.mCount);
    EXPECT_EQ(times.GetCount(), sampled.mCount);
    for (size_t i = 1; i < visited.size(); ++i)
        ASSERT_LT(visited[i - 1], visited[i]) << i;
    EXPECT_NEAR(visited[0].GetSecondDouble(), sampled.mFirst, 1e-9);
    EXPECT_NEAR(visited[1].GetSecondDouble(), sampled.mSecond, 1e-9);
    EXPECT_NEAR(visited.back().GetSecondDouble(), sampled.mLast, 1e-9);
    EXPECT_EQ(times.GetFirst(), visited.front());
    EXPECT_EQ(times.GetLast(), visited.back());
}

INSTANTIATE_TEST_SUITE_P(Cases, KFCurveSampleTimesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// The whole time line a frame apart is counted, not listed; a tick apart,
// past what 64 bits count, it is the most they do.
TEST(KFCurveSampleTimes, TheWholeTimeLineIsCounted)
{
    for (const double period : {kFrame, 1.0}) {
        KFCurveSampleTimes times(period);
        times.AddTime(KTime(KTime::kMinusInfinite));
        times.AddTime(KTime(KTime::kInfinite));
        times.SetEveryFrame(true);
        const double expected = 2.0 * double(KTime::kInfinite) / period;
        EXPECT_NEAR(double(times.GetCount()), std::min(expected, 18446744073709551615.0), expected * 1e-9);
    }
}

}  // namespace
