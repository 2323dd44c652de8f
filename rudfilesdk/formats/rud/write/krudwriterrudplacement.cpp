// KRudWriterRud: where the file places each node.
//
// An RUD 5 model holds its local translation, rotation (Euler XYZ) and
// scaling; a reader hangs it from its parent by the parent's rotation and
// scaling taken apart (a point is scaled along the node's axes, then
// turned), which never shears. The scene places a node by more: offsets,
// pivots, pre- and post-rotation turning it in a rotation space of some
// order, another inheritance of its parent's scaling, and a geometric
// transform that moves its attribute alone. A node that has any of them is
// given the local values that put it, as the file hangs it, where the scene
// has it, or the nearest place when that place has a shear; its children
// are then placed in that place. The points of its attribute are moved so
// that each stays where the scene has it, whatever the node's place in the
// file. Such a node is named in one warning.
//
// The values a file gives are those its channels hold, single floats: the
// places below are worked out from them, so that the points moved make up
// for the rounding too.

#include <algorithm>
#include <cmath>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

namespace {

// The parts of a place the file hangs children from: its rotation and
// scaling taken apart, and the whole matrix.
struct KFilePlace {
    std::array<double, 16> mRotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KRudVector4 mScaling{1.0, 1.0, 1.0, 0.0};
    KRudAffineMatrix mMatrix;
    // The scene has the node here; when not (a shear), its children are
    // placed anew.
    bool mExact = true;
};

bool IsZero(const KRudVector4& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

KRudVector4 Rounded(const KRudVector4& v)
{
    return KRudVector4(float(v[0]), float(v[1]), float(v[2]), 0.0);
}

// Where a node of the local values hangs from parent, as the file's
// reader evaluates it.
KFilePlace Hang(const KFilePlace& parent, const KRudVector4& translation, const KRudVector4& rotation,
                const KRudVector4& scaling)
{
    KFilePlace place;
    double local[16];
    EulerXYZToRotationMatrix(local, rotation[0], rotation[1], rotation[2]);
    RotationMatrixMultiply(place.mRotation.data(), parent.mRotation.data(), local);
    for (int axis = 0; axis < 3; ++axis)
        place.mScaling[axis] = parent.mScaling[axis] * scaling[axis];
    const KRudVector4 origin = parent.mMatrix.MultT(translation);
    MatrixFromScaledRotation(place.mMatrix.Data(), origin.Data(), place.mRotation.data(), place.mScaling.Data());
    return place;
}

// What of node's transform the file does not hold and that places it
// elsewhere.
bool PlacedBeyondTheFile(const KRudNode& node)
{
    constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
    int inheritType = 0;
    node.GetTransformationInheritType(inheritType);
    int order = 0;
    node.GetRotationOrder(kSource, order);
    const KRudVector4 geometricScaling = node.GetGeometricScaling(kSource);
    // The rotation space turns the node while its rotation is active, not
    // for limits only; the file keeps it for the limits only.
    const bool turnsInSpace = node.GetRotationActive() && !node.GetUseRotationSpaceForLimitOnly(kSource) &&
                              (!IsZero(node.GetPreRotation(kSource)) || !IsZero(node.GetPostRotation(kSource)) ||
                               order != 0);
    return !IsZero(node.GetRotationOffset(kSource)) || !IsZero(node.GetRotationPivot(kSource)) ||
           !IsZero(node.GetScalingOffset(kSource)) || !IsZero(node.GetScalingPivot(kSource)) ||
           !IsZero(node.GetGeometricTranslation(kSource)) || !IsZero(node.GetGeometricRotation(kSource)) ||
           geometricScaling[0] != 1.0 || geometricScaling[1] != 1.0 || geometricScaling[2] != 1.0 ||
           inheritType != 0 || turnsInSpace;
}

// Whether a reader gives the node's limits back as they are: an active
// kind is read with all its bounds on or off and, for translation and
// scaling, both bounds at the minimum; rotation bounds are not read.
bool LimitsKept(KRudNode& node)
{
    const KRudNodeLimits& limits = node.GetLimits();
    for (const KRudLimits* kind :
         {&limits.GetTranslationLimits(), &limits.GetRotationLimits(), &limits.GetScalingLimits()}) {
        if (!kind->GetActive() || !kind->GetAnyMinMaxEnabled())
            continue;
        bool min[3];
        bool max[3];
        kind->GetMinEnabled(min[0], min[1], min[2]);
        kind->GetMaxEnabled(max[0], max[1], max[2]);
        const bool allOn = std::all_of(min, min + 3, [](bool on) { return on; }) &&
                           std::all_of(max, max + 3, [](bool on) { return on; });
        const KRudVector4 low = kind->GetMin();
        const KRudVector4 high = kind->GetMax();
        const bool pinned = low[0] == high[0] && low[1] == high[1] && low[2] == high[2];
        if (kind == &limits.GetRotationLimits() || !allOn || !pinned)
            return false;
    }
    return true;
}

}  // namespace

void KRudWriterRud::PlaceNodes(KRudNode& root)
{
    mPlacements.clear();
    KRudVisitNodes(root, KFilePlace(), [&](KRudNode& node, const KFilePlace& parent) {
        if (&node == &root) {
            // The reader's root stands at the origin: a root placed
            // elsewhere has the nodes below it placed anew.
            KFilePlace origin;
            origin.mExact = AffineMatrixCompare(node.EvaluateDefaultGlobalTransform().Data(),
                                                origin.mMatrix.Data(), 1e-12) == 0;
            return origin;
        }
        // Limits a reader would take otherwise would clamp the node
        // elsewhere: it is placed where they hold it, without them.
        const bool limitsKept = LimitsKept(node);
        const bool beyond = PlacedBeyondTheFile(node) || !limitsKept;
        if (!beyond && parent.mExact) {
            return Hang(parent, Rounded(node.EvaluateDefaultLocalTranslation(true)),
                        Rounded(node.EvaluateDefaultLocalRotation(true)),
                        Rounded(node.EvaluateDefaultLocalScaling(true)));
        }
        // The local values that hang the node where the scene has it: its
        // global place split, taken into its parent's file place.
        const KRudPlaceParts global = KRudSplitPlace(node.EvaluateDefaultGlobalTransform());
        double local[16];
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += global.mRotation[4 * row + k] * parent.mRotation[4 * column + k];
                local[4 * row + column] = sum;
            }
        }
        KPlacement placement;
        placement.mLimitsLeftOut = !limitsKept;
        RotationMatrixToEulerXYZ(placement.mRotation.Data(), local);
        placement.mRotation = Rounded(placement.mRotation);
        for (int axis = 0; axis < 3; ++axis) {
            const double above = parent.mScaling[axis];
            placement.mScaling[axis] = above != 0.0 ? global.mScaling[axis] / above : global.mScaling[axis];
        }
        placement.mScaling = Rounded(placement.mScaling);
        const bool invertible = std::fabs(KRudDeterminant33(parent.mMatrix.Data())) > 1e-12;
        placement.mTranslation = Rounded(invertible ? parent.mMatrix.Inverse().MultT(global.mTranslation)
                                                    : node.GetDefaultTranslation());
        KFilePlace place = Hang(parent, placement.mTranslation, placement.mRotation, placement.mScaling);
        place.mExact = global.mExact;
        placement.mPoints = place.mMatrix.Inverse() * KRudWriterMesh::WorldTransform(node);
        mPlacements[&node] = placement;
        Warn(node, beyond ? "is placed by what the format does not hold (offsets, pivots, a rotation space, a "
                            "geometric transform, an inheritance type or limits): written at its nearest "
                            "translation, rotation and scaling without limits, its points moved to stay in place"
                          : "hangs from a place the format cannot give its parent: written at its nearest "
                            "translation, rotation and scaling, its points moved to stay in place");
        return place;
    });
}

const KRudWriterRud::KPlacement* KRudWriterRud::PlacementOf(const KRudNode& node) const
{
    const auto found = mPlacements.find(&node);
    return found != mPlacements.end() ? &found->second : nullptr;
}

const KRudAffineMatrix* KRudWriterRud::PointsMove(const KRudNode& node) const
{
    const KPlacement* placement = PlacementOf(node);
    return placement ? &placement->mPoints : nullptr;
}

}  // namespace rudsdk_20102
