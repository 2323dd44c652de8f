// Internal to the Collada plug-ins: a matrix that shears, as the reader
// splits it and the writer makes it again.
#ifndef RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADASHEAR_H
#define RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADASHEAR_H

// A document's matrix may shear (a node turned under a parent scaled
// unevenly); a node's translation, rotation and scaling cannot. The reader
// splits such a matrix into the node's own transform and a turn that acts
// first, which the node's geometric rotation takes (krudreadercolladanode.cpp);
// the writer writes a geometric rotation that the split gives back into
// the node's matrix again, so that the document reads back as it did
// (krudcolladanodewriter.cpp). The matrices are row-vector matrices
// (krudmatrix.h); a * b applies b first.

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {
namespace ColladaShear {

// A matrix taken apart once: its translation, Euler XYZ rotation and
// scaling (those of KRudAffineMatrix::GetT, GetR and GetS), and whether
// it shears, when they do not make it again.
struct Parts {
    KRudVector4 mTranslation;
    KRudVector4 mRotation;
    KRudVector4 mScaling;
    bool mShears;
};
Parts Decompose(const KRudAffineMatrix& matrix);

// Whether the matrix shears (Decompose).
bool Shears(const KRudAffineMatrix& matrix);

// Any matrix as placed * turn: turn a rotation, acting first, and placed
// a translation, rotation and scaling (no shear). A node whose transform
// shears takes placed, its attribute turn as its geometric rotation, and
// its children turn before their own transforms: everything stays where
// the matrix puts it.
void Split(const KRudAffineMatrix& matrix, KRudAffineMatrix& placed, KRudAffineMatrix& turn);

}  // namespace ColladaShear
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADASHEAR_H
