// Internal header of the object model: a property's name read where it lies.
#ifndef RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDPROPERTYNAMETEXT_H
#define RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDPROPERTYNAMETEXT_H

namespace rudsdk_20102 {

class KRudProperty;

// The text KRudProperty::GetName copies: the owner's name for an object's
// root property, else the property's own ("" without a definition). It
// stays valid while neither name changes; code that only looks at the name
// reads it here without the copy.
const char* KRudPropertyNameText(const KRudProperty& property);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDPROPERTYNAMETEXT_H
