#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudNodeAttribute::ClassId;

KRudNodeAttribute::KRudNodeAttribute(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name)
{
}

KRudNodeAttribute* KRudNodeAttribute::SafeCast(KRudObject* object)
{
    return KRudCast<KRudNodeAttribute>(object);
}

bool KRudNodeAttribute::ConstructProperties(bool forceSet)
{
    KRudTakeNodeContainer::ConstructProperties(forceSet);
    rudDouble3 grey;
    grey[0] = grey[1] = grey[2] = 0.8;
    Color.StaticInit(this, "Color", KRudGetDataType(eDT_COLOR), grey, forceSet);
    return true;
}

KRudNodeAttribute::EAttributeType KRudNodeAttribute::GetAttributeType() const
{
    return eUNIDENTIFIED;
}

void KRudNodeAttribute::SetNode(KRudNode* node)
{
    mNode = node;
}

void KRudNodeAttribute::ClearNode()
{
    mNode = nullptr;
}

KString KRudNodeAttribute::GetTypeName() const
{
    return KString("NodeAttribute");
}

bool KRudNodeAttribute::ConnectNotify(const KRudConnectEvent& event)
{
    // Only a change made moves the owner: the other steps of a connect or
    // disconnect need not look for a node, nor a connect asked of the
    // attribute (its Dst forms, as when it joins a document).
    const bool connected = event.mType == KRudConnectEvent::eCONNECTED &&
                           event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION;
    if (connected || event.mType == KRudConnectEvent::eDISCONNECTED) {
        KRudNode* node =
            event.mSrc.GetHandle() == GetRootProperty() ? event.GetDst<KRudNode>() : nullptr;
        if (node && event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION) {
            // A node's own connect operations (the Src forms) move the owner.
            if (connected)
                SetNode(node);
            else
                FollowLastNode(nullptr);
        } else if (node == mNode && !connected) {
            // Let go from the attribute's side: the owner must not stay a
            // node that no longer uses the attribute.
            FollowLastNode(nullptr);
        }
    }
    return KRudTakeNodeContainer::ConnectNotify(event);
}

void KRudNodeAttribute::FollowLastNode(const KRudNode* leaving)
{
    const KRudPropertyHandle& root = GetRootProperty();
    bool anyDestination = false;
    KRudNode* lastNode = nullptr;
    for (int i = KRudDstObjectCountOfClass(root, KRudObject::ClassId) - 1; i >= 0 && !lastNode; --i) {
        KRudObject* destination = KRudDstObjectOfClass(root, KRudObject::ClassId, i);
        if (destination == leaving)
            continue;
        anyDestination = true;
        lastNode = KRudCast<KRudNode>(destination);
    }
    if (anyDestination)
        SetNode(lastNode);
    else
        ClearNode();
}

KRudNodeAttribute& KRudNodeAttribute::CopyFrom(const KRudNodeAttribute& other)
{
    if (&other != this) {
        Copy(other);
        const rudDouble3 color = other.Color.Get();
        Color.Set(&color, eRUD_VECTOR);
    }
    return *this;
}

KRudObject* KRudNodeAttribute::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudNodeAttribute* attribute = KRudCast<KRudNodeAttribute>(clone)) {
        attribute->CopyFrom(*this);
        if (cloneType == 2)
            attribute->CopyPropertiesFrom(*this);
    }
    return clone;
}

KRudNodeAttribute* KRudNodeAttribute::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
