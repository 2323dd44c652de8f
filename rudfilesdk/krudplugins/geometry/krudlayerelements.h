#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTS_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTS_H

// The layer elements that add nothing to their item type's element:
//
//   class                          direct items   data type
//   KRudLayerElementNormal         KRudVector4    "Normal"
//   KRudLayerElementBinormal       KRudVector4    "Binormal"
//   KRudLayerElementTangent        KRudVector4    "Tangent"
//   KRudLayerElementPolygonGroup   int            "PolygonGroup"
//   KRudLayerElementUV             KRudVector2    "UV"
//   KRudLayerElementVertexColor    KRudColor      "VertexColor"
//   KRudLayerElementSmoothing      int            "Smoothing"
//   KRudLayerElementCrease         double         "Crease" (vertex and edge creases)
//   KRudLayerElementVisibility     bool           "Visibility" (the bool one)
//
// Create(owner, name) makes an element with mapping none, reference Direct,
// the name, the class's data type and empty arrays, and hands it to the
// owner (null: the element belongs to nobody until an owner is set). Null
// only when allocation fails.

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"

namespace rudsdk_20102 {

// Normal elements are taken from slabs in creation order, as a reader makes
// one per mesh (krudcreationorderslabs.h).
class KRudLayerElementNormal : public KRudLayerElementTemplate<KRudVector4>,
                               public KRudCreationOrderAllocated<KRudLayerElementNormal> {
public:
    static KRudLayerElementNormal* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementNormal() = default;
};

class KRudLayerElementBinormal : public KRudLayerElementTemplate<KRudVector4> {
public:
    static KRudLayerElementBinormal* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementBinormal() = default;
};

class KRudLayerElementTangent : public KRudLayerElementTemplate<KRudVector4> {
public:
    static KRudLayerElementTangent* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementTangent() = default;
};

class KRudLayerElementPolygonGroup : public KRudLayerElementTemplate<int> {
public:
    static KRudLayerElementPolygonGroup* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementPolygonGroup() = default;
};

class KRudLayerElementUV : public KRudLayerElementTemplate<KRudVector2> {
public:
    static KRudLayerElementUV* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementUV() = default;
};

class KRudLayerElementVertexColor : public KRudLayerElementTemplate<KRudColor> {
public:
    static KRudLayerElementVertexColor* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementVertexColor() = default;
};

class KRudLayerElementSmoothing : public KRudLayerElementTemplate<int> {
public:
    static KRudLayerElementSmoothing* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementSmoothing() = default;
};

class KRudLayerElementCrease : public KRudLayerElementTemplate<double> {
public:
    static KRudLayerElementCrease* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementCrease() = default;
};

class KRudLayerElementVisibility : public KRudLayerElementTemplate<bool> {
public:
    static KRudLayerElementVisibility* Create(KRudLayerContainer* owner, const char* name);

protected:
    KRudLayerElementVisibility() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTS_H
