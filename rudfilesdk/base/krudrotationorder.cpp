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
constexpr int kRepeatedAxisBit = 0x1;
constexpr int kOddPermutationBit = 0x2;
constexpr double kOrderGimbalEpsilon = 1.6e-9;
constexpr double kSphericFlipLimit = -0.9999999999;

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
            a1 = std::atan2(-At(m, k, j), At(m, j, j));
            a3 = 0.0;
        }
    }
    const double factor = (index & kOddPermutationBit) ? -kRudRadiansToDegrees : kRudRadiansToDegrees;
    out[0] = a1 * factor;
    out[1] = a2 * factor;
    out[2] = a3 * factor;
}

void SphericXYZToQuaternion(double* q, double x, double y, double z)
{
    const double cx = std::cos(x * kRudDegreesToHalfRadians);
    const double sx = std::sin(x * kRudDegreesToHalfRadians);
    const double cy = std::cos(y * kRudDegreesToHalfRadians);
    const double sy = std::sin(y * kRudDegreesToHalfRadians);
    const double cz = std::cos(z * kRudDegreesToHalfRadians);
    const double sz = std::sin(z * kRudDegreesToHalfRadians);
    q[0] = cy * sx * cz;
    q[1] = sy * cx + sz * sx;
    q[2] = sz * cx - sx * sy;
    q[3] = cz * cy * cx;
}

void RotationMatrixToSphericXYZ(double* out, const double* m)
{
    if (!(m[0] > kSphericFlipLimit)) {
        out[0] = out[1] = out[2] = 180.0;
        return;
    }
    // The swing: the shortest rotation that takes the X axis onto row 0.
    double swing[4] = {0.0, -m[2], m[1], m[0] + 1.0};
    QuaternionNormalize(swing, swing);
    // The swing of angles (y, z) is (0, sin(y/2), sin(z/2), cos(y/2) cos(z/2))
    // divided by its length sqrt(1 + sin^2(y/2) sin^2(z/2)); c undoes that.
    // c^2 = (1 - sqrt(1 - 4b)) / 2b, evaluated as 2 / (1 + sqrt(1 - 4b)):
    // the same value without the cancellation that costs the first form up
    // to six digits when y or z is small.
    const double b = swing[1] * swing[1] * swing[2] * swing[2];
    const double c = std::sqrt(2.0 / (1.0 + std::sqrt(1.0 - 4.0 * b)));
    const double z = std::asin(c * swing[2]) * kRudHalfRadiansToDegrees;
    const double y = std::asin(c * swing[1]) * kRudHalfRadiansToDegrees;
    // The twist about X is what remains once the swing is taken off.
    double twist[4];
    RotationMatrixToQuaternion(twist, m);
    const double inverseSwing[4] = {-swing[0], -swing[1], -swing[2], swing[3]};
    QuaternionMultiply(twist, inverseSwing, twist);
    QuaternionNormalize(twist, twist);
    double yAxis[3];
    QuaternionGetYAxis(yAxis, twist);
    out[0] = std::atan2(yAxis[2], yAxis[1]) * kRudRadiansToDegrees;
    out[1] = y;
    out[2] = z;
}

void KRudRotationOrder::EulerToMatrix(double* m, const KRudVector4& v) const
{
    if (mIndex == eSPHERIC_XYZ) {
        double q[4];
        SphericXYZToQuaternion(q, v[0], v[1], v[2]);
        QuaternionToRotationMatrix(m, q);
        return;
    }
    const int index = EulerOrderIndex(mIndex);
    if (index == eEULER_XYZ) {
        EulerXYZToRotationMatrix(m, v[0], v[1], v[2]);
        return;
    }
    const int* axes = kOrderAxes[index];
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
            RotationMatrixToEulerXYZ(angles, m);
        } else {
            MatrixToEulerByOrder(angles, m, index);
            places = kOrderAxes[index];
        }
    }
    for (int n = 0; n < 3; ++n) {
        v[places[n]] = angles[n];
    }
}

} // namespace rudsdk_20102
