#ifndef RUDFILESDK_BASE_KRUDROTATIONORDER_H
#define RUDFILESDK_BASE_KRUDROTATIONORDER_H

// Euler rotation orders. An order index 0 to 11 names an axis sequence
// (i, j, k): 0 XYZ, 1 XYX, 2 XZY, 3 XZX, 4 YZX, 5 YZY, 6 YXZ, 7 YXY, 8 ZXY,
// 9 ZXZ, 10 ZYX, 11 ZYZ (odd indexes repeat the first axis last); index 12
// is the spheric XYZ order, a twist about X followed by the shortest swing
// that carries the X axis to its place. Nodes store twice their
// "RotationOrder" item, so they use the even indexes and 12. The spheric
// conversions themselves are in krudrotation.h.

namespace rudsdk_20102 {

class KRudVector4;

// Rotation by a1 about axis i, then a2 about j, then a3 about k (about i
// again for odd indexes), angles in degrees, into m's 3 x 3 part. An index
// outside 0 to 11 is taken as 0.
void EulerToMatrixByOrder(double* m, double a1, double a2, double a3, int index);
// out[0..2] := (a1, a2, a3) in sequence order, such that
// EulerToMatrixByOrder rebuilds the pure rotation m. An index outside 0 to
// 11 is taken as 0.
void MatrixToEulerByOrder(double* out, const double* m, int index);

class KRudRotationOrder
{
public:
    enum
    {
        eEULER_XYZ = 0,
        eEULER_XZY = 2,
        eEULER_YZX = 4,
        eEULER_YXZ = 6,
        eEULER_ZXY = 8,
        eEULER_ZYX = 10,
        eSPHERIC_XYZ = 12
    };

    explicit KRudRotationOrder(int index = eEULER_XYZ) : mIndex(index) {}

    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }

    // m's 3 x 3 part := the rotation of the angles v.x, v.y, v.z (degrees)
    // about X, Y, Z applied in this order's sequence.
    void EulerToMatrix(double* m, const KRudVector4& v) const;
    // v.x, v.y, v.z := the angles of the pure rotation m in this order; w is
    // not written.
    void MatrixToEuler(KRudVector4& v, const double* m) const;

private:
    int mIndex; // 0 to 12; anything else behaves as 0
};

} // namespace rudsdk_20102

#endif
