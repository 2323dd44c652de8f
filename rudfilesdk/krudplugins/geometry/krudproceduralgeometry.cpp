/*
 * Defines a geometry type that adds only its own class id and cloning to KRudGeometry.
 */
#include "rudfilesdk/krudplugins/geometry/krudproceduralgeometry.h"

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"

namespace rudsdk_20102 {

KRudClassId KRudProceduralGeometry::ClassId;

KRudProceduralGeometry::KRudProceduralGeometry(KRudObjectRegistrar* manager, const char* name)
    : KRudGeometry(manager, name)
{
}

KRudProceduralGeometry::~KRudProceduralGeometry() = default;

KRudObject* KRudProceduralGeometry::Clone(KRudObject* container, int cloneType) const
{
    // The second template argument has the copy made as a KRudGeometry, which suffices while this
    // class declares no fields; a field added here would need its own copying.
    return KRudCloneAndCopy<KRudProceduralGeometry, KRudGeometry>(*this, container, cloneType);
}

KRudProceduralGeometry* KRudProceduralGeometry::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
