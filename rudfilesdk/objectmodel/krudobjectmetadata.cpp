/*
 * Clones a metadata object through the registrar's create functions, so a clone has its runtime
 * class before it takes this object's state and joins a container.
 */
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

KRudClassId KRudObjectMetaData::ClassId;

KRudObject* KRudObjectMetaData::Clone(KRudObject* container, int cloneType) const
{
    KRudObjectRegistrar* manager = GetObjectRegistrar();
    KRudObject* clone = nullptr;
    // Type 1 needs a manager to call CreateClassFrom on and gives null without one; type 2 passes
    // a null manager on and can still make an object.
    if (cloneType == 1 && manager)
        clone = manager->CreateClassFrom(ClassId, GetName(), const_cast<KRudObjectMetaData*>(this));
    else if (cloneType == 2)
        clone = KRudObjectRegistrar::CreateClass(manager, ClassId, GetName());
    if (!clone)
        return nullptr;
    *clone = *this;
    if (container)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    return clone;
}

KRudObjectMetaData* KRudObjectMetaData::TypedClone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = Clone(container, cloneType);
    KRudObjectMetaData* typed = KRudCast<KRudObjectMetaData>(clone);
    // The clone may already be registered and connected to the container, so one of another class
    // is destroyed, not left there while the caller gets null.
    if (clone && !typed)
        clone->Destroy(false, false);
    return typed;
}

KString KRudObjectMetaData::GetTypeName() const
{
    static const KString sTypeName("ObjectMetaData");
    return sTypeName;
}

KStringList KRudObjectMetaData::GetTypeFlags() const
{
    static const KStringList sTypeFlags;
    return sTypeFlags;
}

}  // namespace rudsdk_20102
