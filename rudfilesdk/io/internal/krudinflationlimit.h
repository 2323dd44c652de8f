// Internal header of rudio: the budget of a read whose input grows as it is
// decoded (a compressed document, compressed arrays), the smaller of a
// number of bytes and a ratio to the size of the file read. Each format
// that has one sets it with two import options of its group,
// "InflatedSizeLimit" and "InflationRatioLimit": a small file cannot make a
// reader hold gigabytes.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDINFLATIONLIMIT_H
#define RUDFILESDK_IO_INTERNAL_KRUDINFLATIONLIMIT_H

#include <cstdint>

namespace rudsdk_20102 {

class KRudWarnings;

// The options' defaults: 2 GiB, and a thousand times the file's size.
inline constexpr double kRudDefaultInflatedSizeLimit = 2147483648.0;
inline constexpr double kRudDefaultInflationRatioLimit = 1000.0;

// The bytes a read of a file of fileBytes may inflate to, by the options
// at sizeLimitPath and ratioLimitPath of the IO settings (the defaults
// when there are none), each brought into range as option values are
// (krudoptionvalues.h), a refused one named in warnings.
uint64_t KRudInflationLimit(const char* sizeLimitPath, const char* ratioLimitPath, uint64_t fileBytes,
                            KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDINFLATIONLIMIT_H
