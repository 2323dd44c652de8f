#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"

#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

void KRudPropertyValueRef::Find(const KRudPropertyHandle& property)
{
    const KRudPropertyPage* page = property.GetPage();
    const KRudPropertyValue* value = page ? page->FindValue(property.GetId()) : nullptr;
    mStorage = value ? value->GetStorage() : nullptr;
    mType = value ? value->GetType() : 0;
}

bool KRudPropertyValueRef::Get(void* value, int type) const
{
    return mStorage && KRudTypeCopy(value, type, mStorage, mType);
}

}  // namespace rudsdk_20102
