/*
 * Builds the layer elements that need no code beyond construction. Each Create allocates its own
 * class with a non-throwing new and hands the pointer straight to Initialize, which owns it from
 * then on. Initialize sets the name and data type, then the arrays, and sets the owner last, so an
 * owner receives a complete element. A failed allocation travels through as null.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"

#include <new>

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudLayerElementNormal* KRudLayerElementNormal::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementNormal(), owner, name, KRudGetDataType(eDT_NORMAL));
}

KRudLayerElementBinormal* KRudLayerElementBinormal::Create(KRudLayerContainer* owner, const char* name)
{
    // Normals, binormals and tangents all hold KRudVector4 items, so a wrong constant here would
    // still compile and mislabel the element.
    return Initialize(new (std::nothrow) KRudLayerElementBinormal(), owner, name, KRudGetDataType(eDT_BINORMAL));
}

KRudLayerElementTangent* KRudLayerElementTangent::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementTangent(), owner, name, KRudGetDataType(eDT_TANGENT));
}

KRudLayerElementPolygonGroup* KRudLayerElementPolygonGroup::Create(KRudLayerContainer* owner, const char* name)
{
    // Smoothing elements hold int items too; the data type, not the item type, marks this one as
    // polygon groups.
    return Initialize(new (std::nothrow) KRudLayerElementPolygonGroup(), owner, name,
                      KRudGetDataType(eDT_POLYGONGROUP));
}

KRudLayerElementUV* KRudLayerElementUV::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementUV(), owner, name, KRudGetDataType(eDT_UV));
}

KRudLayerElementVertexColor* KRudLayerElementVertexColor::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementVertexColor(), owner, name,
                      KRudGetDataType(eDT_VERTEXCOLOR));
}

KRudLayerElementSmoothing* KRudLayerElementSmoothing::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementSmoothing(), owner, name, KRudGetDataType(eDT_SMOOTHING));
}

KRudLayerElementCrease* KRudLayerElementCrease::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementCrease(), owner, name, KRudGetDataType(eDT_CREASE));
}

KRudLayerElementVisibility* KRudLayerElementVisibility::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementVisibility(), owner, name, KRudGetDataType(eDT_VISIBILITY));
}

}  // namespace rudsdk_20102
