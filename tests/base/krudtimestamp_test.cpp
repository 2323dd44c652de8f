#include "rudfilesdk/base/krudtimestamp.h"

#include <gtest/gtest.h>

#include <ctime>

namespace rudsdk_20102 {
namespace {

TEST(KRudTimeStampTest, LocalTimeAndClear) {
    const std::time_t before = std::time(nullptr);
    KRudTimeStamp stamp;
    stamp.SetToLocalTime();
    const std::time_t after = std::time(nullptr);

    std::tm fields{};
    fields.tm_year = stamp.mYear - 1900;
    fields.tm_mon = stamp.mMonth - 1;
    fields.tm_mday = stamp.mDay;
    fields.tm_hour = stamp.mHour;
    fields.tm_min = stamp.mMinute;
    fields.tm_sec = stamp.mSecond;
    fields.tm_isdst = -1;
    const std::time_t stamped = std::mktime(&fields);
    // time() may read a coarser clock than the stamp's, lagging it by a tick
    // across a second boundary: allow one second either way.
    EXPECT_GE(stamped, before - 1);
    EXPECT_LE(stamped, after + 1);
    EXPECT_GE(stamp.mMillisecond, 0);
    EXPECT_LT(stamp.mMillisecond, 1000);

    stamp.Clear();
    EXPECT_EQ(stamp.mYear + stamp.mMonth + stamp.mDay + stamp.mHour + stamp.mMinute +
                  stamp.mSecond + stamp.mMillisecond,
              0);
}

}  // namespace
}  // namespace rudsdk_20102
