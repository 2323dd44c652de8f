#ifndef TESTS_BASE_KRUDMATRIX_TEST_HELPERS_H
#define TESTS_BASE_KRUDMATRIX_TEST_HELPERS_H

// 16-double matrices for the rotation and transform tests, built and
// compared from their definition rather than through the kernels under test.

#include "rudfilesdk/base/krudrotation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rudsdk_20102 {

using Matrix = std::array<double, 16>;

inline Matrix Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline Matrix EulerXYZ(double x, double y, double z)
{
    Matrix m = Identity();
    EulerXYZToRotationMatrix(m.data(), x, y, z);
    return m;
}

// Ordinary product x . y of the 3 x 3 parts: x is applied first.
inline Matrix Then(const Matrix& x, const Matrix& y)
{
    Matrix m = Identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[4 * r + c] = x[4 * r] * y[c] + x[4 * r + 1] * y[4 + c] + x[4 * r + 2] * y[8 + c];
        }
    }
    return m;
}

inline double MaxDifference33(const Matrix& a, const Matrix& b)
{
    double worst = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::fabs(a[4 * r + c] - b[4 * r + c]));
        }
    }
    return worst;
}

} // namespace rudsdk_20102

#endif
