// KRudNode: the pivot sets and their mirror in the transform definition.
//
// A node's evaluation notes what it needs to know of the definition and of
// the source set when the value stamp moves (krudnodelookups.h): each
// setter below that changes them moves it.

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

#include <initializer_list>

#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"

namespace rudsdk_20102 {

namespace {

// "RotationOrder" has the items 0 ("Euler XYZ") to 6 ("Spheric XYZ"); the
// definition numbers them twice as far apart.
constexpr int kRotationOrderCount = 7;

int DefinitionOrderIndex(int order)
{
    return 2 * order;
}

// The source set's vector where the definition keeps a copy of it.
void MirrorIntoDefinition(KRudTransformDefinition& definition, int which, const KRudVector4& vector)
{
    switch (which) {
    case KRudPivotSet::eROTATION_OFFSET: definition.SetRotationOffset(vector); break;
    case KRudPivotSet::eROTATION_PIVOT: definition.SetRotationPivot(vector); break;
    case KRudPivotSet::ePRE_ROTATION: definition.mRotationSpace.SetPreRotation(vector); break;
    case KRudPivotSet::ePOST_ROTATION: definition.mRotationSpace.SetPostRotation(vector); break;
    case KRudPivotSet::eSCALING_OFFSET: definition.SetScalingOffset(vector); break;
    case KRudPivotSet::eSCALING_PIVOT: definition.SetScalingPivot(vector); break;
    default: break;  // the geometric transform is not part of the definition
    }
}

}  // namespace

void KRudNode::SetPivotVector(EPivotSet set, int which, const KRudVector4& vector)
{
    // A default vector leaves a node without transform data as it shows:
    // no set takes it, and its mirror is the default definition's.
    const KRudVector4& defaults = KRudPivotSet::DefaultVector(which);
    const bool isDefault =
        vector[0] == defaults[0] && vector[1] == defaults[1] && vector[2] == defaults[2];
    if (mTransformData || !isDefault) {
        KRudNodeTransformData& data = GetTransformData();
        data.StorePivotVector(set, which, vector);
        if (set == eSOURCE_SET)
            MirrorIntoDefinition(data.mDefinition, which, vector);
    }
    KRudValueStamp::Advance();
}

KRudVector4 KRudNode::GetPivotVector(EPivotSet set, int which) const
{
    return ShownPivotSet(set).mVectors[which];
}

#define KRUD_NODE_PIVOT_VECTOR(Name, Which)                                 \
    void KRudNode::Set##Name(EPivotSet set, const KRudVector4& vector)      \
    {                                                                       \
        SetPivotVector(set, KRudPivotSet::Which, vector);                   \
    }                                                                       \
    KRudVector4 KRudNode::Get##Name(EPivotSet set) const                    \
    {                                                                       \
        return GetPivotVector(set, KRudPivotSet::Which);                    \
    }

KRUD_NODE_PIVOT_VECTOR(RotationOffset, eROTATION_OFFSET)
KRUD_NODE_PIVOT_VECTOR(RotationPivot, eROTATION_PIVOT)
KRUD_NODE_PIVOT_VECTOR(PreRotation, ePRE_ROTATION)
KRUD_NODE_PIVOT_VECTOR(PostRotation, ePOST_ROTATION)
KRUD_NODE_PIVOT_VECTOR(ScalingOffset, eSCALING_OFFSET)
KRUD_NODE_PIVOT_VECTOR(ScalingPivot, eSCALING_PIVOT)
KRUD_NODE_PIVOT_VECTOR(GeometricTranslation, eGEOMETRIC_TRANSLATION)
KRUD_NODE_PIVOT_VECTOR(GeometricRotation, eGEOMETRIC_ROTATION)
KRUD_NODE_PIVOT_VECTOR(GeometricScaling, eGEOMETRIC_SCALING)

#undef KRUD_NODE_PIVOT_VECTOR

void KRudNode::SetRotationOrder(EPivotSet set, int order)
{
    if (order < 0 || order >= kRotationOrderCount)
        return;
    if (order != 0)
        GetTransformData().EditPivotSet(set).mRotationOrder = order;
    // Order 0 is the order a node without transform data shows.
    if (set == eSOURCE_SET && mTransformData)
        mTransformData->mDefinition.mRotationSpace.mRotationOrder.SetIndex(DefinitionOrderIndex(order));
}

void KRudNode::GetRotationOrder(EPivotSet set, int& order) const
{
    order = ShownPivotSet(set).mRotationOrder;
}

void KRudNode::SetUseRotationSpaceForLimitOnly(EPivotSet set, bool limitOnly)
{
    if (limitOnly)
        GetTransformData().EditPivotSet(set).mRotationSpaceForLimitOnly = true;
    if (set == eSOURCE_SET && mTransformData)
        mTransformData->mDefinition.mRotationSpaceForLimitOnly = limitOnly;
    KRudValueStamp::Advance();
}

bool KRudNode::GetUseRotationSpaceForLimitOnly(EPivotSet set) const
{
    return ShownPivotSet(set).mRotationSpaceForLimitOnly;
}

void KRudNode::SetPivotState(EPivotSet set, int state)
{
    if (state != ePIVOT_STATE_REFERENCE)
        GetTransformData().SetPivotState(set, state);
}

void KRudNode::SetPivotStateRecursive(KRudNode* node, EPivotSet set, int state)
{
    if (node)
        KRudVisitNodes(*node, [set, state](KRudNode& visited) { visited.SetPivotState(set, state); });
}

void KRudNode::SetTransformDefinitionFromPivotSet(EPivotSet set)
{
    // Without transform data both sets hold the defaults, which the
    // definition shows already.
    if (mTransformData)
        mTransformData->LoadDefinition(set);
    KRudValueStamp::Advance();
}

// Here rather than with the rest of the transform data: the definition's
// mirror of a set is this file's.
void KRudNodeTransformData::LoadDefinition(KRudNode::EPivotSet set)
{
    const KRudPivotSet& pivots = GetPivotSet(set);
    mDefinition.mRotationSpace.mRotationOrder.SetIndex(DefinitionOrderIndex(pivots.mRotationOrder));
    mDefinition.mRotationSpaceForLimitOnly = pivots.mRotationSpaceForLimitOnly;
    for (int which = 0; which < KRudPivotSet::eVECTOR_COUNT; ++which)
        MirrorIntoDefinition(mDefinition, which, pivots.mVectors[which]);
}

void KRudNode::ResetPivotSetRecursive(EPivotSet set)
{
    KRudVisitNodes(*this, [set](KRudNode& node) { node.ResetOwnPivotSet(set); });
}

void KRudNode::ResetOwnPivotSet(EPivotSet set)
{
    const KRudVector4& zero = KRudPivotSet::DefaultVector(KRudPivotSet::eROTATION_PIVOT);
    for (int which : {KRudPivotSet::eROTATION_PIVOT, KRudPivotSet::eSCALING_PIVOT,
                      KRudPivotSet::eROTATION_OFFSET, KRudPivotSet::eSCALING_OFFSET,
                      KRudPivotSet::eGEOMETRIC_TRANSLATION, KRudPivotSet::eGEOMETRIC_ROTATION,
                      KRudPivotSet::eGEOMETRIC_SCALING})
        SetPivotVector(set, which, KRudPivotSet::DefaultVector(which));
    if (!ShownPivotSet(set).mRotationSpaceForLimitOnly) {
        SetPivotVector(set, KRudPivotSet::ePRE_ROTATION, zero);
        SetPivotVector(set, KRudPivotSet::ePOST_ROTATION, zero);
    }
    if (set == eSOURCE_SET && mTransformData)
        mTransformData->mDefinition.mRotationSpace.mRotationOrder.SetIndex(DefinitionOrderIndex(0));
}

}  // namespace rudsdk_20102
