#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPES_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPES_H

// The value types of properties: the ERudType codes and their storage.
//
//   code  type        storage                  code  type       storage
//    1    Byte        int8_t                    13   Vector2    rudDouble2
//    2    UByte       uint8_t                   14   Vector     rudDouble3
//    3    Short       int16_t                   15   Vector4    rudDouble4
//    4    UShort      uint16_t                  16   Matrix     rudDouble44
//    5    UInteger    uint32_t                  17   Enum       int32_t
//    6    LongLong    int64_t                   18   KString    KString
//    7    ULongLong   uint64_t                  19   Time       KTime
//    8    HalfFloat   rudHalfFloat              20   Reference  one byte
//    9    Bool        rudBool1 (0 or 1)         21   Blob       rudBlob
//   10    Integer     rudInteger1               22   Distance   rudDistance
//   11    Float       rudFloat1                 23   DateTime   rudDateTime
//   12    Number      rudDouble1
//
// Code 0 is the undefined type, which has no storage.

#include <cstdint>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/objectmodel/krudhalffloat.h"
#include "rudfilesdk/objectmodel/ruddatetime.h"
#include "rudfilesdk/objectmodel/ruddistance.h"
#include "rudfilesdk/objectmodel/rudblob.h"

namespace rudsdk_20102 {

enum ERudType {
    eRUD_UNDEFINED = 0,
    eRUD_BYTE = 1,
    eRUD_UBYTE = 2,
    eRUD_SHORT = 3,
    eRUD_USHORT = 4,
    eRUD_UINTEGER = 5,
    eRUD_LONGLONG = 6,
    eRUD_ULONGLONG = 7,
    eRUD_HALFFLOAT = 8,
    eRUD_BOOL = 9,
    eRUD_INTEGER = 10,
    eRUD_FLOAT = 11,
    eRUD_NUMBER = 12,
    eRUD_VECTOR2 = 13,
    eRUD_VECTOR = 14,
    eRUD_VECTOR4 = 15,
    eRUD_MATRIX = 16,
    eRUD_ENUM = 17,
    eRUD_KSTRING = 18,
    eRUD_TIME = 19,
    eRUD_REFERENCE = 20,
    eRUD_BLOB = 21,
    eRUD_DISTANCE = 22,
    eRUD_DATETIME = 23,
    eRUD_TYPE_COUNT = 24
};

using rudBool1 = bool;
using rudInteger1 = int32_t;
using rudFloat1 = float;
using rudDouble1 = double;

// N doubles in a row, all zero by default: the values of 2-, 3- and
// 4-component vector properties.
template <int N>
struct rudDoubleArray
{
    double& operator[](int index) { return mData[index]; }
    double operator[](int index) const { return mData[index]; }
    double* Data() { return mData; }
    const double* Data() const { return mData; }

    // Exact comparison of every component.
    bool operator==(const rudDoubleArray& other) const
    {
        for (int i = 0; i < N; ++i)
            if (!(mData[i] == other.mData[i])) return false;
        return true;
    }
    bool operator!=(const rudDoubleArray& other) const { return !(*this == other); }

    double mData[N] = {};
};

using rudDouble2 = rudDoubleArray<2>;
using rudDouble3 = rudDoubleArray<3>;
using rudDouble4 = rudDoubleArray<4>;

// A new heap value of the code's storage: numbers, vectors and matrices 0,
// an empty string and blob, time 0, 0 centimetres, a zeroed date. Null for
// code 0, codes outside 0..23 and a failed allocation. Free it with
// KRudTypeDeallocate and the same code.
void* KRudTypeAllocate(int code);
// Destroys and frees a value from KRudTypeAllocate. True for a null value;
// false, freeing nothing, for code 0 and codes outside 0..23.
bool KRudTypeDeallocate(int code, void* value);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPES_H
