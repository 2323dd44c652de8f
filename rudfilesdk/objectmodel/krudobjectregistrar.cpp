#include "rudfilesdk/objectmodel/krudobjectregistrar.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

namespace {

KRudObject* Stamp(KRudObjectRegistrar* manager, KRudObject* object, const KRudClassId& runtimeClass)
{
    if (!object)
        return nullptr;
    object->SetRuntimeClassId(runtimeClass);
    if (manager)
        manager->RegisterObject(object);
    return object;
}

}  // namespace

KRudObject* KRudObjectRegistrar::CreateClass(KRudObjectRegistrar* manager,
                                             const KRudClassId& classId, const char* name)
{
    return Stamp(manager, classId.CreateObject(manager, name, nullptr), classId);
}

KRudObject* KRudObjectRegistrar::CreateClassFrom(const KRudClassId& classId, const char* name,
                                                 KRudObject* source)
{
    return Stamp(this, classId.CreateObject(this, name, source),
                 source ? source->GetRuntimeClassId() : classId);
}

}  // namespace rudsdk_20102
