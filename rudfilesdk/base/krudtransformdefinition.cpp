/*
 * Clamps vectors to per-axis limits, turns Euler angles into matrices and back, and computes the
 * translation the pivots add and the scaling a node inherits. The offset and rotation setters
 * store a value together with a flag bit, and the evaluation methods test that bit instead of the
 * value, so that zero terms are skipped. An offset, pivot or matrix written directly, without its
 * flag, therefore has no effect on the results. The matrix kernels take their factors in the
 * reverse of the header's X . Y notation: RotationMatrixMultiply(out, A, B) stores B . A.
 */
#include "rudfilesdk/base/krudtransformdefinition.h"

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"

namespace rudsdk_20102 {

namespace {

// Exact comparison: -0.0 counts as zero, while the tiniest non-zero component or a not-a-number
// sets the flag.
bool HasNonZeroXYZ(const KRudVector4& v)
{
    return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
}

// Stores v.x, v.y, v.z into target and sets or clears flag in flags.
void StoreFlaggedVector(KRudVector4& target, int& flags, int flag, const KRudVector4& v)
{
    for (int axis = 0; axis < 3; ++axis) {
        target[axis] = v[axis];
    }
    flags = HasNonZeroXYZ(v) ? (flags | flag) : (flags & ~flag);
}

// Rotation of the Euler XYZ angles v into matrix; flag set when v is non-zero.
void StoreFlaggedRotation(KRudPlainMatrix& matrix, int& flags, int flag, const KRudVector4& v)
{
    EulerXYZToRotationMatrix(matrix.Data(), v[0], v[1], v[2]);
    flags = HasNonZeroXYZ(v) ? (flags | flag) : (flags & ~flag);
}

} // namespace

KRudNodeLimitRange::KRudNodeLimitRange(const KRudVector4& min, const KRudVector4& max) : mMin(min), mMax(max) {}

void KRudNodeLimitRange::Apply(KRudVector4& out, const KRudVector4& in) const
{
    for (int axis = 0; axis < 3; ++axis) {
        out[axis] = in[axis];
    }
    for (int axis = 0; axis < 3; ++axis) {
        double& value = out[axis];
        // The shift picks the axis's bit, eMIN_X << 2 being eMIN_Z (0x08), so the enum must keep
        // its x, y, z order. With minimum 5 and maximum 3, a value of 4 rises to 5 and then drops
        // to 3.
        if ((mFlags & (eMIN_X << axis)) && mMin[axis] > value) {
            value = mMin[axis];
        }
        if ((mFlags & (eMAX_X << axis)) && value > mMax[axis]) {
            value = mMax[axis];
        }
    }
}

void KRudRotationSpace::SetPreRotation(const KRudVector4& v)
{
    StoreFlaggedRotation(mPreRotation, mRotationFlags, ePRE_ROTATION, v);
}

void KRudRotationSpace::SetPostRotation(const KRudVector4& v)
{
    StoreFlaggedRotation(mPostRotation, mRotationFlags, ePOST_ROTATION, v);
}

void KRudRotationSpace::RotationToMatrix(double* m, const KRudVector4& v) const
{
    mRotationOrder.EulerToMatrix(m, v);
    if (mRotationFlags & ePRE_ROTATION) {
        // Output and second operand are the same matrix, so the kernel must not overwrite an
        // operand it still has to read.
        RotationMatrixMultiply(m, mPreRotation.Data(), m);
    }
    if (mRotationFlags & ePOST_ROTATION) {
        // The post-rotation is stored as set and inverted on each call; for a rotation the
        // transpose is the inverse.
        double inversePost[16];
        RotationMatrixTranspose(inversePost, mPostRotation.Data());
        RotationMatrixMultiply(m, m, inversePost);
    }
}

void KRudRotationSpace::MatrixToRotation(KRudVector4& v, const double* m) const
{
    // Undoes RotationToMatrix on a copy, as m must stay unchanged: with m = transpose(post) . R .
    // pre, multiplying by transpose(pre) on the right and by post on the left leaves R.
    double local[16];
    Matrix44Copy(local, m);
    if (mRotationFlags & ePRE_ROTATION) {
        RotationMatrixTransposeMultiply(local, mPreRotation.Data(), local);
    }
    if (mRotationFlags & ePOST_ROTATION) {
        RotationMatrixMultiply(local, local, mPostRotation.Data());
    }
    mRotationOrder.MatrixToEuler(v, local);
}

void KRudTransformDefinition::SetRotationOffset(const KRudVector4& v)
{
    StoreFlaggedVector(mRotationOffset, mOffsetFlags, eROTATION_OFFSET, v);
}

void KRudTransformDefinition::SetRotationPivot(const KRudVector4& v)
{
    StoreFlaggedVector(mRotationPivot, mOffsetFlags, eROTATION_PIVOT, v);
}

void KRudTransformDefinition::SetScalingOffset(const KRudVector4& v)
{
    StoreFlaggedVector(mScalingOffset, mOffsetFlags, eSCALING_OFFSET, v);
}

void KRudTransformDefinition::SetScalingPivot(const KRudVector4& v)
{
    StoreFlaggedVector(mScalingPivot, mOffsetFlags, eSCALING_PIVOT, v);
}

void KRudTransformDefinition::GetPivotOffset(double* out, const double* r, const double* s) const
{
    double o[3] = {0.0, 0.0, 0.0};
    if (mOffsetFlags & eSCALING_PIVOT) {
        for (int axis = 0; axis < 3; ++axis) {
            // 5 * axis picks the diagonal elements 0, 5 and 10. With scale 2 and pivot 10 this
            // gives -10, which brings the pivot, scaled to 20, back to 10.
            o[axis] = (1.0 - s[5 * axis]) * mScalingPivot[axis];
        }
    }
    if (mOffsetFlags & eSCALING_OFFSET) {
        for (int axis = 0; axis < 3; ++axis) {
            o[axis] += mScalingOffset[axis];
        }
    }
    // Rotates about the pivot: with pivot (1, 0, 0), half a turn about z and no scaling terms, x
    // goes from -1 to 1 and then to 2, which moves the pivot, itself rotated to -1, back to 1.
    if (mOffsetFlags & eROTATION_PIVOT) {
        for (int axis = 0; axis < 3; ++axis) {
            o[axis] -= mRotationPivot[axis];
        }
        MatrixTransformVector(o, r, o);
        for (int axis = 0; axis < 3; ++axis) {
            o[axis] += mRotationPivot[axis];
        }
    } else if (mOffsetFlags & (eSCALING_OFFSET | eSCALING_PIVOT)) {
        // Needed only with a scaling term; without one o is still zero and a rotation would not
        // change it.
        MatrixTransformVector(o, r, o);
    }
    if (mOffsetFlags & eROTATION_OFFSET) {
        for (int axis = 0; axis < 3; ++axis) {
            o[axis] += mRotationOffset[axis];
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        out[axis] = o[axis];
    }
}

void KRudTransformDefinition::AddPivotOffsets(KRudVector4& out, const KRudVector4& t, const double* r,
                                              const double* s) const
{
    double o[3];
    GetPivotOffset(o, r, s);
    for (int axis = 0; axis < 3; ++axis) {
        out[axis] = t[axis] + o[axis];
    }
}

void KRudTransformDefinition::InheritScaling(double* out, const double* a, const double* b, const double* r,
                                             const KRudVector4& v) const
{
    InheritScaling(mInheritType, out, a, b, r, v);
}

void KRudTransformDefinition::InheritScaling(int inheritType, double* out, const double* a, const double* b,
                                             const double* r, const KRudVector4& v)
{
    double product[16];
    switch (inheritType) {
    case eINHERIT_RRSS:
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                out[4 * row + column] = (row == column) ? a[5 * row] * b[5 * row] : 0.0;
            }
        }
        return;
    case eINHERIT_RSRS:
        Matrix33Copy(product, a);
        break;
    case eINHERIT_RRS: {
        double inverseScaling[3];
        for (int axis = 0; axis < 3; ++axis) {
            // Only an exact 0 gets the factor 1, which avoids the division. With v.x = 2 and row 0
            // of a being (2, 0, 0), the row becomes (1, 0, 0), so the parent's own factor is not
            // passed on.
            inverseScaling[axis] = (v[axis] != 0.0) ? 1.0 / v[axis] : 1.0;
        }
        MatrixScaleRows(product, a, inverseScaling);
        break;
    }
    default:
        // out keeps its former contents, so a caller that may pass another type has to fill it
        // beforehand.
        return;
    }
    // product := b . r . product . transpose(r)
    RotationMatrixMultiply(product, product, r);
    // Puts b in front of r . product; the call after it appends transpose(r).
    RotationMatrixMultiply(product, product, b);
    RotationMatrixTransposeMultiply(out, r, product);
}

} // namespace rudsdk_20102
