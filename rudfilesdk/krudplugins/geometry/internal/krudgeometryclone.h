#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDGEOMETRYCLONE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDGEOMETRYCLONE_H

// Internal: the Clone of the geometry classes whose clone is a new object
// of the class that receives a copy: the class's own assignment, or with
// CopiedAs a base's (KRudGeometry for the geometry's copies only).

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

template <class T, class CopiedAs = T>
KRudObject* KRudCloneAndCopy(const T& source, KRudObject* container, int cloneType)
{
    KRudObject* clone = KRudNewClone(source, T::ClassId, container, cloneType);
    T* typed = KRudCast<T>(clone);
    if (typed && typed != &source)
        static_cast<CopiedAs&>(*typed) = static_cast<const CopiedAs&>(source);
    return clone;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDGEOMETRYCLONE_H
