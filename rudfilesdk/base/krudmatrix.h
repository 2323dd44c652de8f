#ifndef RUDFILESDK_BASE_KRUDMATRIX_H
#define RUDFILESDK_BASE_KRUDMATRIX_H

// 4 x 4 double matrices, row-major with the row-vector convention of
// krudmatrixkernels.h: rows 0, 1, 2 are the images of the X, Y and Z axes,
// row 3 is the translation, and A * B applies B first. Data() hands the 16
// doubles to the kernels. Angles are in degrees.

#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KRudQuaternion;

// Four KRudVector4 rows; the value of 4 x 4 matrix properties. All zero by default.
struct rudDouble44
{
    KRudVector4& operator[](int row) { return mRows[row]; }
    const KRudVector4& operator[](int row) const { return mRows[row]; }
    double* Data() { return mRows[0].Data(); }
    const double* Data() const { return mRows[0].Data(); }

    KRudVector4 mRows[4];
};

namespace krudmatrix_detail {
// The identity as rows, built inline so that constructing a matrix costs no call.
inline rudDouble44 IdentityRows()
{
    return {{KRudVector4(1, 0, 0, 0), KRudVector4(0, 1, 0, 0), KRudVector4(0, 0, 1, 0), KRudVector4(0, 0, 0, 1)}};
}
} // namespace krudmatrix_detail

// The same 16 doubles without row objects, as the rotation routines use them.
class KRudPlainMatrix
{
public:
    // The identity.
    KRudPlainMatrix();
    // The identity with the rotation of the Euler XYZ angles v.x, v.y, v.z.
    explicit KRudPlainMatrix(const KRudVector4& eulerXYZ);

    double* Data() { return mData; }
    const double* Data() const { return mData; }

private:
    double mData[16];
};

// A general 4 x 4 matrix; the identity by default.
class KRudMatrix : public rudDouble44
{
public:
    KRudMatrix() : rudDouble44(krudmatrix_detail::IdentityRows()) {}
    KRudMatrix(const KRudMatrix& other) = default;
    // All 16 elements of the affine matrix, column 3 included.
    explicit KRudMatrix(const rudDouble44& other);
    KRudMatrix& operator=(const KRudMatrix& other) = default;

    // All 16 elements within 1e-6.
    bool operator==(const KRudMatrix& other) const;
    bool operator!=(const KRudMatrix& other) const { return !(*this == other); }
    KRudMatrix operator*(const KRudMatrix& other) const;
    KRudMatrix Transpose() const;
};

// An affine transform: 3 x 3 rotation-and-scaling part, translation row,
// column 3 (0, 0, 0, 1). Operations touch only the 12 affine elements.
class KRudAffineMatrix : public rudDouble44
{
public:
    // The identity.
    KRudAffineMatrix() : rudDouble44(krudmatrix_detail::IdentityRows()) {}
    // The identity, then the other's 12 affine elements.
    KRudAffineMatrix(const KRudAffineMatrix& other) : KRudAffineMatrix() { *this = other; }
    // From translation, Euler XYZ rotation and scaling: a point is scaled,
    // then rotated, then translated.
    KRudAffineMatrix(const KRudVector4& t, const KRudVector4& r, const KRudVector4& s);
    // Copies the 12 affine elements; column 3 stays as it is.
    KRudAffineMatrix& operator=(const KRudAffineMatrix& other);

    // True when an affine element differs by more than 1e-6.
    bool operator!=(const KRudAffineMatrix& other) const;

    void SetIdentity();
    KRudAffineMatrix operator*(const KRudAffineMatrix& other) const;
    // The inverse; the identity when the 3 x 3 determinant is within 1e-10 of 0.
    KRudAffineMatrix Inverse() const;

    // Translation, w = 0.
    KRudVector4 GetT() const;
    // Euler XYZ angles of the rotation with the scaling taken out, w = 0.
    KRudVector4 GetR() const;
    // Row lengths, all negative when the determinant is negative; w = 0.
    KRudVector4 GetS() const;
    // The point p transformed; w = 0.
    KRudVector4 MultT(const KRudVector4& p) const;
    // Euler XYZ angles of this * (rotation of the Euler XYZ angles r), w = 0.
    KRudVector4 MultR(const KRudVector4& r) const;

    // Each setter replaces one of translation, rotation and scaling and
    // rebuilds the affine elements from the others as read back (GetT, GetR,
    // GetS); any shear is lost.
    void SetT(const KRudVector4& t);
    void SetR(const KRudVector4& r);
    void SetQ(const KRudQuaternion& q);
    void SetS(const KRudVector4& s);
    void SetTRS(const KRudVector4& t, const KRudVector4& r, const KRudVector4& s);
};

} // namespace rudsdk_20102

#endif
