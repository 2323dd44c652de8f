// A matrix that shears, split and told apart.

#include "rudfilesdk/formats/collada/internal/krudcolladashear.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"

namespace rudsdk_20102 {
namespace ColladaShear {

namespace {

// The eigenvectors of a symmetric 3 x 3 matrix, as the columns of a
// rotation (cyclic Jacobi sweeps, which keep them orthonormal to rounding).
void SymmetricEigenvectors(double (&a)[3][3], double (&vectors)[3][3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            vectors[r][c] = r == c ? 1.0 : 0.0;
    }
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (!(off > 1e-32 * diagonal))
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                // The turn of the p, q plane that clears a[p][q].
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double kp = a[k][p];
                    const double kq = a[k][q];
                    a[k][p] = c * kp - s * kq;
                    a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double pk = a[p][k];
                    const double qk = a[q][k];
                    a[p][k] = c * pk - s * qk;
                    a[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double kp = vectors[k][p];
                    const double kq = vectors[k][q];
                    vectors[k][p] = c * kp - s * kq;
                    vectors[k][q] = s * kp + c * kq;
                }
            }
        }
    }
    // A rotation, not a mirror.
    const double determinant =
        vectors[0][0] * (vectors[1][1] * vectors[2][2] - vectors[1][2] * vectors[2][1]) -
        vectors[0][1] * (vectors[1][0] * vectors[2][2] - vectors[1][2] * vectors[2][0]) +
        vectors[0][2] * (vectors[1][0] * vectors[2][1] - vectors[1][1] * vectors[2][0]);
    if (determinant < 0.0) {
        for (int r = 0; r < 3; ++r)
            vectors[r][0] = -vectors[r][0];
    }
}

}  // namespace

Parts Decompose(const KRudAffineMatrix& matrix)
{
    double scaling[3];
    double angles[3];
    double turned[16];
    MatrixGetScaling(scaling, matrix.Data());
    MatrixToEulerXYZ(angles, matrix.Data(), scaling, turned);
    // The translation is taken as it is. A rotation written with six
    // decimals is off by a millionth: what stays within a hundred
    // thousandth of the largest element is no shear.
    double largest = 0.0;
    double difference = 0.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            largest = std::max(largest, std::fabs(matrix[row][column]));
            difference =
                std::max(difference, std::fabs(matrix[row][column] - scaling[row] * turned[4 * row + column]));
        }
    }
    return {matrix.GetT(), KRudVector4(angles[0], angles[1], angles[2], 0.0),
            KRudVector4(scaling[0], scaling[1], scaling[2], 0.0), !(difference <= 1e-5 * largest)};
}

bool Shears(const KRudAffineMatrix& matrix)
{
    return Decompose(matrix).mShears;
}

void Split(const KRudAffineMatrix& matrix, KRudAffineMatrix& placed, KRudAffineMatrix& turn)
{
    // The matrix's rows are where it takes the axes: with the rows of the
    // rotation whose columns are the eigenvectors of rows x rows
    // transposed, the rows of rotation transposed x rows are square to
    // each other, a scaling followed by a rotation.
    double gram[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            gram[r][c] = matrix[r][0] * matrix[c][0] + matrix[r][1] * matrix[c][1] + matrix[r][2] * matrix[c][2];
    }
    double rotation[3][3];
    SymmetricEigenvectors(gram, rotation);
    turn.SetIdentity();
    placed.SetIdentity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            turn[r][c] = rotation[r][c];
            placed[r][c] = rotation[0][r] * matrix[0][c] + rotation[1][r] * matrix[1][c] + rotation[2][r] * matrix[2][c];
        }
        placed[3][r] = matrix[3][r];
    }
}

}  // namespace ColladaShear
}  // namespace rudsdk_20102
