#ifndef RUDFILESDK_BASE_KRUDTIMESTAMP_H
#define RUDFILESDK_BASE_KRUDTIMESTAMP_H

// The creation time stamp of a file, in local time.

#include <cstdint>

namespace rudsdk_20102 {

struct KRudTimeStamp {
    int32_t mYear = 0;
    int32_t mMonth = 0;        // 1..12
    int32_t mDay = 0;          // 1..31
    int32_t mHour = 0;
    int32_t mMinute = 0;
    int32_t mSecond = 0;
    int32_t mMillisecond = 0;

    // All seven numbers 0.
    void Clear();
    // The current local date and time (the day of the week is not kept).
    void SetToLocalTime();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDTIMESTAMP_H
