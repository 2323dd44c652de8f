/*
 * Holds a node's transform data so that pivot sets still at their defaults take no storage: a set
 * is allocated on its first edit, and until then readers get one shared default set. Default
 * definitions likewise come by reference from a table built once. The constructor keeps its own
 * copy of the definition, over which the limits work.
 */
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"

#include <array>

#include "rudfilesdk/krudplugins/nodes/krudlimits.h"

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

KRudNodeTransformData::KRudNodeTransformData(KRudNode* node, const KRudTransformDefinition& definition)
    : mNode(node),
      mRecord(KRudNodeEvaluationRecord::Make()),
      mLookups(mRecord->mLookups),
      mTimeCache(mRecord->mTimeCache),
      mDefinition(definition),
      mLimits(node, mDefinition)
{
    // The limits' view turns every block off; the node showed these (a
    // shared definition's rotation limits may be active).
    mDefinition.mTranslationLimits.mFlags = definition.mTranslationLimits.mFlags;
    mDefinition.mRotationSpace.mRotationLimits.mFlags = definition.mRotationSpace.mRotationLimits.mFlags;
    mDefinition.mScalingLimits.mFlags = definition.mScalingLimits.mFlags;
}

KRudNodeTransformData::~KRudNodeTransformData() = default;

const KRudTransformDefinition& KRudNodeTransformData::DefaultDefinition(bool limitsRead, bool rotationActive,
                                                                        int inheritType)
{
    constexpr int kInheritTypes = KRudTransformDefinition::eINHERIT_RRS + 1;
    // Indexed by limitsRead + 2 rotationActive + 4 inheritType.
    static const std::array<KRudTransformDefinition, 4 * kInheritTypes> shared = [] {
        std::array<KRudTransformDefinition, 4 * kInheritTypes> definitions;
        for (size_t i = 0; i < definitions.size(); ++i) {
            KRudTransformDefinition& definition = definitions[i];
            if (i & 1) {
                KRudVector4& min = definition.mScalingLimits.mMin;
                min.Set(0.0, 0.0, 0.0, min[3]);
            }
            KRudLimits(&definition, KRudLimits::eROTATION).SetActive((i & 2) != 0);
            definition.mInheritType = static_cast<int>(i / 4);
        }
        return definitions;
    }();
    // An inherit type outside the table counts as 0, which keeps the index below within bounds.
    if (inheritType < 0 || inheritType >= kInheritTypes)
        inheritType = 0;
    // True, true and inherit type 1 give 1 + 2 + 4 = 7; the loop built entry 7 with both bits set
    // and 7 / 4 = 1.
    return shared[size_t(limitsRead) + 2 * size_t(rotationActive) + 4 * size_t(inheritType)];
}

const KRudPivotSet& KRudNodeTransformData::GetPivotSet(KRudNode::EPivotSet set) const
{
    // A reference to the shared defaults does not follow a later EditPivotSet, which makes a
    // separate object.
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
    // Without a set, a default vector is dropped. The fourth component is not compared: (1, 1, 1,
    // 0) for eGEOMETRIC_SCALING stores nothing. Once the set exists even defaults are written, or
    // the older value would stay.
    if (!HasPivotSet(set) && vector[0] == defaults[0] && vector[1] == defaults[1] &&
        vector[2] == defaults[2])
        return;
    EditPivotSet(set).mVectors[which] = vector;
}

void KRudNodeTransformData::ResetPivotSet(KRudNode::EPivotSet set)
{
    // Frees the set, ending references into it; GetPivotSet then answers the defaults again.
    mPivotSets[set].reset();
}

}  // namespace rudsdk_20102
