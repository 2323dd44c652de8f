#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPROCEDURALGEOMETRY_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPROCEDURALGEOMETRY_H

// KRudProceduralGeometry: a geometry with no data of its own, whose shape
// is produced elsewhere. It keeps the geometry's attribute type and type
// name.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudProceduralGeometry : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudProceduralGeometry)

public:
    // Type 1: an instance of this geometry, type 2: a new one; both receive
    // the geometry's copies. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudProceduralGeometry.
    KRudProceduralGeometry* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudProceduralGeometry(KRudObjectRegistrar* manager, const char* name);
    ~KRudProceduralGeometry() override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDPROCEDURALGEOMETRY_H
