// KRudNode: the typed getters of the camera attributes.

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The node's default attribute when it reports type and is a T, else null.
template <class T>
T* DefaultAttributeOfType(const KRudNode& node, KRudNodeAttribute::EAttributeType type)
{
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    return attribute && attribute->GetAttributeType() == type ? KRudCast<T>(attribute) : nullptr;
}

}  // namespace

KRudCamera* KRudNode::GetCamera() const
{
    return DefaultAttributeOfType<KRudCamera>(*this, KRudNodeAttribute::eCAMERA);
}

KRudCameraSwitcher* KRudNode::GetCameraSwitcher() const
{
    return DefaultAttributeOfType<KRudCameraSwitcher>(*this, KRudNodeAttribute::eCAMERA_SWITCHER);
}

}  // namespace rudsdk_20102
