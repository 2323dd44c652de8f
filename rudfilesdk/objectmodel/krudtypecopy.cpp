/*
 * Converts one property value between storage types, with KRudTypeCopy as the entry point. Equal
 * types go to CopySameType. A scalar source is first read into a Scalar, a neutral form that keeps
 * its kind and bits, together with a bit mask of the destinations open to it; WriteScalar then
 * converts that form, so no function per pair of types is needed. Vectors, strings, times and
 * distances each have a function that switches on the destination. A pair without a conversion
 * gives false. The destination must already hold a live value of its type, since strings and blobs
 * are assigned to, not constructed.
 */
#include "rudfilesdk/objectmodel/krudtypecopy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <type_traits>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/objectmodel/krudtypestorage.h"

namespace rudsdk_20102 {

namespace {

// One bit per type code, so a set of destinations is a single word and membership is one AND.
// Codes must stay below 32 to fit the mask.
constexpr uint32_t Codes(std::initializer_list<int> codes)
{
    uint32_t mask = 0;
    for (int code : codes) mask |= 1u << code;
    return mask;
}

// Destination sets of the scalar sources.
constexpr uint32_t kInt8 = Codes({eRUD_BYTE, eRUD_UBYTE});
constexpr uint32_t kInt16 = Codes({eRUD_SHORT, eRUD_USHORT});
constexpr uint32_t kInt32 = Codes({eRUD_UINTEGER, eRUD_INTEGER, eRUD_ENUM});
constexpr uint32_t kInt64 = Codes({eRUD_LONGLONG, eRUD_ULONGLONG});
// Destinations that every scalar source reaches, except that half floats leave out the bool. The
// 4-vector, matrix, time, distance and date-time are in no set, so no scalar converts to them.
constexpr uint32_t kCommon = Codes({eRUD_BOOL, eRUD_NUMBER, eRUD_VECTOR2, eRUD_VECTOR,
                                    eRUD_KSTRING, eRUD_BLOB});
constexpr uint32_t kHalf = Codes({eRUD_HALFFLOAT});
constexpr uint32_t kFloat = Codes({eRUD_FLOAT});
constexpr uint32_t kAllScalar = kInt8 | kInt16 | kInt32 | kInt64 | kHalf | kFloat | kCommon;

// A number read from any scalar source, with what the rules need to know
// of its origin.
struct Scalar {
    // Booleans are kept apart from unsigned integers only for the sake of AsText, which spells
    // them as words; the numeric conversions treat both alike.
    enum EKind { eSIGNED, eUNSIGNED, eBOOLEAN, eREAL };
    EKind mKind;
    uint64_t mBits;  // integers sign- or zero-extended to 64 bits
    double mReal;    // eREAL only
};

template <class T>
T Read(const void* value)
{
    // Copying the bytes puts no alignment demand on the property storage.
    T result;
    std::memcpy(&result, value, sizeof result);
    return result;
}

template <class T>
void Write(void* value, T result)
{
    std::memcpy(value, &result, sizeof result);
}

// Sign extension keeps every narrower view right: -1 from an int8_t becomes 64 one bits, whose low
// 8, 16 or 32 bits are again -1.
Scalar Signed(int64_t value) { return {Scalar::eSIGNED, static_cast<uint64_t>(value), 0.0}; }
Scalar Unsigned(uint64_t value) { return {Scalar::eUNSIGNED, value, 0.0}; }
Scalar Real(double value) { return {Scalar::eREAL, 0, value}; }

// Reads a scalar source and gives the destinations it converts to; 0 when
// the code is not a scalar type.
uint32_t ReadScalar(const void* source, int code, Scalar& scalar)
{
    switch (code) {
    case eRUD_BYTE: scalar = Signed(Read<int8_t>(source)); return kAllScalar;
    case eRUD_UBYTE: scalar = Unsigned(Read<uint8_t>(source)); return kAllScalar;
    case eRUD_BOOL:
        // Read as a byte, because loading a bool whose storage is neither 0 nor 1 would be
        // undefined.
        scalar = {Scalar::eBOOLEAN, Read<uint8_t>(source), 0.0};
        return kAllScalar;
    case eRUD_SHORT: scalar = Signed(Read<int16_t>(source)); return kAllScalar & ~kInt8;
    case eRUD_USHORT:
        scalar = Unsigned(Read<uint16_t>(source));
        // The signed type of the same width is refused too, as it cannot hold 32768 to 65535.
        return kAllScalar & ~kInt8 & ~Codes({eRUD_SHORT});
    // Unlike the shorts, these may go to narrower integers, where only the low bits survive: 300
    // into a byte type leaves 44.
    case eRUD_INTEGER:
    case eRUD_ENUM: scalar = Signed(Read<int32_t>(source)); return kAllScalar;
    case eRUD_UINTEGER:
        scalar = Unsigned(Read<uint32_t>(source));
        return kAllScalar & ~kInt8 & ~kInt16;
    case eRUD_LONGLONG:
        scalar = Signed(Read<int64_t>(source));
        // The 64-bit integers reach half float and double but not float, nor the 8- and 16-bit
        // integers.
        return kInt32 | kInt64 | kHalf | kCommon;
    case eRUD_ULONGLONG:
        scalar = Unsigned(Read<uint64_t>(source));
        return kInt32 | kInt64 | kHalf | kCommon;
    case eRUD_HALFFLOAT:
        scalar = Real(HalfFloatToFloat(Read<uint16_t>(source)));
        // Half floats convert to no integer type and not to bool; they are the most restricted
        // scalar source.
        return (kFloat | kCommon) & ~Codes({eRUD_BOOL});
    case eRUD_FLOAT: scalar = Real(Read<float>(source)); return kAllScalar;
    case eRUD_NUMBER: scalar = Real(Read<double>(source)); return kAllScalar;
    default: return 0;
    }
}

// Truncation toward zero that saturates at the limits and reads NaN as 0,
// instead of leaving out-of-range values undefined.
int64_t TruncateTo32(double value)
{
    if (std::isnan(value)) return 0;
    // Both 32-bit limits are exact as doubles, so these comparisons do not round, and the cast
    // below sees only values that fit.
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int64_t TruncateTo64(double value)
{
    if (std::isnan(value)) return 0;
    if (value < -9223372036854775808.0) return INT64_MIN;
    // INT64_MAX has no exact double; the nearest is 2^63, which is already out of range. Hence the
    // test against 2^63 with >=, while -2^63 itself may go on to the cast.
    if (value >= 9223372036854775808.0) return INT64_MAX;
    return static_cast<int64_t>(value);
}

// The 64 bits whose low part an integer destination receives: floating
// values are truncated to 64 bits for the unsigned and 64-bit types and to
// 32 bits for the others.
uint64_t IntegerBits(const Scalar& s, int destinationCode)
{
    if (s.mKind != Scalar::eREAL) return s.mBits;
    // The width matters for large values: 3e9 gives 3000000000 in eRUD_UINTEGER but saturates to
    // 2147483647 in eRUD_INTEGER. For the 8- and 16-bit types saturation comes before the low bits
    // are taken, so 1e10 into eRUD_UBYTE gives 255.
    const bool wide = destinationCode == eRUD_UINTEGER || destinationCode == eRUD_LONGLONG ||
                      destinationCode == eRUD_ULONGLONG;
    return static_cast<uint64_t>(wide ? TruncateTo64(s.mReal) : TruncateTo32(s.mReal));
}

double AsDouble(const Scalar& s)
{
    switch (s.mKind) {
    // The bits must be read as signed again, or -1 would come out as about 1.8e19.
    case Scalar::eSIGNED: return static_cast<double>(static_cast<int64_t>(s.mBits));
    case Scalar::eREAL: return s.mReal;
    default: return static_cast<double>(s.mBits);
    }
}

float AsFloat(const Scalar& s)
{
    switch (s.mKind) {
    // Integers go straight to float and so round once; by way of AsDouble a large 64-bit value
    // could round twice.
    case Scalar::eSIGNED: return static_cast<float>(static_cast<int64_t>(s.mBits));
    case Scalar::eREAL: return static_cast<float>(s.mReal);
    default: return static_cast<float>(s.mBits);
    }
}

// A NaN counts as true.
bool IsNonZero(const Scalar& s) { return s.mKind == Scalar::eREAL ? !(s.mReal == 0.0) : s.mBits != 0; }

KString AsText(const Scalar& s)
{
    // The longest 64-bit decimal takes 20 characters, sign included, plus the terminator.
    char text[32];
    switch (s.mKind) {
    case Scalar::eBOOLEAN: return s.mBits ? "true" : "false";
    case Scalar::eREAL: return KString(s.mReal);
    case Scalar::eSIGNED:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(s.mBits));
        return text;
    default:
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(s.mBits));
        return text;
    }
}

void Splat(double* components, int count, double value)
{
    for (int i = 0; i < count; ++i) components[i] = value;
}

// Writes a scalar into any destination of the scalar rules but the blob.
void WriteScalar(void* destination, int code, const Scalar& s)
{
    switch (code) {
    case eRUD_BYTE:
    // Signed and unsigned destinations share one write, since the stored low bits are the same for
    // both.
    case eRUD_UBYTE: Write(destination, static_cast<uint8_t>(IntegerBits(s, code))); break;
    case eRUD_SHORT:
    case eRUD_USHORT: Write(destination, static_cast<uint16_t>(IntegerBits(s, code))); break;
    case eRUD_UINTEGER:
    case eRUD_INTEGER:
    case eRUD_ENUM: Write(destination, static_cast<uint32_t>(IntegerBits(s, code))); break;
    case eRUD_LONGLONG:
    case eRUD_ULONGLONG: Write(destination, IntegerBits(s, code)); break;
    case eRUD_HALFFLOAT: Write(destination, FloatToHalfFloat(AsFloat(s))); break;
    case eRUD_BOOL: *static_cast<bool*>(destination) = IsNonZero(s); break;
    case eRUD_FLOAT: Write(destination, AsFloat(s)); break;
    case eRUD_NUMBER: Write(destination, AsDouble(s)); break;
    // A scalar fills all components: 2 becomes (2, 2).
    case eRUD_VECTOR2: Splat(static_cast<rudDouble2*>(destination)->Data(), 2, AsDouble(s)); break;
    case eRUD_VECTOR: Splat(static_cast<rudDouble3*>(destination)->Data(), 3, AsDouble(s)); break;
    case eRUD_KSTRING: *static_cast<KString*>(destination) = AsText(s); break;
    // KRudTypeCopy reports success whatever happens here, so each code added to a destination set
    // needs a case in this switch; otherwise the copy would return true with nothing written.
    default: break;
    }
}

// Bytes of one value of the code's storage.
int StorageSize(int code)
{
    int size = 0;
    // The visitor passes a tag naming the storage type of the code, so the size follows the type
    // definitions; it stays 0 if the visitor makes no call.
    KRudVisitStorage(code, [&size](auto tag) { size = sizeof(typename decltype(tag)::Type); });
    return size;
}

bool CopyBytesToBlob(void* destination, const void* bytes, int size)
{
    // The blob receives the raw storage bytes, not a number or a text made from them. The result
    // is constant so that callers can return it directly.
    static_cast<rudBlob*>(destination)->Assign(bytes, size);
    return true;
}

// The components of a vector or matrix, row after row.
int ReadComponents(const void* source, int code, double (&components)[16])
{
    if (code == eRUD_MATRIX) {
        const rudDouble44& matrix = *static_cast<const rudDouble44*>(source);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) components[row * 4 + column] = matrix[row][column];
        return 16;
    }
    // Codes other than the two tested are read as four doubles, so callers must pass only vector
    // and matrix codes. The array of 16 has room for the largest case, the matrix.
    const int count = code == eRUD_VECTOR2 ? 2 : code == eRUD_VECTOR ? 3 : 4;
    std::memcpy(components, source, sizeof(double) * count);
    return count;
}

bool CopyFromVector(void* destination, int destinationCode, const void* source, int sourceCode)
{
    double components[16];
    const int count = ReadComponents(source, sourceCode, components);
    switch (destinationCode) {
    // Only the first component survives: (4, 5, 6) gives 4, and a matrix gives its element at row
    // 0, column 0.
    case eRUD_NUMBER: Write(destination, components[0]); return true;
    case eRUD_KSTRING: {
        // Components are joined by commas without spaces; a matrix becomes one flat list of 16
        // numbers, row after row.
        KString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += ',';
            text += KString(components[i]);
        }
        *static_cast<KString*>(destination) = text;
        return true;
    }
    case eRUD_BLOB: return CopyBytesToBlob(destination, source, StorageSize(sourceCode));
    case eRUD_VECTOR:
    case eRUD_VECTOR4:
        // Between 3- and 4-component vectors the first three are copied; a
        // 4-vector keeps its fourth.
        if ((sourceCode == eRUD_VECTOR && destinationCode == eRUD_VECTOR4) ||
            (sourceCode == eRUD_VECTOR4 && destinationCode == eRUD_VECTOR)) {
            std::memcpy(destination, components, 3 * sizeof(double));
            return true;
        }
        // Refuses the 2-vector and the matrix as sources, which have no conversion to the larger
        // vectors.
        return false;
    default: return false;
    }
}

// atoi and strtoul as the 32-bit platform reads them: saturating at the
// limits of their 32-bit results.
int32_t ParseInt32(const char* text)
{
    // strtoll has already saturated at 64 bits, so the clamp below also holds for longer digit
    // strings: "3000000000" gives 2147483647. Text without a leading number gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

uint32_t ParseUInt32(const char* text)
{
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

bool CopyFromString(void* destination, int destinationCode, const KString& source)
{
    const char* text = source.Buffer();
    switch (destinationCode) {
    case eRUD_BYTE:
    // The value is clamped to 32 bits and then cut to the low bits, so "300" stores 44 in
    // eRUD_UBYTE. Integer destinations report success even for text that holds no number, which
    // stores 0.
    case eRUD_UBYTE: Write(destination, static_cast<uint8_t>(ParseInt32(text))); return true;
    case eRUD_SHORT:
    case eRUD_USHORT: Write(destination, static_cast<uint16_t>(ParseInt32(text))); return true;
    case eRUD_INTEGER:
    case eRUD_ENUM: Write(destination, ParseInt32(text)); return true;
    case eRUD_UINTEGER: Write(destination, ParseUInt32(text)); return true;
    // No clamp is needed here, as strtoll saturates at the 64-bit limits itself.
    case eRUD_LONGLONG: Write(destination, static_cast<int64_t>(std::strtoll(text, nullptr, 10))); return true;
    case eRUD_ULONGLONG:
        Write(destination, static_cast<uint64_t>(std::strtoull(text, nullptr, 10)));
        return true;
    // Only the exact text "true", as AsText writes it, reads as true; "TRUE" and "1" store false,
    // and the copy still succeeds.
    case eRUD_BOOL: *static_cast<bool*>(destination) = std::strcmp(text, "true") == 0; return true;
    case eRUD_NUMBER:
        // A point is the decimal mark, whatever the locale.
        Write(destination, krudnumbertext::ReadDouble(text, text + source.GetLen()));
        return true;
    case eRUD_BLOB: return CopyBytesToBlob(destination, text, source.GetLen());
    // The one destination whose parsing decides the result: what FromText returns becomes the
    // result of the copy.
    case eRUD_DATETIME: return static_cast<rudDateTime*>(destination)->FromText(text);
    default: return false;
    }
}

bool CopyFromTime(void* destination, int destinationCode, const KTime& time)
{
    switch (destinationCode) {
    // As a number a time is its length in seconds; integer and float destinations are refused.
    case eRUD_NUMBER: Write(destination, time.GetSecondDouble()); return true;
    case eRUD_KSTRING: {
        char text[KTime::kTimeStringSize];
        time.GetTimeString(text, sizeof text, 5, KTime::eMODE_DEFAULT, KTime::eFORMAT_DEFAULT, 0.0);
        *static_cast<KString*>(destination) = text;
        return true;
    }
    case eRUD_BLOB: return CopyBytesToBlob(destination, &time, sizeof time);
    default: return false;
    }
}

bool CopyFromDistance(void* destination, int destinationCode, const rudDistance& distance)
{
    // Numeric destinations receive inches whatever unit the distance is in; the text below keeps
    // its own value and unit instead.
    const float inches = distance.GetValueInInches();
    switch (destinationCode) {
    case eRUD_HALFFLOAT: Write(destination, FloatToHalfFloat(inches)); return true;
    case eRUD_FLOAT: Write(destination, inches); return true;
    case eRUD_NUMBER: Write(destination, static_cast<double>(inches)); return true;
    case eRUD_KSTRING:
        *static_cast<KString*>(destination) =
            KString(static_cast<double>(distance.GetValue())) + " " + distance.GetUnitText();
        return true;
    default: return false;
    }
}

// Same-type copies: plain bytes for plain storage, the type's own
// assignment otherwise (strings copy, blobs share).
bool CopySameType(void* destination, const void* source, int code)
{
    // References are refused even between equal types, before any storage is looked at.
    if (code == eRUD_REFERENCE) return false;
    return KRudVisitStorage(code, [destination, source](auto tag) {
        using T = typename decltype(tag)::Type;
        // The branch is chosen per type at compile time. Copying the bytes of a type with its own
        // assignment, such as a string, would bypass the handling of what it owns.
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memcpy(destination, source, sizeof(T));
        else
            *static_cast<T*>(destination) = *static_cast<const T*>(source);
    });
}

}  // namespace

bool KRudTypeCopy(void* destination, int destinationType, const void* source, int sourceType)
{
    // The range check has to precede the shift by destinationType further down. The source type
    // needs none, as an unknown code ends in a default branch.
    if (!destination || !source || destinationType < 0 || destinationType >= eRUD_TYPE_COUNT)
        return false;
    // Equal types must be taken out first, because the conversion rules do not cover them: half
    // float is missing from its own destination set, and CopyFromVector refuses 4-vector to
    // 4-vector.
    if (destinationType == sourceType) return CopySameType(destination, source, sourceType);

    Scalar scalar;
    // Each scalar type has at least one destination, so a mask of 0 can only mean that the source
    // is not a scalar.
    if (const uint32_t destinations = ReadScalar(source, sourceType, scalar)) {
        // Tested before anything is written, so a refused scalar copy leaves the destination as it
        // was.
        if ((destinations & (1u << destinationType)) == 0) return false;
        // Taken from the source rather than from the Scalar, which has widened the value: a short
        // yields a blob of 2 bytes, not 8.
        if (destinationType == eRUD_BLOB)
            return CopyBytesToBlob(destination, source, StorageSize(sourceType));
        WriteScalar(destination, destinationType, scalar);
        return true;
    }

    switch (sourceType) {
    case eRUD_VECTOR2:
    case eRUD_VECTOR:
    case eRUD_VECTOR4:
    case eRUD_MATRIX: return CopyFromVector(destination, destinationType, source, sourceType);
    case eRUD_KSTRING:
        return CopyFromString(destination, destinationType, *static_cast<const KString*>(source));
    case eRUD_TIME: return CopyFromTime(destination, destinationType, *static_cast<const KTime*>(source));
    case eRUD_BLOB:
        // A blob converts only to a fixed marker text, so text copied into a blob does not come
        // back by copying the blob to a string.
        if (destinationType != eRUD_KSTRING) return false;
        *static_cast<KString*>(destination) = "<blob>";
        return true;
    case eRUD_DISTANCE:
        return CopyFromDistance(destination, destinationType, *static_cast<const rudDistance*>(source));
    case eRUD_DATETIME:
        // Date-times convert to text only; CopyFromString handles the way back through FromText.
        if (destinationType != eRUD_KSTRING) return false;
        *static_cast<KString*>(destination) = static_cast<const rudDateTime*>(source)->ToText();
        return true;
    // Reached by source codes that hold no convertible value, such as eRUD_REFERENCE or a code out
    // of range.
    default: return false;
    }
}

}  // namespace rudsdk_20102
