#ifndef TESTS_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATORTESTSUPPORT_H
#define TESTS_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATORTESTSUPPORT_H

// Control grids and point comparisons of the surface evaluator tests.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

using Points = std::vector<KRudVector4>;

// Control point (u, v) at v x uCount + u, from f(u, v).
template <typename F>
Points Grid(int uCount, int vCount, F f)
{
    Points points;
    for (int v = 0; v < vCount; ++v)
        for (int u = 0; u < uCount; ++u) points.push_back(f(u, v));
    return points;
}

// A grid that is neither flat nor regular.
inline KRudVector4 Bumpy(int u, int v)
{
    return KRudVector4(u * 1.5, v * 2.0, std::sin(u + 2.0 * v), 1.0);
}

inline void ExpectNear(const KRudVector4& actual, const KRudVector4& expected, double tolerance = 1e-12)
{
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
}

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATORTESTSUPPORT_H
