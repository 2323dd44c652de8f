#ifndef RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDSURFACEGRID_H
#define RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDSURFACEGRID_H

// Internal: the control-point count of a surface grid, whose counts may
// come from a file.

#include <climits>
#include <cstdint>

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

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDSURFACEGRID_H
