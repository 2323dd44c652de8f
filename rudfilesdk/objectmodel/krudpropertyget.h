#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYGET_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYGET_H

// Typed reads of a property: KRudGet<T>(property) gives the value converted
// into T, or T's zero value (zero numbers, vectors and matrices, empty string
// and blob, time 0, 0 centimetres, a zeroed date) when the property is
// invalid, its owner refuses the read or the value does not convert.

#include <cstdint>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// The ERudType code in which a C++ type is read.
template <class T>
struct KRudTypeCodeOf;

#define RUD_TYPE_CODE_OF(T, code) \
    template <>                   \
    struct KRudTypeCodeOf<T> {    \
        static constexpr int value = code; \
    };
RUD_TYPE_CODE_OF(int8_t, eRUD_BYTE)
RUD_TYPE_CODE_OF(uint8_t, eRUD_UBYTE)
RUD_TYPE_CODE_OF(int16_t, eRUD_SHORT)
RUD_TYPE_CODE_OF(uint16_t, eRUD_USHORT)
RUD_TYPE_CODE_OF(uint32_t, eRUD_UINTEGER)
RUD_TYPE_CODE_OF(int64_t, eRUD_LONGLONG)
RUD_TYPE_CODE_OF(uint64_t, eRUD_ULONGLONG)
RUD_TYPE_CODE_OF(rudHalfFloat, eRUD_HALFFLOAT)
RUD_TYPE_CODE_OF(rudBool1, eRUD_BOOL)
RUD_TYPE_CODE_OF(rudInteger1, eRUD_INTEGER)
RUD_TYPE_CODE_OF(rudFloat1, eRUD_FLOAT)
RUD_TYPE_CODE_OF(rudDouble1, eRUD_NUMBER)
RUD_TYPE_CODE_OF(rudDouble2, eRUD_VECTOR2)
RUD_TYPE_CODE_OF(rudDouble3, eRUD_VECTOR)
RUD_TYPE_CODE_OF(rudDouble4, eRUD_VECTOR4)
RUD_TYPE_CODE_OF(rudDouble44, eRUD_MATRIX)
RUD_TYPE_CODE_OF(KString, eRUD_KSTRING)
RUD_TYPE_CODE_OF(KTime, eRUD_TIME)
RUD_TYPE_CODE_OF(rudBlob, eRUD_BLOB)
RUD_TYPE_CODE_OF(rudDistance, eRUD_DISTANCE)
RUD_TYPE_CODE_OF(rudDateTime, eRUD_DATETIME)
#undef RUD_TYPE_CODE_OF

template <class T>
T KRudGet(const KRudProperty& property) {
    T value{};
    property.Get(&value, KRudTypeCodeOf<T>::value);
    return value;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYGET_H
