#ifndef RUDFILESDK_BASE_KRUDNEARESTPLACE_H
#define RUDFILESDK_BASE_KRUDNEARESTPLACE_H

// KRudPlaceParts: a place (an affine matrix, points as rows) as a
// translation, a rotation and a scaling along the axes: a point is scaled
// along the axes, turned, then moved. Formats that store a place only so
// need the parts of any matrix, whatever made it.
//
// A place with a shear has no exact split: it keeps the nearest one, the
// scaling of each axis by its length and the rotation nearest to the axes
// so scaled, and says it is not exact. A mirroring place keeps a proper
// rotation and turns the sign of the axis that points most against
// itself. An axis of no length keeps a scaling of 0, and a place of no
// size on any axis (a node scaled to nothing, as animators hide one) a
// scaling of 0 on every axis, with no rotation of its own.

#include <array>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

struct KRudPlaceParts {
    KRudVector4 mTranslation;
    // The 3 x 3 part of a 16-double rotation matrix (krudmatrixkernels.h).
    std::array<double, 16> mRotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KRudVector4 mScaling{1.0, 1.0, 1.0, 0.0};
    // The place had no shear: Place() gives it back.
    bool mExact = true;
    // The place has no size on any axis: any rotation gives it back, and
    // mRotation, the identity, is one the caller may replace by one that
    // suits it (a neighbouring key's, so that keys on either side of a
    // hidden one do not turn the node about).
    bool mVanished = false;

    // The place the parts make.
    KRudAffineMatrix Place() const;
};

// place split into its parts; the nearest ones when it has a shear.
KRudPlaceParts KRudSplitPlace(const KRudAffineMatrix& place);

// The determinant of the 3 x 3 part of a 16-double matrix: negative for a
// place that mirrors.
double KRudDeterminant33(const double* m);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDNEARESTPLACE_H
