/*
 * Makes objects from class ids: both create functions pass what the class id creates through one
 * helper, which returns an object only once it has its runtime class and, given a manager, a place
 * in that manager's lists.
 */
#include "rudfilesdk/objectmodel/krudobjectregistrar.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

namespace {

KRudObject* Stamp(KRudObjectRegistrar* manager, KRudObject* object, const KRudClassId& runtimeClass)
{
    if (!object)
        return nullptr;
    // Set before registration, so the manager files an object whose runtime class is already in
    // place.
    object->SetRuntimeClassId(runtimeClass);
    // An object no list holds would outlive its manager unseen.
    if (manager && !manager->RegisterObject(object)) {
        object->Destroy();
        return nullptr;
    }
    return object;
}

}  // namespace

void KRudObjectRegistrar::ForgetObject(KRudObject* object)
{
    UnregisterObject(object);
}

KRudObject* KRudObjectRegistrar::CreateClass(KRudObjectRegistrar* manager,
                                             const KRudClassId& classId, const char* name)
{
    return Stamp(manager, classId.CreateObject(manager, name, nullptr), classId);
}

KRudObject* KRudObjectRegistrar::CreateClassFrom(const KRudClassId& classId, const char* name,
                                                 KRudObject* source)
{
    // With classId A and a source of runtime class B, A creates the object but B is stamped on it.
    return Stamp(this, classId.CreateObject(this, name, source),
                 source ? source->GetRuntimeClassId() : classId);
}

}  // namespace rudsdk_20102
