// KRudNode: the typed getters of the patch, NURBS and subdivision
// geometries.

#include "rudfilesdk/krudplugins/krudlayer/krudnurb.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpatch.h"
#include "rudfilesdk/krudplugins/krudlayer/krudsubdiv.h"
#include "rudfilesdk/krudplugins/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The default attribute when it reports type and is a T, else the first
// connected attribute that does.
template <class T>
T* AttributeOfType(const KRudNode& node, KRudNodeAttribute::EAttributeType type)
{
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    if (attribute && attribute->GetAttributeType() == type) return KRudCast<T>(attribute);
    for (int i = 0; i < node.GetNodeAttributeCount(); ++i) {
        attribute = node.GetNodeAttributeByIndex(i);
        if (attribute->GetAttributeType() == type) return KRudCast<T>(attribute);
    }
    return nullptr;
}

}  // namespace

KRudNurb* KRudNode::GetNurb() const
{
    return AttributeOfType<KRudNurb>(*this, KRudNodeAttribute::eNURB);
}

KRudPatch* KRudNode::GetPatch() const
{
    return AttributeOfType<KRudPatch>(*this, KRudNodeAttribute::ePATCH);
}

KRudNurbsCurve* KRudNode::GetNurbsCurve() const
{
    return AttributeOfType<KRudNurbsCurve>(*this, KRudNodeAttribute::eNURBS_CURVE);
}

KRudNurbsSurface* KRudNode::GetNurbsSurface() const
{
    return AttributeOfType<KRudNurbsSurface>(*this, KRudNodeAttribute::eNURBS_SURFACE);
}

KRudSubdiv* KRudNode::GetSubdiv() const
{
    return AttributeOfType<KRudSubdiv>(*this, KRudNodeAttribute::eSUBDIV);
}

}  // namespace rudsdk_20102
