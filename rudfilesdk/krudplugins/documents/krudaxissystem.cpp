#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"

#include <cstdint>
#include <initializer_list>

namespace rudsdk_20102 {

const KRudAxisSystem KRudAxisSystem::ZUpRightHanded(3, -2, 0);
const KRudAxisSystem KRudAxisSystem::ZUpRightHandedFrontNegativeY(3, -2, 0);
const KRudAxisSystem KRudAxisSystem::SceneDefault(2, 2, 0);
const KRudAxisSystem KRudAxisSystem::ImportDefault(2, 2, 0);
const KRudAxisSystem KRudAxisSystem::YUpRightHanded(2, 2, 0);
const KRudAxisSystem KRudAxisSystem::YUpLeftHanded(2, 2, 1);
const KRudAxisSystem KRudAxisSystem::YUpLeftHandedFrontZ(2, 2, 1);

KRudAxisSystem::KRudAxisSystem(int upVector, int frontVector, int coordSystem)
{
    // |upVector| - 1, written so that no int overflows.
    mUpAxis = upVector < 0 ? -(upVector + 1) : upVector - 1;
    mUpSign = upVector < 0 ? -1 : 1;

    // The two axes that are not up, in increasing order.
    const int firstRemaining = mUpAxis == 0 ? 1 : 0;
    const int secondRemaining = mUpAxis == 2 ? 1 : 2;
    const bool frontIsSecond = frontVector == 2 || frontVector == -2;
    mFrontAxis = frontIsSecond ? secondRemaining : firstRemaining;
    mCoorAxis = frontIsSecond ? firstRemaining : secondRemaining;
    mFrontSign = frontVector < 0 ? -1 : 1;

    mCoorSign = mFrontSign * mUpSign * AxisOrderSign() * (coordSystem == 0 ? 1 : -1);
}

int KRudAxisSystem::AxisOrderSign() const
{
    // Axes read from files may be any int: the difference is taken wide.
    const int64_t d = int64_t(mUpAxis) - mFrontAxis;
    const int sign = d == 1 || d == -1 ? -1 : 1;
    return d < 0 ? -sign : sign;
}

int KRudAxisSystem::GetUpVector(int& sign) const
{
    sign = mUpSign;
    if (mUpAxis == 0) return 1;
    if (mUpAxis == 2) return 3;
    return 2;
}

int KRudAxisSystem::GetCoorSystem() const
{
    // Right-handed when the product of the three signs and the axis order
    // sign is 1. Signs read from files may be any int; a product of ints is
    // 1 only when each factor is +-1, so other signs give left-handed
    // without multiplying them.
    for (int sign : {mUpSign, mFrontSign, mCoorSign})
        if (sign != 1 && sign != -1) return 1;
    return mCoorSign * mFrontSign * mUpSign * AxisOrderSign() == 1 ? 0 : 1;
}

}  // namespace rudsdk_20102
