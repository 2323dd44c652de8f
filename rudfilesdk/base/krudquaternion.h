#ifndef RUDFILESDK_BASE_KRUDQUATERNION_H
#define RUDFILESDK_BASE_KRUDQUATERNION_H

namespace rudsdk_20102 {

// A rotation as the quaternion (x, y, z, w), w the scalar part: the unit
// quaternion (sin(a/2) axis, cos(a/2)) turns by a about the axis. The free
// conversions are in krudrotation.h and take Data().
class KRudQuaternion
{
public:
    // The identity rotation (0, 0, 0, 1).
    KRudQuaternion() : mData{0.0, 0.0, 0.0, 1.0} {}
    KRudQuaternion(double x, double y, double z, double w) : mData{x, y, z, w} {}

    // Component 0 to 3 (x, y, z, w); the index is not checked.
    double& operator[](int index) { return mData[index]; }
    double operator[](int index) const { return mData[index]; }
    double* Data() { return mData; }
    const double* Data() const { return mData; }

    // The normalised quaternion of the spheric rotation order for the angles
    // x, y, z in degrees (see SphericXYZToQuaternion).
    void SetFromSphericXYZ(double x, double y, double z);

private:
    double mData[4];
};

} // namespace rudsdk_20102

#endif
