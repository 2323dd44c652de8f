// KRudNode: re-expressing animation from one pivot set in the other, and
// folding pivots into offsets.
//
// Matrices follow krudmatrixkernels.h: points are row vectors and a * b
// applies b first. The matrix converter places the animated translation,
// rotation and scaling between fixed matrices of its source chain; a
// conversion fills the members that describe how the "from" set differs
// from the "to" set and lets the converter decompose the result into plain
// translation, rotation and scaling.
//
// Each take of a node holds channels of its own, and a node plays its
// default take in every take of the scene it has none of: a take's
// channels are converted over the spans of the scene's takes it is played
// in, and the "Lcl" values, which a take without channels plays, once.

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefiltermatrixconverter.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

namespace {

constexpr double kTolerance = 1e-6;

// Members of the converter's source chain.
enum EChainMember {
    eCHAIN_PRE_ROTATION = 3,
    eCHAIN_POST_ROTATION = 4,
    eCHAIN_SCALING_OFFSET = 8,
    eCHAIN_PRE_ROTATION_FOR_OFFSET = 9,
    eCHAIN_POST_ROTATION_FOR_OFFSET = 10,
    eCHAIN_ROTATION_PIVOT = 11,
    eCHAIN_SCALING_PIVOT = 12,
};

const KRudVector4& Zero()
{
    return KRudPivotSet::DefaultVector(KRudPivotSet::eROTATION_OFFSET);
}

bool IsZero(const KRudVector4& vector)
{
    return Vector3Compare(vector, Zero(), kTolerance) == 0;
}

KRudAffineMatrix Translation(const KRudVector4& vector)
{
    KRudAffineMatrix matrix;
    for (int axis = 0; axis < 3; ++axis)
        matrix[3][axis] = vector[axis];
    return matrix;
}

KRudAffineMatrix Rotation(const KRudVector4& eulerXYZ)
{
    return KRudAffineMatrix(Zero(), eulerXYZ, KRudVector4(1.0, 1.0, 1.0));
}

KRudAffineMatrix OrthogonalInverse(const KRudAffineMatrix& matrix)
{
    KRudAffineMatrix inverse;
    AffineMatrixOrthogonalInverse(inverse.Data(), matrix.Data());
    return inverse;
}

// A rotation that survives the trip through Euler XYZ angles as more than
// the identity.
bool RotatesAtAll(const KRudAffineMatrix& rotation)
{
    KRudVector4 euler;
    MatrixToEulerXYZ(euler.Data(), rotation.Data());
    return Rotation(euler) != KRudAffineMatrix();
}

// What one pivot set brings to a conversion. A set in reference state
// brings the default vectors; its rotation order and flags count as they
// are.
class KPivotSide {
public:
    KPivotSide(const KRudNodeTransformData& data, KRudNode::EPivotSet set)
        : mSet(data.GetPivotSet(set)),
          mActive(data.GetPivotState(set) == KRudNode::ePIVOT_STATE_ACTIVE)
    {
    }

    KRudVector4 Vector(int which) const
    {
        return mActive ? mSet.mVectors[which] : KRudPivotSet::DefaultVector(which);
    }
    // Whether the pre- and post-rotation turn the rotation.
    bool RotatesInSpace() const { return mActive && !mSet.mRotationSpaceForLimitOnly; }
    bool HasSpaceRotation(int which) const { return RotatesInSpace() && !IsZero(mSet.mVectors[which]); }
    // The pre- or post-rotation as a matrix; the identity where it takes no
    // part.
    KRudAffineMatrix SpaceRotation(int which) const
    {
        return RotatesInSpace() ? Rotation(mSet.mVectors[which]) : KRudAffineMatrix();
    }
    // Scaling, then rotation, then translation.
    KRudAffineMatrix GeometricTransform() const
    {
        return KRudAffineMatrix(Vector(KRudPivotSet::eGEOMETRIC_TRANSLATION),
                                Vector(KRudPivotSet::eGEOMETRIC_ROTATION),
                                Vector(KRudPivotSet::eGEOMETRIC_SCALING));
    }
    // The order the rotation channel is read in: the evaluation reads it as
    // Euler XYZ unless the node's rotation is active and the set's rotation
    // space is not for limits only.
    int RotationOrder(bool rotationActive) const
    {
        return rotationActive && !mSet.mRotationSpaceForLimitOnly ? mSet.mRotationOrder : 0;
    }
    bool QuaternionInterpolation() const { return mSet.mQuaternionInterpolation; }

private:
    const KRudPivotSet& mSet;
    bool mActive;
};

// Whether a geometric transform keeps every direction (scales none to 0),
// so that a move out of it can be undone.
bool KeepsEveryDirection(const KPivotSide& side)
{
    const KRudVector4 scaling = side.Vector(KRudPivotSet::eGEOMETRIC_SCALING);
    return scaling[0] * scaling[0] > 0.0 && scaling[1] * scaling[1] > 0.0 && scaling[2] * scaling[2] > 0.0;
}

// Moves the points by the difference of the geometric transforms: a point
// placed by from's transform is placed by to's after the move.
//
// The geometry's pivot is a move the points have still to make: the RUD
// writers write the points through it, and ApplyPivot makes it. So the
// move made here is not added to the pivot, or the writers would make it
// a second time. A pivot the geometry already has keeps its meaning: as
// the points it moves have moved, it becomes move * pivot * move^-1, which
// stays the identity when it was. A move that flattens cannot be undone:
// then the pivot's move is made with it and leaves the identity.
void MoveGeometryPoints(KRudGeometry& geometry, const KPivotSide& from, const KPivotSide& to)
{
    const KRudAffineMatrix move = OrthogonalInverse(to.GeometricTransform()) * from.GeometricTransform();
    if (!(move != KRudAffineMatrix()))
        return;
    KRudAffineMatrix pending;
    geometry.GetPivot(pending);
    if (!(pending != KRudAffineMatrix()) || !KeepsEveryDirection(from)) {
        geometry.SetPivot(move * pending);
        geometry.ApplyPivot();
        geometry.SetPivot(KRudAffineMatrix());
        return;
    }
    geometry.SetPivot(move);
    geometry.ApplyPivot();
    const KRudAffineMatrix undo = OrthogonalInverse(from.GeometricTransform()) * to.GeometricTransform();
    geometry.SetPivot(move * pending * undo);
}

// Whether a limit block has a bound that clamps: the active bits clamp
// nothing.
bool HasLimitBounds(const KRudTransformDefinition& definition)
{
    constexpr int kBounds = ~KRudNodeLimitRange::eLIMIT_ACTIVE;
    return ((definition.mTranslationLimits.mFlags | definition.mRotationSpace.mRotationLimits.mFlags |
             definition.mScalingLimits.mFlags) &
            kBounds) != 0;
}

// Every bound switched off; the active bits stay, as the rotation's tells
// whether the rotation space turns the node.
void ClearLimitBounds(KRudNodeLimits& limits)
{
    for (KRudLimits* block :
         {&limits.GetTranslationLimits(), &limits.GetRotationLimits(), &limits.GetScalingLimits()}) {
        block->SetMinEnabled(false, false, false);
        block->SetMaxEnabled(false, false, false);
    }
}

// The "Lcl" values converted like one sample of the channels.
void ConvertDefaultValues(KRudNode& node, KFCurveFilterMatrixConverter& converter)
{
    const KRudVector4 values[3] = {node.GetDefaultTranslation(), node.GetDefaultRotation(),
                                   node.GetDefaultScaling()};
    std::unique_ptr<KFCurve> owned[9];
    KFCurve* curves[9];
    for (int c = 0; c < 9; ++c) {
        owned[c].reset(KFCurve::Create());
        curves[c] = owned[c].get();
        curves[c]->SetValue(static_cast<float>(values[c / 3][c % 3]));
    }
    converter.ApplyToCurves(curves, 9);
    const auto converted = [&](int first) {
        return KRudVector4(curves[first]->GetValue(), curves[first + 1]->GetValue(),
                           curves[first + 2]->GetValue());
    };
    node.SetDefaultTranslation(converted(0));
    node.SetDefaultRotation(converted(3));
    node.SetDefaultScaling(converted(6));
}

// The channels of a transform property.
const char* const kAxes[3] = {"X", "Y", "Z"};

// Adds offset to the translation channel's curves in the take (value and
// keys).
void AddToTake(KRudNode& node, const char* take, const KRudVector4& offset)
{
    for (int axis = 0; take && axis < 3; ++axis) {
        KFCurve* curve = node.mLclTranslation.GetKFCurve(kAxes[axis], take);
        if (!curve)
            continue;
        curve->SetValue(static_cast<float>(curve->GetValue() + offset[axis]));
        for (int key = 0; key < curve->KeyGetCount(); ++key)
            curve->KeySetValue(key, static_cast<float>(curve->KeyGetValue(key) + offset[axis]));
    }
}

// The values of the node's transform curves in the take, put back after
// defaults are set.
class KTakeValues {
public:
    KTakeValues(KRudNode& node, const char* take)
    {
        KRudProperty* properties[3] = {&node.mLclTranslation, &node.mLclRotation, &node.mLclScaling};
        for (int c = 0; take && c < 9; ++c) {
            mCurves[c] = properties[c / 3]->GetKFCurve(kAxes[c % 3], take);
            mValues[c] = mCurves[c] ? mCurves[c]->GetValue() : 0.0f;
        }
    }
    void Restore() const
    {
        for (int c = 0; c < 9; ++c) {
            if (mCurves[c])
                mCurves[c]->SetValue(mValues[c]);
        }
    }

private:
    KFCurve* mCurves[9] = {};
    float mValues[9] = {};
};

// The translation row of matrix moved by offset.
template <class Matrix>
Matrix Moved(Matrix matrix, const KRudVector4& offset)
{
    for (int axis = 0; axis < 3; ++axis)
        matrix[3][axis] += offset[axis];
    return matrix;
}

// The clusters that link to node: their link matrices follow its new
// rotation offset.
void MoveClusterLinks(KRudNode& node, const KRudVector4& rotationOffset)
{
    KRudProperty root(node.GetRootProperty());
    for (int i = 0; i < root.GetDstObjectCountOfClass(KRudCluster::ClassId); ++i) {
        if (auto* cluster = KRudCast<KRudCluster>(root.GetDstObjectOfClass(KRudCluster::ClassId, i)))
            cluster->SetTransformLinkMatrix(Moved(cluster->GetTransformLinkMatrix(), rotationOffset));
    }
}

// A skinned node's bind-pose entries and its skin clusters' transform
// matrices move by -shift.
void MoveSkinBinding(KRudNode& node, KRudGeometry& geometry, const KRudVector4& shift)
{
    KArrayTemplate<KRudPose*> poses;
    KArrayTemplate<int> indices;
    if (KRudPose::GetBindPoseContaining(node.GetScene(), &node, poses, indices)) {
        for (int i = 0; i < poses.GetCount(); ++i) {
            KRudPose* pose = poses[i];
            const KRudMatrix matrix = Moved(pose->GetMatrix(indices[i]), -shift);
            pose->Remove(indices[i]);
            pose->Add(&node, matrix, false, true);
        }
    }
    for (int s = 0; s < geometry.GetDeformerCountOfType(KRudDeformer::eSKIN); ++s) {
        const KRudSkin* skin = KRudCast<KRudSkin>(geometry.GetDeformerOfType(s, KRudDeformer::eSKIN));
        for (int c = 0; skin && c < skin->GetClusterCount(); ++c) {
            KRudCluster* cluster = skin->GetCluster(c);
            cluster->SetTransformMatrix(Moved(cluster->GetTransformMatrix(), -shift));
        }
    }
}

// The frames per second to resample at: frameRate, or where it gives no
// period (0, the writers' default, a negative or an endless rate, which
// would keep a single key) the frame rate of the node's scene.
double ResampleRate(const KRudNode& node, double frameRate)
{
    if (frameRate > 0 && std::isfinite(frameRate))
        return frameRate;
    const KRudScene* scene = node.GetScene();
    const double sceneRate = scene ? scene->GetGlobalTimeSettings().GetFrameRate() : 0.0;
    return sceneRate > 0 ? sceneRate : KTime::GetFrameRate(KTime::eMODE_DEFAULT);
}

// The scene's takes whose motion a conversion keeps, and the spans they
// are played over: a node plays in each its take of that name, or its
// default take where it has none, and a take node is sampled over every
// span it is played in.
class KPlayedSpans {
public:
    KPlayedSpans(const KRudNode& top, KRudNode::EConvertedTakes takes) : mScene(top.GetScene())
    {
        if (!mScene)
            return;
        if (takes == KRudNode::eCURRENT_TAKE) {
            Add(mScene->GetCurrentTakeName());
            return;
        }
        KArrayTemplate<KString*> names;
        mScene->FillTakeNameArray(names);
        for (const KString* name : names)
            Add(*name);
        names.DeleteAllAndClear();
    }

    // The spans node plays each of its takes in, by take index: its own
    // take info's, and those of the scene's takes it plays that take in.
    std::vector<std::vector<KRudTimeSpan>> OfNode(KRudNode& node) const
    {
        std::vector<std::vector<KRudTimeSpan>> spans(static_cast<size_t>(node.GetTakeNodeCount()));
        const KRudScene* scene = node.GetScene();
        for (size_t take = 0; scene && take < spans.size(); ++take) {
            if (const KRudTakeInfo* own = scene->GetTakeInfo(node.GetTakeNodeName(static_cast<int>(take))))
                spans[take].push_back(own->mLocalTimeSpan);
        }
        for (size_t i = 0; scene == mScene && !spans.empty() && i < mTakes.size(); ++i) {
            int played = 0;
            for (int take = 1; take < node.GetTakeNodeCount() && played == 0; ++take)
                played = mTakes[i].first == node.GetTakeNodeName(take) ? take : 0;
            spans[static_cast<size_t>(played)].push_back(mTakes[i].second);
        }
        return spans;
    }

private:
    void Add(const KString& name)
    {
        if (const KRudTakeInfo* info = mScene->GetTakeInfo(name))
            mTakes.emplace_back(name, info->mLocalTimeSpan);
    }

    const KRudScene* mScene;
    std::vector<std::pair<KString, KRudTimeSpan>> mTakes;
};

// Whether the take holds one of the node's transform channels.
bool HasTransformChannel(KRudNode& node, const char* take)
{
    return node.mLclTranslation.GetKFCurveNode(false, take) || node.mLclRotation.GetKFCurveNode(false, take) ||
           node.mLclScaling.GetKFCurveNode(false, take);
}

// Runs the converter over the transform channels of the node's takes
// (indexes), each sampled over the spans it is played in; the takes left
// as they were, named with the converter's reason, or "". The current take
// gets the three channels; any other take only where it holds one of them,
// as otherwise it plays the "Lcl" values.
KString ConvertChannels(KRudNode& node, const std::vector<int>& takes, const KPlayedSpans& played,
                        KFCurveFilterMatrixConverter& converter)
{
    const std::vector<std::vector<KRudTimeSpan>> spans = played.OfNode(node);
    KString left;
    for (const int take : takes) {
        const char* name = node.GetTakeNodeName(take);
        if (take != node.GetCurrentTakeNodeIndex() && !HasTransformChannel(node, name))
            continue;
        node.mLclRotation.GetKFCurveNode(true, name);
        node.mLclScaling.GetKFCurveNode(true, name);
        KFCurveNode* translation = node.mLclTranslation.GetKFCurveNode(true, name);
        KFCurveNode* transform = translation ? translation->GetParent() : nullptr;
        if (!transform)
            continue;
        // The take's ends, where it is first and last shown.
        converter.ClearSampleTimes();
        for (const KRudTimeSpan& span : spans[static_cast<size_t>(take)]) {
            converter.AddSampleTime(span.mStart);
            converter.AddSampleTime(span.mStop);
        }
        if (!converter.ApplyToCurveNode(*transform, true) && converter.Converts()) {
            left += left.IsEmpty() ? "Takes left as they were: \"" : ", \"";
            left += name;
            left += "\" (";
            left += converter.GetError().GetLastErrorString();
            left += ")";
        }
    }
    return left;
}

// Re-expresses the node's own animation, in the takes asked for, from the
// other pivot set in target; false, with eTAKE_NOT_CONVERTED naming them,
// when a take keeps its curves.
bool ConvertNode(KRudNode& node, KRudNode::EPivotSet target, double frameRate, bool keyReduce,
                 KRudNode::EConvertedTakes takes, const KPlayedSpans& played)
{
    if (node.GetLastErrorID() == KRudNode::eTAKE_NOT_CONVERTED)
        node.GetError().ClearLastError();
    node.UpdatePropertiesFromPivotsAndLimits();
    KFCurveFilterMatrixConverter converter;
    bool needed = false;
    const KPivotSide from(node.GetTransformData(),
                          target == KRudNode::eSOURCE_SET ? KRudNode::eDESTINATION_SET : KRudNode::eSOURCE_SET);
    const KPivotSide to(node.GetTransformData(), target);
    const auto difference = [&](int which) { return from.Vector(which) - to.Vector(which); };
    const auto setMember = [&](int member, const KRudAffineMatrix& matrix) {
        converter.SetSourceMatrix(member, matrix);
        needed = true;
    };

    const KRudVector4 rotationPivot = difference(KRudPivotSet::eROTATION_PIVOT);
    if (!IsZero(rotationPivot))
        setMember(eCHAIN_ROTATION_PIVOT, Translation(rotationPivot));
    if (KRudGeometry* geometry = node.GetGeometry())
        MoveGeometryPoints(*geometry, from, to);
    const KRudVector4 scalingPivot = difference(KRudPivotSet::eSCALING_PIVOT);
    if (!IsZero(scalingPivot))
        setMember(eCHAIN_SCALING_PIVOT, Translation(scalingPivot));
    const KRudVector4 rotationOffset = difference(KRudPivotSet::eROTATION_OFFSET);
    const KRudVector4 scalingOffset = difference(KRudPivotSet::eSCALING_OFFSET);
    if (!IsZero(scalingOffset))
        setMember(eCHAIN_SCALING_OFFSET, Translation(scalingOffset));

    // Pre-rotation (applied after the rotation): from's, then to's undone.
    // Post-rotation (undone before the rotation): to's, then from's undone.
    // A difference that turns nothing leaves the converter the rotation
    // that turns the scaling offset.
    const bool rotationActive = node.GetRotationActive();
    const auto convertSpaceRotation = [&](int which, const KPivotSide& first, const KPivotSide& undone,
                                          int member, int offsetMember, bool offsetInverted) {
        if (!rotationActive || !(from.HasSpaceRotation(which) || to.HasSpaceRotation(which)))
            return;
        const KRudAffineMatrix rotation = first.SpaceRotation(which);
        const KRudAffineMatrix change = OrthogonalInverse(undone.SpaceRotation(which)) * rotation;
        if (RotatesAtAll(change))
            setMember(member, change);
        else
            converter.SetSourceMatrix(offsetMember, offsetInverted ? OrthogonalInverse(rotation) : rotation);
    };
    convertSpaceRotation(KRudPivotSet::ePRE_ROTATION, from, to, eCHAIN_PRE_ROTATION,
                         eCHAIN_PRE_ROTATION_FOR_OFFSET, false);
    convertSpaceRotation(KRudPivotSet::ePOST_ROTATION, to, from, eCHAIN_POST_ROTATION,
                         eCHAIN_POST_ROTATION_FOR_OFFSET, true);

    KTime period;
    period.SetSecondDouble(1.0 / ResampleRate(node, frameRate));
    converter.SetPeriod(period);
    converter.SetAlignStart(true);
    converter.SetUnrollAndResample(true);
    converter.SetReduceConstantKeys(keyReduce);
    // The node stays where it was at every key and at the end of its keys,
    // not only at the frames between them.
    converter.SetExactEnd(true);
    converter.SetSampleKeys(true);
    const int fromOrder = from.RotationOrder(rotationActive);
    const int toOrder = to.RotationOrder(rotationActive);
    converter.SetSourceRotationOrder(2 * fromOrder);
    converter.SetDestinationRotationOrder(2 * toOrder);
    const bool quaternionsDiffer = from.QuaternionInterpolation() != to.QuaternionInterpolation();
    if (fromOrder != toOrder) {
        needed = true;
        converter.SetForce(true);
    }
    if (quaternionsDiffer)
        converter.SetForce(true);

    // Bounds that clamp the node's values hold them where it stands, but
    // would clamp the converted values, of another model, wrongly: a node
    // whose values change is converted as it stands, bounds applied, and
    // keeps no bounds.
    const bool bakesLimits = HasLimitBounds(node.GetTransformData().mDefinition) &&
                             (needed || quaternionsDiffer || !IsZero(rotationOffset));
    if (bakesLimits) {
        converter.SetSourceLimits([&node](double* values) { KRudApplyOwnLimits(node, values); });
        converter.SetForce(true);
    }

    const int current = node.GetCurrentTakeNodeIndex();
    std::vector<int> converted;
    for (int take = 0; take < node.GetTakeNodeCount(); ++take) {
        if (take == current || takes == KRudNode::eEVERY_TAKE)
            converted.push_back(take);
    }
    const bool converts = needed || quaternionsDiffer || bakesLimits;
    const KString left = converts ? ConvertChannels(node, converted, played, converter) : KString();
    // Setting a default writes it into the current and the default take as
    // the value of their curves, which a channel without keys plays: the
    // takes' own values are kept across.
    std::vector<KTakeValues> kept;
    for (const int take : converted)
        kept.emplace_back(node, node.GetTakeNodeName(take));
    if (converts)
        ConvertDefaultValues(node, converter);
    node.SetDefaultTranslation(node.GetDefaultTranslation() + rotationOffset);
    for (const KTakeValues& values : kept)
        values.Restore();
    for (const int take : converted)
        AddToTake(node, node.GetTakeNodeName(take), rotationOffset);
    if (bakesLimits) {
        ClearLimitBounds(node.GetLimits());
        node.UpdatePropertiesFromPivotsAndLimits();
    }
    if (!left.IsEmpty())
        node.GetError().SetLastError(KRudNode::eTAKE_NOT_CONVERTED, left.Buffer());
    return left.IsEmpty();
}

}  // namespace

bool KRudNode::ConvertPivotAnimation(EPivotSet target, double frameRate, bool keyReduce, EConvertedTakes takes)
{
    const KPlayedSpans played(*this, takes);
    bool everyTake = true;
    KRudVisitNodes(*this, [&](KRudNode& node) {
        everyTake = ConvertNode(node, target, frameRate, keyReduce, takes, played) && everyTake;
    });
    return everyTake;
}

bool KRudNode::ResetPivotSetAndConvertAnimation(double frameRate, bool keyReduce, bool skipFolding,
                                                EConvertedTakes takes)
{
    if (!skipFolding)
        MovePivotsToOffsets(Zero());
    ResetPivotSetRecursive(eDESTINATION_SET);
    SetPivotStateRecursive(this, eSOURCE_SET, ePIVOT_STATE_ACTIVE);
    const bool everyTake = ConvertPivotAnimation(eDESTINATION_SET, frameRate, keyReduce, takes);
    ResetPivotSetRecursive(eSOURCE_SET);
    return everyTake;
}

void KRudNode::MovePivotsToOffsets(const KRudVector4& offset)
{
    KRudVisitNodes(*this, offset,
                   [](KRudNode& node, const KRudVector4& handed) { return node.MoveOwnPivotsToOffsets(handed); });
}

KRudVector4 KRudNode::MoveOwnPivotsToOffsets(const KRudVector4& offset)
{
    KRudVector4 shift = Zero();
    if (GetParent()) {
        const KRudPivotSet& pivots = ShownPivotSet(eSOURCE_SET);
        const KRudVector4& rotationPivot = pivots.mVectors[KRudPivotSet::eROTATION_PIVOT];
        const KRudVector4& scalingOffset = pivots.mVectors[KRudPivotSet::eSCALING_OFFSET];
        shift = scalingOffset - rotationPivot;
        const KRudVector4 rotationOffset =
            pivots.mVectors[KRudPivotSet::eROTATION_OFFSET] + rotationPivot + offset;
        const KRudVector4 scalingPivot = pivots.mVectors[KRudPivotSet::eSCALING_PIVOT] + shift;
        const KRudVector4 geometricTranslation =
            pivots.mVectors[KRudPivotSet::eGEOMETRIC_TRANSLATION] + shift;
        SetRotationOffset(eSOURCE_SET, rotationOffset);
        SetRotationPivot(eSOURCE_SET, Zero());
        SetScalingPivot(eSOURCE_SET, scalingPivot);
        SetScalingOffset(eSOURCE_SET, Zero());
        SetGeometricTranslation(eSOURCE_SET, geometricTranslation);

        if (!GetSkeleton())
            MoveClusterLinks(*this, rotationOffset);
        KRudGeometry* geometry = GetGeometry();
        if (geometry && geometry->GetDeformerCountOfType(KRudDeformer::eSKIN) > 0)
            MoveSkinBinding(*this, *geometry, shift);
    }
    return shift;
}

}  // namespace rudsdk_20102
