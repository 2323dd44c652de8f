#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDSURFACEGRID_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDSURFACEGRID_H

// Internal: the sizes of surface grids, whose counts may come from a file.

#include <climits>
#include <cstdint>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

// True, with uCount x vCount in points, unless a count is negative or the
// product does not fit an int.
inline bool KRudGridPointCount(int uCount, int vCount, int& points)
{
    if (uCount < 0 || vCount < 0) return false;
    const int64_t product = int64_t{uCount} * vCount;
    if (product > INT_MAX) return false;
    points = static_cast<int>(product);
    return true;
}

// Sizes array to count items; false when count is negative, does not fit
// an int or memory runs out.
template <typename T>
bool KRudSizeGridArray(KArrayTemplate<T>& array, int64_t count)
{
    if (count < 0 || count > INT_MAX) return false;
    if (count == 0) {
        array.Clear();
        return true;
    }
    return array.GetCount() == count || array.SetCount(static_cast<int>(count));
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDSURFACEGRID_H
