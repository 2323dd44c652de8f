#ifndef RUDFILESDK_OBJECTMODEL_RUDDATETIME_H
#define RUDFILESDK_OBJECTMODEL_RUDDATETIME_H

// rudDateTime: a calendar date and time of day, all fields 0 by default.
//
// Valid when 1 <= month <= 12, 1 <= day <= 31, 0 <= hour <= 23,
// 0 <= minute <= 59, 0 <= second <= 59 and 0 <= millisecond <= 999; the
// year is not checked (nor is the day against the month).

#include <cstdint>

namespace rudsdk_20102 {

class KString;

struct rudDateTime
{
    bool IsValid() const;

    // "dd/mm/yyyy hh:mm:ss.mmm" for a valid value, "" otherwise.
    KString ToText() const;
    // Reads the ToText form. False, with the value unchanged, for a null
    // text, a missing field, a year outside the 16-bit range or a result
    // that is not valid.
    bool FromText(const char* text);

    bool operator==(const rudDateTime& other) const;
    bool operator!=(const rudDateTime& other) const { return !(*this == other); }

    int16_t mMillisecond = 0;
    int16_t mYear = 0;
    int8_t mMonth = 0;
    int8_t mDay = 0;
    int8_t mHour = 0;
    int8_t mMinute = 0;
    int8_t mSecond = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_RUDDATETIME_H
