#include "rudfilesdk/objectmodel/krudtypedproperty.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

template <class T>
KRudTypedProperty<T>& KRudTypedProperty<T>::StaticInit(KRudObject* owner, const char* name,
                                                       const KRudDataType& dataType,
                                                       const T& defaultValue, bool forceSet,
                                                       uint32_t flags)
{
    bool found = false;
    static_cast<KRudProperty&>(*this) =
        KRudProperty::CreateOnObject(owner, name, dataType, "", true, &found);
    if (forceSet || !found) {
        ModifyFlag(flags, true);
        Set(&defaultValue, KRudTypeCodeOf<T>::value, false);
    }
    return *this;
}

template <class T>
T KRudTypedProperty<T>::Get() const
{
    return KRudGet<T>(*this);
}

template class KRudTypedProperty<rudDouble3>;
template class KRudTypedProperty<rudDouble1>;
template class KRudTypedProperty<rudBool1>;
template class KRudTypedProperty<rudInteger1>;
template class KRudTypedProperty<KString>;
template class KRudTypedProperty<KTime>;

}  // namespace rudsdk_20102
