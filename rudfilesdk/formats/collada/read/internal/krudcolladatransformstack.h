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
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"

namespace rudsdk_20102 {

// A node's pivot model as a stack in its layout gives it, in the node's
// terms: each part flagged when given; the rotation's Euler angles with,
// for each axis, where its rotation came among them (-1: none).
struct KRudColladaPivotModel {
    enum EPart {
        eTRANSLATION,
        eROTATION_OFFSET,
        eROTATION_PIVOT,
        ePRE_ROTATION,
        eROTATION,
        ePOST_ROTATION,
        eSCALING_OFFSET,
        eSCALING_PIVOT,
        eSCALING,
        ePART_COUNT
    };
    KRudVector4 mParts[ePART_COUNT];
    bool mGiven[ePART_COUNT] = {};
    int mAxisPositions[3] = {-1, -1, -1};
    int mAxisRotations = 0;
};

namespace ColladaTransformStack {

// The model of the steps, in document order, when they are the node's
// pivot model written out: each part at most once and in the model's
// order (translation, rotation offset, rotation pivot, pre-rotation,
// rotation, post-rotation, rotation pivot inverse, scaling offset, scaling
// pivot, scaling, scaling pivot inverse), told by the steps' sids as the
// Collada writers name them. Rotations are about principal axes, the pre-
// and post-rotations Z before Y before X, a translate "origin" comes right
// before the translation (and adds to it), and each pivot is undone by its
// inverse. False for any other stack. Each step of the translation, the
// rotation and the scaling is told what its animations drive.
bool ReadPivotModel(std::vector<KRudColladaTransformStep>& steps, KRudColladaPivotModel& model);

// The matrix of one transform element. A <lookat> is the frame at its eye
// whose -Z axis looks at its interest, Y towards its up vector; a <skew>
// (an angle, the axis turned and the axis shifted along) is a shear.
KRudAffineMatrix StepMatrix(const xmlNode* step);

// The matrix that turns what is measured in inner's frame (its unit and up
// axis) into outer's.
KRudAffineMatrix FrameConversion(const KRudColladaFrame& inner, const KRudColladaFrame& outer);

// Whether every number of the matrix, or of the parts the model gives,
// is finite.
bool IsFinite(const KRudAffineMatrix& matrix);
bool IsFinite(const KRudColladaPivotModel& model);

}  // namespace ColladaTransformStack
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADATRANSFORMSTACK_H
