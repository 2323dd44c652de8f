/*
 * Linear search through a vector array that a caller can continue by passing the last hit as
 * start; -1 begins at index 0.
 */
#include "rudfilesdk/base/krudvectorarray.h"

namespace rudsdk_20102 {

namespace {
constexpr double kVectorTolerance = 1e-6;
}

int FindVector4After(const KRudVector4Array& array, int start, const KRudVector4& v)
{
    const int count = array.GetCount();
    for (int i = (start < -1 ? 0 : start + 1); i < count; ++i) {
        if (Vector3Compare(array[i], v, kVectorTolerance) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace rudsdk_20102
