#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H

// KRudTypedProperty<T>: a property member of a known value type, for T one
// of rudDouble3, rudDouble1, rudBool1, rudInteger1, KString and KTime. Classes
// declare their properties as such members and initialise them in
// ConstructProperties.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudDataType;
class KRudObject;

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
    using KRudProperty::Get;
    // The value read as T; T's zero value when the read is refused or fails.
    T Get() const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPEDPROPERTY_H
