/*
 * Refuses a second membership by counting the object's destinations of this collection's class
 * before the base class connects it.
 */
#include "rudfilesdk/krudplugins/documents/krudcollectionexclusive.h"

namespace rudsdk_20102 {

KRudClassId KRudCollectionExclusive::ClassId;

bool KRudCollectionExclusive::AddMember(KRudObject* member)
{
    if (!member || KRudProperty(member->GetRootProperty()).GetDstObjectCountOfClass(GetClassId()) > 0)
        return false;
    return KRudCollection::AddMember(member);
}

}  // namespace rudsdk_20102
