#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPECOPY_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPECOPY_H

// Conversion of one property value into another value type.

namespace rudsdk_20102 {

// Converts the value at source, of ERudType sourceType, into destination, of
// ERudType destinationType. False, with the destination unchanged, when no
// rule exists for the pair, for unknown codes, and when a date-time text
// does not parse. Both pointers must address values of their types.
bool KRudTypeCopy(void* destination, int destinationType, const void* source, int sourceType);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPECOPY_H
