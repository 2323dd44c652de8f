/*
 * Copies an option object in one of two ways, chosen by cloneType, and attaches the result to a
 * container when one is given.
 */
#include "rudfilesdk/io/internal/krudioclone.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

KRudObject* KRudCloneOptionObject(const KRudObject& object, const KRudClassId& classId,
                                  KRudObject* container, int cloneType)
{
    // The object's own registrar wins; the container's is a fallback.
    KRudObjectRegistrar* manager = object.GetObjectRegistrar();
    if (!manager && container)
        manager = container->GetObjectRegistrar();
    KRudObject* clone = nullptr;
    // Type 1 needs a registrar and yields null without one. Type 2 also works with a null manager,
    // by making a new object and copying the properties. Other types yield null.
    if (cloneType == 1 && manager) {
        clone = manager->CreateClassFrom(classId, object.GetName(), const_cast<KRudObject*>(&object));
    } else if (cloneType == 2) {
        clone = KRudObjectRegistrar::CreateClass(manager, classId, object.GetName());
        if (clone)
            clone->CopyPropertiesFrom(object);
    }
    // The container's root property takes the clone as a source object.
    if (clone && container)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    return clone;
}

}  // namespace rudsdk_20102
