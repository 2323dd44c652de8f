/*
 * Pins down which type codes convert into which others, and with what result. Most tests go
 * through Convert, which makes a fresh destination, requires the conversion to succeed and returns
 * the value; Text does the same for strings. Tests of refusals, and of what a destination keeps,
 * call KRudTypeCopy directly because they need control over the earlier contents. The last test
 * walks the pairs of codes against a table of rules and looks only at whether each one is
 * accepted. Each test makes its own values, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/base/kcommadecimallocale.h"

using namespace rudsdk_20102;

namespace {

// Converts source into a fresh destination of type D and returns it.
template <class D, class S>
D Convert(const S& source, int sourceType, int destinationType)
{
    // Value initialization gives plain types zeros, so a component that a conversion leaves alone
    // reads as 0 rather than as garbage. D must be the storage type of destinationType, since
    // KRudTypeCopy gets only an address. The check is EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    D destination{};
    EXPECT_TRUE(KRudTypeCopy(&destination, destinationType, &source, sourceType))
        << sourceType << " -> " << destinationType;
    return destination;
}

template <class S>
KString Text(const S& source, int sourceType)
{
    return Convert<KString>(source, sourceType, eRUD_KSTRING);
}

// The source type decides how a value is widened, by its sign or with zeros, and a narrower
// destination keeps the low bits.
TEST(KRudTypeCopy, IntegerWidthsAndSignedness)
{
    // The sign is extended first: the byte 0xFF becomes 0xFFFFFFFF, which reads as 4294967295 when
    // unsigned. An unsigned byte 255 stays 255 in the checks below.
    EXPECT_EQ(Convert<uint32_t>(int8_t(-1), eRUD_BYTE, eRUD_UINTEGER), 4294967295u);
    EXPECT_EQ(Convert<uint16_t>(int8_t(-1), eRUD_BYTE, eRUD_USHORT), 0xFFFF);
    EXPECT_EQ(Convert<int32_t>(uint8_t(255), eRUD_UBYTE, eRUD_INTEGER), 255);
    EXPECT_EQ(Convert<int16_t>(uint8_t(255), eRUD_UBYTE, eRUD_SHORT), 255);
    EXPECT_EQ(Convert<int64_t>(int16_t(-2), eRUD_SHORT, eRUD_LONGLONG), -2);
    EXPECT_EQ(Convert<int32_t>(uint16_t(65535), eRUD_USHORT, eRUD_ENUM), 65535);
    EXPECT_EQ(Convert<int64_t>(uint32_t(4000000000u), eRUD_UINTEGER, eRUD_LONGLONG), 4000000000);
    // 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(Convert<int32_t>(int64_t(5000000000), eRUD_LONGLONG, eRUD_INTEGER), 705032704);  // low 32
    EXPECT_EQ(Convert<uint8_t>(int32_t(0x1234), eRUD_INTEGER, eRUD_UBYTE), 0x34);
    // Bit 40 lies above the low 32 bits, so cutting the value down before testing it for zero
    // would give false.
    EXPECT_EQ(Convert<bool>(int64_t(1) << 40, eRUD_LONGLONG, eRUD_BOOL), true);
    EXPECT_EQ(Convert<int32_t>(true, eRUD_BOOL, eRUD_INTEGER), 1);
    EXPECT_EQ(Convert<double>(uint32_t(4000000000u), eRUD_UINTEGER, eRUD_NUMBER), 4000000000.0);
    // The largest 64-bit value has no exact double; it and the literal both round to 2 to the
    // power 64, so the exact comparison holds.
    EXPECT_EQ(Convert<double>(std::numeric_limits<uint64_t>::max(), eRUD_ULONGLONG, eRUD_NUMBER),
              18446744073709551615.0);
    EXPECT_EQ(Convert<double>(int64_t(-3), eRUD_LONGLONG, eRUD_NUMBER), -3.0);
}

TEST(KRudTypeCopy, FloatingToIntegerTruncates)
{
    // The fraction is dropped toward zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Convert<int32_t>(-2.7, eRUD_NUMBER, eRUD_INTEGER), -2);
    EXPECT_EQ(Convert<uint8_t>(300.9, eRUD_NUMBER, eRUD_UBYTE), 44);  // 300, low 8 bits
    // 70000.5 becomes 70000, and its low 16 bits are 70000 - 65536 = 4464.
    EXPECT_EQ(Convert<int16_t>(70000.5f, eRUD_FLOAT, eRUD_SHORT), 4464);
    // 3e9 exceeds INT32_MAX, so going through a signed 32-bit integer would saturate at
    // 2147483647. The wider step also lets -1.5 become -1 and then wrap to 0xFFFFFFFF.
    EXPECT_EQ(Convert<uint32_t>(3e9, eRUD_NUMBER, eRUD_UINTEGER), 3000000000u);  // through 64 bits
    EXPECT_EQ(Convert<uint32_t>(-1.5, eRUD_NUMBER, eRUD_UINTEGER), 0xFFFFFFFFu);
    EXPECT_EQ(Convert<int64_t>(-1e12, eRUD_NUMBER, eRUD_LONGLONG), -1000000000000);
    // Out of range and NaN are defined: saturated, NaN as 0.
    EXPECT_EQ(Convert<int32_t>(1e10, eRUD_NUMBER, eRUD_INTEGER), INT32_MAX);
    // Saturation works at both ends, and the 64-bit check below has its own limit rather than the
    // 32-bit one.
    EXPECT_EQ(Convert<int32_t>(-1e10f, eRUD_FLOAT, eRUD_ENUM), INT32_MIN);
    EXPECT_EQ(Convert<int64_t>(1e30, eRUD_NUMBER, eRUD_LONGLONG), INT64_MAX);
    EXPECT_EQ(Convert<int32_t>(std::nan(""), eRUD_NUMBER, eRUD_INTEGER), 0);
    // NaN is not zero, so it counts as true.
    EXPECT_TRUE(Convert<bool>(std::nanf(""), eRUD_FLOAT, eRUD_BOOL));
    EXPECT_FALSE(Convert<bool>(0.0, eRUD_NUMBER, eRUD_BOOL));
    EXPECT_EQ(Convert<float>(0.1, eRUD_NUMBER, eRUD_FLOAT), 0.1f);
}

TEST(KRudTypeCopy, HalfFloatsAndVectors)
{
    // 0x3C00 is 1.0 as a half float. The largest finite half is 65504, so 2 to the power 40 turns
    // into infinity, 0x7C00.
    EXPECT_EQ(Convert<rudHalfFloat>(int32_t(1), eRUD_INTEGER, eRUD_HALFFLOAT).mBits, 0x3C00);
    EXPECT_EQ(Convert<rudHalfFloat>(uint64_t(1) << 40, eRUD_ULONGLONG, eRUD_HALFFLOAT).mBits, 0x7C00);
    EXPECT_EQ(Convert<double>(rudHalfFloat{0xC000}, eRUD_HALFFLOAT, eRUD_NUMBER), -2.0);
    EXPECT_STREQ(Text(rudHalfFloat{0x3C00}, eRUD_HALFFLOAT).Buffer(), "1.000000");

    // A single number is written to every component of a vector.
    EXPECT_EQ(Convert<rudDouble3>(int8_t(-3), eRUD_BYTE, eRUD_VECTOR), (rudDouble3{{-3, -3, -3}}));
    EXPECT_EQ(Convert<rudDouble2>(0.5f, eRUD_FLOAT, eRUD_VECTOR2), (rudDouble2{{0.5, 0.5}}));

    // 3 -> 4 components keeps the fourth; 4 -> 3 drops it.
    rudDouble4 v4{{9, 9, 9, 9}};
    // The fourth component of v4 starts as 9, so it shows whether the conversion touches it;
    // Convert would hide this behind a fresh zero.
    const rudDouble3 v3{{1, 2, 3}};
    ASSERT_TRUE(KRudTypeCopy(&v4, eRUD_VECTOR4, &v3, eRUD_VECTOR));
    EXPECT_EQ(v4, (rudDouble4{{1, 2, 3, 9}}));
    EXPECT_EQ(Convert<rudDouble3>(rudDouble4{{5, 6, 7, 8}}, eRUD_VECTOR4, eRUD_VECTOR),
              (rudDouble3{{5, 6, 7}}));
    // In the other direction a vector gives its first component only, and a matrix its first
    // element.
    EXPECT_EQ(Convert<double>(rudDouble2{{4, 5}}, eRUD_VECTOR2, eRUD_NUMBER), 4.0);

    rudDouble44 m;
    // Numbering the elements from 1 to 16 makes each one recognizable: the first must come back as
    // the number, and the last must survive the copy.
    for (int i = 0; i < 16; ++i) m.Data()[i] = i + 1;
    EXPECT_EQ(Convert<double>(m, eRUD_MATRIX, eRUD_NUMBER), 1.0);
    EXPECT_EQ(Convert<rudDouble44>(m, eRUD_MATRIX, eRUD_MATRIX)[3][3], 16.0);
}

TEST(KRudTypeCopy, Texts)
{
    // The texts are made while the table is built. Floating values get six decimals, vector
    // components are joined by commas without spaces, and a distance is followed by its unit's
    // abbreviation. A time of one second reads as 30, although times convert to numbers in
    // seconds. A blob gives a fixed mark instead of its bytes.
    const struct {
        KString mText;
        const char* mExpected;
    } cases[] = {
        {Text(uint32_t(4000000000u), eRUD_UINTEGER), "4000000000"},  // unsigned, not negative
        {Text(int64_t(-5000000000), eRUD_LONGLONG), "-5000000000"},  // all 64 bits
        {Text(std::numeric_limits<uint64_t>::max(), eRUD_ULONGLONG), "18446744073709551615"},
        {Text(uint8_t(200), eRUD_UBYTE), "200"},
        {Text(int8_t(-100), eRUD_BYTE), "-100"},
        {Text(int32_t(-7), eRUD_ENUM), "-7"},
        {Text(true, eRUD_BOOL), "true"},
        {Text(false, eRUD_BOOL), "false"},
        {Text(2.5f, eRUD_FLOAT), "2.500000"},
        {Text(rudDouble3{{1, 2, 3}}, eRUD_VECTOR), "1.000000,2.000000,3.000000"},
        {Text(rudDouble4{{1, 2, 3, -4}}, eRUD_VECTOR4), "1.000000,2.000000,3.000000,-4.000000"},
        {Text(rudDistance(2.5f, KRudSystemUnit::m), eRUD_DISTANCE), "2.500000 m"},
        {Text(KTime(KTime::kTicksPerSecond), eRUD_TIME), "30"},
        {Text(rudBlob(4), eRUD_BLOB), "<blob>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.mText.Buffer(), c.mExpected);

    // Every one of the sixteen matrix elements, row after row.
    rudDouble44 m;
    // Sixteen different values, so an element that is missing, repeated or out of order changes
    // the text.
    for (int i = 0; i < 16; ++i) m.Data()[i] = i;
    EXPECT_STREQ(Text(m, eRUD_MATRIX).Buffer(),
                 "0.000000,1.000000,2.000000,3.000000,4.000000,5.000000,6.000000,7.000000,"
                 "8.000000,9.000000,10.000000,11.000000,12.000000,13.000000,14.000000,15.000000");
}

TEST(KRudTypeCopy, FromText)
{
    // Only the lower-case spelling counts as true. The other spelling is not an error: the
    // conversion succeeds and gives false.
    EXPECT_FALSE(Convert<bool>(KString("True"), eRUD_KSTRING, eRUD_BOOL));
    EXPECT_TRUE(Convert<bool>(KString("true"), eRUD_KSTRING, eRUD_BOOL));
    EXPECT_EQ(Convert<int64_t>(KString("5000000000"), eRUD_KSTRING, eRUD_LONGLONG), 5000000000);
    EXPECT_EQ(Convert<int64_t>(KString("-5000000000"), eRUD_KSTRING, eRUD_LONGLONG), -5000000000);
    EXPECT_EQ(Convert<uint64_t>(KString("18446744073709551615"), eRUD_KSTRING, eRUD_ULONGLONG),
              std::numeric_limits<uint64_t>::max());
    // 4000000000 is beyond the signed range, so it must be read as unsigned; a larger number stops
    // at UINT32_MAX.
    EXPECT_EQ(Convert<uint32_t>(KString("4000000000"), eRUD_KSTRING, eRUD_UINTEGER), 4000000000u);
    EXPECT_EQ(Convert<uint32_t>(KString("99999999999"), eRUD_KSTRING, eRUD_UINTEGER), UINT32_MAX);
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // the number.
    EXPECT_EQ(Convert<int32_t>(KString(" -7xyz"), eRUD_KSTRING, eRUD_INTEGER), -7);
    EXPECT_EQ(Convert<int32_t>(KString("99999999999"), eRUD_KSTRING, eRUD_INTEGER), INT32_MAX);
    // Narrow types wrap instead of saturating: 300 - 256 = 44, and 70000 - 65536 = 4464 for the
    // short below.
    EXPECT_EQ(Convert<uint8_t>(KString("300"), eRUD_KSTRING, eRUD_UBYTE), 44);
    EXPECT_EQ(Convert<int16_t>(KString("70000"), eRUD_KSTRING, eRUD_SHORT), 4464);
    EXPECT_EQ(Convert<double>(KString("2.5e3"), eRUD_KSTRING, eRUD_NUMBER), 2500.0);
    // A text without digits gives 0 and still counts as converted, so callers cannot tell it from
    // a real zero by the result.
    EXPECT_EQ(Convert<int32_t>(KString("abc"), eRUD_KSTRING, eRUD_INTEGER), 0);

    rudDateTime date;
    const KString good("31/12/2009 23:59:59.999");
    // Called directly because the same date object is needed again: the refused text below must
    // leave this value in place.
    ASSERT_TRUE(KRudTypeCopy(&date, eRUD_DATETIME, &good, eRUD_KSTRING));
    EXPECT_STREQ(Text(date, eRUD_DATETIME).Buffer(), "31/12/2009 23:59:59.999");
    const KString bad("32/12/2009 00:00:00.000");
    EXPECT_FALSE(KRudTypeCopy(&date, eRUD_DATETIME, &bad, eRUD_KSTRING));
    EXPECT_STREQ(Text(date, eRUD_DATETIME).Buffer(), "31/12/2009 23:59:59.999");
}

// Numbers turned into text under one locale and read back under the other
// keep their values.
TEST(KRudTypeCopy, TextsOfNumbersIgnoreTheLocale)
{
    CommaDecimalLocale locale;
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    locale.WriteThenRead(
        [] {
            // Formatting that followed the locale would write 1,500000 here, and in a vector that
            // comma would look like the one between components.
            const KString number = Text(1.5, eRUD_NUMBER);
            EXPECT_STREQ(number.Buffer(), "1.500000");
            EXPECT_STREQ(Text(rudDouble3{0.5, -2.25, 4.0}, eRUD_VECTOR).Buffer(),
                         "0.500000,-2.250000,4.000000");
            // The returned text is what the second function receives and parses.
            return number;
        },
        [](const KString& number) { EXPECT_EQ(Convert<double>(number, eRUD_KSTRING, eRUD_NUMBER), 1.5); });
}

TEST(KRudTypeCopy, DistancesAndTimes)
{
    // Distances turn into plain numbers in inches: 2.54 cm gives 1, a foot gives 12 and two inches
    // give 2.0, which is 0x4000 as a half float. The first check allows a small error because
    // 2.54f is not exactly 2.54.
    const rudDistance inch(2.54f, KRudSystemUnit::cm);
    EXPECT_NEAR(Convert<double>(inch, eRUD_DISTANCE, eRUD_NUMBER), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Convert<float>(rudDistance(1.0f, KRudSystemUnit::Foot), eRUD_DISTANCE, eRUD_FLOAT), 12.0f);
    EXPECT_EQ(Convert<rudHalfFloat>(rudDistance(2.0f, KRudSystemUnit::Inch), eRUD_DISTANCE, eRUD_HALFFLOAT).mBits,
              0x4000);
    // Distance to distance keeps value and unit and does not go through inches.
    const rudDistance copy = Convert<rudDistance>(rudDistance(3.0f, KRudSystemUnit::km), eRUD_DISTANCE, eRUD_DISTANCE);
    EXPECT_EQ(copy, rudDistance(3.0f, KRudSystemUnit::km));

    EXPECT_EQ(Convert<double>(KTime(KTime::kTicksPerSecond / 2), eRUD_TIME, eRUD_NUMBER), 0.5);
    EXPECT_EQ(Convert<KTime>(KTime(42), eRUD_TIME, eRUD_TIME).Get(), 42);
}

TEST(KRudTypeCopy, BlobsTakeTheValueBytes)
{
    // The four bytes differ from one another, so a changed order would show. Comparing with the
    // integer's own memory makes the check hold for either byte order.
    const int32_t integer = 0x01020304;
    const rudBlob fromInteger = Convert<rudBlob>(integer, eRUD_INTEGER, eRUD_BLOB);
    ASSERT_EQ(fromInteger.Size(), 4);
    EXPECT_EQ(std::memcmp(fromInteger.Access(), &integer, 4), 0);

    const rudBlob fromText = Convert<rudBlob>(KString("abc"), eRUD_KSTRING, eRUD_BLOB);
    ASSERT_EQ(fromText.Size(), 3);  // no terminator
    EXPECT_EQ(std::memcmp(fromText.Access(), "abc", 3), 0);

    // Sizes follow the stored values: 16 doubles of 8 bytes make 128 and 3 make 24, while a bool
    // takes 1 byte and a half float 2.
    EXPECT_EQ(Convert<rudBlob>(rudDouble44(), eRUD_MATRIX, eRUD_BLOB).Size(), 128);
    EXPECT_EQ(Convert<rudBlob>(rudDouble3(), eRUD_VECTOR, eRUD_BLOB).Size(), 24);
    EXPECT_EQ(Convert<rudBlob>(KTime(), eRUD_TIME, eRUD_BLOB).Size(), 8);
    EXPECT_EQ(Convert<rudBlob>(true, eRUD_BOOL, eRUD_BLOB).Size(), 1);
    EXPECT_EQ(Convert<rudBlob>(rudHalfFloat(), eRUD_HALFFLOAT, eRUD_BLOB).Size(), 2);

    // Blob to blob shares the buffer: both objects report the same address, so no bytes are
    // duplicated.
    const rudBlob shared = Convert<rudBlob>(fromText, eRUD_BLOB, eRUD_BLOB);
    EXPECT_EQ(shared.Access(), fromText.Access());
}

// A refusal must be decided before anything is written, since callers may go on using the old
// destination value.
TEST(KRudTypeCopy, RefusedPairsLeaveTheDestination)
{
    const struct {
        int mSource;
        int mDestination;
    } refused[] = {
        {eRUD_SHORT, eRUD_BYTE},        {eRUD_USHORT, eRUD_SHORT},    {eRUD_UINTEGER, eRUD_USHORT},
        {eRUD_LONGLONG, eRUD_FLOAT},    {eRUD_ULONGLONG, eRUD_SHORT}, {eRUD_HALFFLOAT, eRUD_INTEGER},
        {eRUD_HALFFLOAT, eRUD_BOOL},
        {eRUD_KSTRING, eRUD_FLOAT},     {eRUD_KSTRING, eRUD_TIME},    {eRUD_KSTRING, eRUD_VECTOR},
        {eRUD_INTEGER, eRUD_REFERENCE}, {eRUD_REFERENCE, eRUD_NUMBER}, {eRUD_REFERENCE, eRUD_REFERENCE},
        {eRUD_UNDEFINED, eRUD_UNDEFINED}, {eRUD_VECTOR, eRUD_VECTOR2}, {eRUD_VECTOR2, eRUD_VECTOR},
        {eRUD_MATRIX, eRUD_VECTOR4},    {eRUD_DISTANCE, eRUD_INTEGER}, {eRUD_TIME, eRUD_FLOAT},
        {eRUD_BLOB, eRUD_NUMBER},       {eRUD_DATETIME, eRUD_NUMBER}, {eRUD_NUMBER, eRUD_TIME},
        {eRUD_BOOL, eRUD_DISTANCE},     {eRUD_NUMBER, 24},            {24, eRUD_NUMBER},
        {-1, eRUD_NUMBER},
    };
    // Plain storage of any type fits in 64 bytes; the marker shows any write.
    alignas(8) unsigned char destination[64];
    // The buffers are raw bytes with no object constructed in them. That works only because a
    // refused pair must not touch its destination; an accepted pair does not belong in this table.
    alignas(8) unsigned char marker[64];
    // A pattern other than zero also exposes a conversion that clears the destination before it
    // fails.
    std::memset(marker, 0xA5, sizeof marker);
    for (const auto& pair : refused) {
        // Allocation can give null for a code without storage, and a null source is refused for
        // that reason alone. The zeroed bytes replace it, so the refusal has to come from the pair
        // of codes.
        void* source = KRudTypeAllocate(pair.mSource);
        alignas(8) unsigned char unknown[8] = {};
        std::memcpy(destination, marker, sizeof destination);
        EXPECT_FALSE(KRudTypeCopy(destination, pair.mDestination, source ? source : unknown, pair.mSource))
            << pair.mSource << " -> " << pair.mDestination;
        EXPECT_EQ(std::memcmp(destination, marker, sizeof destination), 0)
            << pair.mSource << " -> " << pair.mDestination;
        // The value is released under the code it was allocated with, and source may be null here.
        KRudTypeDeallocate(pair.mSource, source);
    }
    double number = 0.0;
    // Number to number is an accepted pair, so only the null pointer can cause these two refusals.
    EXPECT_FALSE(KRudTypeCopy(nullptr, eRUD_NUMBER, &number, eRUD_NUMBER));
    EXPECT_FALSE(KRudTypeCopy(&number, eRUD_NUMBER, nullptr, eRUD_NUMBER));
}

TEST(KRudTypeCopy, EveryPairFollowsTheRuleTable)
{
    // Destinations with a rule, by source code.
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 21};
    // The index is the source code and each row lists the destinations it accepts. Rules are not
    // symmetric: a half float accepts no integer destination, yet an integer converts to a half
    // float. A new type code needs its own row and an entry in the rows of the sources that
    // convert to it.
    const std::vector<int> rules[eRUD_TYPE_COUNT] = {
        {},                                                      // 0 undefined
        all,                                                     // 1 Byte
        all,                                                     // 2 UByte
        {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 21},   // 3 Short
        {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 21},      // 4 UShort
        {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 21},         // 5 UInteger
        {5, 6, 7, 8, 9, 10, 12, 13, 14, 17, 18, 21},             // 6 LongLong
        {5, 6, 7, 8, 9, 10, 12, 13, 14, 17, 18, 21},             // 7 ULongLong
        {8, 11, 12, 13, 14, 18, 21},                             // 8 HalfFloat
        all,                                                     // 9 Bool
        all,                                                     // 10 Integer
        all,                                                     // 11 Float
        all,                                                     // 12 Number
        {12, 13, 18, 21},                                        // 13 Vector2
        {12, 14, 15, 18, 21},                                    // 14 Vector
        {12, 14, 15, 18, 21},                                    // 15 Vector4
        {12, 16, 18, 21},                                        // 16 Matrix
        all,                                                     // 17 Enum
        {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 17, 18, 21, 23},        // 18 KString
        {12, 18, 19, 21},                                        // 19 Time
        {},                                                      // 20 Reference
        {18, 21},                                                // 21 Blob
        {8, 11, 12, 18, 22},                                     // 22 Distance
        {18, 23},                                                // 23 DateTime
    };
    // Code 0 is left out of both loops; its empty row only keeps the index equal to the code.
    for (int source = 1; source < eRUD_TYPE_COUNT; ++source) {
        // Only acceptance is checked, so a newly allocated value will do. A string is the
        // exception, because whether it converts to a date depends on its text.
        void* value = KRudTypeAllocate(source);
        // A text that also reads as a date.
        if (source == eRUD_KSTRING) *static_cast<KString*>(value) = "01/01/2000 00:00:00.000";
        for (int destination = 1; destination < eRUD_TYPE_COUNT; ++destination) {
            // Each pair gets a new target of the right type, so no conversion sees what an earlier
            // one left behind.
            void* target = KRudTypeAllocate(destination);
            const bool expected = std::find(rules[source].begin(), rules[source].end(), destination) !=
                                  rules[source].end();
            // A failed expectation does not stop the loops, so one run reports every pair that
            // departs from the table, and both values are still released.
            EXPECT_EQ(KRudTypeCopy(target, destination, value, source), expected)
                << source << " -> " << destination;
            KRudTypeDeallocate(destination, target);
        }
        KRudTypeDeallocate(source, value);
    }
}

}  // namespace
