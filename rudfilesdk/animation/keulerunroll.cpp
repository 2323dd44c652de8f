/*
 * Builds two candidates for a triple, one shifted by whole turns and one through the half-turn
 * equivalent, and keeps the one nearer the reference. The axis sequence of the rotation order
 * decides which angle is the middle one, the only one that is mirrored. At the gimbal point a last
 * step shares the remaining difference between the two outer angles.
 */
#include "rudfilesdk/animation/keulerunroll.h"

#include <cmath>

#include "rudfilesdk/base/krudrotationorder.h"

namespace rudsdk_20102 {

namespace {

// First, middle and last axis of the Euler orders; 2n and 2n + 1 share a row.
const int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

double SquaredDistance(const double* a, const double* b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

}  // namespace

double AngleNearest(double x, double reference)
{
    const double turns = (reference - x) / 360.0;
    // Truncation and a strict half-turn test round to the nearest turn: x = 10 against 200 gives
    // 190 / 360 = 0.53, so k becomes 1 and the result 370, which is 170 away instead of 190.
    double k = std::trunc(turns);
    const double fraction = turns - k;
    if (fraction > 0.5)
        k += 1.0;
    else if (fraction < -0.5)
        k -= 1.0;
    return x + 360.0 * k;
}

bool EulerUnroll(double* result, const double* p, const double* q, const int* axes)
{
    const int a0 = axes[0], a1 = axes[1], a2 = axes[2];
    double direct[3];
    for (int k = 0; k < 3; ++k)
        direct[axes[k]] = AngleNearest(p[axes[k]], q[axes[k]]);
    double alternative[3];
    alternative[a0] = AngleNearest(p[a0] + 180.0, q[a0]);
    alternative[a1] = AngleNearest(180.0 - p[a1], q[a1]);
    alternative[a2] = AngleNearest(p[a2] + 180.0, q[a2]);

    // A tie keeps the direct form. Both candidates are complete before result is written, so
    // result may share storage with p.
    const bool tookAlternative = SquaredDistance(alternative, q) < SquaredDistance(direct, q);
    const double* chosen = tookAlternative ? alternative : direct;
    for (int i = 0; i < 3; ++i)
        result[i] = chosen[i];

    // At the gimbal point the outer angles may move together (90) or
    // against each other (270) without changing the rotation.
    const double middle = std::fmod(std::fmod(result[a1], 360.0) + 360.0, 360.0);
    if (std::fabs(middle - 90.0) <= 1e-6) {
        // Equal steps keep the difference of the outer angles: from 10 and 20 towards 30 and 60, d
        // is (40 + 20) / 2 = 30, giving 40 and 50.
        const double d = ((q[a2] - result[a2]) + (q[a0] - result[a0])) / 2.0;
        result[a0] += d;
        result[a2] += d;
    } else if (std::fabs(middle - 270.0) <= 1e-6) {
        const double d = ((q[a0] - result[a0]) - (q[a2] - result[a2])) / 2.0;
        result[a0] += d;
        result[a2] -= d;
    }
    return tookAlternative;
}

const int* EulerOrderAxes(int order)
{
    return kOrderAxes[order >= 0 && order < 12 ? order / 2 : 0];
}

bool EulerUnrollByOrder(double* result, const double* p, const double* q, int order)
{
    if (order == KRudRotationOrder::eSPHERIC_XYZ) {
        for (int i = 0; i < 3; ++i)
            result[i] = p[i];
        return false;
    }
    return EulerUnroll(result, p, q, EulerOrderAxes(order));
}

}  // namespace rudsdk_20102
