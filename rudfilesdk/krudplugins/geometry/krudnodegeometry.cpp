// KRudNode: the typed getters of the geometry attributes.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

namespace {

// Finds a node's geometry by attribute type, with the default attribute as gate. GetGeometry
// yields it only if its type is in this list; GetGeometryAttributeOfType returns null without
// that, and otherwise looks through the connected attributes. GetMesh casts what that search
// returns.
bool IsGeometryType(int type)
{
    switch (type) {
    case KRudNodeAttribute::eMESH:
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH:
    case KRudNodeAttribute::eNURBS_CURVE:
    case KRudNodeAttribute::eTRIM_NURBS_SURFACE:
    case KRudNodeAttribute::eBOUNDARY:
    case KRudNodeAttribute::eNURBS_SURFACE:
    case KRudNodeAttribute::eSUBDIV:
        return true;
    default:
        return false;
    }
}

}  // namespace

KRudGeometry* KRudNode::GetGeometry() const
{
    KRudNodeAttribute* attribute = GetNodeAttribute();
    return attribute && IsGeometryType(attribute->GetAttributeType()) ? KRudCast<KRudGeometry>(attribute) : nullptr;
}

KRudNodeAttribute* KRudNode::GetGeometryAttributeOfType(int type) const
{
    KRudGeometry* geometry = GetGeometry();
    if (!geometry)
        return nullptr;
    // The default attribute wins even if another of the same type comes earlier in the index
    // order.
    if (geometry->GetAttributeType() == type)
        return geometry;
    const int count = GetNodeAttributeCount();
    // With a patch as default and a mesh also connected, asking for eMESH finds the mesh here.
    for (int i = 0; i < count; ++i) {
        KRudNodeAttribute* attribute = GetNodeAttributeByIndex(i);
        if (attribute->GetAttributeType() == type)
            return attribute;
    }
    return nullptr;
}

KRudMesh* KRudNode::GetMesh() const
{
    return KRudCast<KRudMesh>(GetGeometryAttributeOfType(KRudNodeAttribute::eMESH));
}

}  // namespace rudsdk_20102
