#include "rudfilesdk/io/internal/krudinflationlimit.h"

#include <algorithm>

#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

uint64_t KRudInflationLimit(const char* sizeLimitPath, const char* ratioLimitPath, uint64_t fileBytes)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const double sizeLimit =
        settings ? settings->GetDoubleProp(sizeLimitPath, kRudDefaultInflatedSizeLimit) : kRudDefaultInflatedSizeLimit;
    const double ratioLimit = settings ? settings->GetDoubleProp(ratioLimitPath, kRudDefaultInflationRatioLimit)
                                       : kRudDefaultInflationRatioLimit;
    const double limit = std::min(sizeLimit, ratioLimit * double(fileBytes));
    // The largest number of bytes a uint64_t holds, with room to spare.
    return limit > 0.0 ? static_cast<uint64_t>(std::min(limit, 1.8e19)) : 0;
}

}  // namespace rudsdk_20102
