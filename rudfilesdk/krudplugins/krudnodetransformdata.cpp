/*
 * Allocates a node's pivot sets on first need. GetPivotSet answers reads from one shared default
 * set until EditPivotSet makes the real one, directly or through StorePivotVector, and
 * ResetPivotSet frees it again. A reference taken from GetPivotSet therefore stops describing the
 * set once that set is made or reset.
 */
#include "rudfilesdk/krudplugins/krudnodetransformdata.h"

namespace rudsdk_20102 {

const KRudVector4& KRudPivotSet::DefaultVector(int which)
{
    static const KRudVector4 zero(0.0, 0.0, 0.0, 1.0);
    static const KRudVector4 unit(1.0, 1.0, 1.0, 1.0);
    return which == eGEOMETRIC_SCALING ? unit : zero;
}

const KRudPivotSet& KRudPivotSet::Default()
{
    static const KRudPivotSet defaults;
    return defaults;
}

KRudPivotSet::KRudPivotSet()
{
    for (int which = 0; which < eVECTOR_COUNT; ++which)
        mVectors[which] = DefaultVector(which);
}

// mLookups and mTimeCache are references into the record, so mRecord must stay declared before
// them. mLimits works on mDefinition, the node's own copy, and not on the definition passed in.
KRudNodeTransformData::KRudNodeTransformData(KRudNode* node, const KRudTransformDefinition& definition)
    : mNode(node),
      mRecord(KRudNodeEvaluationRecord::Make()),
      mLookups(mRecord->mLookups),
      mTimeCache(mRecord->mTimeCache),
      mDefinition(definition),
      mLimits(node, mDefinition)
{
}

KRudNodeTransformData::~KRudNodeTransformData() = default;

const KRudTransformDefinition& KRudNodeTransformData::DefaultDefinition(bool limitsRead)
{
    static const KRudTransformDefinition made;
    static const KRudTransformDefinition read = [] {
        KRudTransformDefinition definition;
        KRudVector4& min = definition.mScalingLimits.mMin;
        min.Set(0.0, 0.0, 0.0, min[3]);
        return definition;
    }();
    return limitsRead ? read : made;
}

const KRudPivotSet& KRudNodeTransformData::GetPivotSet(KRudNode::EPivotSet set) const
{
    return mPivotSets[set] ? *mPivotSets[set] : KRudPivotSet::Default();
}

KRudPivotSet& KRudNodeTransformData::EditPivotSet(KRudNode::EPivotSet set)
{
    std::unique_ptr<KRudPivotSet>& pivots = mPivotSets[set];
    if (!pivots)
        pivots.reset(new KRudPivotSet);
    return *pivots;
}

// Once the set exists, even a default vector is written, since it may replace another value. On an
// unmade set, storing (1, 1, 1) as the geometric scaling returns early, while (1, 2, 1) makes the
// set.
void KRudNodeTransformData::StorePivotVector(KRudNode::EPivotSet set, int which,
                                             const KRudVector4& vector)
{
    const KRudVector4& defaults = KRudPivotSet::DefaultVector(which);
    if (!HasPivotSet(set) && vector[0] == defaults[0] && vector[1] == defaults[1] &&
        vector[2] == defaults[2])
        return;
    EditPivotSet(set).mVectors[which] = vector;
}

void KRudNodeTransformData::ResetPivotSet(KRudNode::EPivotSet set)
{
    mPivotSets[set].reset();
}

}  // namespace rudsdk_20102
