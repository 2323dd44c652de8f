/*
 * Makes the bare clone that the Clone methods build on, and carries an error state from one holder
 * to another. Values beyond what creation gives are the caller's to copy, by which time the clone
 * is already connected to its container.
 */
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

KRudObject* KRudNewClone(const KRudObject& source, const KRudClassId& classId,
                         KRudObject* container, int cloneType)
{
    KRudObjectRegistrar* manager = source.GetObjectRegistrar();
    KRudObject* clone = nullptr;
    // A type 1 clone needs the source's manager, so a source without one gives null; type 2 goes
    // ahead even then.
    if (cloneType == 1 && manager)
        clone = manager->CreateClassFrom(classId, source.GetName(), const_cast<KRudObject*>(&source));
    else if (cloneType == 2)
        clone = KRudObjectRegistrar::CreateClass(manager, classId, source.GetName());
    if (clone && container)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    return clone;
}

void KRudCopyErrorState(const KError& source, KError& target)
{
    if (source.GetLastErrorID() == -1)
        target.ClearLastError();
    else
        target.SetLastError(source.GetLastErrorID(), source.GetLastErrorString());
}

}  // namespace rudsdk_20102
