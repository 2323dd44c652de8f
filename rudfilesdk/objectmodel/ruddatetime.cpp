/*
 * Converts a date to and from a fixed text form and checks the ranges of its fields. Both
 * directions share the checks on Fields, a plain int copy of the date. FromText reads all seven
 * numbers and checks them before it stores the first, which is why a failure leaves the date
 * unchanged.
 */
#include "rudfilesdk/objectmodel/ruddatetime.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// The fields as read from text, checked before they are narrowed into the
// date's small fields.
struct Fields {
    int mDay, mMonth, mYear, mHour, mMinute, mSecond, mMillisecond;
};

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool AreValid(const Fields& f)
{
    // A default date is not valid, since its month and day are 0, while 31/02 passes.
    return InRange(f.mMonth, 1, 12) && InRange(f.mDay, 1, 31) && InRange(f.mHour, 0, 23) &&
           InRange(f.mMinute, 0, 59) && InRange(f.mSecond, 0, 59) &&
           InRange(f.mMillisecond, 0, 999);
}

Fields FieldsOf(const rudDateTime& d)
{
    // The order must follow the declaration of Fields, day first as in the text, and not that of
    // rudDateTime.
    return {d.mDay, d.mMonth, d.mYear, d.mHour, d.mMinute, d.mSecond, d.mMillisecond};
}

}  // namespace

bool rudDateTime::IsValid() const { return AreValid(FieldsOf(*this)); }

KString rudDateTime::ToText() const
{
    if (!IsValid()) return KString("");
    // The longest valid text has 25 characters, with a year such as -32768.
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d.%03d", mDay, mMonth, mYear,
                  mHour, mMinute, mSecond, mMillisecond);
    return KString(text);
}

bool rudDateTime::FromText(const char* text)
{
    if (!text) return false;
    // The ToText form field by field, as "%d/%d/%d %d:%d:%d.%d" reads it:
    // blanks before each number, the separators exactly. The numbers are
    // read as long so that no overflow can wrap into range.
    static const char kSeparators[] = "// ::.";
    long fields[7];
    const char* cursor = text;
    for (int i = 0; i < 7; ++i) {
        char* end;
        // strtol skips leading blanks and accepts a sign. The milliseconds are read as a whole
        // number, so ".5" means 5 and not 500.
        fields[i] = std::strtol(cursor, &end, 10);
        if (end == cursor) return false;
        cursor = end;
        // The blank between date and time is left for strtol to skip. At the end of the text the
        // terminator differs from the expected separator, so the cursor goes no further.
        if (i < 6 && kSeparators[i] != ' ' && *cursor++ != kSeparators[i]) return false;
    }
    for (long field : fields)
        if (field < INT_MIN || field > INT_MAX) return false;
    const Fields f = {static_cast<int>(fields[0]), static_cast<int>(fields[1]), static_cast<int>(fields[2]),
                      static_cast<int>(fields[3]), static_cast<int>(fields[4]), static_cast<int>(fields[5]),
                      static_cast<int>(fields[6])};
    // The year has no calendar limit but must fit its 16-bit field; 70000 would otherwise be
    // stored as 4464.
    if (!AreValid(f) || !InRange(f.mYear, INT16_MIN, INT16_MAX)) return false;
    mDay = static_cast<int8_t>(f.mDay);
    mMonth = static_cast<int8_t>(f.mMonth);
    mYear = static_cast<int16_t>(f.mYear);
    mHour = static_cast<int8_t>(f.mHour);
    mMinute = static_cast<int8_t>(f.mMinute);
    mSecond = static_cast<int8_t>(f.mSecond);
    mMillisecond = static_cast<int16_t>(f.mMillisecond);
    return true;
}

bool rudDateTime::operator==(const rudDateTime& other) const
{
    return mMillisecond == other.mMillisecond && mYear == other.mYear && mMonth == other.mMonth &&
           mDay == other.mDay && mHour == other.mHour && mMinute == other.mMinute &&
           mSecond == other.mSecond;
}

}  // namespace rudsdk_20102
