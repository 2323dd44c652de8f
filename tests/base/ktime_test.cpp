/*
 * Checks KTime, a signed 64-bit tick count, through its arithmetic, its conversion from seconds,
 * and its split into hours, minutes, seconds, frame, field and residual under a numbered time
 * mode. Expected values are written as multiples of a frame's ticks, so most cases can be followed
 * by counting frames. Composing and splitting are checked apart and then against each other for
 * the drop-frame modes, where some frame numbers do not exist.
 */
#include "rudfilesdk/base/ktime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rudsdk_20102 {
namespace {

constexpr int64_t kSecond = KTime::kTicksPerSecond;
// One thirtieth of kSecond exactly. The NTSC frame below is slightly longer, so 30 of them exceed
// a second.
constexpr int64_t kFrame30 = 1539538600LL;
constexpr int64_t kFrameNtsc = 1541078334LL;

struct Parts {
    int64_t hours, minutes, seconds, frame, field, residual;
    bool operator==(const Parts& o) const {
        return hours == o.hours && minutes == o.minutes && seconds == o.seconds &&
               frame == o.frame && field == o.field && residual == o.residual;
    }
};

std::ostream& operator<<(std::ostream& out, const Parts& p) {
    return out << p.hours << ':' << p.minutes << ':' << p.seconds << '.' << p.frame << " field "
               << p.field << " residual " << p.residual;
}

// Splits ticks under a mode, failing the calling test if the mode is refused. The rate matters for
// the custom mode 14.
Parts Split(int64_t ticks, int mode, double rate = 0.0) {
    Parts parts{};
    EXPECT_TRUE(KTime(ticks).GetTime(parts.hours, parts.minutes, parts.seconds, parts.frame,
                                     parts.field, parts.residual, mode, rate));
    return parts;
}

TEST(KTimeTest, ArithmeticWrapsAndNeverTraps) {
    const KTime largest(INT64_MAX);
    const KTime smallest(INT64_MIN);
    EXPECT_EQ((largest + KTime(1)).Get(), INT64_MIN);
    EXPECT_EQ((smallest - KTime(1)).Get(), INT64_MAX);
    EXPECT_EQ((KTime(7) * 3).Get(), 21);
    // Twice 2^63 - 1 is 2^64 - 2, which wraps to -2.
    EXPECT_EQ((largest * KTime(2)).Get(), -2);
    EXPECT_EQ((KTime(-7) / KTime(2)).Get(), -3);
    EXPECT_EQ((KTime(7) / KTime(0)).Get(), 0);
    // The true quotient, 2^63, does not fit, and a plain C++ division here would be undefined.
    EXPECT_EQ((smallest / KTime(-1)).Get(), INT64_MIN);

    EXPECT_EQ(KTimeGcd(KTime(12 * kFrame30), KTime(18 * kFrame30)).Get(), 6 * kFrame30);
    // The sign is not normalised: a zero operand returns the other one as it is.
    EXPECT_EQ(KTimeGcd(KTime(-9), KTime(0)).Get(), -9);
    EXPECT_EQ(KTimeGcd(smallest, KTime(-1)).Get(), -1);
    EXPECT_EQ(KTimeAbs(KTime(-5)).Get(), 5);
    // The magnitude of the smallest value does not fit, so it saturates here, unlike the wrapping
    // operators above.
    EXPECT_EQ(KTimeAbs(smallest).Get(), INT64_MAX);
}

TEST(KTimeTest, Seconds) {
    KTime time;
    time.SetSecondDouble(1.5);
    EXPECT_EQ(time.Get(), kSecond + kSecond / 2);
    EXPECT_DOUBLE_EQ(time.GetSecondDouble(), 1.5);
    time.SetSecondDouble(-1e-12);  // truncated toward zero
    EXPECT_EQ(time.Get(), 0);
    // Out-of-range seconds clamp to the nearest end, and a NaN becomes 0.
    time.SetSecondDouble(1e300);
    EXPECT_EQ(time.Get(), INT64_MAX);
    time.SetSecondDouble(-1e300);
    EXPECT_EQ(time.Get(), INT64_MIN);
    time.SetSecondDouble(std::nan(""));
    EXPECT_EQ(time.Get(), 0);
}

TEST(KTimeTest, Composition) {
    struct Case {
        int hours, minutes, seconds, frame, field, mode;
        double rate;
        int64_t ticks;
    };
    // Drop-frame counts leave out two numbers in each minute that is not a multiple of ten. So
    // 0:01:01.00 is 61 x 30 - 2 = 1828 frames, ten minutes are 18000 - 9 x 2 = 17982, and an hour
    // is 108000 - 54 x 2 = 107892. A dropped number such as 0:01:00.00 lands on the same tick as
    // 0:01:00.02.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 0.0, kSecond},                  // mode 0 is 30 fps
        {1, 0, 0, 0, 0, 6, 0.0, 3600 * kSecond},
        {0, 0, 0, 0, 1, 6, 0.0, kFrame30 / 2},
        {0, 0, 1, 0, 0, 9, 0.0, 30 * kFrameNtsc},          // an NTSC second is longer
        {0, 0, 0, 3, 1, 13, 0.0, 3 * 1926347917LL + 963173959LL + 2},
        {0, 0, 2, 5, 1, 11, 0.0, 53 * 1924423250LL},       // no fields at 24 fps
        {0, 0, 0, 1, 0, 14, 12.5, 3694892640LL},
        {0, 0, 0, 1, 0, 14, 0.0, kFrame30},                // custom without a rate
        // "30 Drop": frames 0 and 1 of minute 1 do not exist.
        {0, 1, 0, 0, 0, 7, 0.0, 1800 * kFrame30},
        {0, 1, 0, 2, 0, 7, 0.0, 1800 * kFrame30},
        {0, 1, 1, 0, 0, 7, 0.0, 1828 * kFrame30},
        {0, 10, 0, 0, 0, 7, 0.0, 17982 * kFrame30},
        {1, 0, 0, 0, 0, 8, 0.0, 107892 * kFrameNtsc},
    };
    for (const Case& c : cases) {
        KTime time;
        EXPECT_TRUE(time.SetTime(c.hours, c.minutes, c.seconds, c.frame, c.field, c.mode, c.rate));
        EXPECT_EQ(time.Get(), c.ticks) << c.hours << ':' << c.minutes << ':' << c.seconds << '.'
                                       << c.frame << " field " << c.field << " mode " << c.mode;
    }
}

TEST(KTimeTest, Decomposition) {
    EXPECT_EQ(Split(1800 * kFrame30, 7), (Parts{0, 1, 0, 2, 0, 0}));
    // Negative times are floored: the hour goes to -1 and the other parts count up from there, so
    // they stay non-negative.
    EXPECT_EQ(Split(-1, 6), (Parts{-1, 59, 59, 29, 1, 99}));
    // The residual is in hundredths of the whole frame, not of the field, so the second field
    // starts at 50.
    EXPECT_EQ(Split(kFrame30 / 2, 6), (Parts{0, 0, 0, 0, 1, 50}));
    EXPECT_EQ(Split(kFrame30 / 4, 6), (Parts{0, 0, 0, 0, 0, 25}));
    EXPECT_EQ(Split(kFrame30 / 4, 3), (Parts{0, 0, 0, 0, 0, 50}));  // 60 fps: no fields
    EXPECT_EQ(Split(INT64_MIN, 6).minutes, 48);  // floored without overflow
    EXPECT_EQ(Split(INT64_MAX, 14, 1e-30).frame, 16);  // an unusable rate falls back to 30 fps
}

TEST(KTimeTest, DropFrameNumbersRoundTrip) {
    for (int mode : {7, 8}) {
        for (int minutes = 0; minutes < 60; ++minutes) {
            for (int seconds : {0, 1, 59}) {
                for (int frame : {0, 1, 2, 29}) {
                    // These numbers share a tick with frame 2, so they would come back as frame 2.
                    if (minutes % 10 != 0 && seconds == 0 && frame < 2) continue;  // dropped
                    KTime time;
                    time.SetTime(2, minutes, seconds, frame, 1, mode);
                    EXPECT_EQ(Split(time.Get(), mode), (Parts{2, minutes, seconds, frame, 1, 50}))
                        << "mode " << mode;
                }
            }
        }
    }
}

TEST(KTimeTest, ResidualAndFrames) {
    KTime time;
    time.SetTimeWithResidual(0, 0, 0, 0, 0, 50, 6);
    EXPECT_EQ(time.Get(), 769769300);
    time.SetTimeWithResidual(0, 0, 0, 0, 0, 1, 9);  // a hundredth, rounded up to a tick
    // 1,541,078,334 / 100 is 15,410,783.34.
    EXPECT_EQ(time.Get(), 15410784);
    time.SetTimeWithResidual(0, 0, 1, 2, 0, 25, 6);
    EXPECT_EQ(time.Get(), kSecond + 2 * kFrame30 + (25 * kFrame30 + 99) / 100);
    // With true, frames are counted from time zero, 30 + 2. With false, only those within the
    // second.
    EXPECT_EQ(time.GetFrame(true, 6), 32);
    EXPECT_EQ(time.GetFrame(false, 6), 2);
    EXPECT_EQ(time.GetResidual(6), 25);
    // This differs from GetTime, which floors negative times.
    EXPECT_EQ(KTime(-kFrame30 / 2).GetFrame(true, 6), 0);  // truncated toward zero
    EXPECT_EQ(KTime(10 * kFrameNtsc).GetFrame(true, 9), 10);
}

TEST(KTimeTest, ModesOutsideTheTable) {
    // Valid modes run from 0 to 14. A refused mode leaves both the time and the caller's output
    // variables as they were.
    for (int mode : {-1, 15, 1000}) {
        KTime time(123);
        EXPECT_FALSE(time.SetTime(1, 0, 0, 0, 0, mode));
        EXPECT_FALSE(time.SetTimeWithResidual(1, 0, 0, 0, 0, 50, mode));
        EXPECT_EQ(time.Get(), 123);
        Parts parts{7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(time.GetTime(parts.hours, parts.minutes, parts.seconds, parts.frame,
                                  parts.field, parts.residual, mode));
        EXPECT_EQ(parts, (Parts{7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(time.GetFrame(true, mode), 0);
        EXPECT_EQ(time.GetResidual(mode), 0);
    }
}

}  // namespace
}  // namespace rudsdk_20102
