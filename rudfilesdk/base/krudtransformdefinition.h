#ifndef RUDFILESDK_BASE_KRUDTRANSFORMDEFINITION_H
#define RUDFILESDK_BASE_KRUDTRANSFORMDEFINITION_H

// The static part of a node's transform model: offsets and pivots, the
// scaling inherit type, the rotation space (pre- and post-rotation, rotation
// order) and the translation, rotation and scaling limits. The node fills it
// from its properties and decides when the operations below run.
//
// Matrices are 16-double row-major arrays of which only the 3 x 3 part takes
// part. Below, X . Y is the ordinary product of row-vector matrices: a row
// vector multiplied by X . Y is transformed by X first, then by Y.

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

// Lower and upper bounds per axis, each switched on by its own flag bit.
class KRudNodeLimitRange
{
public:
    enum ELimitFlag
    {
        eLIMIT_ACTIVE = 0x01, // the caller's switch; Apply does not read it
        eMIN_X = 0x02,
        eMIN_Y = 0x04,
        eMIN_Z = 0x08,
        eMAX_X = 0x10,
        eMAX_Y = 0x20,
        eMAX_Z = 0x40
    };

    // Flags 0; minimum, maximum and spare vector (0, 0, 0, 1).
    KRudNodeLimitRange() = default;
    // Flags 0 with the given minimum and maximum; spare vector (0, 0, 0, 1).
    KRudNodeLimitRange(const KRudVector4& min, const KRudVector4& max);

    // out.x, out.y, out.z := in clamped by the enabled bounds, per axis the
    // minimum first, so that with a minimum above the maximum the maximum
    // wins; a not-a-number value stays. w is not written; out may be in.
    void Apply(KRudVector4& out, const KRudVector4& in) const;

    int mFlags = 0;
    KRudVector4 mMin{0.0, 0.0, 0.0, 1.0};
    KRudVector4 mMax{0.0, 0.0, 0.0, 1.0};
    KRudVector4 mSpare{0.0, 0.0, 0.0, 1.0};
};

// Where the local rotation lives: pre-rotation, rotation order and
// post-rotation, plus the rotation limits.
class KRudRotationSpace
{
public:
    enum ERotationFlag
    {
        ePRE_ROTATION = 0x1,
        ePOST_ROTATION = 0x2
    };

    KRudRotationSpace() = default;

    // Pre-rotation := rotation of the Euler XYZ angles v (the identity for a
    // zero vector); its flag is set exactly when v.x, v.y or v.z is non-zero.
    void SetPreRotation(const KRudVector4& v);
    // Likewise for the post-rotation.
    void SetPostRotation(const KRudVector4& v);

    // m's 3 x 3 part := transpose(post) . R(v) . pre, R(v) the rotation of the
    // Euler angles v in the rotation order; absent pre- and post-rotations
    // are left out. A vector is turned by the inverse post-rotation, then by
    // v, then by the pre-rotation.
    void RotationToMatrix(double* m, const KRudVector4& v) const;
    // v.x, v.y, v.z := the Euler angles in the rotation order whose
    // RotationToMatrix is m's 3 x 3 part.
    void MatrixToRotation(KRudVector4& v, const double* m) const;

    // What every evaluation reads comes first, the matrices after.
    int mRotationFlags = 0;
    KRudRotationOrder mRotationOrder;
    KRudNodeLimitRange mRotationLimits;
    KRudPlainMatrix mPreRotation;
    KRudPlainMatrix mPostRotation;
    double mSpare = 0.0;
};

class KRudTransformDefinition
{
public:
    enum EOffsetFlag
    {
        eROTATION_OFFSET = 0x1,
        eROTATION_PIVOT = 0x2,
        eSCALING_OFFSET = 0x4,
        eSCALING_PIVOT = 0x8
    };

    // How a node inherits its parent's scaling (the "InheritType" items).
    enum EInheritType
    {
        eINHERIT_RRSS = 0, // "RrSs"
        eINHERIT_RSRS = 1, // "RSrs"
        eINHERIT_RRS = 2   // "Rrs"
    };

    KRudTransformDefinition() = default;

    // Each stores v.x, v.y, v.z (w is kept) and sets its offset flag exactly
    // when one of them is non-zero.
    void SetRotationOffset(const KRudVector4& v);
    void SetRotationPivot(const KRudVector4& v);
    void SetScalingOffset(const KRudVector4& v);
    void SetScalingPivot(const KRudVector4& v);

    // out[0..2] := the translation the pivots and offsets add for the local
    // rotation matrix r and the local scaling matrix s (its diagonal):
    // Ro + Rp + r(So + Sp - s.Sp - Rp), terms without their flag left out.
    void GetPivotOffset(double* out, const double* r, const double* s) const;
    // out.x, out.y, out.z := t + GetPivotOffset(r, s); out may be t.
    void AddPivotOffsets(KRudVector4& out, const KRudVector4& t, const double* r, const double* s) const;

    // out's 3 x 3 part := the node's global scaling-and-shear matrix from
    // the parent's one a, the node's local scaling b (diagonal), its local
    // rotation r and the parent's local scaling v, by the inherit type:
    //   "RrSs": diag(a00 b00, a11 b11, a22 b22), off-diagonals 0;
    //   "RSrs": b . r . a . transpose(r);
    //   "Rrs":  b . r . D . a . transpose(r), D = diag(1 / v) removing the
    //           parent's own scaling (an axis where v is 0 is kept as it is).
    // Any other inherit type leaves out untouched.
    void InheritScaling(double* out, const double* a, const double* b, const double* r, const KRudVector4& v) const;
    // The same by the given inherit type, for a caller that knows it
    // without reading the definition.
    static void InheritScaling(int inheritType, double* out, const double* a, const double* b, const double* r,
                               const KRudVector4& v);

    // The flags every evaluation reads come first (a pass over many nodes
    // waits for each line it reads), the vectors that most nodes leave at
    // their defaults last.
    int mOffsetFlags = 0;
    int mInheritType = eINHERIT_RRSS;
    // When true the node uses the rotation space only while it applies
    // rotation limits.
    bool mRotationSpaceForLimitOnly = false;
    KRudNodeLimitRange mTranslationLimits;
    KRudNodeLimitRange mScalingLimits{KRudVector4(1.0, 1.0, 1.0, 1.0), KRudVector4(1.0, 1.0, 1.0, 1.0)};
    KRudRotationSpace mRotationSpace;
    KRudVector4 mRotationOffset{0.0, 0.0, 0.0, 1.0};
    KRudVector4 mRotationPivot{0.0, 0.0, 0.0, 1.0};
    KRudVector4 mScalingOffset{0.0, 0.0, 0.0, 1.0};
    KRudVector4 mScalingPivot{0.0, 0.0, 0.0, 1.0};
};

} // namespace rudsdk_20102

#endif
