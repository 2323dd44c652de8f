// KRudNode: local and global transform evaluation and the caches that keep
// its results.
//
// Matrices follow krudmatrixkernels.h: points are row vectors, and the
// kernels' a * b applies b first. The transform definition does the pivot
// and scaling arithmetic; this file chooses the inputs and keeps the
// results.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeevaluationrecord.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"

namespace rudsdk_20102 {

namespace {

using Cache = KRudNodeTransformCache;

// How far ahead an evaluation asks for the data of the nodes made after it,
// which it reads whole when they have no pivots or limits.
constexpr int kAhead = 2;
using Record = KRudNodeEvaluationRecord;

// The local values' properties and their channels in a take.
KRudTypedProperty<rudDouble3> KRudNode::* const kLocalProperties[Cache::eLOCAL_COUNT] = {
    &KRudNode::mLclTranslation, &KRudNode::mLclRotation, &KRudNode::mLclScaling};
const char* const kLocalChannels[Cache::eLOCAL_COUNT] = {"T", "R", "S"};

// The value of one of the node's own properties through its kept record,
// read without asking the node first: the node refuses none of its reads,
// and the question costs more than the read. T's zero value when the read
// fails.
template <class T>
T ReadOwn(const KRudPropertyValueRef& property, int type)
{
    T value{};
    property.Get(&value, type);
    return value;
}

bool RotationActive(const KRudTransformDefinition& definition)
{
    return (definition.mRotationSpace.mRotationLimits.mFlags & KRudNodeLimitRange::eLIMIT_ACTIVE) != 0;
}

// The rotation space (rotation order, pre- and post-rotation) turns the
// local rotation while the rotation is active, unless it serves the limits
// only.
bool RotatesInSpace(const KRudTransformDefinition& definition)
{
    return RotationActive(definition) && !definition.mRotationSpaceForLimitOnly;
}

// m's 3 x 3 part := rotation of the Euler angles r, in the rotation space or
// as Euler XYZ.
void AnglesToMatrix(double* m, const KRudTransformDefinition& definition, const KRudVector4& r,
                    bool inSpace)
{
    if (inSpace)
        definition.mRotationSpace.RotationToMatrix(m, r);
    else
        EulerXYZToRotationMatrix(m, r[0], r[1], r[2]);
}

void MatrixToAngles(KRudVector4& r, const KRudTransformDefinition& definition, const double* m,
                    bool inSpace)
{
    if (inSpace)
        definition.mRotationSpace.MatrixToRotation(r, m);
    else
        RotationMatrixToEulerXYZ(r.Data(), m);
}

// Whether an evaluation at the source set can leave the definition and the
// source set unread: no offsets or pivots, no limit bounds, and the
// rotation neither turned in the rotation space nor clamped through it.
bool IsPlain(const KRudTransformDefinition& definition, const KRudPivotSet& source)
{
    constexpr int kBounds = ~KRudNodeLimitRange::eLIMIT_ACTIVE;
    return definition.mOffsetFlags == 0 && (definition.mTranslationLimits.mFlags & kBounds) == 0 &&
           (definition.mScalingLimits.mFlags & kBounds) == 0 &&
           (definition.mRotationSpace.mRotationLimits.mFlags & kBounds) == 0 &&
           !RotatesInSpace(definition) && !source.mRotationSpaceForLimitOnly;
}

// value := value clamped by the range's bounds; a range without bounds
// (most of them) leaves it as it is without the call.
void Clamp(const KRudNodeLimitRange& range, KRudVector4& value)
{
    if (range.mFlags & ~KRudNodeLimitRange::eLIMIT_ACTIVE)
        range.Apply(value, value);
}

// Rotation limits that apply in the rotation space: r is taken into the
// space's angles, clamped there and brought back.
void ClampRotationInSpace(KRudVector4& r, const KRudTransformDefinition& definition)
{
    const bool active = RotationActive(definition);
    const bool inSpace = RotatesInSpace(definition);
    double m[16];
    AnglesToMatrix(m, definition, r, inSpace);
    KRudVector4 spaceAngles;
    MatrixToAngles(spaceAngles, definition, m, active);
    Clamp(definition.mRotationSpace.mRotationLimits, spaceAngles);
    AnglesToMatrix(m, definition, spaceAngles, active);
    MatrixToAngles(r, definition, m, inSpace);
}

// value := the local value clamped by the node's limits, at the
// definition loaded.
void ApplyLimits(const KRudNodeTransformData& data, int local, KRudVector4& value)
{
    const KRudTransformDefinition& definition = data.mDefinition;
    switch (local) {
    case Cache::eTRANSLATION: Clamp(definition.mTranslationLimits, value); break;
    case Cache::eSCALING: Clamp(definition.mScalingLimits, value); break;
    default:
        if (data.GetPivotSet(KRudNode::eSOURCE_SET).mRotationSpaceForLimitOnly)
            ClampRotationInSpace(value, definition);
        else
            Clamp(definition.mRotationSpace.mRotationLimits, value);
        break;
    }
}

void DiagonalMatrix(double* m, const KRudVector4& diagonal)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            m[4 * row + column] = row == column ? diagonal[row] : 0.0;
    }
}

// Unit vector from one point towards another; zero when they coincide.
KRudVector4 Direction(const KRudVector4& from, const KRudVector4& to)
{
    KRudVector4 direction = to - from;
    direction.Normalize();
    return direction;
}

// Whether the cache holds the global result asked for.
bool IsGlobalCached(const Cache& cache, const KTime* time, KRudNode::EPivotSet set, bool applyTarget)
{
    return cache.mGlobalValid && cache.mGlobalPivotSet == set && cache.mGlobalAimed == applyTarget &&
           (!time || cache.mGlobalTime == *time);
}

// Whether the cache holds the local value asked for.
bool IsLocalCached(const Cache& cache, int local, const KTime* time, bool applyLimits)
{
    return cache.mValid[local] && cache.mLimitsApplied[local] == applyLimits &&
           (!time || cache.mTimes[local] == *time);
}

// The local value from the cache, or evaluated from look-ups refreshed for
// this evaluation and kept in the cache.
KRudVector4& LocalValue(Cache& cache, int local, const KTime* time, bool applyLimits,
                        const KRudNodeLookups& lookups, const KRudNodeTransformData& data)
{
    KRudVector4& value = cache.mLocal[local];
    if (IsLocalCached(cache, local, time, applyLimits))
        return value;
    value = lookups.mLocal[local];
    if (time) {
        // The take's channel, where there is one, overrides the property
        // value component by component.
        KFCurveNode* takeCurves = lookups.mTakeCurves;
        if (KFCurveNode* channel = takeCurves ? takeCurves->FindRecursive(kLocalChannels[local]) : nullptr)
            channel->Evaluate(value.Data(), 3, *time, &cache.mHints[local]);
        cache.mTimes[local] = *time;
    }

    // A plain definition has no bounds to clamp by.
    if (applyLimits && !lookups.mPlainDefinition)
        ApplyLimits(data, local, value);
    cache.mValid[local] = true;
    cache.mLimitsApplied[local] = applyLimits;
    return value;
}

// The place the node's own values give it in its parent: its translation
// moved by its offsets and pivots, its local rotation and its local
// scaling, at the time or (null) by default, at the definition loaded.
void OwnPlace(Cache& cache, const KTime* time, const KRudNodeLookups& lookups, const KRudNodeTransformData& data,
              bool plain, KRudVector4& translation, double* localRotation, double* localScaling)
{
    // Copies: evaluating a target may pass through this node again.
    const KRudVector4 own = LocalValue(cache, Cache::eTRANSLATION, time, true, lookups, data);
    const KRudVector4 rotation = LocalValue(cache, Cache::eROTATION, time, true, lookups, data);
    const KRudVector4 scaling = LocalValue(cache, Cache::eSCALING, time, true, lookups, data);
    const KRudTransformDefinition& definition = data.mDefinition;
    AnglesToMatrix(localRotation, definition, rotation, !plain && RotatesInSpace(definition));
    DiagonalMatrix(localScaling, scaling);
    // A plain definition adds what a definition without offsets does.
    static const KRudTransformDefinition kWithoutOffsets;
    (plain ? kWithoutOffsets : definition).AddPivotOffsets(translation, own, localRotation, localScaling);
}

}  // namespace

void KRudNodeLookups::Refresh(KRudNode& node)
{
    KRudNodeValueRecords& records = node.GetTransformData().mValueRecords;
    const uint64_t layout = KRudLayoutStamp::Current();
    if (mLayoutStamp != layout) {
        mParent = node.GetParent();
        // A take without channels is then not walked at every evaluation.
        KRudTakeNode* take = node.GetCurrentTakeNode();
        KFCurveNode* takeCurves = take ? take->GetKFCurveNode() : nullptr;
        mTakeCurves = takeCurves && takeCurves->GetCount() > 0 ? takeCurves : nullptr;
        for (int local = 0; local < Cache::eLOCAL_COUNT; ++local)
            records.mLocal[local].Find((node.*kLocalProperties[local]).GetHandle());
        records.mInheritType.Find(node.mInheritType.GetHandle());
        mLayoutStamp = layout;
        mValueStamp = 0;
    }
    const uint64_t values = KRudValueStamp::Current();
    if (mValueStamp != values) {
        for (int local = 0; local < Cache::eLOCAL_COUNT; ++local) {
            const rudDouble3 value = ReadOwn<rudDouble3>(records.mLocal[local], eRUD_VECTOR);
            mLocal[local] = KRudVector4(value[0], value[1], value[2]);
        }
        mInheritType = ReadOwn<rudInteger1>(records.mInheritType, eRUD_INTEGER);
        NoteDefinition(node);
        mValueStamp = values;
    }
}

void KRudNodeLookups::NoteDefinition(const KRudNode& node)
{
    const KRudNodeTransformData& data = node.GetTransformData();
    mDefinitionInheritType = data.mDefinition.mInheritType;
    mPlainDefinition = IsPlain(data.mDefinition, data.GetPivotSet(KRudNode::eSOURCE_SET));
}

KRudVector4& KRudNode::EvaluateDefaultLocalTranslation(bool applyLimits)
{
    return EvaluateLocal(Cache::eTRANSLATION, nullptr, applyLimits);
}

KRudVector4& KRudNode::EvaluateDefaultLocalRotation(bool applyLimits)
{
    return EvaluateLocal(Cache::eROTATION, nullptr, applyLimits);
}

KRudVector4& KRudNode::EvaluateDefaultLocalScaling(bool applyLimits)
{
    return EvaluateLocal(Cache::eSCALING, nullptr, applyLimits);
}

KRudVector4& KRudNode::EvaluateLocalTranslation(const KTime& time, bool applyLimits)
{
    return EvaluateLocal(Cache::eTRANSLATION, &time, applyLimits);
}

KRudVector4& KRudNode::EvaluateLocalRotation(const KTime& time, bool applyLimits)
{
    return EvaluateLocal(Cache::eROTATION, &time, applyLimits);
}

KRudVector4& KRudNode::EvaluateLocalScaling(const KTime& time, bool applyLimits)
{
    return EvaluateLocal(Cache::eSCALING, &time, applyLimits);
}

KRudAffineMatrix& KRudNode::EvaluateDefaultGlobalTransform(EPivotSet set, bool applyTarget)
{
    return EvaluateGlobal(nullptr, set, applyTarget);
}

KRudAffineMatrix& KRudNode::EvaluateGlobalTransform(const KTime& time, EPivotSet set,
                                                    bool applyTarget)
{
    return EvaluateGlobal(&time, set, applyTarget);
}

KRudVector4& KRudNode::EvaluateLocal(int local, const KTime* time, bool applyLimits)
{
    // An evaluation keeps its results in the transform data.
    KRudNodeTransformData& data = GetTransformData();
    Cache& cache = time ? mEvaluationRecord->mTimeCache : data.mDefaultCache;
    KRudNodeLookups& lookups = mEvaluationRecord->mLookups;
    if (!IsLocalCached(cache, local, time, applyLimits))
        lookups.Refresh(*this);
    return LocalValue(cache, local, time, applyLimits, lookups, data);
}

KRudAffineMatrix& KRudNode::EvaluateGlobal(const KTime* time, EPivotSet set, bool applyTarget)
{
    KRudNodeTransformData& data = GetTransformData();
    Cache& cache = time ? mEvaluationRecord->mTimeCache : data.mDefaultCache;
    if (IsGlobalCached(cache, time, set, applyTarget))
        return cache.mGlobal;

    // Nodes and their records lie in creation order, and a pass in that
    // order comes to the node made two after this one soon: its record
    // pointer and the lines of its record an evaluation reads are asked for
    // now (two ahead, as the next one was asked for by the node before).
    KRudCreationOrderSlabs::Prefetch(&mEvaluationRecord, sizeof(KRudNode), kAhead, sizeof(mEvaluationRecord));
    KRudCreationOrderSlabs::Prefetch(mEvaluationRecord, sizeof(Record), kAhead, sizeof(Record));

    KRudNodeLookups& lookups = mEvaluationRecord->mLookups;
    lookups.Refresh(*this);
    EvaluateAncestors(lookups.mParent, time, set);
    // Read only where the node has something of it; at the destination set
    // it holds that set.
    KRudTransformDefinition& definition = data.mDefinition;
    const bool plain = lookups.mPlainDefinition && set == eSOURCE_SET;
    if (set == eDESTINATION_SET)
        data.LoadDefinition(eDESTINATION_SET);
    if (time && lookups.mDefinitionInheritType != lookups.mInheritType) {
        definition.mInheritType = lookups.mInheritType;
        lookups.mDefinitionInheritType = lookups.mInheritType;
    }
    const int inheritType = lookups.mDefinitionInheritType;

    double localRotation[16];
    double localScaling[16];
    KRudVector4 globalTranslation;
    OwnPlace(cache, time, lookups, data, plain, globalTranslation, localRotation, localScaling);
    double globalRotation[16];
    double globalScaling[16];
    if (KRudNode* parent = lookups.mParent) {
        const KRudAffineMatrix& parentGlobal = parent->EvaluateGlobal(time, set, false);
        const KRudVector4& parentScaling = parent->EvaluateLocal(Cache::eSCALING, time, true);
        const Cache& parentCache =
            time ? parent->mEvaluationRecord->mTimeCache : parent->mTransformData->mDefaultCache;
        RotationMatrixMultiply(globalRotation, parentCache.mGlobalRotation, localRotation);
        // An inherit type the definition does not know keeps the former
        // scaling; the others write all of it.
        if (inheritType < KRudTransformDefinition::eINHERIT_RRSS || inheritType > KRudTransformDefinition::eINHERIT_RRS)
            Matrix33Copy(globalScaling, cache.mGlobalScaling);
        KRudTransformDefinition::InheritScaling(inheritType, globalScaling, parentCache.mGlobalScaling, localScaling,
                                                localRotation, parentScaling);
        MatrixTransformPoint(globalTranslation.Data(), parentGlobal.Data(), globalTranslation.Data());
    } else {
        Matrix33Copy(globalRotation, localRotation);
        Matrix33Copy(globalScaling, localScaling);
    }
    if (set == eDESTINATION_SET) {
        data.LoadDefinition(eSOURCE_SET);
        lookups.NoteDefinition(*this);
    }

    if (KRudNode* target = applyTarget ? GetTarget() : nullptr) {
        const KRudVector4 targetPosition = target->EvaluateGlobal(time, set, false).GetT();
        KRudVector4 up(0.0, 1.0, 0.0);
        if (KRudNode* upNode = GetTargetUp())
            up = Direction(globalTranslation, upNode->EvaluateGlobal(time, set, false).GetT());
        // X points at the target, Y towards the up direction.
        const KRudVector4 direction = Direction(globalTranslation, targetPosition);
        KRudVector4 side = direction.CrossProduct(up);
        KRudVector4 upright = side.CrossProduct(direction);
        side.Normalize();
        upright.Normalize();
        double aim[16];
        for (int axis = 0; axis < 3; ++axis) {
            aim[axis] = direction[axis];
            aim[4 + axis] = upright[axis];
            aim[8 + axis] = side[axis];
        }
        const KRudVector4 postTarget = GetPostTargetRotation();
        EulerXYZToRotationMatrix(globalRotation, postTarget[0], postTarget[1], postTarget[2]);
        RotationMatrixMultiply(globalRotation, aim, globalRotation);
    }

    KRudAffineMatrix& global = cache.mGlobal;
    switch (inheritType) {
    case KRudTransformDefinition::eINHERIT_RRSS: {
        // Only the scaling's diagonal takes part.
        const double scale[3] = {globalScaling[0], globalScaling[5], globalScaling[10]};
        MatrixFromScaledRotation(global.Data(), globalTranslation.Data(), globalRotation, scale);
        break;
    }
    case KRudTransformDefinition::eINHERIT_RSRS:
    case KRudTransformDefinition::eINHERIT_RRS:
        // Scaling (with its shear) first, then the rotation.
        RotationMatrixMultiply(global.Data(), globalRotation, globalScaling);
        for (int axis = 0; axis < 3; ++axis)
            global[3][axis] = globalTranslation[axis];
        break;
    default: break;
    }
    Matrix33Copy(cache.mGlobalRotation, globalRotation);
    Matrix33Copy(cache.mGlobalScaling, globalScaling);
    cache.mGlobalValid = true;
    cache.mGlobalPivotSet = set;
    cache.mGlobalAimed = applyTarget;
    if (time)
        cache.mGlobalTime = *time;
    return global;
}

KRudNodeOwnPlace KRudEvaluateOwnPlace(KRudNode& node, const KTime* time, KRudNode::EPivotSet set)
{
    KRudNodeTransformData& data = node.GetTransformData();
    Cache& cache = time ? node.mEvaluationRecord->mTimeCache : data.mDefaultCache;
    KRudNodeLookups& lookups = node.mEvaluationRecord->mLookups;
    lookups.Refresh(node);
    const bool plain = lookups.mPlainDefinition && set == KRudNode::eSOURCE_SET;
    if (set == KRudNode::eDESTINATION_SET)
        data.LoadDefinition(KRudNode::eDESTINATION_SET);
    KRudNodeOwnPlace place;
    double localScaling[16];
    OwnPlace(cache, time, lookups, data, plain, place.mTranslation, place.mRotation, localScaling);
    place.mAngles = cache.mLocal[Cache::eROTATION];
    place.mTurnsInSpace = !plain && RotatesInSpace(data.mDefinition);
    place.mScaling = KRudVector4(localScaling[0], localScaling[5], localScaling[10]);
    if (set == KRudNode::eDESTINATION_SET) {
        data.LoadDefinition(KRudNode::eSOURCE_SET);
        lookups.NoteDefinition(node);
    }
    return place;
}

void KRudApplyOwnLimits(const KRudNode& node, double* values)
{
    const KRudNodeTransformData& data = node.GetTransformData();
    for (int local = 0; local < Cache::eLOCAL_COUNT; ++local) {
        double* own = values + 3 * local;
        KRudVector4 value(own[0], own[1], own[2]);
        ApplyLimits(data, local, value);
        std::copy(value.Data(), value.Data() + 3, own);
    }
}

void KRudNode::EvaluateAncestors(KRudNode* parent, const KTime* time, EPivotSet set)
{
    // Mostly the parent's result is kept, or there is no parent, and
    // nothing is listed.
    std::vector<KRudNode*> pending;
    for (KRudNode* ancestor = parent; ancestor;) {
        KRudNodeTransformData& data = ancestor->GetTransformData();
        Record& record = *ancestor->mEvaluationRecord;
        if (IsGlobalCached(time ? record.mTimeCache : data.mDefaultCache, time, set, false))
            break;
        pending.push_back(ancestor);
        record.mLookups.Refresh(*ancestor);
        ancestor = record.mLookups.mParent;
    }
    for (auto ancestor = pending.rbegin(); ancestor != pending.rend(); ++ancestor)
        (*ancestor)->EvaluateGlobal(time, set, false);
}

bool KRudNode::PropertyNotify(EPropertyNotifyType type, KRudProperty* property)
{
    // Without an evaluation record no result is kept.
    if (type == eVALUE_SET && property && mEvaluationRecord) {
        Cache& cache = mEvaluationRecord->mTimeCache;
        for (int local = 0; local < Cache::eLOCAL_COUNT; ++local) {
            if (*property == this->*kLocalProperties[local]) {
                cache.mValid[local] = false;
                cache.mGlobalValid = false;
            }
        }
    }
    return KRudTakeNodeContainer::PropertyNotify(type, property);
}

}  // namespace rudsdk_20102
