/*
 * Reads an option from the I/O settings and returns a value the caller can use as it is. The
 * default stands in when there are no settings or the value is refused, and a refusal adds one
 * warning line naming the option and the default.
 */
#include "rudfilesdk/io/internal/krudoptionvalues.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

namespace {

void WarnOfRefusal(KRudWarnings& warnings, const char* path, double used)
{
    char number[krudnumbertext::kMaxNumberText];
    const size_t length = krudnumbertext::FormatNumber(number, used);
    warnings += "The option \"";
    warnings += path;
    warnings += "\" holds a value it cannot take; ";
    warnings += KString(number, length);
    warnings += " is used.\n";
}

}  // namespace

double KRudReadNumberOption(const KRudNumberOption& option, KRudWarnings& warnings)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const double value = settings ? settings->GetDoubleProp(option.mPath, option.mDefault) : option.mDefault;
    // NaN compares false with everything, so the clamp below would let it through.
    if (std::isnan(value) || (option.mPositive && value <= 0.0)) {
        WarnOfRefusal(warnings, option.mPath, option.mDefault);
        return option.mDefault;
    }
    // A value out of range is clamped without a warning: with limits 0 and 10, 12 gives 10.
    return std::min(std::max(value, option.mMinimum), option.mMaximum);
}

int KRudReadEnumOption(const char* path, int defaultValue, KRudWarnings& warnings)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const KRudProperty property = settings ? settings->GetProperty(path) : KRudProperty();
    // A missing option is not a refusal, so no warning is added.
    if (!property.IsValid())
        return defaultValue;
    const int index = settings->GetEnumProp(path, defaultValue);
    if (index >= 0 && index < property.GetEnumCount())
        return index;
    WarnOfRefusal(warnings, path, defaultValue);
    return defaultValue;
}

}  // namespace rudsdk_20102
