// Internal to the Collada reader: a node's stack of transform elements as
// matrices.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADATRANSFORMSTACK_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADATRANSFORMSTACK_H

// A node's <translate>, <rotate>, <scale>, <matrix>, <lookat> and <skew>
// children stack up in document order, the last acting first on a point.
// When they follow the node's pivot model (KRudNode), each maps onto a part
// of it, which animations can drive; any other stack is one matrix. The
// matrices here are row-vector matrices (krudmatrix.h), the transposes of
// the column-vector ones the document writes; a * b applies b first.

#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"

namespace rudsdk_20102 {
namespace ColladaTransformStack {

// The principal axis (0 X, 1 Y, 2 Z) the direction is, each component
// within 1e-6; -1 for any other direction.
int PrincipalAxis(double x, double y, double z);

// Whether the steps, in document order, are the node's pivot model written
// out: each part at most once and in the model's order (translation,
// rotation offset, rotation pivot, pre-rotation, rotation,
// post-rotation, rotation pivot inverse, scaling offset, scaling pivot,
// scaling, scaling pivot inverse), told by the steps' sids as the
// Collada writers name them. Rotations are about principal axes, the
// pre- and post-rotations Z before Y before X, a translate "origin" comes
// right before the translation, and each pivot is undone by its inverse.
bool IsPivotModelLayout(const std::vector<KRudColladaTransformStep>& steps);

// The matrix of one transform element. A <lookat> is the frame at its eye
// whose -Z axis looks at its interest, Y towards its up vector; a <skew>
// (an angle, the axis turned and the axis shifted along) is a shear.
KRudAffineMatrix StepMatrix(const xmlNode* step);

// The matrix that turns what is measured in inner's frame (its unit and up
// axis) into outer's.
KRudAffineMatrix FrameConversion(const KRudColladaFrame& inner, const KRudColladaFrame& outer);

// Whether the matrix shears: translation, Euler XYZ rotation and scaling
// (KRudAffineMatrix::GetT, GetR and GetS) do not make it again.
bool Shears(const KRudAffineMatrix& matrix);

}  // namespace ColladaTransformStack
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADATRANSFORMSTACK_H
