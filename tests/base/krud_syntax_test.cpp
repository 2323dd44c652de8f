// The byte and text forms the writer produces and the reader's rules for
// them: headers, footers, records, object names, value conversions, ASCII
// lines, the writer's error stop and its size limits.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krud_test_support.h"
#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudtimestamp.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/kstring.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// Where the fields written by the last Written call begin: after the file
// header, the header extension and the section header.
size_t sBodyStart = 0;

// Creates a file, runs pWrite in its section 0 and closes it; returns the
// bytes. A write that set an error leaves the path as it was: its bytes are
// those the writing left in the private file, which the close discards.
Bytes Written(bool pBinary, const std::function<void(KRud&)>& pWrite, bool pBigEndian = false,
              KRud* pRud = nullptr) {
    const std::string path = TempPath(pBinary ? ".bin.rud" : ".txt.rud");
    // Kept for the failure path below: after a write that set an error, the file at this path must
    // still hold these same bytes once the close has run.
    const Bytes before = ReadFile(path);
    KRud own;
    KRud& rud = pRud ? *pRud : own;
    rud.ProjectCreateFile(path.c_str(), 6100, pBinary);
    // The byte order is set between creating the file and writing its header, so the header
    // numbers come out in the same order as the records. Setting it after ProjectWriteHeader would
    // mix two orders in one file.
    rud.GetImpl().mBigEndian = pBigEndian;
    rud.ProjectWriteHeader();
    // This overwrites the offset left by the previous call. A caller that still needs the older
    // value must copy it before it calls Written or AsciiBody again.
    sBodyStart = static_cast<size_t>(rud.GetImpl().mStream->Tell());
    pWrite(rud);
    // The error ID is -1 as long as no error is set.
    if (rud.GetLastErrorID() == -1) {
        EXPECT_TRUE(rud.ProjectClose());
        return ReadFile(path);
    }
    // The order matters here: the stream is closed first, then its file is read by path, and
    // ProjectClose comes last because it throws that file away. Closing the project earlier would
    // leave nothing to read.
    rud.GetImpl().mStream->Close();
    const Bytes written = ReadFile(rud.GetImpl().mReplacement.GetPath().Buffer());
    EXPECT_FALSE(rud.ProjectClose());
    EXPECT_EQ(ReadFile(path), before);
    return written;
}

// The ASCII text after the header lines, the header extension and the
// section header.
std::string AsciiBody(const std::function<void(KRud&)>& pWrite, KRud* pRud = nullptr) {
    // Written has to run in its own statement, because it sets the sBodyStart that the next line
    // cuts at.
    const Bytes bytes = Written(false, pWrite, false, pRud);
    return std::string(bytes.begin() + static_cast<long>(sBodyStart), bytes.end());
}

uint32_t Word(const Bytes& pBytes, size_t pAt) {
    uint32_t word = 0;
    // The copy works at any alignment and takes the bytes in the order of the host, so the helper
    // suits files written in that same order. It checks no bounds: pAt + 4 must not pass the end
    // of pBytes.
    memcpy(&word, pBytes.data() + pAt, 4);
    return word;
}

// --- Binary layout ---------------------------------------------------------------

TEST(KRudBinaryLayout, RecordHeaderIsPatchedWhenTheNextRecordBegins) {
    // Two records side by side: N holds values and no block, B holds a block and no values.
    // Between them they show what each of the three header numbers counts.
    const Bytes bytes = Written(true, [](KRud& rud) {
        rud.FieldWriteBegin("N");
        rud.FieldWriteInt(1);
        rud.FieldWriteInt(2);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("B");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
    // A record is 13 bytes of header (three 4-byte numbers and a name length), then the name, then
    // the values. An int takes a type byte and 4 bytes, so two take 10, and N ends at n + 13 + 1 +
    // 10 = n + 24, which is where B begins.
    const size_t n = sBodyStart;
    EXPECT_EQ(Word(bytes, n), n + 13 + 1 + 10);  // end offset
    EXPECT_EQ(Word(bytes, n + 4), 2u);           // value count
    EXPECT_EQ(Word(bytes, n + 8), 10u);          // value bytes
    EXPECT_EQ(bytes[n + 12], 1);
    EXPECT_EQ(bytes[n + 13], 'N');
    EXPECT_EQ(bytes[n + 14], 'I');
    // A record with a nested block and no values: its block starts right
    // after its name, and its end offset passes the block's null record.
    const size_t b = n + 24;
    // The end offset is absolute, not a length: 13 header bytes and the 1-byte name lead to b +
    // 14, and the null record of the nested block adds 13 more, giving b + 27.
    EXPECT_EQ(Word(bytes, b), b + 14 + 13);
    EXPECT_EQ(Word(bytes, b + 4), 0u);
    EXPECT_EQ(Word(bytes, b + 8), 0u);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(b) + 14, bytes.begin() + static_cast<long>(b) + 27 + 13),
              Bytes(26, 0));  // the nested null record, then the top level's
}

TEST(KRudBinaryLayout, BigEndianFilesStoreEveryNumberMostSignificantByteFirst) {
    const Bytes bytes = Written(
        true,
        [](KRud& rud) {
            // S is there to put a whole record in front of T: 13 header bytes, 1 name byte and 5
            // value bytes, which is the 19 added to sBodyStart below.
            rud.FieldWriteNamedInt("S", 0);
            rud.FieldWriteBegin("T");
            rud.FieldWriteShort(-2);
            rud.FieldWriteEnd();
        },
        true);
    // Byte 22 of the file header tells the reader the byte order; it is 1 for big-endian files.
    EXPECT_EQ(bytes[22], 1);
    const size_t t = sBodyStart + 13 + 1 + 5;
    // The file is far smaller than 16 MB, so the top byte of any offset in it is 0. The value
    // count sits at t + 4 to t + 7, and its 1 shows up in the last of those bytes.
    EXPECT_EQ(bytes[t], 0);  // end offset, most significant byte first
    EXPECT_EQ(bytes[t + 7], 1);  // one value
    const size_t value = t + 13 + 1;
    // A short has type code 'Y' and two payload bytes. -2 is 0xFFFE, so FF comes before FE.
    EXPECT_EQ(bytes[value], 'Y');
    EXPECT_EQ(bytes[value + 1], 0xFF);
    EXPECT_EQ(bytes[value + 2], 0xFE);
}

TEST(KRudBinaryLayout, MagicInAnyLetterCaseMarksABinaryFile) {
    BinaryBuilder builder;
    builder.Field("Answer", {builder.Int(42)});
    builder.NullRecord();
    const char lower[] = "durider rud BINARY  ";
    // Exactly 20 bytes are copied: the array also holds a terminating zero, which would otherwise
    // overwrite the header byte that follows the text.
    memcpy(builder.GetBytes().data(), lower, 20);
    const std::string path = TempPath(".rud");
    WriteFile(path, builder.GetBytes());
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_TRUE(file.Rud().IsBinary());
    // The field was written as "Answer", so this also shows that lookup by name ignores letter
    // case.
    EXPECT_EQ(file.Rud().FieldReadNamedInt("answer"), 42);
}

// The footer pads the footer code's end up to the next multiple of 16, a
// whole 16 bytes when it is aligned already.
TEST(KRudBinaryLayout, FooterPaddingIsNeverEmpty) {
    // An empty body is written first just to learn where bodies start, since the raw sizes below
    // depend on it. The value is copied because each later Written call sets sBodyStart anew.
    Written(true, [](KRud&) {});
    const size_t bodyStart = sBodyStart;
    // Body + 19 record + raw + 13 null record + 16 code.
    for (const size_t padding : {size_t{16}, size_t{15}, size_t{1}}) {
        // Picks a raw size from 16 to 31 that makes the code end exactly padding bytes short of a
        // multiple of 16. If bodyStart + 48 leaves 5 when divided by 16, padding 1 gives 16 + 26 %
        // 16 = 26 bytes; the code then ends at remainder 15. Padding 16 gives 27 bytes and
        // remainder 0, the aligned case.
        const size_t rawSize = 16 + (16 - padding + 16 - (bodyStart + 48) % 16) % 16;
        const Bytes raw(rawSize, 0xAB);
        const Bytes bytes = Written(true, [&](KRud& rud) {
            rud.FieldWriteBegin("R");
            rud.FieldWriteRaw(raw.data(), static_cast<int>(rawSize));
            rud.FieldWriteEnd();
        });
        // The 19 bytes of the record within the 48 are 13 of header, 1 of name, 1 of type code and
        // 4 of raw length.
        const size_t codeEnd = bodyStart + 48 + rawSize;
        // After the padding come 144 bytes of fixed size, so the checks below count back from the
        // end of the file.
        ASSERT_EQ(bytes.size(), codeEnd + padding + 144) << rawSize;
        EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(codeEnd), bytes.end() - 144),
                  Bytes(padding, 0));
        EXPECT_EQ(Word(bytes, bytes.size() - 144), 0u);      // section 0: length 0
        EXPECT_EQ(Word(bytes, bytes.size() - 140), 6100u);   // the version
        EXPECT_EQ(bytes[bytes.size() - 16], 0xf8);           // the footer magic
        EXPECT_EQ(bytes.back(), 0x0b);
    }
}

// Sections appended after section 0 are found through their footers.
TEST(KRudBinaryLayout, ExtensionSectionsAreListedFromTheirFooters) {
    BinaryBuilder b(false, 6100);
    b.Field("Main", {b.Int(0)});
    b.NullRecord();
    b.Footer(0, 6100);
    // The start of a section is noted before its first field is added, because its footer has to
    // be given that offset. Section 0 passes 0 instead.
    const uint32_t first = static_cast<uint32_t>(b.Size());
    b.Field("First", {b.Int(1)});
    b.NullRecord();
    b.Footer(first, 0);
    // The last section, followed by its footer, must carry its FileId.
    KRudTimeStamp time;
    // The FileId, the creation time text and the footer code of the last section are all derived
    // from this one time. Changing one of them alone would leave the three in disagreement.
    time.mYear = 2009;
    time.mMonth = 7;
    time.mDay = 31;
    Bytes fileId(16), code(16);
    KRud::ComputeFileId(time, fileId.data());
    KRud::ComputeFooterCode(time, code.data());
    const uint32_t second = static_cast<uint32_t>(b.Size());
    b.Field("FileId", {b.Raw(fileId)});
    b.Field("CreationTime", {b.Text(KRud::FormatCreationTime(time).Buffer())});
    b.Field("Second", {b.Int(2)});
    b.NullRecord();
    b.Footer(second, 7000, code);
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());

    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_EQ(rud.ProjectGetExtensionSectionCount(), 2);
    // The footer of section 1 was given version 0, and such a section reports 4000. Section 2
    // reports the version its footer holds.
    EXPECT_EQ(rud.GetSectionVersion(1), 4000);
    EXPECT_EQ(rud.GetSectionVersion(2), 7000);
    EXPECT_EQ(rud.FieldReadNamedInt("Main", -1), 0);
    // Lookup covers the open section alone: with section 0 open, a field of section 1 is not
    // found.
    EXPECT_FALSE(rud.FieldReadBegin("First"));
    EXPECT_TRUE(rud.ProjectCloseSection());
    ASSERT_TRUE(rud.ProjectOpenSection(2));
    EXPECT_EQ(rud.FieldReadNamedInt("Second"), 2);
    EXPECT_TRUE(rud.ProjectCloseSection());
    // Sections count from 0 for the main one, so with two extension sections 2 is the last valid
    // index and 3 sets the error.
    EXPECT_FALSE(rud.ProjectOpenSection(3));
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eSECTION_DOES_NOT_EXIST);
}

// Sections come out in file order however many footers the walk reads.
TEST(KRudBinaryLayout, ManyExtensionSectionsKeepTheirFileOrder) {
    constexpr int kSections = 7;
    BinaryBuilder b(false, 6100);
    b.NullRecord();
    b.Footer(0, 6100);
    for (int i = 1; i <= kSections; ++i) {
        const uint32_t start = static_cast<uint32_t>(b.Size());
        b.NullRecord();
        // Each section gets its own version, 5001 to 5007, so that a section listed in the wrong
        // place shows up as a wrong number. The sections are otherwise alike, holding just a null
        // record.
        b.Footer(start, static_cast<uint32_t>(5000 + i));
    }
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, false));
    ASSERT_EQ(rud.ProjectGetExtensionSectionCount(), kSections);
    for (int i = 1; i <= kSections; ++i) EXPECT_EQ(rud.GetSectionVersion(i), 5000 + i);
}

// --- Object names and value conversions -------------------------------------------

TEST(KRudObjectNames, ClassAndNameSwapPlacesInBinaryFiles) {
    // The "::" and the two separator bytes 0 and 1 are equally long, so the stored length stays
    // 11: 5 for Torus, 2 for the separator, 4 for Mesh.
    const Bytes bytes = Written(true, [](KRud& rud) { rud.FieldWriteNamedString("O", "Mesh::Torus"); });
    const size_t value = sBodyStart + 13 + 1;
    EXPECT_EQ(bytes[value], 'S');
    EXPECT_EQ(Word(bytes, value + 1), 11u);
    // The text begins 5 bytes into the value, after the type code and a 4-byte length. The
    // expected string needs its explicit length, as it would otherwise stop at the embedded zero.
    // A class name starting with a hex digit could not follow \x01 directly in the literal,
    // because the escape would take that digit in.
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(value) + 5, bytes.begin() + static_cast<long>(value) + 16),
              std::string("Torus\0\x01Mesh", 11));

    BinaryBuilder b;
    b.Field("O", {b.Text(std::string("Torus\0\x01Mesh", 11)), b.Text("Plain")});
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("O"));
    // Reading swaps the two parts back; the next text has no separator and comes back unchanged.
    EXPECT_STREQ(file.Rud().FieldReadString(), "Mesh::Torus");
    EXPECT_STREQ(file.Rud().FieldReadString(), "Plain");
}

TEST(KRudValueConversions, BinaryReadsTakeThePayloadOrGiveZero) {
    BinaryBuilder b;
    // Each read below moves on by one value, whatever type it asks for and even when it yields
    // zero, so the order of this list must match the order of the reads.
    b.Field("V", {b.Double(1.1), b.Int(5), b.Raw({1, 2}), b.Char('c'), b.Char('d'), b.Int(5)});
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("V"));
    double first = 1.1;
    int firstBytes = 0;
    // The read does not convert the number, so the expected value is made from the raw bytes. 1.1
    // is stored as 3FF199999999999A, and on a little-endian host its first four bytes give
    // 9999999A, not 1.
    memcpy(&firstBytes, &first, 4);
    EXPECT_EQ(rud.FieldReadInt(), firstBytes);    // 'D': the double's first four bytes
    EXPECT_EQ(rud.FieldReadDouble(), 0.0);         // 'I'
    EXPECT_STREQ(rud.FieldReadString(), "");       // 'R'
    // This read uses up 'c' although it returns 0, which is why the next one gets 'd'.
    EXPECT_EQ(rud.FieldReadInt(), 0);              // 'C': shorter than an int
    EXPECT_EQ(rud.FieldReadChar(), 'd');
    // The start value of -1 makes sure that the 0 checked afterwards was set by the read.
    int size = -1;
    EXPECT_EQ(rud.FieldReadRaw(size), nullptr);    // 'I': its 4 bytes as a length of 5
    EXPECT_EQ(size, 0);
}

TEST(KRudValueConversions, AsciiNumbersBelowTheNormalRangeReadAsZero) {
    const std::string path = TempPath(".rud");
    // The smallest normal float is about 1.18e-38 and the smallest normal double about 2.2e-308.
    // So 1e-40 is too small as a float and 1e-310 as a double, while 2e-38 and 1e-300 lie just
    // inside or well inside their ranges. The -1 shows that the rule goes by magnitude, not sign.
    WriteText(path, "V: 1e-40,1e-310,1e-300,-1,2e-38\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("V"));
    EXPECT_EQ(rud.FieldReadFloat(), 0.0f);
    EXPECT_EQ(rud.FieldReadDouble(), 0.0);
    EXPECT_EQ(rud.FieldReadDouble(), 1e-300);
    EXPECT_EQ(rud.FieldReadInt(), -1);
    EXPECT_EQ(rud.FieldReadFloat(), 2e-38f);
}

// --- ASCII text forms ---------------------------------------------------------------

TEST(KRudAsciiWriter, FieldsValuesAndBlocksTakeTheirTextForms) {
    EXPECT_EQ(AsciiBody([](KRud& rud) {
                  rud.FieldWriteBegin("A");
                  rud.FieldWriteInt(1);
                  rud.FieldWriteInt(2);
                  rud.FieldWriteEnd();
                  rud.FieldWriteBegin("F");
                  rud.FieldWriteFloat(1.5f);
                  rud.FieldWriteFloat(2.0f);
                  rud.FieldWriteFloat(0.0000001f);
                  rud.FieldWriteString("a\"b\nc");
                  // A quote written as a character is escaped like one in a text, but gets no
                  // surrounding quotes.
                  rud.FieldWriteChar('"');
                  rud.FieldWriteEnd();
                  rud.FieldWriteBegin("Block");
                  rud.FieldWriteBlockBegin();
                  // The blank in the name makes the writer put it in quotes; a plain name such as
                  // Block is written bare.
                  rud.FieldWriteNamedString("Two words", "t");
                  rud.WriteComment("note");
                  rud.FieldWriteBlockEnd();
                  rud.FieldWriteEnd();
                  // A name that already begins with a quote still ends up with just one pair
                  // around it.
                  rud.FieldWriteNamedInt("\"Open", 1);
              }),
              "A: 1,2\n"
              // Small floats keep their digits instead of being cut to 0.
              "F: 1.5,2,0.0000001, \"a&quot;b&lf;c\",&quot;\n"
              "Block:  {\n"
              "    \"Two words\": \"t\"\n"
              "    ;note\n"
              "}\n"
              "\"Open\": 1\n");
}

TEST(KRudAsciiWriter, LongValueListsContinueOnIndentedLinesThatBeginWithAComma) {
    const std::string body = AsciiBody([](KRud& rud) {
        rud.FieldWriteBegin("Outer");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteBegin("L");
        // Forty numbers of 7 digits and their commas need about 320 characters, enough for more
        // than two lines at the line length checked below.
        for (int i = 0; i < 40; ++i) rud.FieldWriteInt(1000000 + i);
        rud.FieldWriteEnd();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
    // Depth 1: continuation lines are indented by 1 x 1 + 4 blanks.
    const size_t first = body.find('\n', body.find("L: "));
    ASSERT_NE(first, std::string::npos);
    // The comma between two values moves to the start of the new line, so the line before it ends
    // in a number.
    EXPECT_EQ(body.substr(first + 1, 6), "     ,");
    const std::string firstLine = body.substr(body.find("    L: "), first - body.find("    L: "));
    EXPECT_GT(firstLine.size(), 110u);
    EXPECT_LT(firstLine.size(), 130u);

    const std::string path = TempPath(".rud");
    WriteText(path, "; RUD 6.1.0 project file\n" + body);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Outer"));
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    ASSERT_TRUE(rud.FieldReadBegin("L"));
    // The count covers the continuation lines too: the reader joins them to the field they
    // continue.
    ASSERT_EQ(rud.FieldReadGetCount(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(rud.FieldReadInt(), 1000000 + i);
}

TEST(KRudAsciiReader, NamesBlocksQuotesAndInstancesFollowTheLineRules) {
    const std::string path = TempPath(".rud");
    // The text mixes the line ends \r\n, \r and \n, and its last line has none at all. It also has
    // a comment, an empty line, leading blanks before a name and values parted by a blank alone.
    WriteText(path,
              "; comment\n"
              "\n"
              "   Two Words: 1 2\r\n"
              "Quoted: \"{ not a block\", \"\"\r"
              "Empty:  {\n"
              "    Inner: 5\n"
              "}\n"
              "Item: 1\n"
              "Item: 2\n"
              "Item: 3");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    EXPECT_FALSE(rud.IsBinary());
    ASSERT_TRUE(rud.FieldReadBegin("two words"));
    EXPECT_EQ(rud.FieldReadGetCount(), 2);
    rud.FieldReadEnd();
    ASSERT_TRUE(rud.FieldReadBegin("Quoted"));
    // The empty quoted text counts as a value of its own.
    EXPECT_EQ(rud.FieldReadGetCount(), 2);
    EXPECT_STREQ(rud.FieldReadString(), "{ not a block");
    EXPECT_STREQ(rud.FieldReadString(), "");
    // A brace inside quotes belongs to the text and opens no block.
    EXPECT_FALSE(rud.FieldReadBlockBegin());
    rud.FieldReadEnd();
    ASSERT_TRUE(rud.FieldReadBegin("Empty"));
    // A field may have a block and no values, so a count of 0 does not mean that the block is
    // missing.
    EXPECT_EQ(rud.FieldReadGetCount(), 0);
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.FieldReadNamedInt("Inner"), 5);
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();

    // Instances in file order; FieldReadBegin without FieldReadEnd stays on
    // the same instance with its cursor rewound.
    ASSERT_TRUE(rud.FieldReadBegin("Item"));
    EXPECT_EQ(rud.FieldReadInt(), 1);
    ASSERT_TRUE(rud.FieldReadBegin("Item"));
    EXPECT_EQ(rud.FieldReadInt(), 1);
    rud.FieldReadEnd();
    // The named read takes the next unread instance and finishes with it, so repeated calls step
    // through the file: the first instance was ended above, then come 2 and 3, and after that
    // FieldReadBegin finds none.
    EXPECT_EQ(rud.FieldReadNamedInt("Item"), 2);
    EXPECT_EQ(rud.FieldReadNamedInt("Item"), 3);
    EXPECT_FALSE(rud.FieldReadBegin("Item"));
    // Access by index counts from 0 and works even after the sequential reads have run out. With
    // three instances the valid indexes are 0 to 2.
    ASSERT_TRUE(rud.FieldReadBeginInstance("Item", 1));
    EXPECT_EQ(rud.FieldReadInt(), 2);
    EXPECT_FALSE(rud.FieldReadBeginInstance("Item", 3));
}

// A quoted empty name is a field like any other, first in the file or not.
TEST(KRudAsciiReader, AnEmptyQuotedNameIsAField) {
    const std::string path = TempPath(".rud");
    WriteText(path, "\"\": \"\"\n\"\": 6\nA: 1\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    EXPECT_EQ(rud.FieldGetInstanceCount(""), 2);
    ASSERT_TRUE(rud.FieldReadBegin(""));
    EXPECT_EQ(rud.FieldReadGetCount(), 1);
    EXPECT_STREQ(rud.FieldReadString(), "");
    // Ending the first instance moves the sequence on; without it the next read would stay on the
    // empty text instead of reaching 6.
    rud.FieldReadEnd();
    EXPECT_EQ(rud.FieldReadNamedInt(""), 6);
    EXPECT_EQ(rud.FieldReadNamedInt("A"), 1);
}

// Lines are read whole, however long.
TEST(KRudAsciiReader, LongLinesKeepTheirTextValues) {
    std::string text(20000, 'x');
    // The commas, the first of them at the very start, would split the value if the reader did not
    // respect the quotes.
    for (size_t i = 0; i < text.size(); i += 97) text[i] = ',';
    KRud rud;
    const std::string body = AsciiBody([&](KRud& r) { r.FieldWriteNamedString("Long", text.c_str()); }, &rud);
    ASSERT_EQ(rud.GetLastErrorID(), -1);
    // The first line break comes after the whole text, so the writer does not wrap inside a text
    // value however long the line gets.
    ASSERT_GT(body.find('\n'), 20000u);
    const std::string path = TempPath(".rud");
    WriteText(path, body);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_EQ(std::string(file.Rud().FieldReadNamedString("Long").Buffer()), text);
}

// Every text reads back as it was given: an '&' that begins an escape is
// escaped itself, and every other '&' is written as it stands, as files
// have always held it. Files already written keep reading as they did.
TEST(KRudAsciiEscapes, TextsReadBackAsGivenWhateverEscapesTheyHold) {
    // An '&' counts as the start of an escape when a full escape name and its semicolon follow. In
    // "&&quot;&" the middle one does and becomes &amp;, while the first and last stay. "&lf"
    // without a semicolon stays as well.
    const struct {
        const char* mGiven;
        const char* mWritten;
    } texts[] = {
        {"x\"y", "\"x&quot;y\""},
        {"x&quot;y", "\"x&amp;quot;y\""},
        {"R\nD", "\"R&lf;D\""},
        {"R&lf;D", "\"R&amp;lf;D\""},
        {"C\rR&cr;", "\"C&cr;R&amp;cr;\""},
        {"a&amp;b", "\"a&amp;amp;b\""},
        {"a&b", "\"a&b\""},
        {"&&quot;&", "\"&&amp;quot;&\""},
        {"&lf &quot", "\"&lf &quot\""},
        {"&", "\"&\""},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.mGiven);
        KRud rud;
        const std::string body = AsciiBody([&](KRud& r) { r.FieldWriteNamedString("T", text.mGiven); }, &rud);
        EXPECT_EQ(body, std::string("T: ") + text.mWritten + "\n");
        const std::string path = TempPath(".rud");
        WriteText(path, body);
        OpenedFile file(path);
        ASSERT_TRUE(file.IsOpened());
        EXPECT_STREQ(file.Rud().FieldReadNamedString("T").Buffer(), text.mGiven);
    }
    // A character value '&' is written as it stands.
    EXPECT_EQ(AsciiBody([](KRud& r) {
                  r.FieldWriteBegin("C");
                  r.FieldWriteChar('&');
                  r.FieldWriteChar('"');
                  r.FieldWriteEnd();
              }),
              "C: &,&quot;\n");

    // Texts that files written before hold, each escape read as the
    // character it stands for.
    const std::string path = TempPath(".rud");
    WriteText(path, "Old: \"x&quot;y\", \"R&lf;D&cr;\", \"a&b\", \"&quot\"\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("Old"));
    EXPECT_STREQ(rud.FieldReadString(), "x\"y");
    EXPECT_STREQ(rud.FieldReadString(), "R\nD\r");
    EXPECT_STREQ(rud.FieldReadString(), "a&b");
    // Without its semicolon this is no escape, so the reader returns it letter for letter.
    EXPECT_STREQ(rud.FieldReadString(), "&quot");
}

TEST(KRudHeaderExtensionLookup, FindsOnlyAFirstFieldOfExactlyThatName) {
    BinaryBuilder b;
    b.Record("RUDHeaderExtension");
    b.Field("RUDVersion", {b.Int(7000)});
    b.NullRecord();
    b.EndRecord();
    // Taken once the record is closed, so this is the end offset of the extension. The null record
    // added next is 13 bytes long, which accounts for the end + 13 expected from the lookup.
    const uint32_t end = static_cast<uint32_t>(b.Size());
    b.NullRecord();
    b.Field("Other", {b.Int(1)});
    b.NullRecord();
    const std::string binaryPath = TempPath(".bin.rud");
    WriteFile(binaryPath, b.GetBytes());
    const std::string asciiPath = TempPath(".txt.rud");
    WriteText(asciiPath, "RUDHeaderExtension:  {\n    RUDVersion: 7000\n}\nOther: 1\n");

    for (const bool binary : {true, false}) {
        KChainedFile stream(0, nullptr, KChainedFile::eCLOSED, false);
        ASSERT_TRUE(stream.OpenModeString((binary ? binaryPath : asciiPath).c_str(), "rb"));
        // The first record of a binary file follows the 27 bytes of file header; in the ASCII file
        // the field starts at once.
        const uint32_t start = binary ? 27 : 0;
        int64_t position = -1;
        // The limit of 1 MiB lies well past the end of these small files. A second block object is
        // used for the matching lookup, so it starts fresh instead of following the failed one.
        KRudFieldBlock wrongCase(&stream, start, 1u << 20, binary, false, nullptr);
        // Unlike FieldReadBegin, this lookup respects letter case.
        EXPECT_FALSE(wrongCase.SeekField("rudheaderextension", position));
        KRudFieldBlock block(&stream, start, 1u << 20, binary, false, nullptr);
        ASSERT_TRUE(block.SeekField("RUDHeaderExtension", position));
        // Binary files: past the null record that follows the extension.
        if (binary) {
            EXPECT_EQ(position, end + 13);
        }
        // A successful SeekField leaves the block set to the contents of the extension, so Parse
        // finds RUDVersion alone and not the field Other that follows at the top level.
        ASSERT_TRUE(block.Parse());
        ASSERT_EQ(block.GetFieldCount(), 1);
        EXPECT_STREQ(block.GetField(0)->mName.Buffer(), "RUDVersion");
    }
}

// --- Writer limits and the error stop ------------------------------------------------

TEST(KRudWriterLimits, RawValuesBeyondTheAsciiLimitAreRefused) {
    const Bytes raw(2688, 0x5A);
    KRud rud;
    std::string body = AsciiBody([&](KRud& r) {
        r.FieldWriteBegin("R");
        r.FieldWriteRaw(raw.data(), 762);
        r.FieldWriteEnd();
    }, &rud);
    EXPECT_EQ(rud.GetLastErrorID(), -1);
    // Raw bytes are written as text, four characters for every three bytes: 762 / 3 * 4 = 1016.
    // One byte more would need another group of four.
    EXPECT_EQ(body.size(), strlen("R: \"\"\n") + 1016);

    body = AsciiBody([&](KRud& r) {
        r.FieldWriteBegin("R");
        r.FieldWriteRaw(raw.data(), 763);
        r.FieldWriteEnd();
        r.FieldWriteNamedInt("After", 1);
    }, &rud);
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA);
    EXPECT_STREQ(rud.GetLastErrorString(), "Raw data size too large for current file mode");
    // The name is already written when the size is checked, so it stays behind. Nothing follows
    // it, not even the field After, because the error stops later writes.
    EXPECT_EQ(body, "R: ");

    KRud rud7;
    rud7.SetRud7Mode(true);
    AsciiBody([&](KRud& r) {
        r.FieldWriteBegin("R");
        // In this mode the ASCII limit is higher: 2688 bytes, or 3584 characters, are accepted.
        r.FieldWriteRaw(raw.data(), 2688);
        r.FieldWriteEnd();
    }, &rud7);
    EXPECT_EQ(rud7.GetLastErrorID(), -1);
}

TEST(KRudWriterLimits, BinaryNamesLongerThan255BytesAreRefused) {
    // A binary record keeps the length of its name in one byte, so 255 is the largest length it
    // can hold.
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    KRud rud;
    Bytes bytes = Written(true, [&](KRud& r) { r.FieldWriteNamedInt(longest.c_str(), 1); }, false, &rud);
    EXPECT_EQ(rud.GetLastErrorID(), -1);
    const std::string path = TempPath(".rud");
    WriteFile(path, bytes);
    {
        OpenedFile file(path);
        ASSERT_TRUE(file.IsOpened());
        EXPECT_EQ(file.Rud().FieldReadNamedInt(longest.c_str()), 1);
    }
    bytes = Written(true, [&](KRud& r) { r.FieldWriteNamedInt(tooLong.c_str(), 1); }, false, &rud);
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA);
    // The name is checked before any byte of the record goes out, so the body stays empty.
    // sBodyStart is the one set by the Written call just above.
    EXPECT_EQ(bytes.size(), sBodyStart);
}

// Both syntaxes nest blocks up to the same depth; one more level is refused
// rather than indented by a square that keeps growing.
TEST(KRudWriterLimits, BlocksNestOnlyUpToTheWriterDepth) {
    constexpr int kDeepest = 199;
    for (const bool binary : {true, false}) {
        // Tests both sides of the limit: 199 nested blocks must be written and read back, and the
        // 200th must set the error.
        for (const int levels : {kDeepest, kDeepest + 1}) {
            KRud rud;
            const Bytes bytes = Written(binary, [&](KRud& r) {
                for (int i = 0; i < levels; ++i) {
                    r.FieldWriteBegin("N");
                    r.FieldWriteBlockBegin();
                }
                r.FieldWriteNamedInt("Leaf", 1);
                for (int i = 0; i < levels; ++i) {
                    r.FieldWriteBlockEnd();
                    r.FieldWriteEnd();
                }
            }, false, &rud);
            const char* label = binary ? "binary" : "ascii";
            if (levels > kDeepest) {
                EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA) << label;
                EXPECT_STREQ(rud.GetLastErrorString(),
                             "Write field error : Blocks nested too deeply") << label;
                // There is no finished file to read back after an error, so the reading part is
                // left to the depth that succeeds.
                continue;
            }
            ASSERT_EQ(rud.GetLastErrorID(), -1) << label;
            const std::string path = TempPath(".rud");
            WriteFile(path, bytes);
            OpenedFile file(path);
            ASSERT_TRUE(file.IsOpened()) << label;
            // Goes down one block per level without closing any, so the leaf is looked up in the
            // innermost block.
            for (int i = 0; i < levels; ++i) {
                ASSERT_TRUE(file.Rud().FieldReadBegin("N")) << label;
                ASSERT_TRUE(file.Rud().FieldReadBlockBegin()) << label;
            }
            EXPECT_EQ(file.Rud().FieldReadNamedInt("Leaf"), 1) << label;
        }
    }
}

TEST(KRudWriterErrors, ASecondFieldWriteBeginStopsAllWriting) {
    for (const bool binary : {true, false}) {
        KRud rud;
        size_t sizeAtError = 0;
        const std::string path = TempPath(binary ? ".bin.rud" : ".txt.rud");
        const Bytes bytes = Written(binary, [&](KRud& r) {
            r.FieldWriteBegin("A");
            r.FieldWriteInt(1);
            r.FieldWriteBegin("B");
            EXPECT_EQ(r.GetLastErrorID(), KRud::eINVALID_DATA);
            EXPECT_STREQ(r.GetLastErrorString(), "Begin Field error last field not closed");
            r.GetImpl().mStream->Seek(2, 0);
            // The four calls that follow come after the error and must not add a byte, so the size
            // noted here has to equal the final size.
            sizeAtError = static_cast<size_t>(r.GetImpl().mStream->Tell());
            r.FieldWriteInt(2);
            r.FieldWriteEnd();
            r.FieldWriteNamedInt("C", 3);
            r.WriteComment("c");
        }, false, &rud);
        EXPECT_EQ(bytes.size(), sizeAtError) << (binary ? "binary" : "ascii");
        EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA);
    }
}

TEST(KRudWriterErrors, ValuesWithoutAnOpenFieldSetTheError) {
    struct Case {
        const char* mName;
        // A std::function and not a plain function pointer, because the Raw case captures the
        // local array.
        std::function<void(KRud&)> mWrite;
        const char* mText;
    };
    const unsigned char raw[1] = {0};
    const Case cases[] = {
        {"Value", [](KRud& r) { r.FieldWriteInt(1); }, "Write field error : Field not opened"},
        {"Block", [](KRud& r) { r.FieldWriteBlockBegin(); }, "Write field error : Field not opened"},
        {"Raw", [&](KRud& r) { r.FieldWriteRaw(raw, 1); }, "Write field error : Field not opened"},
        {"NullText",
         [](KRud& r) {
             r.FieldWriteBegin("A");
             // The field is opened first here, so the null text is the only thing left to refuse.
             // The other cases fail because no field is open.
             r.FieldWriteString(nullptr);
         },
         "Write field error : NULL value"},
    };
    for (const Case& c : cases) {
        for (const bool binary : {true, false}) {
            // A new object for each run, so that no error is carried from one case to the next.
            KRud rud;
            Written(binary, c.mWrite, false, &rud);
            EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA) << c.mName;
            EXPECT_STREQ(rud.GetLastErrorString(), c.mText) << c.mName;
        }
    }
}

}  // namespace
