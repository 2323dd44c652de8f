#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPESTORAGE_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPESTORAGE_H

// The C++ storage type of each ERudType code, for code that handles values
// of any type: KRudVisitStorage(code, visitor) calls visitor with a
// KRudStorageTag of the code's storage type.

#include <cstdint>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// The one-byte storage of references, distinct from the byte types.
struct rudReferenceByte
{
    uint8_t mByte = 0;
};

template <class T>
struct KRudStorageTag
{
    using Type = T;
};

// False, without calling the visitor, for code 0 and unknown codes.
template <class Visitor>
bool KRudVisitStorage(int code, Visitor&& visitor)
{
    switch (code) {
    case eRUD_BYTE: visitor(KRudStorageTag<int8_t>{}); return true;
    case eRUD_UBYTE: visitor(KRudStorageTag<uint8_t>{}); return true;
    case eRUD_SHORT: visitor(KRudStorageTag<int16_t>{}); return true;
    case eRUD_USHORT: visitor(KRudStorageTag<uint16_t>{}); return true;
    case eRUD_UINTEGER: visitor(KRudStorageTag<uint32_t>{}); return true;
    case eRUD_LONGLONG: visitor(KRudStorageTag<int64_t>{}); return true;
    case eRUD_ULONGLONG: visitor(KRudStorageTag<uint64_t>{}); return true;
    case eRUD_HALFFLOAT: visitor(KRudStorageTag<rudHalfFloat>{}); return true;
    case eRUD_BOOL: visitor(KRudStorageTag<rudBool1>{}); return true;
    case eRUD_INTEGER: visitor(KRudStorageTag<rudInteger1>{}); return true;
    case eRUD_FLOAT: visitor(KRudStorageTag<rudFloat1>{}); return true;
    case eRUD_NUMBER: visitor(KRudStorageTag<rudDouble1>{}); return true;
    case eRUD_VECTOR2: visitor(KRudStorageTag<rudDouble2>{}); return true;
    case eRUD_VECTOR: visitor(KRudStorageTag<rudDouble3>{}); return true;
    case eRUD_VECTOR4: visitor(KRudStorageTag<rudDouble4>{}); return true;
    case eRUD_MATRIX: visitor(KRudStorageTag<rudDouble44>{}); return true;
    case eRUD_ENUM: visitor(KRudStorageTag<int32_t>{}); return true;
    case eRUD_KSTRING: visitor(KRudStorageTag<KString>{}); return true;
    case eRUD_TIME: visitor(KRudStorageTag<KTime>{}); return true;
    case eRUD_REFERENCE: visitor(KRudStorageTag<rudReferenceByte>{}); return true;
    case eRUD_BLOB: visitor(KRudStorageTag<rudBlob>{}); return true;
    case eRUD_DISTANCE: visitor(KRudStorageTag<rudDistance>{}); return true;
    case eRUD_DATETIME: visitor(KRudStorageTag<rudDateTime>{}); return true;
    default: return false;
    }
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPESTORAGE_H
