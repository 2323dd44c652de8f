// A field tree written in each syntax reads back field by field; arrays
// (which only files of other writers hold) read back plain and compressed,
// in both byte orders and in ASCII.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krud_test_support.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// The form a round-trip test writes its file in. The tests derive two settings from it: anything
// but eASCII is created as binary, and only eBINARY_BIG sets the big-endian flag.
enum class Syntax { eBINARY_LITTLE, eBINARY_BIG, eASCII };

// Gives each parameter its suffix in the test's name. GoogleTest allows only letters, digits and
// underscores there, and each name must be unique within the suite.
std::string SyntaxName(const ::testing::TestParamInfo<Syntax>& pInfo) {
    switch (pInfo.param) {
    case Syntax::eBINARY_LITTLE: return "BinaryLittleEndian";
    case Syntax::eBINARY_BIG: return "BinaryBigEndian";
    default: return "Ascii";
    }
}

// Quotes, a comma, braces and both line-end characters could each be taken for syntax in an ASCII
// file. The text must come back unchanged in all three forms.
const char kText[] = "say \"hi\", {not a block}\nnext\rline";

// A fixed pattern that writer and reader can each produce again. The product is cut to eight bits,
// so index 37 gives 259 - 256 = 3. No value repeats within 256 bytes, so a lost or shifted byte
// shows. pCount must not be negative.
std::vector<unsigned char> RawBytes(int pCount) {
    std::vector<unsigned char> bytes(static_cast<size_t>(pCount));
    for (int i = 0; i < pCount; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7);
    return bytes;
}

// Writes the tree that FieldTreeReadsBackFieldByField walks through; values, names and order must
// match there. Nested blocks stand between plain fields, so the reader also has to find its way
// back out of them.
void WriteTree(const std::string& pPath, Syntax pSyntax) {
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreateFile(pPath.c_str(), 6100, pSyntax != Syntax::eASCII));
    // Files this layer creates are little-endian; big-endian files are only
    // ever extended, which the writer does through the same flag.
    rud.GetImpl().mBigEndian = pSyntax == Syntax::eBINARY_BIG;
    // The header is written after the byte order is set because it records that order, which the
    // test checks at offset 22 of the file.
    ASSERT_TRUE(rud.ProjectWriteHeader());

    rud.FieldWriteNamedInt("Version", 1003);
    // Twelve values in one field, one for each scalar writer. The unsigned ones, 250, 65000 and
    // 4000000000, lie past the signed range of their size, so a wrong width or a lost top bit
    // changes them.
    rud.FieldWriteBegin("Scalars");
    rud.FieldWriteChar('x');
    rud.FieldWriteByte(-3);
    rud.FieldWriteUByte(250);
    rud.FieldWriteShort(-2);
    rud.FieldWriteUShort(65000);
    rud.FieldWriteInt(-7);
    rud.FieldWriteUInt(4000000000u);
    rud.FieldWriteBool(true);
    rud.FieldWriteLongLong(-1234567890123LL);
    rud.FieldWriteULongLong(18000000000000000000ULL);  // past the signed range
    rud.FieldWriteFloat(1.5f);
    rud.FieldWriteDouble(0.125);
    rud.FieldWriteEnd();
    rud.FieldWriteNamedString("Object", "Model::Cube");
    rud.FieldWriteNamedString("Text", kText);
    const std::vector<unsigned char> raw = RawBytes(100);
    // Two raw values of different length in one field: the reader must give back each with its own
    // size, not one run of 103 bytes.
    rud.FieldWriteBegin("Raw");
    rud.FieldWriteRaw(raw.data(), 100);
    rud.FieldWriteRaw(raw.data(), 3);
    rud.FieldWriteEnd();

    // The field holds a string and then a block. The string must be written before the block is
    // opened, and is read in that order too.
    rud.FieldWriteBegin("Node");
    rud.FieldWriteString("Model::Root");
    rud.FieldWriteBlockBegin();
    for (int i = 1; i <= 3; ++i) rud.FieldWriteNamedInt("Child", i);
    rud.FieldWriteBegin("Leaf");
    rud.FieldWriteBlockBegin();
    const double position[3] = {1.5, -2.25, 1e10};
    rud.FieldWriteNamed3Doubles("Position", position);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();

    rud.FieldWriteNamedTime("Time", KTime(123456789012LL));
    rud.FieldWriteNamedTimeSpan("Span", KTime(1), KTime(-2));
    // Stands after all the nested blocks, so reading it shows that they were left at the right
    // place.
    rud.FieldWriteNamedInt("After", 42);
    EXPECT_TRUE(rud.ProjectClose());
    EXPECT_EQ(rud.GetLastErrorID(), -1) << rud.GetLastErrorString();
}

// Each TEST_P of this suite runs once for every Syntax listed in the instantiation below.
class KRudRoundTrip : public ::testing::TestWithParam<Syntax> {};

TEST_P(KRudRoundTrip, FieldTreeReadsBackFieldByField) {
    const std::string path = TempPath(".rud");
    WriteTree(path, GetParam());
    if (GetParam() == Syntax::eBINARY_BIG) {
        // Shows that the flag reached the file. Without this check, a writer that ignored it would
        // turn the big-endian run into a second little-endian one, and the test would still pass.
        EXPECT_NE(ReadFile(path).at(22), 0);
    }

    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened()) << file.Rud().GetLastErrorString();
    KRud& rud = file.Rud();
    EXPECT_EQ(rud.IsBinary(), GetParam() != Syntax::eASCII);
    EXPECT_EQ(rud.ProjectGetExtensionSectionCount(), 0);
    EXPECT_EQ(rud.GetCurrentSectionVersion(), 6100);

    // Names are found without regard to letter case.
    EXPECT_EQ(rud.FieldReadNamedInt("vERSION"), 1003);

    ASSERT_TRUE(rud.FieldReadBegin("Scalars"));
    EXPECT_EQ(rud.FieldReadGetCount(), 12);
    EXPECT_EQ(rud.FieldReadChar(), 'x');
    EXPECT_EQ(rud.FieldReadByte(), -3);
    // The unsigned values come back through the signed readers with the same bits: 250 reads as
    // 250 - 256 = -6 and 65000 as 65000 - 65536 = -536. The casts bring both sides to the same
    // type.
    EXPECT_EQ(rud.FieldReadByte(), static_cast<signed char>(250));
    EXPECT_EQ(rud.FieldReadShort(), -2);
    EXPECT_EQ(rud.FieldReadShort(), static_cast<short>(65000));
    EXPECT_EQ(rud.FieldReadInt(), -7);
    EXPECT_EQ(static_cast<unsigned>(rud.FieldReadInt()), 4000000000u);
    EXPECT_TRUE(rud.FieldReadBool());
    EXPECT_EQ(rud.FieldReadLongLong(), -1234567890123LL);
    EXPECT_EQ(static_cast<uint64_t>(rud.FieldReadLongLong()), 18000000000000000000ULL);
    EXPECT_EQ(rud.FieldReadFloat(), 1.5f);
    EXPECT_EQ(rud.FieldReadDouble(), 0.125);
    EXPECT_EQ(rud.FieldReadGetRemain(), 0);
    // Reading past the last value gives 0 and sets no error: the last error is still -1 at the end
    // of the test.
    EXPECT_EQ(rud.FieldReadInt(), 0);
    rud.FieldReadEnd();

    EXPECT_STREQ(rud.FieldReadNamedString("Object").Buffer(), "Model::Cube");
    EXPECT_STREQ(rud.FieldReadNamedString("Text").Buffer(), kText);

    ASSERT_TRUE(rud.FieldReadBegin("Raw"));
    const std::vector<unsigned char> raw = RawBytes(100);
    int size = 0;
    // Each call gives one raw value, puts its length into size and moves on to the next value, so
    // the second call returns the 3 byte piece.
    const void* data = rud.FieldReadRaw(size);
    ASSERT_EQ(size, 100);
    EXPECT_EQ(memcmp(data, raw.data(), 100), 0);
    data = rud.FieldReadRaw(size);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(memcmp(data, raw.data(), 3), 0);
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Node"));
    EXPECT_STREQ(rud.FieldReadString(), "Model::Root");
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.FieldGetInstanceCount("Child"), 3);
    // Each read by name moves on to the next Child, so the loop sees 1, 2 and 3 in file order.
    // After the third none is left, and FieldReadBegin fails.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(rud.FieldReadNamedInt("Child", -1), i);
    EXPECT_FALSE(rud.FieldReadBegin("Child"));
    ASSERT_TRUE(rud.FieldReadBegin("Leaf"));
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    double position[3] = {};
    rud.FieldReadNamed3Doubles("Position", position);
    // These numbers have an exact double value and, in ASCII, a short decimal form, so they are
    // compared without a tolerance.
    EXPECT_EQ(position[0], 1.5);
    EXPECT_EQ(position[1], -2.25);
    EXPECT_EQ(position[2], 1e10);
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();

    EXPECT_EQ(rud.FieldReadNamedTime("Time").Get(), 123456789012LL);
    KTime start, stop;
    rud.FieldReadNamedTimeSpan("Span", start, stop);
    EXPECT_EQ(start.Get(), 1);
    EXPECT_EQ(stop.Get(), -2);
    EXPECT_EQ(rud.FieldReadNamedInt("After"), 42);
    EXPECT_EQ(rud.GetLastErrorID(), -1);
}

// Runs of doubles read as that many single reads would: across a call's
// end, past the last value (zeros, the cursor at the end), from lists that
// mix codes and from lists of other numbers (zeros); a negative count
// reads nothing.
TEST_P(KRudRoundTrip, DoubleRunsReadAsSingleReads) {
    const std::string path = TempPath(".rud");
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectCreateFile(path.c_str(), 6100, GetParam() != Syntax::eASCII));
        // The byte order is set between creating the file and writing its header, as in WriteTree.
        rud.GetImpl().mBigEndian = GetParam() == Syntax::eBINARY_BIG;
        ASSERT_TRUE(rud.ProjectWriteHeader());
        const double values[5] = {1.5, -2.25, 1e300, 0.0, 7.0};
        rud.FieldWriteNamedDoubles("Doubles", values, 5);
        rud.FieldWriteBegin("Mixed");
        rud.FieldWriteDouble(0.5);
        rud.FieldWriteFloat(1.25f);
        rud.FieldWriteDouble(-3.0);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("Ints");
        rud.FieldWriteInt(4);
        rud.FieldWriteInt(5);
        rud.FieldWriteEnd();
        EXPECT_TRUE(rud.ProjectClose());
    }
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened()) << file.Rud().GetLastErrorString();
    KRud& rud = file.Rud();

    ASSERT_TRUE(rud.FieldReadBegin("Doubles"));
    // Filled with 9, a value the field does not hold, so that an entry set to zero can be told
    // from one never written.
    double run[4] = {9, 9, 9, 9};
    rud.FieldReadDoubles(run, -1);  // reads nothing, moves nothing
    rud.FieldReadDoubles(run, 2);
    EXPECT_EQ(run[0], 1.5);
    EXPECT_EQ(run[1], -2.25);
    // Runs and single reads share one cursor: after a run of two, the single read gives the third
    // value.
    EXPECT_EQ(rud.FieldReadDouble(), 1e300);
    // Four are asked for but two remain. The first 0.0 is the stored fourth value, then comes 7.0,
    // and the last two entries are filled with zeros.
    rud.FieldReadDoubles(run, 4);
    EXPECT_EQ(run[0], 0.0);
    EXPECT_EQ(run[1], 7.0);
    EXPECT_EQ(run[2], 0.0);
    EXPECT_EQ(run[3], 0.0);
    EXPECT_EQ(rud.FieldReadGetRemain(), 0);
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Mixed"));
    double mixed[3] = {};
    rud.FieldReadDoubles(mixed, 3);
    EXPECT_EQ(mixed[0], 0.5);
    // 1.25 is exact as a float, so widening it to double changes nothing.
    EXPECT_EQ(mixed[1], 1.25);
    EXPECT_EQ(mixed[2], -3.0);
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Ints"));
    double ints[2] = {9, 9};
    rud.FieldReadDoubles(ints, 1);
    // The run steps over the first integer even where it gives 0 for it, so the next single read
    // finds 5. After that the field is at its end, and the second run gives 0 in every syntax.
    EXPECT_EQ(rud.FieldReadInt(), 5);
    rud.FieldReadDoubles(ints + 1, 1);
    // ASCII texts are numbers of any kind; binary integers are no doubles.
    EXPECT_EQ(ints[0], GetParam() == Syntax::eASCII ? 4.0 : 0.0);
    EXPECT_EQ(ints[1], 0.0);
    rud.FieldReadEnd();
}

INSTANTIATE_TEST_SUITE_P(AllSyntaxes, KRudRoundTrip,
                         ::testing::Values(Syntax::eBINARY_LITTLE, Syntax::eBINARY_BIG,
                                           Syntax::eASCII),
                         SyntaxName);

// --- Arrays -------------------------------------------------------------------

class KRudBinaryArrays : public ::testing::TestWithParam<bool> {};

// The parameter is the byte order. Each array has to be read or stepped over whole, or every value
// after it would be read from the wrong place.
TEST_P(KRudBinaryArrays, ReadPlainAndCompressedAndAreSteppedOver) {
    const bool bigEndian = GetParam();
    const double doubles[4] = {1.5, -2.0, 1e300, 0.0};
    const int ints[5] = {0, -1, 2, 0x12345678, 7};
    const float floats[2] = {0.5f, -8.0f};
    const unsigned char flags[3] = {0, 5, 1};
    const unsigned char bytes[2] = {200, 3};
    const int64_t longs[1] = {9};

    BinaryBuilder builder(bigEndian);
    // The arguments of Array are the type code, the data, the number of elements, the size of one
    // in bytes and whether it is compressed. The ints 7 and 8 frame the arrays, and 8 is reached
    // only if all of them were passed correctly.
    builder.Field("Arrays", {builder.Int(7), builder.Array('d', doubles, 4, 8, false),
                             builder.Array('i', ints, 5, 4, true),
                             builder.Array('f', floats, 2, 4, false),
                             builder.Array('b', flags, 3, 1, false),
                             builder.Array('c', bytes, 2, 1, true),
                             builder.Array('d', doubles, 4, 8, true),
                             builder.Array('l', longs, 1, 8, false), builder.Int(8)});
    builder.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, builder.GetBytes());

    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Arrays"));
    EXPECT_EQ(rud.FieldReadInt(), 7);
    int count = 0;
    const double* d = rud.FieldReadDoubleArray(count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<double>(d, d + 4), std::vector<double>(doubles, doubles + 4));
    const int* i = rud.FieldReadIntArray(count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::vector<int>(i, i + 5), std::vector<int>(ints, ints + 5));
    const float* f = rud.FieldReadFloatArray(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<float>(f, f + 2), std::vector<float>(floats, floats + 2));
    // The array stores one byte per flag and any value but zero reads as true, so 0, 5, 1 becomes
    // false, true, true.
    const bool* b = rud.FieldReadBoolArray(count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<bool>(b, b + 3), (std::vector<bool>{false, true, true}));
    const unsigned char* c = rud.FieldReadByteArray(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<unsigned char>(c, c + 2), std::vector<unsigned char>(bytes, bytes + 2));
    // A compressed array read as another element type is stepped over.
    EXPECT_EQ(rud.FieldReadFloatArray(count), nullptr);
    EXPECT_EQ(count, 0);
    // The next type is that of the following array, so the compressed doubles were skipped to
    // their end although nothing was returned.
    EXPECT_EQ(rud.FieldReadGetType(), 'l');
    // A plain array of another element type is stepped over in the same way, which leaves the
    // closing 8 as the next value.
    EXPECT_EQ(rud.FieldReadDoubleArray(count), nullptr);
    EXPECT_EQ(rud.FieldReadInt(), 8);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, KRudBinaryArrays, ::testing::Values(false, true), ByteOrderName);

TEST(KRudAsciiArrays, ReadOnlyWithExactlyOneFieldInstanceAndCount) {
    const std::string path = TempPath(".rud");
    // The first three fields are valid; each of the others breaks one rule. TwoFields has a second
    // name, TwoInstances a second a, TooMany four values for a count of 3, and NotCounted no star.
    // The first two of these do hold three values in all, so a matching total is not enough.
    WriteText(path,
              "; RUD 6.1.0 project file\n"
              "Vertices: *3 {\n    a: 1.5,-2,3e2\n}\n"
              "Indices: *4 {\n    a: 0,1,\n        2,-3\n}\n"
              "Flags: *2 {\n    a: 0,7\n}\n"
              "TwoFields: *3 {\n    a: 1,2\n    b: 3\n}\n"
              "TwoInstances: *3 {\n    a: 1\n    a: 2,3\n}\n"
              "TooMany: *3 {\n    a: 1,2,3,4\n}\n"
              "NotCounted: 3 {\n    a: 1,2,3\n}\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    int count = 0;

    ASSERT_TRUE(rud.FieldReadBegin("Vertices"));
    EXPECT_EQ(rud.FieldReadGetType(), 'a');
    const double* d = rud.FieldReadDoubleArray(count);
    ASSERT_EQ(count, 3);
    // The list mixes decimal, whole and exponent forms, and 3e2 reads as 300.
    EXPECT_EQ(std::vector<double>(d, d + 3), (std::vector<double>{1.5, -2, 300}));
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Indices"));
    // The list of values runs over a line break after a comma and is still one array of four.
    const int* i = rud.FieldReadIntArray(count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(i, i + 4), (std::vector<int>{0, 1, 2, -3}));
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Flags"));
    // As in binary files, any number but zero is true, here the 7.
    const bool* b = rud.FieldReadBoolArray(count);
    ASSERT_EQ(count, 2);
    EXPECT_FALSE(b[0]);
    EXPECT_TRUE(b[1]);
    rud.FieldReadEnd();

    for (const char* name : {"TwoFields", "TwoInstances", "TooMany", "NotCounted"}) {
        ASSERT_TRUE(rud.FieldReadBegin(name)) << name;
        // A refused array gives null and a count of 0, also where count still holds the result of
        // an earlier read. The field can be ended as usual and the next one read.
        EXPECT_EQ(rud.FieldReadIntArray(count), nullptr) << name;
        EXPECT_EQ(count, 0) << name;
        rud.FieldReadEnd();
    }
}

}  // namespace
