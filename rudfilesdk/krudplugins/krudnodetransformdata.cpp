#include "rudfilesdk/krudplugins/krudnodetransformdata.h"

#include "rudfilesdk/krudplugins/krudcreationorderslabs.h"

namespace rudsdk_20102 {

namespace {

// Never destroyed: a node may outlive the end of the program's statics.
KRudCreationOrderSlabs& TransformDataSlabs()
{
    static KRudCreationOrderSlabs& slabs = *new KRudCreationOrderSlabs(sizeof(KRudNodeTransformData));
    return slabs;
}

}  // namespace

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

KRudNodeTransformData::KRudNodeTransformData(KRudNode* node)
    : mNode(node),
      mRecord(KRudNodeEvaluationRecord::Make()),
      mLookups(mRecord->mLookups),
      mTimeCache(mRecord->mTimeCache),
      mLimits(node, mDefinition)
{
}

KRudNodeTransformData::~KRudNodeTransformData() = default;

void* KRudNodeTransformData::operator new(size_t size)
{
    return TransformDataSlabs().Allocate(size);
}

void KRudNodeTransformData::operator delete(void* data) noexcept
{
    if (data)
        KRudCreationOrderSlabs::Release(data);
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
