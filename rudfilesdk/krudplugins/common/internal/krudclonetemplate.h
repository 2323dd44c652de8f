#ifndef RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONETEMPLATE_H
#define RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONETEMPLATE_H

// Internal header of the shading and image classes: the two kinds of clone.
//
// Clone type 1 makes an instance whose property page instantiates the
// original's; type 2 a fresh object of the class. Either takes the
// original's name. The class then copies its own state into the clone and
// hands it to KRudAttachClone.

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

// A new object of classId for clone type 1 or 2 of original; null for other
// types and when the object cannot be made.
inline KRudObject* KRudCreateClone(const KRudObject& original, const KRudClassId& classId,
                                   int cloneType)
{
    KRudObjectRegistrar* manager = original.GetObjectRegistrar();
    if (cloneType == 1 && manager)
        return manager->CreateClassFrom(classId, original.GetName(),
                                        const_cast<KRudObject*>(&original));
    if (cloneType == 2)
        return KRudObjectRegistrar::CreateClass(manager, classId, original.GetName());
    return nullptr;
}

// Connects clone to container as a source object when both are given;
// returns clone.
inline KRudObject* KRudAttachClone(KRudObject* clone, KRudObject* container)
{
    if (clone && container)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    return clone;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDCLONETEMPLATE_H
