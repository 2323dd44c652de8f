/*
 * Compares two stored values by switching on their type code and handing the untyped pointers to
 * one of three helpers: SameBytes for integer-like storage, SameDoubles for values made of
 * doubles, and Equal where the type's own == decides. The caller vouches that both pointers really
 * address the given type, because nothing here can check it.
 */
#include "rudfilesdk/objectmodel/krudtypecompare.h"

#include <cstring>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

template <class T>
bool Equal(const void* a, const void* b) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

// Bit-pattern equality of plain storage of n bytes.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Numeric equality of n doubles in a row.
bool SameDoubles(const void* a, const void* b, int n) {
    const double* x = static_cast<const double*>(a);
    const double* y = static_cast<const double*>(b);
    for (int i = 0; i < n; ++i) {
        // A NaN fails == even against itself, so a value holding one is unequal to its own copy.
        // +0 and -0 pass as equal, which a byte comparison would deny.
        if (!(x[i] == y[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool KRudTypeCompare(const void* a, const void* b, int type) {
    // Two null pointers are unequal as well.
    if (!a || !b) {
        return false;
    }
    switch (type) {
    case eRUD_BYTE:
    case eRUD_UBYTE:
    case eRUD_BOOL:
        return SameBytes(a, b, 1);
    case eRUD_SHORT:
    case eRUD_USHORT:
    // Half floats go by bits, unlike the wider floating types: +0 and -0 differ here, and a NaN
    // equals a NaN of the same pattern.
    case eRUD_HALFFLOAT:
        return SameBytes(a, b, 2);
    case eRUD_UINTEGER:
    case eRUD_INTEGER:
    case eRUD_ENUM:
        return SameBytes(a, b, 4);
    case eRUD_LONGLONG:
    case eRUD_ULONGLONG:
        return SameBytes(a, b, 8);
    case eRUD_FLOAT:
        return Equal<float>(a, b);
    case eRUD_NUMBER:
        return SameDoubles(a, b, 1);
    case eRUD_VECTOR2:
        return SameDoubles(static_cast<const rudDouble2*>(a)->Data(),
                           static_cast<const rudDouble2*>(b)->Data(), 2);
    case eRUD_VECTOR:
        return SameDoubles(static_cast<const rudDouble3*>(a)->Data(),
                           static_cast<const rudDouble3*>(b)->Data(), 3);
    case eRUD_VECTOR4:
        return SameDoubles(static_cast<const rudDouble4*>(a)->Data(),
                           static_cast<const rudDouble4*>(b)->Data(), 4);
    // Rows are compared one at a time through operator[], so nothing is assumed about how they lie
    // in memory.
    case eRUD_MATRIX: {
        const auto& x = *static_cast<const rudDouble44*>(a);
        const auto& y = *static_cast<const rudDouble44*>(b);
        for (int row = 0; row < 4; ++row) {
            if (!SameDoubles(x[row].Data(), y[row].Data(), 4)) {
                return false;
            }
        }
        return true;
    }
    case eRUD_KSTRING:
        return Equal<KString>(a, b);
    case eRUD_TIME:
        return Equal<KTime>(a, b);
    case eRUD_BLOB:
        return Equal<rudBlob>(a, b);
    case eRUD_DISTANCE:
        return Equal<rudDistance>(a, b);
    case eRUD_DATETIME:
        return Equal<rudDateTime>(a, b);
    default:
        return false;
    }
}

}  // namespace rudsdk_20102
