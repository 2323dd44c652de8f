/*
 * Does the matrix arithmetic on bare arrays of 16 doubles, with no state between calls. Products,
 * transposes and cofactors collect their result in a local array and store it at the end, which is
 * what allows the output to be one of the inputs. The affine and 3 x 3 kernels step over column 3,
 * so a caller who needs it must have set it beforehand. Composition runs in stages: a rotation
 * routine fills the 3 x 3 part, then its rows are scaled in place and the translation is written.
 */
#include "rudfilesdk/base/krudmatrixkernels.h"

#include "rudfilesdk/base/krudvectorbytes.h"
#include "rudfilesdk/base/krudrotation.h"

#include <cmath>
#include <cstddef>

namespace rudsdk_20102 {

namespace {

// The point p transformed by a, translation included.
inline void TransformPoint(double* out, const double* a, const double* p)
{
    // Read before the loop because out may be p: writing out[0] would otherwise change x for the
    // next two columns.
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    for (int c = 0; c < 3; ++c) {
        out[c] = x * a[c] + y * a[4 + c] + z * a[8 + c] + a[12 + c];
    }
}

// Indexes of the 12 affine elements: the 3 x 3 part and the translation row.
constexpr int kAffineElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

// Expansion along the first row. Indexes 3 and 7 are missing because they belong to column 3. A
// diagonal of 2, 3, 4 gives 24.
double Determinant33(const double* a)
{
    return a[0] * (a[5] * a[10] - a[6] * a[9]) - a[1] * (a[4] * a[10] - a[6] * a[8])
           + a[2] * (a[4] * a[9] - a[5] * a[8]);
}

// Writes a 3 x 3 scratch result into the 3 x 3 part of a 16-double matrix.
void Store33(double* out, const double* result)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The scratch array is packed in threes and the matrix in fours: row 1, column 2 moves
            // from index 5 to index 6.
            out[4 * r + c] = result[3 * r + c];
        }
    }
}

} // namespace

void Matrix44Copy(double* out, const double* a)
{
    for (int i = 0; i < 16; ++i) {
        out[i] = a[i];
    }
}

void Matrix44Transpose(double* out, const double* a)
{
    double result[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result[4 * r + c] = a[4 * c + r];
        }
    }
    Matrix44Copy(out, result);
}

void Matrix44Multiply(double* out, const double* a, const double* b)
{
    double result[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // b stands on the left, so its transform acts first. With a translating x by 1 and b
            // scaling by 2, x = 1 becomes 2 and then 3; the other order would give 4.
            result[4 * r + c] = b[4 * r] * a[c] + b[4 * r + 1] * a[4 + c] + b[4 * r + 2] * a[8 + c]
                                + b[4 * r + 3] * a[12 + c];
        }
    }
    Matrix44Copy(out, result);
}

int Matrix44Compare(const double* a, const double* b, double tolerance)
{
    // A tolerance of 0 or less selects the byte comparison, where 0.0 and -0.0 differ. With a
    // tolerance the 1 says only that the matrices differ, not which is greater.
    if (tolerance > 0.0) {
        for (int i = 0; i < 16; ++i) {
            if (std::fabs(a[i] - b[i]) > tolerance) {
                return 1;
            }
        }
        return 0;
    }
    return CompareLittleEndianBytes(a, b, 16);
}

int AffineMatrixCompare(const double* a, const double* b, double tolerance)
{
    if (tolerance > 0.0) {
        for (int i : kAffineElements) {
            if (std::fabs(a[i] - b[i]) > tolerance) {
                return 1;
            }
        }
        return 0;
    }
    // These 15 doubles include elements 3, 7 and 11 of column 3, which the tolerance branch skips.
    return CompareLittleEndianBytes(a, b, 15);
}

void AffineMatrixMultiply(double* out, const double* a, const double* b)
{
    double result[12];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[3 * r + c] = b[4 * r] * a[c] + b[4 * r + 1] * a[4 + c] + b[4 * r + 2] * a[8 + c];
        }
    }
    // Column 3 of b is taken as (0, 0, 0, 1) without being read, so a's translation is added to
    // row 3 alone.
    for (int c = 0; c < 3; ++c) {
        result[9 + c] += a[12 + c];
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[4 * r + c] = result[3 * r + c];
        }
    }
}

void AffineMatrixOrthogonalInverse(double* out, const double* a)
{
    double inverse[9];
    for (int j = 0; j < 3; ++j) {
        const double* row = a + 4 * j;
        const double lengthSquared = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
        for (int i = 0; i < 3; ++i) {
            // Each row becomes a column divided by its squared length: (0, 2, 0) turns into
            // entries 0, 0.5, 0. A row of length zero would divide by zero.
            inverse[3 * i + j] = row[i] / lengthSquared;
        }
    }
    // Copied because the last loop overwrites out[12] while the later columns still need all three
    // values, should out be a.
    const double t[3] = {a[12], a[13], a[14]};
    Store33(out, inverse);
    for (int c = 0; c < 3; ++c) {
        out[12 + c] = -(t[0] * inverse[c] + t[1] * inverse[3 + c] + t[2] * inverse[6 + c]);
    }
}

void AffineMatrixFromTRS(double* out, const double* t, const double* r, const double* s)
{
    // The rotation goes into out before t and s are read, so neither may lie in out's 3 x 3 part.
    EulerXYZToRotationMatrix(out, r[0], r[1], r[2]);
    MatrixFromScaledRotation(out, t, out, s);
}

void AffineMatrixFromTQS(double* out, const double* t, const double* q, const double* s)
{
    QuaternionToRotationMatrix(out, q);
    MatrixFromScaledRotation(out, t, out, s);
}

void AffineMatrixCopy(double* out, const double* a)
{
    for (int i : kAffineElements) {
        out[i] = a[i];
    }
}

void Matrix33Copy(double* out, const double* a)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[4 * r + c] = a[4 * r + c];
        }
    }
}

void MatrixTransformPoint(double* out, const double* a, const double* p)
{
    TransformPoint(out, a, p);
}

void MatrixTransformPoints(double* out, const double* a, const double* p, int count, int stride)
{
    for (int i = 0; i < count; ++i) {
        // The stride counts doubles, not bytes: with stride 4, point 2 is read from p + 8 and
        // written to out + 6. Widening before the multiplication keeps a large index from
        // overflowing int.
        TransformPoint(out + 3 * i, a, p + static_cast<ptrdiff_t>(i) * stride);
    }
}

void MatrixTransformVector(double* out, const double* a, const double* v)
{
    const double x = v[0];
    const double y = v[1];
    const double z = v[2];
    for (int c = 0; c < 3; ++c) {
        out[c] = x * a[c] + y * a[4 + c] + z * a[8 + c];
    }
}

void MatrixScaleRows(double* out, const double* a, const double* s)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Row r is the image of axis r, so scaling rows scales the point before it is rotated.
            out[4 * r + c] = s[r] * a[4 * r + c];
        }
    }
}

void MatrixFromScaledRotation(double* out, const double* t, const double* r, const double* s)
{
    // Saved first, because t may point into the rows that the scaling is about to overwrite.
    const double translation[3] = {t[0], t[1], t[2]};
    MatrixScaleRows(out, r, s);
    for (int c = 0; c < 3; ++c) {
        out[12 + c] = translation[c];
    }
}

void MatrixFromTranslation(double* out, const double* t)
{
    const double translation[3] = {t[0], t[1], t[2]};
    for (int i = 0; i < 16; ++i) {
        // Indexes 0, 5, 10 and 15 are the diagonal.
        out[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    for (int c = 0; c < 3; ++c) {
        out[12 + c] = translation[c];
    }
}

void MatrixGetScaling(double* out, const double* a)
{
    // The lengths cannot tell which axis was mirrored, so all three take the sign: scaling (2, -3,
    // 4) reads back as (-2, -3, -4). A zero determinant counts as positive.
    const double sign = RotationMatrixDeterminantPositive(a) ? 1.0 : -1.0;
    double lengths[3];
    for (int r = 0; r < 3; ++r) {
        const double* row = a + 4 * r;
        lengths[r] = sign * std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    }
    for (int r = 0; r < 3; ++r) {
        out[r] = lengths[r];
    }
}

double QuaternionDot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void Vector4Scale(double* out, const double* a, double s)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = a[i] * s;
    }
}

void Vector4Add(double* out, const double* a, const double* b)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = a[i] + b[i];
    }
}

void RotationMatrixMultiply(double* out, const double* a, const double* b)
{
    double result[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[3 * r + c] = b[4 * r] * a[c] + b[4 * r + 1] * a[4 + c] + b[4 * r + 2] * a[8 + c];
        }
    }
    Store33(out, result);
}

void RotationMatrixTranspose(double* out, const double* a)
{
    double result[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[3 * r + c] = a[4 * c + r];
        }
    }
    Store33(out, result);
}

void RotationMatrixTransposeMultiply(double* out, const double* a, const double* b)
{
    double result[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Rows of a are used where the plain product uses columns, which transposes a on the
            // fly. For a pure rotation that is its inverse.
            result[3 * r + c] = b[4 * r] * a[4 * c] + b[4 * r + 1] * a[4 * c + 1] + b[4 * r + 2] * a[4 * c + 2];
        }
    }
    Store33(out, result);
}

bool RotationMatrixDeterminantPositive(const double* a)
{
    return Determinant33(a) >= 0.0;
}

void Matrix33Cofactors(double* out, const double* a)
{
    double result[9];
    for (int r = 0; r < 3; ++r) {
        // For a diagonal of 2, 3, 4, row 0 is (0, 3, 0) x (0, 0, 4) = (12, 0, 0), which is the
        // determinant 24 times 1/2, reached without a division.
        const double* u = a + 4 * ((r + 1) % 3);
        const double* v = a + 4 * ((r + 2) % 3);
        result[3 * r] = u[1] * v[2] - u[2] * v[1];
        result[3 * r + 1] = u[2] * v[0] - u[0] * v[2];
        result[3 * r + 2] = u[0] * v[1] - u[1] * v[0];
    }
    Store33(out, result);
}

} // namespace rudsdk_20102
