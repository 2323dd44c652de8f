#ifndef RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONEOBJECT_H
#define RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONEOBJECT_H

// Internal: the steps that the Clone operations of the scene classes share,
// and the making of an object inside a container.
//
// Clone type 1 makes an instance whose property page instantiates the
// source's; type 2 a fresh object of the source's class. A clone joins the
// container, when one is given, as a source object of its root property.
// Each class then copies what its Clone promises.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KError;

// A new T made with container's manager and joined to container as a source
// of its root property; null for a null container or when T cannot be made.
template <class T>
T* KRudCreateInContainer(KRudObject* container, const char* name)
{
    if (!container)
        return nullptr;
    T* object = T::Create(container->GetObjectRegistrar(), name);
    if (object)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(object);
    return object;
}

// Gives target source's last error, or none when source has none.
void KRudCopyErrorState(const KError& source, KError& target);

// The new object of classId for cloneType, with the source's name, joined
// to container; null for other types or when the object cannot be made.
KRudObject* KRudNewClone(const KRudObject& source, const KRudClassId& classId,
                         KRudObject* container, int cloneType);

// source.Clone(container, cloneType) when it is a T; another result is
// destroyed and null returned.
template <class T>
T* KRudTypedClone(const T& source, KRudObject* container, int cloneType)
{
    KRudObject* clone = source.Clone(container, cloneType);
    T* typed = KRudCast<T>(clone);
    if (clone && !typed)
        clone->Destroy(false, false);
    return typed;
}

// For classes whose whole state is their names and properties: a type-2
// clone takes the source's names and property values. Returns clone.
inline KRudObject* KRudCopyNamesAndProperties(KRudObject* clone, const KRudObject& source,
                                              int cloneType)
{
    if (clone && cloneType == 2 && clone != &source) {
        *clone = source;
        clone->CopyPropertiesFrom(source);
    }
    return clone;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONEOBJECT_H
