#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYWEIGHTEDMAP_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYWEIGHTEDMAP_H

// KRudGeometryWeightedMap: an object that carries a KRudWeightedMapping,
// for example between the control points of a surface and the vertices of
// the mesh tessellated from it. The map owns its mapping from SetMapping
// on; a geometry destroys the weighted maps connected to it as sources.

#include <memory>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudGeometryWeightedMap : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudGeometryWeightedMap)

public:
    // Null while the map has none.
    KRudWeightedMapping* GetMapping() const { return mMapping.get(); }
    // Takes ownership of mapping (null allowed); a former one is deleted.
    void SetMapping(KRudWeightedMapping* mapping);
    KError& GetError() { return mError; }

    // Type 1 (an instance of this map) or 2 (a plain new map) with this
    // map's name and a mapping of its own copied from this one; other
    // types null. Properties are not copied.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudGeometryWeightedMap(KRudObjectRegistrar* manager, const char* name);
    ~KRudGeometryWeightedMap() override;
    // Deletes the mapping, then destructs the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    std::unique_ptr<KRudWeightedMapping> mMapping;
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYWEIGHTEDMAP_H
