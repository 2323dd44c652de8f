#ifndef RUDFILESDK_BASE_KRUDMATRIXKERNELS_H
#define RUDFILESDK_BASE_KRUDMATRIXKERNELS_H

// Kernels on 4 x 4 double matrices stored row-major as 16 doubles: element
// (r, c) is double 4r + c. Points are row vectors multiplied on the left, so
// rows 0, 1, 2 are the images of the X, Y and Z axes and row 3 is the
// translation. The product a * b applies b first: its elements are the
// ordinary product b . a. "3 x 3 part" means rows and columns 0 to 2; the
// "affine elements" are the 3 x 3 part and the translation row's x, y, z.
//
// Vectors are passed as 3 (or 4) consecutive doubles. Outputs may alias an
// input where stated; elements a kernel does not mention are left as they are.

namespace rudsdk_20102 {

void Matrix44Copy(double* out, const double* a);
// out := transpose of a; out may be a.
void Matrix44Transpose(double* out, const double* a);
// out := a * b over all 16 elements; out may be a or b.
void Matrix44Multiply(double* out, const double* a, const double* b);

// With a tolerance above 0: non-zero when any of the 16 elements differs by
// more than the tolerance. Otherwise the exact comparison of the 128 bytes
// (little-endian), 0, -1 or 1 by the first differing byte taken as unsigned.
int Matrix44Compare(const double* a, const double* b, double tolerance);
// As Matrix44Compare over the 12 affine elements; the exact comparison
// covers the first 120 bytes (all but element 15).
int AffineMatrixCompare(const double* a, const double* b, double tolerance);

// out := a * b over the affine elements; column 3 of out is not written;
// out may be a or b.
void AffineMatrixMultiply(double* out, const double* a, const double* b);
// Inverse of an affine matrix whose three rows are mutually orthogonal (of
// any non-zero lengths). Column 3 is not written.
void AffineMatrixOrthogonalInverse(double* out, const double* a);
// Affine elements from translation t, Euler XYZ angles r in degrees and
// scaling s: a point is scaled, then rotated, then translated.
void AffineMatrixFromTRS(double* out, const double* t, const double* r, const double* s);
// As AffineMatrixFromTRS with the rotation of quaternion q (x, y, z, w).
void AffineMatrixFromTQS(double* out, const double* t, const double* q, const double* s);
void AffineMatrixCopy(double* out, const double* a);
void Matrix33Copy(double* out, const double* a);

// Writes out[0..2] := p transformed as a point (translation included);
// out may be p.
void MatrixTransformPoint(double* out, const double* a, const double* p);
// MatrixTransformPoint on count points, point i read from p + i * stride
// and written to out + 3 i; out must not overlap p.
void MatrixTransformPoints(double* out, const double* a, const double* p, int count, int stride);
// As MatrixTransformPoint without the translation row.
void MatrixTransformVector(double* out, const double* a, const double* v);
// Row i of the 3 x 3 part multiplied by s[i]; out may be a.
void MatrixScaleRows(double* out, const double* a, const double* s);
// 3 x 3 part := r with row i multiplied by s[i]; translation := t.
void MatrixFromScaledRotation(double* out, const double* t, const double* r, const double* s);
// The identity with translation t (all 16 elements written).
void MatrixFromTranslation(double* out, const double* t);
// out[0..2] := the lengths of the three rows of a's 3 x 3 part, all negated
// when its determinant is negative.
void MatrixGetScaling(double* out, const double* a);

// Four-component helpers.
double QuaternionDot(const double* a, const double* b);
void Vector4Scale(double* out, const double* a, double s);
void Vector4Add(double* out, const double* a, const double* b);

// 3 x 3 part of a * b (b . a as ordinary product); out may be a or b.
void RotationMatrixMultiply(double* out, const double* a, const double* b);
// 3 x 3 part := transpose of a's 3 x 3 part; out may be a.
void RotationMatrixTranspose(double* out, const double* a);
// 3 x 3 part of transpose(a) * b (b . transpose(a) as ordinary product);
// out may be a or b.
void RotationMatrixTransposeMultiply(double* out, const double* a, const double* b);
// True when the determinant of a's 3 x 3 part is >= 0.
bool RotationMatrixDeterminantPositive(const double* a);
// 3 x 3 part := the cofactors of a's 3 x 3 part, row r the cross product
// of rows r + 1 and r + 2 (modulo 3): the inverse transpose times the
// determinant, which a singular part has too; out may be a.
void Matrix33Cofactors(double* out, const double* a);

} // namespace rudsdk_20102

#endif
