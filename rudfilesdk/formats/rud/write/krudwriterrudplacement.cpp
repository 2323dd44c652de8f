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
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

namespace {

bool IsZero(const KRudVector4& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

// What of node's transform the file does not hold and that places it
// elsewhere.
bool PlacedBeyondTheFile(KRudNode& node)
{
    constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
    int inheritType = 0;
    node.GetTransformationInheritType(inheritType);
    int order = 0;
    node.GetRotationOrder(kSource, order);
    const KRudVector4 geometricScaling = node.GetGeometricScaling(kSource);
    // The rotation space turns the node while its rotation is active, not
    // for limits only; the file keeps it for the limits only. Active as the
    // node's evaluation has it: a node copied without its properties (as a
    // character pose's scene copies a skeleton) turns by its limits' bit
    // though its "RotationActive" is off.
    const bool turnsInSpace = KRudEvaluateOwnPlace(node, nullptr, kSource).mTurnsInSpace &&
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
// scaling, both bounds at the minimum; rotation bounds are not read, nor
// the bounds of a kind that is not active (which clamp all the same).
bool LimitsKept(KRudNode& node)
{
    const KRudNodeLimits& limits = node.GetLimits();
    for (const KRudLimits* kind :
         {&limits.GetTranslationLimits(), &limits.GetRotationLimits(), &limits.GetScalingLimits()}) {
        if (!kind->GetAnyMinMaxEnabled())
            continue;
        if (!kind->GetActive())
            return false;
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
    KRudVisitNodes(root, KRudFilePlace(), [&](KRudNode& node, const KRudFilePlace& parent) {
        if (&node == &root) {
            // The reader's root stands at the origin: a root placed
            // elsewhere has the nodes below it placed anew.
            KRudFilePlace origin;
            origin.mExact = AffineMatrixCompare(node.EvaluateDefaultGlobalTransform().Data(),
                                                origin.mMatrix.Data(), 1e-12) == 0;
            return origin;
        }
        // Limits a reader would take otherwise would clamp the node
        // elsewhere: it is placed where they hold it, without them.
        const bool limitsKept = LimitsKept(node);
        const bool beyond = PlacedBeyondTheFile(node) || !limitsKept;
        const KRudLocalValues own{node.EvaluateDefaultLocalTranslation(true), node.EvaluateDefaultLocalRotation(true),
                                  node.EvaluateDefaultLocalScaling(true)};
        if (!beyond && parent.mExact) {
            KRudFilePlace place = KRudHangPlace(parent, KRudRounded(own));
            place.mSceneParts = parent.mSceneParts;
            return place;
        }
        // The local values that hang the node where the scene has it. Under
        // a parent whose rotation and scaling are the scene's, a node that
        // inherits them apart takes what its own values make of its place
        // (the file holds the same place, its children hang from it as in
        // the scene); else its place is taken into its parent's.
        int inheritType = KRudTransformDefinition::eINHERIT_RRSS;
        node.GetTransformationInheritType(inheritType);
        const bool ownPlace = parent.mSceneParts && inheritType == KRudTransformDefinition::eINHERIT_RRSS;
        KRudLocalFit fit;
        const KRudLocalValues local = KRudRounded(
            ownPlace ? KRudOwnValues(KRudEvaluateOwnPlace(node, nullptr, KRudNode::eSOURCE_SET), &own.mRotation)
                     : KRudLocalValuesFor(parent, node.EvaluateDefaultGlobalTransform(), own, fit));
        KRudFilePlace place = KRudHangPlace(parent, local);
        place.mExact = fit.mExact;
        place.mSceneParts = ownPlace;
        KPlacement placement;
        placement.mTranslation = local.mTranslation;
        placement.mRotation = local.mRotation;
        placement.mScaling = local.mScaling;
        placement.mLimitsLeftOut = !limitsKept;
        placement.mPoints = place.mMatrix.Inverse() * KRudWriterMesh::WorldTransform(node);
        mPlacements[&node] = placement;
        Warn(node, beyond ? "is placed by what the format does not hold (offsets, pivots, a rotation space, a "
                            "geometric transform, an inheritance type or limits): written at its nearest "
                            "translation, rotation and scaling without limits, its points moved and its "
                            "animation keyed anew to stay in place"
                          : "hangs from a place the format cannot give its parent: written at its nearest "
                            "translation, rotation and scaling, its points moved and its animation keyed anew "
                            "to stay in place");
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
