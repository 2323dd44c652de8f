// Internal header of the RUD plug-in: a property's value as the RUD
// readers' property blocks store it.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYVALUE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYVALUE_H

namespace rudsdk_20102 {

class KRud;
class KRudObject;
class KRudProperty;

// Reads the values of type (ERudType) from the current field instance and
// sets them on property: one value for the scalar types (a bool as an int,
// an enum as an int, which also goes to enumValue), as many doubles as a
// vector or matrix has, a text, a time, a float and a unit text for a
// distance, a date text, and for a blob a byte count and its "BinaryData"
// chunks. References and unknown types carry no value. False only for a
// blob whose data cannot be decoded.
bool KRudReadPropertyValue(KRud& rud, KRudProperty& property, int type, int& enumValue);

// Writes the property's value as values of the field under way, in the
// form KRudReadPropertyValue reads; references and types without a value
// write nothing.
void KRudWritePropertyValue(KRud& rud, const KRudProperty& property, int type);

// Whether RUD 5 "Properties" blocks hold values of that type: bool,
// integer, float, number, vector, vector4, matrix, enum, string, time and
// distance.
bool KRudIsLegacyPropertiesType(int type);

// Sets the property name of object, when it has one, to a number, or to the
// three doubles of xyz.
void KRudSetNumberProperty(const KRudObject& object, const char* name, double value);
void KRudSetVectorProperty(const KRudObject& object, const char* name, const double* xyz);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDPROPERTYVALUE_H
