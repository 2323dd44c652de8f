/*
 * Answers the fixed type, name and flag of an optical reference and clones it through the shared
 * helper, with no values of its own to copy.
 */
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"

namespace rudsdk_20102 {

KRudClassId KRudOpticalReference::ClassId;

KRudOpticalReference::KRudOpticalReference(KRudObjectRegistrar* manager, const char* name)
    : KRudNodeAttribute(manager, name)
{
}

KRudNodeAttribute::EAttributeType KRudOpticalReference::GetAttributeType() const
{
    return eOPTICAL_REFERENCE;
}

KString KRudOpticalReference::GetTypeName() const
{
    return KString("Optical");
}

KStringList KRudOpticalReference::GetTypeFlags() const
{
    // The flag differs from the type name "Optical", so neither can stand in for the other.
    return KRudTypeFlags({"Marker"});
}

KRudObject* KRudOpticalReference::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // Only a type 2 clone loses its name; a type 1 clone keeps what the helper gave it.
    if (clone && cloneType == 2)
        clone->SetNameAndInitialName("");
    return clone;
}

KRudOpticalReference* KRudOpticalReference::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
