// Internal header of the RUD 5 writer: a node's place as an RUD 5 reader
// evaluates it, and the local values that give a node a place.
//
// A reader hangs a model from its parent by the parent's rotation and
// scaling taken apart: the model's scaling multiplies its parent's axis by
// axis and its rotation turns after its parent's, so a place in the file
// never shears. The writer works out what each node's values give (its
// default ones, and its animated ones at each time) in the same way, so
// that the points it moves and the keys it writes make up for what the
// file cannot hold.
#ifndef RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDFILEPLACE_H
#define RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDFILEPLACE_H

#include <array>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

struct KRudNodeOwnPlace;

// A place in the file: its rotation and scaling, which children hang from,
// and the whole matrix. The origin by default.
struct KRudFilePlace {
    std::array<double, 16> mRotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KRudVector4 mScaling{1.0, 1.0, 1.0, 0.0};
    KRudAffineMatrix mMatrix;
    // The place is the one asked for; not when that one has a shear.
    bool mExact = true;
    // Its rotation and scaling are the scene's global ones: a child that
    // inherits them apart ("RrSs") hangs from it as in the scene.
    bool mSceneParts = true;
};

// A model's local translation, rotation (Euler XYZ, degrees) and scaling.
struct KRudLocalValues {
    KRudVector4 mTranslation;
    KRudVector4 mRotation;
    KRudVector4 mScaling{1.0, 1.0, 1.0, 0.0};
};

// Where a model of the local values hangs from parent.
KRudFilePlace KRudHangPlace(const KRudFilePlace& parent, const KRudLocalValues& local);

// How the local values found for a place meet it.
struct KRudLocalFit {
    // Not when the place has a shear: the nearest place is met.
    bool mExact = true;
    // The place keeps nothing of its axes (scaled to nothing on every
    // axis), so any rotation meets it: the one asked near is kept.
    bool mVanished = false;
};

// The local values that hang a model from parent at target, or at its
// nearest place when target has a shear. The rotation is the Euler XYZ
// solution nearest to near when given (no turn of 360 degrees between two
// keys), and near itself for a target of no size. Along an axis the parent
// keeps nothing of (scaled to 0), any translation and scaling give the same
// place: there the node keeps its own values, own.
KRudLocalValues KRudLocalValuesFor(const KRudFilePlace& parent, const KRudAffineMatrix& target,
                                   const KRudLocalValues& own, KRudLocalFit& fit,
                                   const KRudVector4* near = nullptr);

// The Euler XYZ angles (degrees) of a rotation (its 3 x 3 part in the
// first three rows of 16 doubles): the solution nearest to near when given.
KRudVector4 KRudAnglesNear(const double* rotation, const KRudVector4* near);

// The local values a node's own place gives it (krudnodeownplace.h): its
// angles as they are, unless its rotation space turns them, then the Euler
// XYZ ones nearest to near.
KRudLocalValues KRudOwnValues(const KRudNodeOwnPlace& place, const KRudVector4* near);

// The values as single floats, as the file's channels hold them.
KRudLocalValues KRudRounded(const KRudLocalValues& values);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDFILEPLACE_H
