#include "rudfilesdk/base/krudnearestplace.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/base/krudmatrixkernels.h"

namespace rudsdk_20102 {

namespace {

// Rows of a 3 x 3 part further from orthogonal than this (cosine of their
// angle) make a shear.
constexpr double kShear = 1e-5;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(double* out, const double* a, const double* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The rotation nearest to the 3 x 3 part of m, whose determinant is
// positive: the polar factor, by Newton's averaging of a matrix and its
// inverse transpose.
void NearestRotation(double* out, const double* m)
{
    double r[16];
    Matrix44Copy(r, m);
    for (int step = 0; step < 30; ++step) {
        // The inverse transpose: the cofactors over the determinant.
        const double det = KRudDeterminant33(r);
        if (!(std::fabs(det) > 1e-300))
            break;
        double cofactor[16];
        Matrix33Cofactors(cofactor, r);
        double change = 0.0;
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) {
                const double next = (r[4 * row + c] + cofactor[4 * row + c] / det) / 2.0;
                change = std::max(change, std::fabs(next - r[4 * row + c]));
                r[4 * row + c] = next;
            }
        if (change < 1e-15)
            break;
    }
    Matrix33Copy(out, r);
}

}  // namespace

double KRudDeterminant33(const double* m)
{
    double c[3];
    Cross(c, m + 4, m + 8);
    return Dot(m, c);
}

KRudPlaceParts KRudSplitPlace(const KRudAffineMatrix& place)
{
    KRudPlaceParts parts;
    parts.mTranslation = place.GetT();
    double rows[16];
    Matrix44Copy(rows, place.Data());
    double lengths[3];
    for (int r = 0; r < 3; ++r)
        lengths[r] = std::sqrt(Dot(rows + 4 * r, rows + 4 * r));
    if (!(lengths[0] > 0.0 || lengths[1] > 0.0 || lengths[2] > 0.0)) {
        // Nothing left to turn. However small, an axis that has a length
        // still has a direction.
        parts.mScaling = KRudVector4(0.0, 0.0, 0.0, 0.0);
        parts.mVanished = true;
        return parts;
    }
    // A mirror turns the axis that points most against itself.
    double signs[3] = {1.0, 1.0, 1.0};
    if (KRudDeterminant33(rows) < 0.0) {
        int flipped = 0;
        for (int r = 1; r < 3; ++r)
            if (rows[5 * r] * lengths[flipped] < rows[5 * flipped] * lengths[r])
                flipped = r;
        signs[flipped] = -1.0;
    }
    // Unit rows; a row of no length takes the direction the others leave.
    double unit[16] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            unit[4 * r + c] = lengths[r] > 0.0 ? signs[r] * rows[4 * r + c] / lengths[r] : 0.0;
    int kept = 0;
    for (int r = 0; r < 3; ++r)
        kept += lengths[r] > 0.0;
    if (kept == 1) {
        // A line: the row after the one left takes any direction across it.
        int r = 0;
        while (!(lengths[r] > 0.0))
            ++r;
        const double* line = unit + 4 * r;
        double* across = unit + 4 * ((r + 1) % 3);
        const int axis = std::fabs(line[0]) < 0.5 ? 0 : 1;
        across[axis] = 1.0;
        for (int c = 0; c < 3; ++c)
            across[c] -= line[axis] * line[c];
        const double length = std::sqrt(Dot(across, across));
        for (int c = 0; c < 3; ++c)
            across[c] /= length;
    }
    for (int r = 0; r < 3; ++r)
        if (!(lengths[r] > 0.0) && Dot(unit + 4 * r, unit + 4 * r) == 0.0)
            Cross(unit + 4 * r, unit + 4 * ((r + 1) % 3), unit + 4 * ((r + 2) % 3));
    parts.mExact = std::fabs(Dot(unit, unit + 4)) < kShear && std::fabs(Dot(unit + 4, unit + 8)) < kShear &&
                   std::fabs(Dot(unit + 8, unit)) < kShear;
    NearestRotation(parts.mRotation.data(), unit);
    parts.mScaling = KRudVector4(signs[0] * lengths[0], signs[1] * lengths[1], signs[2] * lengths[2], 0.0);
    return parts;
}

KRudAffineMatrix KRudPlaceParts::Place() const
{
    KRudAffineMatrix place;
    MatrixFromScaledRotation(place.Data(), mTranslation.Data(), mRotation.data(), mScaling.Data());
    return place;
}

}  // namespace rudsdk_20102
