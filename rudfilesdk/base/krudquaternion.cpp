#include "rudfilesdk/base/krudquaternion.h"

#include "rudfilesdk/base/krudrotation.h"

namespace rudsdk_20102 {

void KRudQuaternion::SetFromSphericXYZ(double x, double y, double z)
{
    // Never zero: the spheric quaternion is a unit twist times a swing whose
    // length is at least 1.
    SphericXYZToQuaternion(mData, x, y, z);
    QuaternionNormalize(mData, mData);
}

} // namespace rudsdk_20102
