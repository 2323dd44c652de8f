// Animation curves of KRudProperty: the property's curve node in a take of
// its owner.

#include <cstring>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudtakenodeaccess.h"

namespace rudsdk_20102 {

namespace {

KRudTakeNodeAccess* TakesOf(const KRudProperty& property)
{
    return dynamic_cast<KRudTakeNodeAccess*>(property.GetRudObject());
}

// takeName, or the current take of the owner's scene; null when neither.
const char* ResolveTakeName(const KRudProperty& property, const char* takeName)
{
    if (takeName)
        return takeName;
    KRudObject* owner = property.GetRudObject();
    const KRudCurrentTake* scene = dynamic_cast<const KRudCurrentTake*>(owner ? owner->GetScene() : nullptr);
    return scene ? scene->GetCurrentTakeName() : nullptr;
}

// The transform properties keep their channels under short names.
const char* ChannelName(const KString& propertyName)
{
    static const struct {
        const char* mProperty;
        const char* mChannel;
    } sTransforms[] = {{"Lcl Translation", "T"}, {"Lcl Rotation", "R"}, {"Lcl Scaling", "S"}};
    for (const auto& transform : sTransforms) {
        if (std::strcmp(propertyName.Buffer(), transform.mProperty) == 0)
            return transform.mChannel;
    }
    return propertyName.Buffer();
}

}  // namespace

KFCurveNode* KRudProperty::GetKFCurveNode(bool create, const char* takeName)
{
    KRudTakeNodeAccess* takes = TakesOf(*this);
    const char* take = takes ? ResolveTakeName(*this, takeName) : nullptr;
    if (!take)
        return nullptr;
    const KString name = GetName();
    const char* channel = ChannelName(name);
    for (int index = 0; index < takes->GetTakeNodeCount(); ++index) {
        const char* takeNodeName = takes->GetTakeNodeName(index);
        if (!takeNodeName || std::strcmp(takeNodeName, take) != 0)
            continue;
        if (KFCurveNode* node = takes->FindCurveNode(takes->GetTakeNodeCurveNode(index), channel))
            return node;
    }
    return create ? CreateKFCurveNode(take) : nullptr;
}

KFCurveNode* KRudProperty::CreateKFCurveNode(const char* takeName)
{
    KRudTakeNodeAccess* takes = TakesOf(*this);
    const char* take = takes ? ResolveTakeName(*this, takeName) : nullptr;
    if (!take)
        return nullptr;
    bool known = false;
    for (int index = 0; index < takes->GetTakeNodeCount() && !known; ++index) {
        const char* takeNodeName = takes->GetTakeNodeName(index);
        known = takeNodeName && std::strcmp(takeNodeName, take) == 0;
    }
    if (!known) {
        if (!takes->CreateTakeNode(take))
            return nullptr;
        takes->SetCurrentTakeNodeByName(take);
    }
    takes->CreateCurveNode(*this, take);
    return GetKFCurveNode(false, take);
}

KFCurve* KRudProperty::GetKFCurve(const char* channel, const char* takeName)
{
    KRudTakeNodeAccess* takes = TakesOf(*this);
    KFCurveNode* node = IsValid() && takes ? GetKFCurveNode(false, takeName) : nullptr;
    if (node && channel)
        node = takes->FindCurveNode(node, channel);
    return node ? takes->GetCurve(node) : nullptr;
}

KFCurve* KRudProperty::GetKFCurveOfCurrentTake(const char* channel)
{
    return GetKFCurve(channel, ResolveTakeName(*this, nullptr));
}

}  // namespace rudsdk_20102
