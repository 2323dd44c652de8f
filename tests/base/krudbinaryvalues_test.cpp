// The direct hold on binary values: every take answers as the KRud call of
// the same name on a twin reader, in both byte orders, on lists of mixed
// and of uniform values, past the last value too; the cursor is shared with
// the KRud calls; ASCII files leave it unbound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/krudbinaryvalues.h"
#include "tests/base/krud_test_support.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// One step of a read: 'T' type, 'L' long long, 'D' double, 'C' char.
const char kSteps[] = "TLTDTCTLTDTCDLCTDLCTT";

// A named list of encoded values for one field. The values come from a function because their
// bytes depend on the builder's byte order, known only once a test has its parameter.
struct Lists {
    const char* mName;
    std::vector<Bytes> (*mValues)(const BinaryBuilder&);
};

const Lists kLists[] = {
    {"Mixed",
     [](const BinaryBuilder& b) {
         // Met by the takes of kSteps in turn, the Int 7 is asked for as a long long, the Float as
         // a double and the Text as a char, so mismatched types are compared as well as matching
         // ones.
         return std::vector<Bytes>{b.Long(-1234567890123LL), b.Double(2.5), b.Char('U'), b.Int(7),
                                   b.Float(-0.75f), b.Text("ab"), b.Char('c'), b.Long(5),
                                   b.Double(-1e300)};
     }},
    {"Uniform",
     [](const BinaryBuilder& b) {
         // Four values against the twelve takes in kSteps, so most of the run lies past the end.
         return std::vector<Bytes>{b.Double(1.5), b.Double(-2.0), b.Double(3.25), b.Double(4.0)};
     }},
};

class KRudBinaryValuesTest : public ::testing::TestWithParam<bool> {};

TEST_P(KRudBinaryValuesTest, TakesAsTheFieldFileCalls) {
    for (const Lists& list : kLists) {
        SCOPED_TRACE(list.mName);
        BinaryBuilder builder(GetParam());
        builder.Field("Values", list.mValues(builder));
        builder.NullRecord();
        // Both lists run within one test, so the list name in the suffix keeps their files apart.
        const std::string path = TempPath((std::string(list.mName) + ".rud").c_str());
        WriteFile(path, builder.GetBytes());

        // Each reader has its own stream and cursor, so stepping one leaves the other in place.
        OpenedFile expected(path), actual(path);
        ASSERT_TRUE(expected.IsOpened() && actual.IsOpened());
        ASSERT_TRUE(expected.Rud().FieldReadBegin("Values"));
        ASSERT_TRUE(actual.Rud().FieldReadBegin("Values"));
        KRudBinaryValues values(actual.Rud());
        ASSERT_TRUE(values.IsBound());
        KRud& rud = expected.Rud();
        for (const char* step = kSteps; *step; ++step) {
            SCOPED_TRACE(step - kSteps);
            switch (*step) {
            case 'T': EXPECT_EQ(values.PeekType(), rud.FieldReadGetType()); break;
            case 'L': EXPECT_EQ(values.TakeLongLong(), rud.FieldReadLongLong()); break;
            case 'D': EXPECT_EQ(values.TakeDouble(), rud.FieldReadDouble()); break;
            default: EXPECT_EQ(values.TakeChar(), rud.FieldReadChar()); break;
            }
            // Compared after peeks too: a right value with a wrongly moved cursor fails at the
            // step that caused it.
            EXPECT_EQ(actual.Rud().FieldReadGetRemain(), rud.FieldReadGetRemain());
        }
    }
}

TEST_P(KRudBinaryValuesTest, SharesTheCursorWithTheFieldFileCalls) {
    BinaryBuilder builder(GetParam());
    builder.Field("Values", {builder.Double(1.0), builder.Char('a'), builder.Long(9)});
    builder.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, builder.GetBytes());
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Values"));
    KRudBinaryValues values(rud);
    EXPECT_EQ(values.TakeDouble(), 1.0);
    EXPECT_EQ(rud.FieldReadChar(), 'a');
    // Peeking must not consume the value: the 9 is still there for the next read.
    EXPECT_EQ(values.PeekType(), 'L');
    EXPECT_EQ(rud.FieldReadLongLong(), 9);
    // All three values are consumed here; past the end the type reads as 'S' and a long long as 0.
    EXPECT_EQ(values.PeekType(), 'S');
    EXPECT_EQ(values.TakeLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, KRudBinaryValuesTest, ::testing::Values(false, true), ByteOrderName);

// Not parameterized, since a text file has no byte order.
TEST(KRudBinaryValuesAscii, StaysUnbound) {
    const std::string path = TempPath(".rud");
    WriteText(path, "; RUD 6.1.0 project file\nValues: 1.5,\"a\"\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("Values"));
    KRudBinaryValues values(file.Rud());
    EXPECT_FALSE(values.IsBound());
    EXPECT_EQ(values.PeekType(), 'S');
    EXPECT_EQ(values.TakeDouble(), 0.0);
    // The take on the unbound hold returned 0.0 without moving the cursor, so the first value is
    // still unread.
    EXPECT_EQ(file.Rud().FieldReadDouble(), 1.5);
}

}  // namespace
