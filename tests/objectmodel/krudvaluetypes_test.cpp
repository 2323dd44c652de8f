/*
 * Pins down the exact behaviour of the basic value types: half float bit patterns, storage
 * allocated by type code, shared blobs, distances with units, and dates as text. Several tests run
 * a table of inputs through one function and put the input into the failure message. Storage made
 * by KRudTypeAllocate goes back through KRudTypeDeallocate under the same code, since the code
 * alone tells what a void pointer holds. Blobs count references to a common block, which the copy,
 * modify and release checks rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// --- Half floats ---------------------------------------------------------------

TEST(KRudHalfFloat, FloatToHalfTruncatesAndSaturates)
{
    // A half has ten mantissa bits. 65535 is fifteen one bits after the leading one, times 2^15;
    // keeping ten of them gives 65504, or 0x7BFF. Denormals count steps of 2^-24, so 2^-15 is 512
    // steps, or 0x0200. A NaN keeps its sign and comes out with all its mantissa bits set.
    const struct {
        float mValue;
        uint16_t mBits;
    } cases[] = {
        {1.0f, 0x3C00},
        {65504.0f, 0x7BFF},
        {65535.0f, 0x7BFF},  // dropped mantissa bits, not rounded up
        {65536.0f, 0x7C00},  // first magnitude beyond the range: infinity
        {-1e9f, 0xFC00},
        {std::ldexp(1.0f, -15), 0x0200},  // denormal
        {std::ldexp(1.0f, -24), 0x0001},  // smallest denormal
        {std::ldexp(1.0f, -25), 0x0000},  // too small even for a denormal
        {1e-10f, 0x0000},
        {-0.0f, 0x8000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::quiet_NaN(), 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToHalfFloat(c.mValue), c.mBits) << c.mValue;
}

TEST(KRudHalfFloat, HalfToFloatIsExact)
{
    EXPECT_EQ(HalfFloatToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfFloatToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfFloatToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfFloatToFloat(0x03FF), 1023 * std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfFloatToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    // Negative zero compares equal to zero, so only the sign bit can tell them apart. The NaN
    // below needs isnan for a similar reason: it is not equal even to itself.
    EXPECT_TRUE(std::signbit(HalfFloatToFloat(0x8000)));
    EXPECT_TRUE(std::isnan(HalfFloatToFloat(0x7C01)));
}

TEST(KRudHalfFloat, EveryFiniteAndInfiniteHalfSurvivesTheRoundTrip)
{
    // The counter is wider than a half on purpose: a sixteen-bit one would wrap from 0xFFFF to 0
    // and the loop would not end.
    for (uint32_t bits = 0; bits <= 0xFFFF; ++bits) {
        // All exponent bits set with a non-zero mantissa means NaN. The infinities 0x7C00 and
        // 0xFC00 have a zero mantissa and so stay in the test.
        const bool isNaN = (bits & 0x7C00) == 0x7C00 && (bits & 0x3FF) != 0;
        if (isNaN) continue;
        ASSERT_EQ(FloatToHalfFloat(HalfFloatToFloat(static_cast<uint16_t>(bits))), bits) << bits;
    }
}

// --- Allocation ----------------------------------------------------------------

TEST(KRudTypeAllocate, EveryStorageStartsZeroed)
{
    for (int code = 1; code < eRUD_TYPE_COUNT; ++code) {
        void* value = KRudTypeAllocate(code);
        ASSERT_NE(value, nullptr) << code;
        // Class types are read through their own members, because their raw bytes need not be
        // zero: a distance, for one, starts with the unit cm. The plain storages are compared byte
        // by byte.
        switch (code) {
        case eRUD_KSTRING: EXPECT_TRUE(static_cast<KString*>(value)->IsEmpty()); break;
        case eRUD_TIME: EXPECT_EQ(static_cast<KTime*>(value)->Get(), 0); break;
        case eRUD_BLOB: EXPECT_EQ(static_cast<rudBlob*>(value)->Size(), 0); break;
        case eRUD_DISTANCE:
            EXPECT_EQ(static_cast<rudDistance*>(value)->GetValue(), 0.0f);
            EXPECT_EQ(static_cast<rudDistance*>(value)->GetUnit(), KRudSystemUnit::cm);
            break;
        case eRUD_DATETIME: EXPECT_EQ(*static_cast<rudDateTime*>(value), rudDateTime()); break;
        case eRUD_MATRIX: {
            const double* m = static_cast<rudDouble44*>(value)->Data();
            for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], 0.0);
            break;
        }
        default: {
            // Bytes of the plain storages, by code.
            static const size_t sizes[] = {0, 1, 1, 2, 2, 4, 8, 8, 2, 1, 4, 4, 8, 16, 24, 32, 0, 4, 0, 0, 1};
            // As long as the largest size in the table, since memcmp reads that many bytes from
            // it. A code that reaches this branch needs an entry in the table, which ends at index
            // 20, and a size of 0 would compare nothing and pass.
            static const unsigned char zeros[32] = {};
            EXPECT_EQ(std::memcmp(value, zeros, sizes[code]), 0) << code;
        }
        }
        EXPECT_TRUE(KRudTypeDeallocate(code, value)) << code;
    }
}

TEST(KRudTypeAllocate, UndefinedAndUnknownCodesHaveNoStorage)
{
    for (int code : {0, 24, -1, 1000}) {
        EXPECT_EQ(KRudTypeAllocate(code), nullptr) << code;
        EXPECT_FALSE(KRudTypeDeallocate(code, nullptr)) << code;
    }
    // Null is accepted under a known code, so the false results above come from the code and not
    // from the pointer.
    EXPECT_TRUE(KRudTypeDeallocate(eRUD_KSTRING, nullptr));
}

TEST(KRudTypeAllocate, DeallocateReleasesOwnedContent)
{
    // Leaks show under the leak checker.
    auto* text = static_cast<KString*>(KRudTypeAllocate(eRUD_KSTRING));
    *text = "a text long enough to take its own buffer";
    EXPECT_TRUE(KRudTypeDeallocate(eRUD_KSTRING, text));

    rudBlob kept;
    auto* blob = static_cast<rudBlob*>(KRudTypeAllocate(eRUD_BLOB));
    blob->Assign("abc", 3);
    // Now two blobs share the block. Deallocating one must give up a single reference and leave
    // the bytes to kept, whose count drops from 2 to 1.
    kept = *blob;
    EXPECT_TRUE(KRudTypeDeallocate(eRUD_BLOB, blob));
    EXPECT_EQ(kept.RefCount(), 1);
    EXPECT_EQ(std::memcmp(kept.Access(), "abc", 3), 0);
}

// --- Blobs ---------------------------------------------------------------------

TEST(rudBlob, CopiesShareUntilModified)
{
    rudBlob a;
    a.Assign("hello", 5);
    rudBlob b;
    b = a;
    EXPECT_EQ(a.Access(), b.Access());
    EXPECT_EQ(a.RefCount(), 2);

    // Modify gives b a block of its own before handing out the writable pointer, so the 'j' does
    // not reach a. A pointer taken from Access before this call may no longer be b's.
    static_cast<char*>(b.Modify())[0] = 'j';
    EXPECT_NE(a.Access(), b.Access());
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);
    EXPECT_EQ(std::memcmp(a.Access(), "hello", 5), 0);
    EXPECT_EQ(std::memcmp(b.Access(), "jello", 5), 0);
    EXPECT_NE(a, b);

    // An unshared block is written in place.
    const void* before = b.Access();
    EXPECT_EQ(b.Modify(), before);
}

TEST(rudBlob, EqualityAndEmptyBlobs)
{
    rudBlob a(3), b(0), c(-4);
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(c.Size(), 0);  // a negative size gives an empty blob, not a negative size
    EXPECT_EQ(b, c);
    // An empty blob has nothing to write to, so callers have to expect null here.
    EXPECT_EQ(b.Modify(), nullptr);

    a.Assign("xyz", 3);
    rudBlob d;
    // Assigned separately, a and d do not share a block; equality goes by size and bytes.
    d.Assign("xyz", 3);
    EXPECT_EQ(a, d);
    d.Assign("xy", 2);
    EXPECT_NE(a, d);
    d.Assign("xyz", 0);
    EXPECT_EQ(d, b);
}

TEST(rudBlob, AssignFromItsOwnBytes)
{
    rudBlob a;
    a.Assign("abcdef", 6);
    // The source lies inside the block being replaced, so its bytes have to be copied before that
    // block is released or overwritten. Offset 2 and length 3 of "abcdef" give "cde".
    a.Assign(static_cast<const char*>(a.Access()) + 2, 3);
    ASSERT_EQ(a.Size(), 3);
    EXPECT_EQ(std::memcmp(a.Access(), "cde", 3), 0);
    // Releasing the old block before taking the new one would free the only copy here.
    a = a;
    EXPECT_EQ(a.RefCount(), 1);
}

// --- Distances -----------------------------------------------------------------

TEST(rudDistance, UnitNames)
{
    // The scale is in centimetres per unit. Names match in either case, in singular or plural, and
    // as symbols; unknown, empty and null names fall back to cm. The value is not converted: 2
    // stays 2 whatever the unit.
    const struct {
        const char* mName;
        double mScale;
        const char* mText;
    } cases[] = {
        {"Meters", 100.0, "m"},      {"MILLIMETRES", 0.1, "mm"}, {"dm", 10.0, "dm"},
        {"Kilometre", 100000.0, "km"}, {"\"", 2.54, "in"},     {"feet", 30.48, "ft"},
        {"'", 30.48, "ft"},          {"Yards", 91.44, "yd"},    {"mi", 160934.721869444, "mi"},
        {"furlong", 1.0, "cm"},      {"", 1.0, "cm"},           {nullptr, 1.0, "cm"},
    };
    for (const auto& c : cases) {
        const rudDistance d = rudDistance::rudDistanceFromText(2.0f, c.mName);
        EXPECT_EQ(d.GetUnit(), KRudSystemUnit(c.mScale, 1.0)) << (c.mName ? c.mName : "null");
        EXPECT_STREQ(d.GetUnitText().Buffer(), c.mText);
        EXPECT_EQ(d.GetValue(), 2.0f);
    }
}

TEST(rudDistance, InchesAndEquality)
{
    // 2 m are 200 cm, and 200 / 2.54 is about 78.74.
    EXPECT_NEAR(rudDistance::rudDistanceFromText(2.0f, "Meters").GetValueInInches(), 78.74f, 1e-3f);
    EXPECT_FLOAT_EQ(rudDistance(2.54f, KRudSystemUnit::cm).GetValueInInches(), 1.0f);
    EXPECT_STREQ(rudDistance(1.0f, KRudSystemUnit(3.0, 1.0)).GetUnitText().Buffer(), "custom unit");
    // Units compare with a tolerance: scales 0.0000005 apart are equal, while 0.00001 apart is
    // already too much.
    EXPECT_EQ(rudDistance(1.0f, KRudSystemUnit(1.0000005, 1.0)), rudDistance(1.0f, KRudSystemUnit::cm));
    EXPECT_NE(rudDistance(1.0f, KRudSystemUnit(1.00001, 1.0)), rudDistance(1.0f, KRudSystemUnit::cm));
    EXPECT_NE(rudDistance(1.0f, KRudSystemUnit::cm), rudDistance(2.0f, KRudSystemUnit::cm));
}

TEST(KRudSystemUnit, ConversionFactors)
{
    EXPECT_DOUBLE_EQ(KRudSystemUnit::cm.GetConversionFactorTo(KRudSystemUnit::m), 0.01);
    EXPECT_DOUBLE_EQ(KRudSystemUnit::m.GetConversionFactorTo(KRudSystemUnit::cm), 100.0);
    // A scale too near zero is replaced by the double epsilon, about 2.22e-16, here with a minus
    // sign for zero itself. In the next check 1e-20 becomes the positive epsilon, and dividing by
    // 100 for meters gives 2.22e-18.
    EXPECT_DOUBLE_EQ(KRudSystemUnit(0.0, 1.0).GetConversionFactorTo(KRudSystemUnit::cm),
                     -2.220446049250313e-16);
    EXPECT_DOUBLE_EQ(KRudSystemUnit(1e-20, 1.0).GetConversionFactorTo(KRudSystemUnit::m),
                     2.220446049250313e-18);
    EXPECT_STREQ(KRudSystemUnit::Foot.GetScaleFactorAsString(false).Buffer(), "foot");
}

// --- Dates ---------------------------------------------------------------------

TEST(rudDateTime, TextRoundTrip)
{
    rudDateTime d;
    EXPECT_FALSE(d.IsValid());
    EXPECT_STREQ(d.ToText().Buffer(), "");
    ASSERT_TRUE(d.FromText("31/12/2009 23:59:59.999"));
    EXPECT_STREQ(d.ToText().Buffer(), "31/12/2009 23:59:59.999");
    EXPECT_EQ(d.mYear, 2009);
    EXPECT_EQ(d.mMillisecond, 999);
    // Leading blanks, single digits and trailing text are accepted, and the output pads each
    // field. The 7 after the point is read as 7 milliseconds, not as a fraction of 700.
    ASSERT_TRUE(d.FromText(" 1/2/3  4:5:6.7 and more"));
    EXPECT_STREQ(d.ToText().Buffer(), "01/02/0003 04:05:06.007");
}

TEST(rudDateTime, BadTextLeavesTheValue)
{
    rudDateTime d;
    ASSERT_TRUE(d.FromText("31/12/2009 23:59:59.999"));
    const rudDateTime before = d;
    // The months 257 and 4294967297 would both turn into 1 if cut to eight or thirty-two bits, so
    // the range has to be checked before the number is narrowed. The value is compared after each
    // text, which also catches fields written before a later one fails.
    for (const char* text : {"32/12/2009 00:00:00.000", "31/13/2009 00:00:00.000", "31/12/2009 24:00:00.000",
                             "31/12/2009 00:60:00.000", "31/12/2009 00:00:60.000", "31/12/2009 00:00:00.1000",
                             "31/12/2009 00:00:00", "", "31/257/2009 00:00:00.000", "1/4294967297/2009 00:00:00.000",
                             "1/1/40000 00:00:00.000", "31-12-2009 00:00:00.000"}) {
        EXPECT_FALSE(d.FromText(text)) << text;
        EXPECT_EQ(d, before) << text;
    }
    EXPECT_FALSE(d.FromText(nullptr));
    EXPECT_EQ(d, before);
}

}  // namespace
