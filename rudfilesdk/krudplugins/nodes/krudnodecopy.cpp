// KRudNode: copies, clones and destruction.

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

#include <initializer_list>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodereleaselink.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"

namespace rudsdk_20102 {

namespace {

const KRudNodeReleasers* sReleasers = nullptr;

}  // namespace

KRudNodeReleaseLink::KRudNodeReleaseLink(const KRudNodeReleasers& releasers)
{
    sReleasers = &releasers;
}

const KRudNodeReleasers* KRudNodeReleaseLink::GetReleasers()
{
    return sReleasers;
}

KRudNode& KRudNode::CopyFrom(const KRudNode& source, bool cloneAttributes)
{
    // Copying a node into itself would destroy the attributes it is about
    // to copy.
    if (&source == this)
        return *this;

    if (mLookAtProperty.IsValid()) {
        mLookAtProperty.DisconnectAllSrcObject();
        if (KRudNode* target = source.GetTarget())
            mLookAtProperty.ConnectSrcObject(target);
    }
    SetPostTargetRotation(source.GetPostTargetRotation());
    SetUpTargetRotation(source.GetUpTargetRotation());

    const int sourceAttributes = source.GetNodeAttributeCount();
    if (KRudNodeAttribute* former = SetNodeAttribute(nullptr))
        former->Destroy(false, false);
    for (int i = 0; cloneAttributes && i < sourceAttributes; ++i) {
        const KRudNodeAttribute* attribute = source.GetNodeAttributeByIndex(i);
        if (KRudNodeAttribute* copy = attribute ? attribute->TypedClone(nullptr, 2) : nullptr)
            AddNodeAttribute(copy);
    }

    SetVisibility(source.GetVisibility());
    mShadingMode = source.mShadingMode;
    mMultiLayer = source.mMultiLayer;
    mMultiTakeMode = source.mMultiTakeMode;

    for (EPivotSet set : {eSOURCE_SET, eDESTINATION_SET}) {
        const KRudPivotSet& pivots = source.ShownPivotSet(set);
        for (int which : {KRudPivotSet::eROTATION_OFFSET, KRudPivotSet::eROTATION_PIVOT,
                          KRudPivotSet::ePRE_ROTATION, KRudPivotSet::ePOST_ROTATION,
                          KRudPivotSet::eSCALING_PIVOT})
            SetPivotVector(set, which, pivots.mVectors[which]);
        if (pivots.mQuaternionInterpolation)
            GetTransformData().EditPivotSet(set).mQuaternionInterpolation = true;
    }

    // The whole definition; two nodes without transform data need none for
    // it.
    if (mTransformData || source.mTransformData)
        GetTransformData().mDefinition = source.ShownDefinition();
    else
        mSharedDefinition = source.mSharedDefinition;
    KRudValueStamp::Advance();
    mCullingType = source.mCullingType;
    Copy(source);
    // The results of the former transform are no longer this node's.
    if (mTransformData) {
        mTransformData->mTimeCache.Clear();
        mTransformData->mDefaultCache.Clear();
    }
    return *this;
}

KRudObject* KRudNode::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudNode* node = KRudCast<KRudNode>(clone)) {
        if (cloneType == 1)
            node->CopyPropertiesFrom(*this);
        node->CopyFrom(*this, false);
    }
    return clone;
}

KRudNode* KRudNode::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

void KRudNode::Destruct(bool recursive, bool dependents)
{
    // The object's destruction lets go of the attributes without telling
    // them; one that outlives this node (another node uses it) must not
    // keep pointing here.
    for (int i = 0; i < GetNodeAttributeCount(); ++i) {
        KRudNodeAttribute* attribute = GetNodeAttributeByIndex(i);
        if (attribute->GetNode() == this)
            attribute->FollowLastNode(this);
    }
    // Every character slot that holds this node forgets it, and no pose may
    // keep pointing here (krudnodereleaselink.h).
    if (const KRudNodeReleasers* releasers = KRudNodeReleaseLink::GetReleasers()) {
        for (int i = 0; mTransformData && i < mTransformData->mCharacterLinks.GetCount(); ++i) {
            const KRudNodeCharacterReference& reference = mTransformData->mCharacterLinks[i];
            releasers->mForgetSlot(reference.mObject, reference.mKind, reference.mIndex,
                                   reference.mSubIndex);
        }
        releasers->mLeavePoses(this);
    }
    KRudTakeNodeContainer::Destruct(recursive, dependents);
    mTransformData.reset();
    mEvaluationRecord = nullptr;
    if (mRare)
        mRare->mChildNames.Clear();
}

}  // namespace rudsdk_20102
