// Internal to the benchmarks: the surface grids of the floors, sampled the
// way the surface evaluators sample them, as plain per-direction tables.
#pragma once

#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"

namespace bench {

// Control point (u, v) of the benchmark surfaces: a bumpy plane.
inline rudsdk_20102::KRudVector4 SurfaceControlPoint(int u, int v, double weight = 1.0)
{
    return rudsdk_20102::KRudVector4(u, v, 0.1 * ((u * 7 + v * 3) % 11), weight);
}

// One direction as a floor reads it: per grid sample four basis values,
// four derivatives and the first control point of its window.
struct PlainDirection {
    std::vector<double> mValues;
    std::vector<double> mDerivatives;
    std::vector<int> mStarts;
    int Samples() const { return int(mStarts.size()); }
};

// The open uniform cubic B-spline of the patch evaluator over count
// control points: segment g starts at control point g, sampled at t = k /
// step, the last one at t = 1.
inline PlainDirection PatchDirection(int count, int step)
{
    static const double basis[4][4] = {{-1.0 / 6, 0.5, -0.5, 1.0 / 6},
                                       {0.5, -1, 0, 2.0 / 3},
                                       {-0.5, 0.5, 0.5, 1.0 / 6},
                                       {1.0 / 6, 0, 0, 0}};
    PlainDirection direction;
    const int segments = count - 3;
    for (int g = 0; g <= segments * step; ++g) {
        const int segment = g / step < segments ? g / step : segments - 1;
        const double t = double(g - segment * step) / step;
        for (const auto& row : basis) {
            direction.mValues.push_back(((row[0] * t + row[1]) * t + row[2]) * t + row[3]);
            direction.mDerivatives.push_back((3 * row[0] * t + 2 * row[1]) * t + row[2]);
        }
        direction.mStarts.push_back(segment);
    }
    return direction;
}

// The knots of a clamped cubic direction of count control points.
inline std::vector<double> ClampedCubicKnots(int count)
{
    std::vector<double> knots = {0, 0, 0};
    for (int i = 0; i <= count - 3; ++i) knots.push_back(i);
    knots.insert(knots.end(), {double(count - 3), double(count - 3), double(count - 3)});
    return knots;
}

// The clamped cubic NURBS direction over the same knots the evaluator reads.
inline PlainDirection NurbsDirection(const std::vector<double>& knots, int count, int step)
{
    using rudsdk_20102::KRUDNURBSurfaceEvaluator;
    PlainDirection direction;
    const int spans = count - 3;
    for (int span = 0; span < spans; ++span) {
        const int m = span + 3;
        const int samples = span == spans - 1 ? step + 1 : step;
        for (int j = 0; j < samples; ++j) {
            const double x = knots[m] + j * (knots[m + 1] - knots[m]) / (step + 1e-8);
            for (int r = 0; r < 4; ++r) {
                direction.mValues.push_back(KRUDNURBSurfaceEvaluator::BasisValue(x, span + r, 4, knots.data()));
                direction.mDerivatives.push_back(
                    KRUDNURBSurfaceEvaluator::BasisDerivative(x, span + r, 4, knots.data()));
            }
            direction.mStarts.push_back(span);
        }
    }
    return direction;
}

}  // namespace bench
