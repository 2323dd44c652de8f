// Internal header of rudio: numeric import and export options as a reader
// or writer reads them.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDOPTIONVALUES_H
#define RUDFILESDK_IO_INTERNAL_KRUDOPTIONVALUES_H

// An option holds whatever its user set: NaN, an infinity, 1e30 in a
// count. Each read states the range of the value the reader or writer
// makes of it (a count of 64 bits, a byte limit, a frame rate the SDK
// samples at), and the value is brought into that range before the caller
// converts it, so that no conversion is left undefined and no limit turns
// into its opposite. A value past either end, an infinity included, is
// clamped to it. A value that no clamp can place (NaN, a rate of 0 or
// below, an index that names no item of an Enum) is refused: the option's
// default is used and a warning names the option.

#include "rudfilesdk/io/krudwarnings.h"

namespace rudsdk_20102 {

struct KRudNumberOption {
    const char* mPath;
    double mDefault;  // for a missing option and a refused value
    double mMinimum;  // the range values are clamped to
    double mMaximum;
    // Whether the value must be above 0: one of 0 or below is refused,
    // values between 0 and mMinimum are clamped.
    bool mPositive = false;
};

// The largest double a signed 64-bit integer holds: 2^63 - 1024.
inline constexpr double kRudLargestInt64Double = 9223372036854774784.0;

// The Number or Integer option's value in the option's range; the default
// when there are no IO settings or no such option.
double KRudReadNumberOption(const KRudNumberOption& option, KRudWarnings& warnings);

// The Enum option's selected index when it names one of the option's
// items; otherwise defaultValue.
int KRudReadEnumOption(const char* path, int defaultValue, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDOPTIONVALUES_H
