/*
 * Keeps a value record's storage pointer and type, taking no reference, so that later reads
 * convert straight from that storage.
 */
#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"

#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

KRudPropertyValueRef::KRudPropertyValueRef(const KRudPropertyValue* value)
    : mStorage(value ? value->GetStorage() : nullptr), mType(value ? value->GetType() : 0)
{
}

void KRudPropertyValueRef::Find(const KRudPropertyHandle& property)
{
    // Assigning a whole new ref also empties an earlier result when the page or the value is
    // absent.
    const KRudPropertyPage* page = property.GetPage();
    *this = KRudPropertyValueRef(page ? page->FindValue(property.GetId()) : nullptr);
}

bool KRudPropertyValueRef::Get(void* value, int type) const
{
    return mStorage && KRudTypeCopy(value, type, mStorage, mType);
}

}  // namespace rudsdk_20102
