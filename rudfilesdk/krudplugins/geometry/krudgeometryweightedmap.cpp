/*
 * Implements an object that owns at most one weighted mapping: SetMapping replaces it, Destruct
 * frees it ahead of the base object's own teardown, and Clone gives the new object a mapping
 * duplicated from this one.
 */
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"

#include <new>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudGeometryWeightedMap::ClassId;

namespace {

const char* const kWeightedMapErrors[] = {"Error"};

}  // namespace

KRudGeometryWeightedMap::KRudGeometryWeightedMap(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mError(kWeightedMapErrors, 1)
{
}

KRudGeometryWeightedMap::~KRudGeometryWeightedMap() = default;

void KRudGeometryWeightedMap::SetMapping(KRudWeightedMapping* mapping)
{
    // Resetting the unique_ptr to the pointer it already holds would delete the mapping and leave
    // a dangling pointer.
    if (mapping != mMapping.get()) mMapping.reset(mapping);
}

void KRudGeometryWeightedMap::Destruct(bool recursive, bool dependents)
{
    mMapping.reset();
    KRudObject::Destruct(recursive, dependents);
}

KRudObject* KRudGeometryWeightedMap::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudGeometryWeightedMap* map = KRudCast<KRudGeometryWeightedMap>(clone);
    // The clone owns link lists of its own, so that each map frees only its own.
    if (map && mMapping) map->SetMapping(new (std::nothrow) KRudWeightedMapping(*mMapping));
    // If the mapping's allocation fails, the clone is still returned, without a mapping.
    return clone;
}

}  // namespace rudsdk_20102
