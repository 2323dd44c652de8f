// Places as an RUD 5 reader evaluates them (internal/krudwriterrudfileplace.h).

#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"

#include <cmath>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"

namespace rudsdk_20102 {

namespace {

KRudVector4 Rounded(const KRudVector4& v) { return KRudVector4(float(v[0]), float(v[1]), float(v[2]), 0.0); }

double Distance(const KRudVector4& a, const KRudVector4& b)
{
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Each angle moved by whole turns to lie nearest to near's.
KRudVector4 Unrolled(KRudVector4 angles, const KRudVector4& near)
{
    for (int axis = 0; axis < 3; ++axis)
        angles[axis] += 360.0 * std::round((near[axis] - angles[axis]) / 360.0);
    return angles;
}

// The Euler XYZ angles of rotation nearest to near: those found, or the
// other solution of the same rotation (the first and last angle turned by
// half a turn, the middle one mirrored), each unrolled.
KRudVector4 NearestAngles(const KRudVector4& found, const KRudVector4& near)
{
    const KRudVector4 first = Unrolled(found, near);
    const KRudVector4 other =
        Unrolled(KRudVector4(found[0] + 180.0, 180.0 - found[1], found[2] + 180.0, 0.0), near);
    return Distance(other, near) < Distance(first, near) ? other : first;
}

}  // namespace

KRudFilePlace KRudHangPlace(const KRudFilePlace& parent, const KRudLocalValues& local)
{
    KRudFilePlace place;
    double rotation[16];
    EulerXYZToRotationMatrix(rotation, local.mRotation[0], local.mRotation[1], local.mRotation[2]);
    RotationMatrixMultiply(place.mRotation.data(), parent.mRotation.data(), rotation);
    for (int axis = 0; axis < 3; ++axis)
        place.mScaling[axis] = parent.mScaling[axis] * local.mScaling[axis];
    const KRudVector4 origin = parent.mMatrix.MultT(local.mTranslation);
    MatrixFromScaledRotation(place.mMatrix.Data(), origin.Data(), place.mRotation.data(), place.mScaling.Data());
    return place;
}

KRudLocalValues KRudLocalValuesFor(const KRudFilePlace& parent, const KRudAffineMatrix& target,
                                   const KRudLocalValues& own, KRudLocalFit& fit, const KRudVector4* near)
{
    KRudLocalValues local;
    // The parent's place scales a point along its axes, turns it, then
    // moves it: the way from the parent's origin to the target's, turned
    // back onto the parent's axes, is the translation scaled.
    const KRudVector4 way = target.GetT() - parent.mMatrix.GetT();
    for (int axis = 0; axis < 3; ++axis) {
        const double* along = parent.mRotation.data() + 4 * axis;
        const double scaled = way[0] * along[0] + way[1] * along[1] + way[2] * along[2];
        const double scaling = parent.mScaling[axis];
        local.mTranslation[axis] = scaling != 0.0 ? scaled / scaling : own.mTranslation[axis];
    }
    // The target split, its rotation and scaling taken into the parent's.
    const KRudPlaceParts global = KRudSplitPlace(target);
    fit.mExact = global.mExact;
    fit.mVanished = global.mVanished;
    if (global.mVanished) {
        // A place scaled to nothing (an animator hides a node so) has no
        // turn of its own: it keeps the turn near it, so that keys on
        // either side of it do not spin.
        if (near)
            local.mRotation = *near;
    } else {
        double rotation[16];
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += global.mRotation[4 * row + k] * parent.mRotation[4 * column + k];
                rotation[4 * row + column] = sum;
            }
        }
        local.mRotation = KRudAnglesNear(rotation, near);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double above = parent.mScaling[axis];
        local.mScaling[axis] = above != 0.0 ? global.mScaling[axis] / above : own.mScaling[axis];
    }
    return local;
}

KRudVector4 KRudAnglesNear(const double* rotation, const KRudVector4* near)
{
    KRudVector4 angles;
    RotationMatrixToEulerXYZ(angles.Data(), rotation);
    return near ? NearestAngles(angles, *near) : angles;
}

KRudLocalValues KRudOwnValues(const KRudNodeOwnPlace& place, const KRudVector4* near)
{
    return {place.mTranslation, place.mTurnsInSpace ? KRudAnglesNear(place.mRotation, near) : place.mAngles,
            place.mScaling};
}

KRudLocalValues KRudRounded(const KRudLocalValues& values)
{
    return {Rounded(values.mTranslation), Rounded(values.mRotation), Rounded(values.mScaling)};
}

}  // namespace rudsdk_20102
