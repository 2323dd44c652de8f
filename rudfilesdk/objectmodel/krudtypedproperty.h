#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H

// KRudTypedProperty<T>: a property member of a known value type, for T one
// of rudDouble2, rudDouble3, rudDouble1, rudBool1, rudInteger1, KString and
// KTime, or of the two tags below. Classes declare their properties as such
// members and initialise them in ConstructProperties.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudDataType;
class KRudObject;

// Tags of the properties whose value is not a plain storage type:
// rudReference for an "object" property, which holds no value (its targets
// are the objects connected to it as sources), rudEnum for an index into
// the property's enumeration words.
struct rudReference {};
struct rudEnum {};

template <class T>
class KRudTypedProperty : public KRudProperty {
public:
    // Creates the property on owner, or finds the one of that name. Only
    // when forceSet is true (the first object of a class, whose properties
    // become the class defaults) or the property is new are the flags set
    // and the default written, without comparing it to an inherited value.
    KRudTypedProperty& StaticInit(KRudObject* owner, const char* name,
                                  const KRudDataType& dataType, const T& defaultValue,
                                  bool forceSet, uint32_t flags = 0);
    // The same with T's default data type ("Bool", "Integer", "Number",
    // "Vector" ...).
    KRudTypedProperty& StaticInit(KRudObject* owner, const char* name, const T& defaultValue,
                                  bool forceSet, uint32_t flags = 0);
    // Creates or finds the property of T's default data type and sets the
    // flag bits; no value is written.
    KRudTypedProperty& StaticInitNoDefault(KRudObject* owner, const char* name,
                                           uint32_t flags = 0);
    using KRudProperty::Get;
    // The value read as T; T's zero value when the read is refused or fails.
    T Get() const;
};

template <>
class KRudTypedProperty<rudReference> : public KRudProperty {
public:
    // Creates or finds the property and sets the flag bits, each time; no
    // value is written, now or later. It also serves enum and string
    // properties that are made without a default.
    KRudTypedProperty& StaticInit(KRudObject* owner, const char* name,
                                  const KRudDataType& dataType, uint32_t flags = 0);
};

template <>
class KRudTypedProperty<rudEnum> : public KRudProperty {
public:
    // As the value types' StaticInit, the default being an index. The
    // enumeration words are the caller's to add.
    KRudTypedProperty& StaticInit(KRudObject* owner, const char* name,
                                  const KRudDataType& dataType, const int& defaultIndex,
                                  bool forceSet, uint32_t flags = 0);
    using KRudProperty::Get;
    // The index; 0 when the read is refused or fails.
    int Get() const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H
