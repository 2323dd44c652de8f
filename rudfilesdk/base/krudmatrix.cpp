/*
 * Puts matrix values on top of the array kernels: the operators build a result object and let a
 * kernel fill it through Data(). The affine class starts its results from the identity, because
 * the affine kernels leave column 3 alone. Its single-part setters share one path: read
 * translation, rotation and scaling back from the matrix, swap one of them, and compose the affine
 * elements anew. Angles and scaling are therefore not stored, and come back as the matrix yields
 * them, not necessarily as they were set.
 */
#include "rudfilesdk/base/krudmatrix.h"

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudquaternion.h"
#include "rudfilesdk/base/krudrotation.h"

#include <type_traits>

namespace rudsdk_20102 {

// The kernels see every matrix as 16 consecutive doubles.
static_assert(sizeof(KRudVector4) == 4 * sizeof(double), "KRudVector4 must be four packed doubles");
static_assert(sizeof(rudDouble44) == 16 * sizeof(double), "rudDouble44 must be 16 packed doubles");
// Standard layout allows data members in one class of the hierarchy only, so a field or virtual
// function added to either derived class stops the build here.
static_assert(std::is_standard_layout<KRudMatrix>::value && std::is_standard_layout<KRudAffineMatrix>::value,
              "matrices must keep the plain row layout");

namespace {

constexpr double kMatrixTolerance = 1e-6;
// Compared with a determinant, so it shrinks with the cube of a uniform scaling: 0.001 gives 1e-9
// and is inverted, 0.0001 gives 1e-12 and counts as singular.
constexpr double kSingularDeterminant = 1e-10;

void SetIdentity44(double* m)
{
    const double zero[3] = {0.0, 0.0, 0.0};
    MatrixFromTranslation(m, zero);
}

// Translation, Euler XYZ rotation and scaling as read back from a matrix.
struct Decomposition
{
    double t[3];
    double r[3];
    double s[3];
};

// Returns copies, so a setter can overwrite the matrix it has just read. A mirror is not tied to
// its axis: scaling (-1, 1, 1) reads back as (-1, -1, -1).
Decomposition Decompose(const double* m)
{
    Decomposition d;
    MatrixGetScaling(d.s, m);
    MatrixToEulerXYZ(d.r, m);
    for (int c = 0; c < 3; ++c) {
        d.t[c] = m[12 + c];
    }
    return d;
}

KRudVector4 Vector3(const double* xyz)
{
    return KRudVector4(xyz[0], xyz[1], xyz[2], 0.0);
}

} // namespace

KRudPlainMatrix::KRudPlainMatrix()
{
    SetIdentity44(mData);
}

KRudPlainMatrix::KRudPlainMatrix(const KRudVector4& eulerXYZ)
{
    // mData has no initialiser; the identity gives all 16 doubles a value before the rotation goes
    // on top.
    SetIdentity44(mData);
    EulerXYZToRotationMatrix(mData, eulerXYZ[0], eulerXYZ[1], eulerXYZ[2]);
}

KRudMatrix::KRudMatrix(const rudDouble44& other) : rudDouble44(other) {}

bool KRudMatrix::operator==(const KRudMatrix& other) const
{
    return Matrix44Compare(Data(), other.Data(), kMatrixTolerance) == 0;
}

KRudMatrix KRudMatrix::operator*(const KRudMatrix& other) const
{
    KRudMatrix product(*this);
    Matrix44Multiply(product.Data(), product.Data(), other.Data());
    return product;
}

KRudMatrix KRudMatrix::Transpose() const
{
    KRudMatrix transposed;
    Matrix44Transpose(transposed.Data(), Data());
    return transposed;
}

KRudAffineMatrix::KRudAffineMatrix(const KRudVector4& t, const KRudVector4& r, const KRudVector4& s)
    : rudDouble44(krudmatrix_detail::IdentityRows())
{
    // The kernel writes no column 3, so (0, 0, 0, 1) has to come from the identity rows above.
    AffineMatrixFromTRS(Data(), t.Data(), r.Data(), s.Data());
}

KRudAffineMatrix& KRudAffineMatrix::operator=(const KRudAffineMatrix& other)
{
    AffineMatrixCopy(Data(), other.Data());
    return *this;
}

bool KRudAffineMatrix::operator!=(const KRudAffineMatrix& other) const
{
    return AffineMatrixCompare(Data(), other.Data(), kMatrixTolerance) != 0;
}

void KRudAffineMatrix::SetIdentity()
{
    // Assigning through the base writes all 16 doubles; this class's own assignment would leave
    // column 3 as it was.
    static_cast<rudDouble44&>(*this) = krudmatrix_detail::IdentityRows();
}

KRudAffineMatrix KRudAffineMatrix::operator*(const KRudAffineMatrix& other) const
{
    KRudAffineMatrix product;
    AffineMatrixMultiply(product.Data(), Data(), other.Data());
    return product;
}

KRudAffineMatrix KRudAffineMatrix::Inverse() const
{
    KRudAffineMatrix inverse;
    const double* m = Data();
    const double m00 = m[0], m01 = m[1], m02 = m[2];
    const double m10 = m[4], m11 = m[5], m12 = m[6];
    const double m20 = m[8], m21 = m[9], m22 = m[10];
    // Expansion along the first column; the cofactors divided by this value form the inverse
    // below.
    const double det = (m11 * m22 - m21 * m12) * m00 - (m22 * m01 - m21 * m02) * m10 + (m12 * m01 - m11 * m02) * m20;
    if (det >= -kSingularDeterminant && det <= kSingularDeterminant) {
        return inverse;
    }
    double* out = inverse.Data();
    out[0] = (m11 * m22 - m12 * m21) / det;
    out[4] = -(m10 * m22 - m20 * m12) / det;
    out[8] = (m10 * m21 - m20 * m11) / det;
    out[1] = -(m01 * m22 - m21 * m02) / det;
    out[5] = (m00 * m22 - m20 * m02) / det;
    out[9] = -(m00 * m21 - m20 * m01) / det;
    out[2] = (m01 * m12 - m11 * m02) / det;
    out[6] = -(m00 * m12 - m10 * m02) / det;
    out[10] = (m00 * m11 - m10 * m01) / det;
    // The inverse translation is the negated one taken through the inverted 3 x 3 part, so that
    // part must be complete first. Scaling 2 with translation 6 gives 0.5 and -3.
    const double negatedT[3] = {-m[12], -m[13], -m[14]};
    MatrixTransformVector(out + 12, out, negatedT);
    return inverse;
}

KRudVector4 KRudAffineMatrix::GetT() const
{
    return Vector3(Data() + 12);
}

KRudVector4 KRudAffineMatrix::GetR() const
{
    double r[3];
    MatrixToEulerXYZ(r, Data());
    return Vector3(r);
}

KRudVector4 KRudAffineMatrix::GetS() const
{
    double s[3];
    MatrixGetScaling(s, Data());
    return Vector3(s);
}

KRudVector4 KRudAffineMatrix::MultT(const KRudVector4& p) const
{
    double out[3];
    MatrixTransformPoint(out, Data(), p.Data());
    return Vector3(out);
}

KRudVector4 KRudAffineMatrix::MultR(const KRudVector4& r) const
{
    double rotation[16];
    EulerXYZToRotationMatrix(rotation, r[0], r[1], r[2]);
    // The kernel collects its result before storing it, which lets rotation be both input and
    // output.
    RotationMatrixMultiply(rotation, Data(), rotation);
    double angles[3];
    MatrixToEulerXYZ(angles, rotation);
    return Vector3(angles);
}

void KRudAffineMatrix::SetT(const KRudVector4& t)
{
    const Decomposition d = Decompose(Data());
    AffineMatrixFromTRS(Data(), t.Data(), d.r, d.s);
}

void KRudAffineMatrix::SetR(const KRudVector4& r)
{
    const Decomposition d = Decompose(Data());
    AffineMatrixFromTRS(Data(), d.t, r.Data(), d.s);
}

void KRudAffineMatrix::SetQ(const KRudQuaternion& q)
{
    const Decomposition d = Decompose(Data());
    AffineMatrixFromTQS(Data(), d.t, q.Data(), d.s);
}

void KRudAffineMatrix::SetS(const KRudVector4& s)
{
    const Decomposition d = Decompose(Data());
    AffineMatrixFromTRS(Data(), d.t, d.r, s.Data());
}

void KRudAffineMatrix::SetTRS(const KRudVector4& t, const KRudVector4& r, const KRudVector4& s)
{
    AffineMatrixFromTRS(Data(), t.Data(), r.Data(), s.Data());
}

} // namespace rudsdk_20102
