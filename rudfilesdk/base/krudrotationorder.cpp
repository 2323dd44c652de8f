/*
 * Converts between three angles and the 3 x 3 part of a rotation matrix, for the Euler orders and
 * the spheric one. The two free functions serve all twelve Euler indexes with shared formulas: the
 * index picks an axis triple from a table, and its two low bits choose the formula and the sign of
 * the angles. The class methods hold angles per axis, reorder them to the sequence and back, and
 * hand index 12 and plain XYZ to krudrotation.h.
 */
#include "rudfilesdk/base/krudrotationorder.h"

#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudvector.h"

#include <cmath>

namespace rudsdk_20102 {

namespace {

// Axis sequence (i, j, k) of each Euler order index.
constexpr int kOrderAxes[12][3] = {
    {0, 1, 2}, {0, 1, 2}, {0, 2, 1}, {0, 2, 1}, {1, 2, 0}, {1, 2, 0},
    {1, 0, 2}, {1, 0, 2}, {2, 0, 1}, {2, 0, 1}, {2, 1, 0}, {2, 1, 0},
};
// Both bits are read straight from the order index, so the rows of kOrderAxes must keep their
// places: 6 (YXZ) is binary 110, odd and not repeated.
constexpr int kRepeatedAxisBit = 0x1;
constexpr int kOddPermutationBit = 0x2;
// Limit for |cos a2|, or |sin a2| with a repeated axis; at or below it the first and third turns
// share one axis.
constexpr double kOrderGimbalEpsilon = 1.6e-9;

// Index 12 becomes 0 too, so the class methods test for the spheric order first.
int EulerOrderIndex(int index)
{
    return (index >= 0 && index < 12) ? index : 0;
}

// Element (row, column) of a 16-double matrix.
double& At(double* m, int row, int column)
{
    return m[4 * row + column];
}

double At(const double* m, int row, int column)
{
    return m[4 * row + column];
}

} // namespace

void EulerToMatrixByOrder(double* m, double a1, double a2, double a3, int index)
{
    index = EulerOrderIndex(index);
    const int i = kOrderAxes[index][0];
    const int j = kOrderAxes[index][1];
    const int k = kOrderAxes[index][2];
    // Odd permutations are the even ones seen in a mirrored frame.
    const double factor = (index & kOddPermutationBit) ? -kRudDegreesToRadians : kRudDegreesToRadians;
    const double c1 = std::cos(a1 * factor);
    const double s1 = std::sin(a1 * factor);
    const double c2 = std::cos(a2 * factor);
    const double s2 = std::sin(a2 * factor);
    const double c3 = std::cos(a3 * factor);
    const double s3 = std::sin(a3 * factor);
    if (index & kRepeatedAxisBit) {
        At(m, i, i) = c2;
        At(m, j, i) = s1 * s2;
        At(m, k, i) = c1 * s2;
        At(m, i, j) = s3 * s2;
        At(m, j, j) = c3 * c1 - s3 * s1 * c2;
        At(m, k, j) = -c3 * s1 - s3 * c1 * c2;
        At(m, i, k) = -c3 * s2;
        At(m, j, k) = s3 * c1 + c3 * s1 * c2;
        At(m, k, k) = c3 * c1 * c2 - s3 * s1;
    } else {
        At(m, i, i) = c3 * c2;
        At(m, j, i) = c3 * s1 * s2 - s3 * c1;
        At(m, k, i) = s3 * s1 + c3 * c1 * s2;
        At(m, i, j) = s3 * c2;
        At(m, j, j) = c3 * c1 + s3 * s1 * s2;
        At(m, k, j) = s3 * c1 * s2 - c3 * s1;
        At(m, i, k) = -s2;
        At(m, j, k) = s1 * c2;
        At(m, k, k) = c1 * c2;
    }
}

void MatrixToEulerByOrder(double* out, const double* m, int index)
{
    index = EulerOrderIndex(index);
    const int i = kOrderAxes[index][0];
    const int j = kOrderAxes[index][1];
    const int k = kOrderAxes[index][2];
    double a1;
    double a2;
    double a3;
    if (index & kRepeatedAxisBit) {
        const double r = std::sqrt(At(m, j, i) * At(m, j, i) + At(m, k, i) * At(m, k, i));
        // r is |sin a2|, so a2 lands in 0 to 180 before the sign factor.
        a2 = std::atan2(r, At(m, i, i));
        if (r > kOrderGimbalEpsilon) {
            a1 = std::atan2(At(m, j, i), At(m, k, i));
            a3 = std::atan2(At(m, i, j), -At(m, i, k));
        } else {
            a1 = std::atan2(-At(m, k, j), At(m, j, j));
            a3 = 0.0;
        }
    } else {
        const double r = std::sqrt(At(m, i, i) * At(m, i, i) + At(m, i, j) * At(m, i, j));
        a2 = std::atan2(-At(m, i, k), r);
        if (r > kOrderGimbalEpsilon) {
            a1 = std::atan2(At(m, j, k), At(m, k, k));
            a3 = std::atan2(At(m, i, j), At(m, i, i));
        } else {
            // At a2 = 90 the matrix holds only a1 - a3, so a1 takes it all: XYZ angles (50, 90,
            // 20) come back as (30, 90, 0).
            a1 = std::atan2(-At(m, k, j), At(m, j, j));
            a3 = 0.0;
        }
    }
    const double factor = (index & kOddPermutationBit) ? -kRudRadiansToDegrees : kRudRadiansToDegrees;
    out[0] = a1 * factor;
    out[1] = a2 * factor;
    out[2] = a3 * factor;
}

void KRudRotationOrder::EulerToMatrix(double* m, const KRudVector4& v) const
{
    if (mIndex == eSPHERIC_XYZ) {
        double q[4];
        SphericXYZToQuaternion(q, v[0], v[1], v[2]);
        // q is not of unit length; this conversion divides the length out.
        QuaternionToRotationMatrix(m, q);
        return;
    }
    const int index = EulerOrderIndex(mIndex);
    if (index == eEULER_XYZ) {
        EulerXYZToRotationMatrix(m, v[0], v[1], v[2]);
        return;
    }
    const int* axes = kOrderAxes[index];
    // For ZXY, v = (10, 20, 30) is passed as 30, 10, 20.
    EulerToMatrixByOrder(m, v[axes[0]], v[axes[1]], v[axes[2]], index);
}

void KRudRotationOrder::MatrixToEuler(KRudVector4& v, const double* m) const
{
    double angles[3];
    const int* places = kOrderAxes[eEULER_XYZ];
    if (mIndex == eSPHERIC_XYZ) {
        RotationMatrixToSphericXYZ(angles, m);
    } else {
        const int index = EulerOrderIndex(mIndex);
        if (index == eEULER_XYZ) {
            // Folds Z into X much earlier than MatrixToEulerByOrder would: y = 89.95 already comes
            // back as 90.
            RotationMatrixToEulerXYZ(angles, m);
        } else {
            MatrixToEulerByOrder(angles, m, index);
            places = kOrderAxes[index];
        }
    }
    // Undoes the reordering made in EulerToMatrix.
    for (int n = 0; n < 3; ++n) {
        v[places[n]] = angles[n];
    }
}

} // namespace rudsdk_20102
