#include "rudfilesdk/io/internal/krudinflationlimit.h"

#include <algorithm>

#include "rudfilesdk/io/internal/krudoptionvalues.h"

namespace rudsdk_20102 {

namespace {

// Below 2^64, so that any limit converts to the byte count the inflation
// is compared with.
constexpr double kMostInflatedBytes = 1.8e19;

}  // namespace

uint64_t KRudInflationLimit(const char* sizeLimitPath, const char* ratioLimitPath, uint64_t fileBytes,
                            KRudWarnings& warnings)
{
    const double sizeLimit =
        KRudReadNumberOption({sizeLimitPath, kRudDefaultInflatedSizeLimit, 0.0, kMostInflatedBytes}, warnings);
    const double ratioLimit =
        KRudReadNumberOption({ratioLimitPath, kRudDefaultInflationRatioLimit, 0.0, kMostInflatedBytes}, warnings);
    const double limit = std::min(sizeLimit, ratioLimit * double(fileBytes));
    return static_cast<uint64_t>(std::min(limit, kMostInflatedBytes));
}

}  // namespace rudsdk_20102
