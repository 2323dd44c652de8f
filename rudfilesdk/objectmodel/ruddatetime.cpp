#include "rudfilesdk/objectmodel/ruddatetime.h"

#include <cstdio>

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
    return InRange(f.mMonth, 1, 12) && InRange(f.mDay, 1, 31) && InRange(f.mHour, 0, 23) &&
           InRange(f.mMinute, 0, 59) && InRange(f.mSecond, 0, 59) &&
           InRange(f.mMillisecond, 0, 999);
}

Fields FieldsOf(const rudDateTime& d)
{
    return {d.mDay, d.mMonth, d.mYear, d.mHour, d.mMinute, d.mSecond, d.mMillisecond};
}

}  // namespace

bool rudDateTime::IsValid() const { return AreValid(FieldsOf(*this)); }

KString rudDateTime::ToText() const
{
    if (!IsValid()) return KString("");
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d.%03d", mDay, mMonth, mYear,
                  mHour, mMinute, mSecond, mMillisecond);
    return KString(text);
}

bool rudDateTime::FromText(const char* text)
{
    if (!text) return false;
    Fields f;
    if (std::sscanf(text, "%d/%d/%d %d:%d:%d.%d", &f.mDay, &f.mMonth, &f.mYear, &f.mHour,
                    &f.mMinute, &f.mSecond, &f.mMillisecond) < 7)
        return false;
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
