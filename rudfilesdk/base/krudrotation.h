#ifndef RUDFILESDK_BASE_KRUDROTATION_H
#define RUDFILESDK_BASE_KRUDROTATION_H

// Conversions among the three forms of a rotation: Euler angles in degrees
// (three doubles about X, Y, Z), quaternions (x, y, z, w with w the scalar
// part) and the 3 x 3 part of a 16-double row-major matrix (row-vector
// convention of krudmatrixkernels.h). Only the 3 x 3 part of a matrix is read
// or written. Rotations are counter-clockwise seen from the tip of the axis;
// about X by a the matrix rows are (1, 0, 0), (0, cos a, sin a),
// (0, -sin a, cos a). Rotation orders other than XYZ are in krudrotationorder.h.

namespace rudsdk_20102 {

constexpr double kRudRadiansToDegrees = 57.29577951308232;
constexpr double kRudDegreesToRadians = 0.017453292519943295;
constexpr double kRudDegreesToHalfRadians = 0.008726646259971648;
constexpr double kRudHalfRadiansToDegrees = 114.59155902616465;

// Rotation of q / |q|; q need not be normalised; a zero q gives the identity.
void QuaternionToRotationMatrix(double* m, const double* q);
// Unit quaternion of the pure rotation in m.
void RotationMatrixToQuaternion(double* q, const double* m);
// Hamilton product a (x) b: the rotation that applies b first, then a.
// out may be a or b.
void QuaternionMultiply(double* out, const double* a, const double* b);
// out := q / |q|; q must not be zero; out may be q.
void QuaternionNormalize(double* out, const double* q);
// out[0..2] := image of the Y axis under the unit quaternion q.
void QuaternionGetYAxis(double* out, const double* q);
// Euler XYZ angles (degrees) of the rotation of q.
void QuaternionToEulerXYZ(double* out, const double* q);

// Rotation about X by x, then about Y by y, then about Z by z (degrees).
void EulerXYZToRotationMatrix(double* m, double x, double y, double z);
// out[0..2] := Euler XYZ angles of a pure rotation. Within 0.000001 of the
// gimbal point (|m02| close to 1) the Z angle is folded into X and Z is 0.
void RotationMatrixToEulerXYZ(double* out, const double* m);
// As RotationMatrixToEulerXYZ for a 3 x 3 part that also carries scaling
// (negative on all axes when the determinant is negative).
void MatrixToEulerXYZ(double* out, const double* m);
// The same for a matrix whose scaling (MatrixGetScaling) is known; with
// turned not null, also the 3 x 3 part of the rotation the angles stand for,
// as EulerXYZToRotationMatrix makes it, but from the cosines and sines the
// angles are read from rather than from the angles: a matrix taken apart
// and compared with what its parts make again needs no more trigonometry.
void MatrixToEulerXYZ(double* out, const double* m, const double* scaling, double* turned);

// The spheric XYZ order: a twist about X by x, then the shortest swing that
// carries the X axis to its place, tilted by y about Y and z about Z. This
// is the quaternion (not normalised) of the angles x, y, z in degrees.
void SphericXYZToQuaternion(double* q, double x, double y, double z);
// out[0..2] := spheric angles of a pure rotation; (180, 180, 180) when m00 is
// -1 (within 1e-10), where the swing has no unique axis.
void RotationMatrixToSphericXYZ(double* out, const double* m);

} // namespace rudsdk_20102

#endif
