#include "rudfilesdk/base/krudrotation.h"

#include "rudfilesdk/base/krudmatrixkernels.h"

#include <cmath>

namespace rudsdk_20102 {

namespace {
constexpr double kQuaternionEpsilon = 1e-10;
constexpr double kGimbalLimit = 0.999999;

double RowLength(const double* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}
} // namespace

void QuaternionToRotationMatrix(double* m, const double* q)
{
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    const double n = x * x + y * y + z * z + w * w;
    const double s = (n == 0.0) ? 0.0 : 2.0 / n;
    m[0] = 1.0 - s * (y * y + z * z);
    m[1] = s * (z * w + x * y);
    m[2] = s * (x * z - y * w);
    m[4] = s * (x * y - z * w);
    m[5] = 1.0 - s * (x * x + z * z);
    m[6] = s * (x * w + y * z);
    m[8] = s * (y * w + x * z);
    m[9] = s * (y * z - x * w);
    m[10] = 1.0 - s * (x * x + y * y);
}

void RotationMatrixToQuaternion(double* q, const double* m)
{
    // The component found from the diagonal is divided into the others, so
    // it must not be tiny: w when it can, else x, y or z. Rounding in the
    // diagonal still shows in the length, which the final normalisation
    // takes out.
    const double tw = (m[0] + m[5] + m[10] + 1.0) * 0.25;
    const double tx = (1.0 + m[0] - m[5] - m[10]) * 0.25;
    const double ty = (1.0 - m[0] + m[5] - m[10]) * 0.25;
    const double tz = (1.0 - m[0] - m[5] + m[10]) * 0.25;
    if (tw > kQuaternionEpsilon) {
        const double w = std::sqrt(tw);
        q[0] = (m[6] - m[9]) * 0.25 / w;
        q[1] = (m[8] - m[2]) * 0.25 / w;
        q[2] = (m[1] - m[4]) * 0.25 / w;
        q[3] = w;
    } else if (tx > kQuaternionEpsilon) {
        // Close to a half turn: the sums and differences of opposite
        // elements are 4xy, 4xz, 4yz and 4xw, 4yw, 4zw.
        const double x = std::sqrt(tx);
        q[0] = x;
        q[1] = (m[1] + m[4]) * 0.25 / x;
        q[2] = (m[2] + m[8]) * 0.25 / x;
        q[3] = (m[6] - m[9]) * 0.25 / x;
    } else if (ty > kQuaternionEpsilon) {
        const double y = std::sqrt(ty);
        q[0] = (m[1] + m[4]) * 0.25 / y;
        q[1] = y;
        q[2] = (m[6] + m[9]) * 0.25 / y;
        q[3] = (m[8] - m[2]) * 0.25 / y;
    } else if (tz > kQuaternionEpsilon) {
        const double z = std::sqrt(tz);
        q[0] = (m[2] + m[8]) * 0.25 / z;
        q[1] = (m[6] + m[9]) * 0.25 / z;
        q[2] = z;
        q[3] = (m[1] - m[4]) * 0.25 / z;
    } else {
        // Not a rotation at all (a zero 3 x 3 part, say).
        q[0] = q[1] = q[3] = 0.0;
        q[2] = 1.0;
        return;
    }
    QuaternionNormalize(q, q);
}

void QuaternionMultiply(double* out, const double* a, const double* b)
{
    const double x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const double y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const double z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const double w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void QuaternionNormalize(double* out, const double* q)
{
    Vector4Scale(out, q, 1.0 / std::sqrt(QuaternionDot(q, q)));
}

void QuaternionGetYAxis(double* out, const double* q)
{
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    out[0] = 2.0 * (x * y - z * w);
    out[1] = 2.0 * (0.5 - x * x - z * z);
    out[2] = 2.0 * (z * y + w * x);
}

void QuaternionToEulerXYZ(double* out, const double* q)
{
    double m[16];
    QuaternionToRotationMatrix(m, q);
    RotationMatrixToEulerXYZ(out, m);
}

void EulerXYZToRotationMatrix(double* m, double x, double y, double z)
{
    const double cx = std::cos(x * kRudDegreesToRadians);
    const double sx = std::sin(x * kRudDegreesToRadians);
    const double cy = std::cos(y * kRudDegreesToRadians);
    const double sy = std::sin(y * kRudDegreesToRadians);
    const double cz = std::cos(z * kRudDegreesToRadians);
    const double sz = std::sin(z * kRudDegreesToRadians);
    m[0] = cz * cy;
    m[1] = sz * cy;
    m[2] = -sy;
    m[4] = sy * sx * cz - sz * cx;
    m[5] = sz * sy * sx + cx * cz;
    m[6] = sx * cy;
    m[8] = cz * sy * cx + sz * sx;
    m[9] = sz * sy * cx - sx * cz;
    m[10] = cx * cy;
}

void RotationMatrixToEulerXYZ(double* out, const double* m)
{
    double x;
    double y;
    double z;
    if (m[2] >= kGimbalLimit) {
        x = std::atan2(-m[9], -m[8]) * kRudRadiansToDegrees;
        y = -90.0;
        z = 0.0;
    } else if (m[2] <= -kGimbalLimit) {
        x = std::atan2(m[4], m[5]) * kRudRadiansToDegrees;
        y = 90.0;
        z = 0.0;
    } else {
        x = std::atan2(m[6], m[10]) * kRudRadiansToDegrees;
        y = -std::asin(m[2]) * kRudRadiansToDegrees;
        z = std::atan2(m[1], m[0]) * kRudRadiansToDegrees;
    }
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void MatrixToEulerXYZ(double* out, const double* m)
{
    double rotation[16];
    Matrix33Copy(rotation, m);
    const double sign = RotationMatrixDeterminantPositive(m) ? 1.0 : -1.0;
    double lengths[3];
    int zeroRows = 0;
    int zeroRow = 0;
    for (int r = 0; r < 3; ++r) {
        lengths[r] = sign * RowLength(rotation + 4 * r);
        if (lengths[r] == 0.0) {
            ++zeroRows;
            zeroRow = r;
        }
    }
    for (int r = 0; r < 3; ++r) {
        if (lengths[r] != 0.0) {
            for (int c = 0; c < 3; ++c) {
                rotation[4 * r + c] /= lengths[r];
            }
        }
    }
    // A single axis scaled to zero leaves its row empty; the other two rows
    // still fix the rotation, whose missing row is their cross product.
    if (zeroRows == 1) {
        const double* a = rotation + 4 * ((zeroRow + 1) % 3);
        const double* b = rotation + 4 * ((zeroRow + 2) % 3);
        double* row = rotation + 4 * zeroRow;
        row[0] = a[1] * b[2] - a[2] * b[1];
        row[1] = a[2] * b[0] - a[0] * b[2];
        row[2] = a[0] * b[1] - a[1] * b[0];
    }
    RotationMatrixToEulerXYZ(out, rotation);
}

} // namespace rudsdk_20102
