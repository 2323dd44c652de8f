/*
 * Checks that KSystem counts its starts, and that the time base is the fraction 1,000,000 over the
 * counter's speed in lowest terms. The started services are process-wide state, so each test pairs
 * its starts with shutdowns and leaves none running for the next.
 */
#include "rudfilesdk/base/ksystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rudsdk_20102 {
namespace {

constexpr int kAllStarted = KSystem::eSERVICE_TIME_BASE | KSystem::eSERVICE_PROCESSORS;

// Sets "K_SPEED_OVERRIDE" for one scope.
class SpeedOverride {
public:
    explicit SpeedOverride(const char* value) { setenv("K_SPEED_OVERRIDE", value, 1); }
    // Removes the variable instead of restoring an earlier value.
    ~SpeedOverride() { unsetenv("K_SPEED_OVERRIDE"); }
};

TEST(KSystemTest, EveryStartupNeedsItsShutdown) {
    ASSERT_EQ(KSystem::GetStartedServices(), 0);
    EXPECT_EQ(KSystem::Startup(), 1);
    EXPECT_EQ(KSystem::GetStartedServices(), kAllStarted);
    EXPECT_GT(KSystem::GetProcessorCount(), 0);
    EXPECT_GT(KSystem::GetTimeBase().mCounterAtStart, 0);

    // A second start is only counted, so the first shutdown below leaves the services running.
    EXPECT_EQ(KSystem::Startup(), 1);
    KSystem::Shutdown();
    EXPECT_EQ(KSystem::GetStartedServices(), kAllStarted);
    KSystem::Shutdown();
    EXPECT_EQ(KSystem::GetStartedServices(), 0);

    // A shutdown too many does not unbalance the next start.
    KSystem::Shutdown();
    KSystem::Startup();
    EXPECT_EQ(KSystem::GetStartedServices(), kAllStarted);
    KSystem::Shutdown();
    EXPECT_EQ(KSystem::GetStartedServices(), 0);
}

TEST(KSystemTest, TimeBaseOfTheCounter) {
    EXPECT_EQ(KSystem::GetCpuSpeed(), 1000000000u);
    KSystem::Startup();
    // 1,000,000 / 1,000,000,000 reduced.
    EXPECT_EQ(KSystem::GetTimeBase().mNumerator, 1);
    EXPECT_EQ(KSystem::GetTimeBase().mDenominator, 1000);
    KSystem::Shutdown();
}

TEST(KSystemTest, SpeedOverrideWins) {
    {
        SpeedOverride speed("3579545");
        EXPECT_EQ(KSystem::MeasureCpuSpeed(), 3579545u);
        KSystem::Startup();
        // 1,000,000 / 3,579,545 divided by their common factor 5.
        EXPECT_EQ(KSystem::GetTimeBase().mNumerator, 200000);
        EXPECT_EQ(KSystem::GetTimeBase().mDenominator, 715909);
        KSystem::Shutdown();
    }
    // Texts that are no usable speed leave the counter's own.
    for (const char* text : {"", "abc", "0", "-5", "99999999999999999999", "9223372036854775808"}) {
        // The last text is 2^63, one more than a signed 64-bit number holds.
        SpeedOverride speed(text);
        EXPECT_EQ(KSystem::GetCpuSpeed(), 1000000000u) << text;
    }
    // Leading blanks and text after the digits are accepted.
    SpeedOverride speed(" 1000000 ticks");
    EXPECT_EQ(KSystem::GetCpuSpeed(), 1000000u);
}

}  // namespace
}  // namespace rudsdk_20102
