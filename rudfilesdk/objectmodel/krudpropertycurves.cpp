// Animation curves of KRudProperty: the property's curve node in a take of
// its owner, which must keep takes (KRudTakeNodeOwner).

#include "rudfilesdk/objectmodel/krudcurrenttake.h"
#include "rudfilesdk/objectmodel/kruddocumentlink.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudtakenodeowner.h"

namespace rudsdk_20102 {

namespace {

// Null when the property has no owner object or that owner keeps no takes.
KRudTakeNodeOwner* TakesOf(const KRudProperty& property)
{
    KRudObject* owner = property.GetRudObject();
    return owner ? owner->GetTakeNodeContainer() : nullptr;
}

// takeName, or the current take of the owner's scene; null when neither.
const char* ResolveTakeName(const KRudProperty& property, const char* takeName)
{
    if (takeName)
        return takeName;
    KRudObject* owner = property.GetRudObject();
    return owner ? KRudCurrentTakeNameOf(*owner) : nullptr;
}

}  // namespace

const char* KRudCurrentTakeNameOf(const KRudObject& object)
{
    KRudObject* sceneObject = KRudDocumentLink::SceneObjectOf(object);
    // A dynamic_cast of null gives null, so having no scene and having one that keeps no current
    // take end alike.
    const KRudCurrentTake* scene = dynamic_cast<const KRudCurrentTake*>(sceneObject);
    return scene ? scene->GetCurrentTakeName() : nullptr;
}

KFCurveNode* KRudProperty::GetKFCurveNode(bool create, const char* takeName)
{
    KRudTakeNodeOwner* takes = IsValid() ? TakesOf(*this) : nullptr;
    const char* take = takes ? ResolveTakeName(*this, takeName) : nullptr;
    // A null take covers every failure above: an invalid property, no take container, or no name
    // given and no current take.
    if (!take)
        return nullptr;
    if (KFCurveNode* node = takes->FindPropertyCurveNode(*this, take))
        return node;
    // Passes the resolved name on, so the node is created in the same take that was just searched.
    return create ? CreateKFCurveNode(take) : nullptr;
}

// Goes straight to the container without looking for an existing node; GetKFCurveNode with create
// set looks first.
KFCurveNode* KRudProperty::CreateKFCurveNode(const char* takeName)
{
    KRudTakeNodeOwner* takes = IsValid() ? TakesOf(*this) : nullptr;
    const char* take = takes ? ResolveTakeName(*this, takeName) : nullptr;
    if (!take)
        return nullptr;
    return takes->CreatePropertyCurveNode(*this, take);
}

KFCurve* KRudProperty::GetKFCurve(const char* channel, const char* takeName)
{
    KFCurveNode* node = GetKFCurveNode(false, takeName);
    // A node is only found through the container, so TakesOf needs no null check here. No node is
    // created on this path.
    return node ? TakesOf(*this)->GetChannelCurve(*node, channel) : nullptr;
}

KFCurve* KRudProperty::GetKFCurveOfCurrentTake(const char* channel)
{
    // Without a current take the name is null, and GetKFCurve resolves it once more to the same
    // end.
    return GetKFCurve(channel, ResolveTakeName(*this, nullptr));
}

}  // namespace rudsdk_20102
