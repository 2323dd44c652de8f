#ifndef RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDENUMPROPERTY_H
#define RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDENUMPROPERTY_H

// Internal header of the shading and light classes: enum properties.
//
// An enum property stores an int and carries its words, position 0 first.
// The words belong to the property's definition, which an object inherits
// from its class: they are added only where the property has none yet.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// The typed-property step (create or find; flags and default written when
// new or forceSet) for an "Enum" property, then its words.
void KRudInitEnumProperty(KRudTypedProperty<rudInteger1>& property, KRudObject* owner,
                          const char* name, const char* const* words, int wordCount,
                          int defaultValue, bool forceSet, uint32_t flags = 0);

template <int N>
void KRudInitEnumProperty(KRudTypedProperty<rudInteger1>& property, KRudObject* owner,
                          const char* name, const char* const (&words)[N], int defaultValue,
                          bool forceSet, uint32_t flags = 0)
{
    KRudInitEnumProperty(property, owner, name, words, N, defaultValue, forceSet, flags);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDENUMPROPERTY_H
