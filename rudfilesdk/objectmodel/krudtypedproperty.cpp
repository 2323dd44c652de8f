/*
 * Binds a typed property member to the named property of an object, creating that property when it
 * is missing. The StaticInit overloads that take a default go through InitValue, which writes
 * flags and default under a condition; the ones without a default call CreateOrFind and set the
 * flags on every call. Get reads the value back by type.
 */
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertybindings.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Makes property the owner's property of that name, created when missing;
// whether it existed.
bool CreateOrFind(KRudProperty& property, KRudObject* owner, const char* name,
                  const KRudDataType& dataType)
{
    bool found = false;
    property = KRudProperty::CreateOnObject(owner, name, dataType, "", true, &found);
    KRudPropertyBindings::NoteBinding(owner, property, found);
    return found;
}

// The flags and the default, given in ERudType type, on a new property or
// with forceSet.
void InitValue(KRudProperty& property, KRudObject* owner, const char* name,
               const KRudDataType& dataType, const void* defaultValue, int type, bool forceSet,
               uint32_t flags)
{
    // CreateOrFind stands first because it must run even with forceSet: with the operands swapped,
    // forceSet would skip it and property would stay unbound. For a found property without
    // forceSet, neither flags nor default are written here.
    if (!CreateOrFind(property, owner, name, dataType) || forceSet) {
        property.ModifyFlag(flags, true);
        property.Set(defaultValue, type, false);
    }
}

}  // namespace

template <class T>
KRudTypedProperty<T>& KRudTypedProperty<T>::StaticInit(KRudObject* owner, const char* name,
                                                       const KRudDataType& dataType,
                                                       const T& defaultValue, bool forceSet,
                                                       uint32_t flags)
{
    // The default travels as an untyped address, so the code passed beside it must be the one for
    // T.
    InitValue(*this, owner, name, dataType, &defaultValue, KRudTypeCodeOf<T>::value, forceSet,
              flags);
    return *this;
}

template <class T>
KRudTypedProperty<T>& KRudTypedProperty<T>::StaticInit(KRudObject* owner, const char* name,
                                                       const T& defaultValue, bool forceSet,
                                                       uint32_t flags)
{
    return StaticInit(owner, name, KRudDataTypeFromEnum(KRudTypeCodeOf<T>::value), defaultValue,
                      forceSet, flags);
}

template <class T>
KRudTypedProperty<T>& KRudTypedProperty<T>::StaticInitNoDefault(KRudObject* owner,
                                                                const char* name, uint32_t flags)
{
    CreateOrFind(*this, owner, name, KRudDataTypeFromEnum(KRudTypeCodeOf<T>::value));
    // Unlike InitValue, this does not ask whether the property was new, so the flags are also set
    // on a found one.
    ModifyFlag(flags, true);
    return *this;
}

template <class T>
T KRudTypedProperty<T>::Get() const
{
    return KRudGet<T>(*this);
}

KRudTypedProperty<rudReference>& KRudTypedProperty<rudReference>::StaticInit(
    KRudObject* owner, const char* name, const KRudDataType& dataType, uint32_t flags)
{
    CreateOrFind(*this, owner, name, dataType);
    ModifyFlag(flags, true);
    return *this;
}

KRudTypedProperty<rudEnum>& KRudTypedProperty<rudEnum>::StaticInit(KRudObject* owner,
                                                                   const char* name,
                                                                   const KRudDataType& dataType,
                                                                   const int& defaultIndex,
                                                                   bool forceSet, uint32_t flags)
{
    // The index is passed as the address of an int together with eRUD_ENUM, whose storage is
    // int32_t.
    InitValue(*this, owner, name, dataType, &defaultIndex, eRUD_ENUM, forceSet, flags);
    return *this;
}

int KRudTypedProperty<rudEnum>::Get() const
{
    int index = 0;
    KRudProperty::Get(&index, eRUD_ENUM);
    return index;
}

// The template bodies above are visible only in this source, so a T outside this list compiles
// against the header but fails to link. The rudReference and rudEnum specialisations are ordinary
// classes and need no line here.
template class KRudTypedProperty<rudDouble2>;
template class KRudTypedProperty<rudDouble3>;
template class KRudTypedProperty<rudDouble1>;
template class KRudTypedProperty<rudBool1>;
template class KRudTypedProperty<rudInteger1>;
template class KRudTypedProperty<KString>;
template class KRudTypedProperty<KTime>;

}  // namespace rudsdk_20102
