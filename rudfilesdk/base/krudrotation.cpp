#include "rudfilesdk/base/krudrotation.h"

#include "rudfilesdk/base/krudmatrixkernels.h"

#include <cmath>

namespace rudsdk_20102 {

namespace {
constexpr double kGimbalLimit = 0.999999;
constexpr double kSphericFlipLimit = -0.9999999999;

// The rotation about X, then Y, then Z by the angles of these cosines and
// sines.
void RotationFromCosinesAndSines(double* m, double cx, double sx, double cy, double sy, double cz, double sz)
{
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

// The cosine and sine of atan2(y, x), from x and y.
void CosineAndSine(double x, double y, double& cosine, double& sine)
{
    const double length = std::hypot(x, y);
    if (length > 0.0) {
        cosine = x / length;
        sine = y / length;
    } else {
        // atan2 of two zeros is 0, or a half turn when x is -0.
        cosine = std::signbit(x) ? -1.0 : 1.0;
        sine = 0.0;
    }
}

// RotationMatrixToEulerXYZ; with turned not null, also the rotation of the
// angles (MatrixToEulerXYZ).
void RotationToEulerXYZ(double* out, const double* m, double* turned)
{
    double x;
    double y;
    double z;
    // The cosines and sines of the angles about X, Y and Z.
    double cx = 1.0;
    double sx = 0.0;
    double cy = 0.0;
    double sy = 0.0;
    double cz = 1.0;
    double sz = 0.0;
    if (m[2] >= kGimbalLimit) {
        x = std::atan2(-m[9], -m[8]) * kRudRadiansToDegrees;
        y = -90.0;
        z = 0.0;
        sy = -1.0;
        if (turned) CosineAndSine(-m[8], -m[9], cx, sx);
    } else if (m[2] <= -kGimbalLimit) {
        x = std::atan2(m[4], m[5]) * kRudRadiansToDegrees;
        y = 90.0;
        z = 0.0;
        sy = 1.0;
        if (turned) CosineAndSine(m[5], m[4], cx, sx);
    } else {
        x = std::atan2(m[6], m[10]) * kRudRadiansToDegrees;
        y = -std::asin(m[2]) * kRudRadiansToDegrees;
        z = std::atan2(m[1], m[0]) * kRudRadiansToDegrees;
        if (turned) {
            CosineAndSine(m[10], m[6], cx, sx);
            sy = -m[2];
            cy = std::sqrt(1.0 - m[2] * m[2]);
            CosineAndSine(m[0], m[1], cz, sz);
        }
    }
    out[0] = x;
    out[1] = y;
    out[2] = z;
    if (turned) RotationFromCosinesAndSines(turned, cx, sx, cy, sy, cz, sz);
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
    // One component comes from the diagonal and is divided into the sums
    // and differences of opposite elements (4xy, 4xz, 4yz, 4xw, 4yw, 4zw)
    // for the other three. Taking the largest keeps the divisor at 1/2 or
    // more, so rotations next to a half turn, where w is tiny, lose nothing.
    const double tw = (m[0] + m[5] + m[10] + 1.0) * 0.25;
    const double tx = (1.0 + m[0] - m[5] - m[10]) * 0.25;
    const double ty = (1.0 - m[0] + m[5] - m[10]) * 0.25;
    const double tz = (1.0 - m[0] - m[5] + m[10]) * 0.25;
    if (tw >= tx && tw >= ty && tw >= tz) {
        const double w = std::sqrt(tw);
        const double f = 0.25 / w;
        q[0] = (m[6] - m[9]) * f;
        q[1] = (m[8] - m[2]) * f;
        q[2] = (m[1] - m[4]) * f;
        q[3] = w;
        return;
    }
    if (tx >= ty && tx >= tz) {
        const double x = std::sqrt(tx);
        const double f = 0.25 / x;
        q[0] = x;
        q[1] = (m[1] + m[4]) * f;
        q[2] = (m[2] + m[8]) * f;
        q[3] = (m[6] - m[9]) * f;
    } else if (ty >= tz) {
        const double y = std::sqrt(ty);
        const double f = 0.25 / y;
        q[0] = (m[1] + m[4]) * f;
        q[1] = y;
        q[2] = (m[6] + m[9]) * f;
        q[3] = (m[8] - m[2]) * f;
    } else {
        const double z = std::sqrt(tz);
        const double f = 0.25 / z;
        q[0] = (m[2] + m[8]) * f;
        q[1] = (m[6] + m[9]) * f;
        q[2] = z;
        q[3] = (m[1] - m[4]) * f;
    }
    // The same rotation with w >= 0, the sign a w taken from the diagonal has.
    if (q[3] < 0.0) {
        for (int i = 0; i < 4; ++i) {
            q[i] = -q[i];
        }
    }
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
    const double inverseLength = 1.0 / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i) {
        out[i] = q[i] * inverseLength;
    }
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
    RotationFromCosinesAndSines(m, std::cos(x * kRudDegreesToRadians), std::sin(x * kRudDegreesToRadians),
                                std::cos(y * kRudDegreesToRadians), std::sin(y * kRudDegreesToRadians),
                                std::cos(z * kRudDegreesToRadians), std::sin(z * kRudDegreesToRadians));
}

void RotationMatrixToEulerXYZ(double* out, const double* m)
{
    RotationToEulerXYZ(out, m, nullptr);
}

void MatrixToEulerXYZ(double* out, const double* m)
{
    double scaling[3];
    MatrixGetScaling(scaling, m);
    MatrixToEulerXYZ(out, m, scaling, nullptr);
}

void MatrixToEulerXYZ(double* out, const double* m, const double* scaling, double* turned)
{
    double rotation[16];
    Matrix33Copy(rotation, m);
    int zeroRows = 0;
    int zeroRow = 0;
    for (int r = 0; r < 3; ++r) {
        if (scaling[r] == 0.0) {
            ++zeroRows;
            zeroRow = r;
        } else {
            for (int c = 0; c < 3; ++c) {
                rotation[4 * r + c] /= scaling[r];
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
    RotationToEulerXYZ(out, rotation, turned);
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

} // namespace rudsdk_20102
