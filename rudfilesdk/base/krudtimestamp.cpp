/*
 * Fills a time stamp from the real-time clock converted to local time, with the nanoseconds cut to
 * whole milliseconds, or leaves every field 0 when the conversion fails.
 */
#include "rudfilesdk/base/krudtimestamp.h"

#include <time.h>

namespace rudsdk_20102 {

void KRudTimeStamp::Clear() { *this = KRudTimeStamp(); }

void KRudTimeStamp::SetToLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (!localtime_r(&now.tv_sec, &local)) {
        Clear();
        return;
    }
    // localtime_r counts years from 1900 and months from 0.
    mYear = local.tm_year + 1900;
    mMonth = local.tm_mon + 1;
    mDay = local.tm_mday;
    mHour = local.tm_hour;
    mMinute = local.tm_min;
    mSecond = local.tm_sec;
    mMillisecond = static_cast<int32_t>(now.tv_nsec / 1000000);
}

}  // namespace rudsdk_20102
