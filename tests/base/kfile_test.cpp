/*
 * Exercises the stream classes and their free helper functions, using real files in a temporary
 * directory wherever a file is needed. Tests put known bytes in place or write them through a
 * stream, then check results by reading back through the stream or from the file itself. The order
 * of calls inside a test matters, since later steps rely on the content and position left by
 * earlier ones. The line reader is driven from a table of cases, and a shorter test then reads
 * lines through an open stream.
 */
#include "rudfilesdk/base/kfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "tests/base/kfile_test_directory.h"

namespace rudsdk_20102 {
namespace {

// The start values 7, 99 and the x characters differ from every expected failure result, so a
// stray store would show. The size passed to GetMemoryBuffer is the exception: it is set to 0
// along with the null result. The integer read returns 0 and leaves 7 alone, swap or not.
TEST(KFileTest, ClosedStreamGivesClosedResultsWithoutTouchingTheBuffer) {
    KFile lFile;
    char lBuffer[8] = "xxxxxxx";
    int32_t lValue = 7;
    size_t lSize = 99;
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_EQ(lFile.Read(lBuffer, 4), 0u);
    EXPECT_EQ(lFile.Write("abc", 3), 0u);
    EXPECT_EQ(lFile.ReadString(lBuffer, 8), nullptr);
    EXPECT_EQ(lFile.ReadInt32(&lValue, true), 0);
    EXPECT_EQ(lFile.Tell(), 0);
    EXPECT_FALSE(lFile.IsEOF());
    EXPECT_EQ(lFile.Error(), 0);
    EXPECT_EQ(lFile.Truncate(0), -1);
    lFile.Printf("%d", 5);
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);
    EXPECT_EQ(lSize, 0u);
    EXPECT_STREQ(lBuffer, "xxxxxxx");
    EXPECT_EQ(lValue, 7);
    EXPECT_EQ(lFile.GetOpenMode(), -1);
}

TEST(KFileTest, ModeCodesOpenTheirModeTexts) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("modes.bin");
    KFile lFile;

    // Code 1 "wb" truncates and writes.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eWRITE, false));
    EXPECT_EQ(lFile.GetOpenMode(), 1);
    // There is no Close before the next Open, so reopening has to finish the earlier stream.
    // Otherwise "ab" would be missing from the "abcd" read back below.
    lFile.Write("ab", 2);
    // Code 3 "at" appends.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eAPPEND, true));
    EXPECT_EQ(lFile.GetOpenMode(), 3);
    lFile.Write("cd", 2);
    // Code 0 "rb" reads.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD, false));
    EXPECT_EQ(lFile.GetOpenMode(), 0);
    char lBuffer[8] = {};
    // Asking for 8 bytes of a 4-byte file gives the short count 4. The zeroed buffer supplies the
    // terminator for the text comparison.
    EXPECT_EQ(lFile.Read(lBuffer, 8), 4u);
    EXPECT_STREQ(lBuffer, "abcd");
    EXPECT_EQ(lFile.Write("x", 1), 0u);
    // Code 2 "w+b" truncates, writes and reads back.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD_WRITE, false));
    EXPECT_EQ(lFile.GetOpenMode(), 2);
    lFile.Write("xyz", 3);
    // After three bytes are written the position is 3, the end. Going back to 1 leaves "yz" to
    // read.
    lFile.SetPosition(1);
    EXPECT_EQ(lFile.Read(lBuffer, 8), 2u);
    // Only the two bytes read are compared, because the buffer was filled by the earlier read and
    // is not cleared in between.
    EXPECT_EQ(std::string(lBuffer, 2), "yz");
    lFile.Close();

    // Only codes 0 to 3 are accepted; a failed open keeps the name.
    EXPECT_FALSE(lFile.Open(lPath.c_str(), 4, false));
    EXPECT_FALSE(lFile.Open(lPath.c_str(), -1, false));
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_FALSE(lFile.Open(lDirectory.Path("missing").c_str(), KFile::eREAD, false));
    EXPECT_STREQ(lFile.GetFileName().Buffer(), lDirectory.Path("missing").c_str());

    // A mode text gives the code it stands for.
    ASSERT_TRUE(lFile.OpenModeString(lPath.c_str(), "r+b"));
    // The code is not a way back to the text: "r+b" keeps the content, while opening with
    // eREAD_WRITE truncates it.
    EXPECT_EQ(lFile.GetOpenMode(), KFile::eREAD_WRITE);
}

TEST(KFileTest, TypedReadsSwapInTheCallersStorage) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("ints.bin");
    // The same four bytes stand twice, to be read once swapped and once not. The expected values
    // hold on a little-endian host, where 01 02 03 04 reads as 0x04030201 unswapped.
    KTestDirectory::SetContent(lPath, std::string("\x01\x02\x03\x04\x01\x02\x03\x04\x05\x06", 10));
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD, false));

    uint32_t lValue = 0;
    EXPECT_EQ(lFile.ReadUInt32(&lValue, true), 0x01020304u);
    EXPECT_EQ(lValue, 0x01020304u);
    EXPECT_EQ(lFile.ReadUInt32(&lValue, false), 0x04030201u);
    EXPECT_EQ(lValue, 0x04030201u);
    uint16_t lShort = 0;
    EXPECT_EQ(lFile.ReadUInt16(&lShort, true), 0x0506);
    // At the end the storage keeps its value, swapped when asked.
    EXPECT_EQ(lFile.ReadUInt16(&lShort, true), 0x0605);
    EXPECT_EQ(lShort, 0x0605);
    EXPECT_TRUE(lFile.IsEOF());
}

struct ReadLineCase {
    // Also serves as the test's name suffix, so it must be unique and free of spaces.
    const char* mName;
    std::string mContent;
    // Counts the terminator too: size 3 returns at most two characters a call.
    int mSize;
    // One entry for each successive call on the same file.
    std::vector<const char*> mLines;  // null: the call returns none
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the
// struct as raw bytes.
void PrintTo(const ReadLineCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class KFileReadLineTest : public ::testing::TestWithParam<ReadLineCase> {};

TEST_P(KFileReadLineTest, SplitsLinesAtTheBufferSize) {
    const ReadLineCase& lCase = GetParam();
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("lines.txt");
    KTestDirectory::SetContent(lPath, lCase.mContent);
    FILE* lFile = fopen(lPath.c_str(), "rb");
    ASSERT_NE(lFile, nullptr);
    // Holds at least one byte so that size 0 still passes a real pointer. The x fill exposes a
    // missing terminator.
    std::vector<char> lBuffer(lCase.mSize > 0 ? lCase.mSize : 1, 'x');
    for (const char* lExpected : lCase.mLines) {
        const char* lLine = KFileReadLine(lBuffer.data(), lCase.mSize, lFile);
        if (lExpected) {
            ASSERT_EQ(lLine, lBuffer.data());
            EXPECT_STREQ(lLine, lExpected);
        } else {
            EXPECT_EQ(lLine, nullptr);
        }
    }
    fclose(lFile);
}

// A line ends after "\n", "\r\n" or a lone "\r", and the ending is kept. With size 4, "ab\r" fills
// the three usable places, so the "\n" comes back as a line of its own. Size 1 has room only for
// the terminator, so repeated calls give "" and never reach the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, KFileReadLineTest,
    ::testing::Values(
        ReadLineCase{"SizeZero", "ab", 0, {nullptr}},
        ReadLineCase{"SizeOneReadsNothing", "ab", 1, {"", "", ""}},
        ReadLineCase{"CrLfThenLastLine", "ab\r\ncd", 10, {"ab\r\n", "cd", nullptr}},
        ReadLineCase{"CrLfWithoutRoom", "ab\r\n", 4, {"ab\r", "\n", nullptr}},
        ReadLineCase{"LoneCr", "a\rb\n", 10, {"a\r", "b\n", nullptr}},
        ReadLineCase{"CrAtEnd", "a\r", 10, {"a\r", nullptr}},
        ReadLineCase{"LongLineInPieces", "abcde\n", 3, {"ab", "cd", "e\n", nullptr}},
        ReadLineCase{"EmptyLines", "\n\r\n", 2, {"\n", "\r", "\n", nullptr}},
        ReadLineCase{"EmptyFile", "", 10, {nullptr}}),
    [](const ::testing::TestParamInfo<ReadLineCase>& pInfo) { return pInfo.param.mName; });

TEST(KFileTest, ReadStringReadsLinesOfAnOpenFile) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("lines.txt");
    KTestDirectory::SetContent(lPath, "one\r\ntwo");
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD, false));
    char lBuffer[16];
    EXPECT_STREQ(lFile.ReadString(lBuffer, sizeof lBuffer), "one\r\n");
    EXPECT_STREQ(lFile.ReadString(lBuffer, sizeof lBuffer), "two");
    EXPECT_EQ(lFile.ReadString(lBuffer, sizeof lBuffer), nullptr);
}

TEST(KFileTest, PrintfWritesLongTextsWholeAndTruncateSeesBufferedWrites) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("printf.txt");
    const std::string lLong(40000, 'q');
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD_WRITE, false));
    // 40,000 letters, the bar and two digits make 40,003 bytes. Cutting to 40,001 drops just the
    // "12".
    lFile.Printf("%s|%d", lLong.c_str(), 12);
    EXPECT_EQ(lFile.Tell(), 40003);
    // The buffered text reaches the file before its size changes.
    EXPECT_EQ(lFile.Truncate(40001), 0);
    lFile.Close();
    EXPECT_EQ(KTestDirectory::Content(lPath), lLong + "|");
}

// The UTF-8 literal is split after \xBC because the f that follows is a hex digit and would join
// the escape.
TEST(KFileTest, NamesPassThroughWhateverTheirLength) {
    KTestDirectory lDirectory;
    // UTF-8 name.
    const std::string lUtf8 = lDirectory.Path("pr\xC3\xBC" "fung-\xE6\x97\xA5.bin");
    // A path of more than 1,024 bytes, through nested folders.
    std::string lLong = lDirectory.Path("");
    // Each pass adds 101 bytes and creates one level, as create_directory does not make missing
    // parents. Only the whole path is long; each folder name stays at 100 bytes.
    while (lLong.size() < 1500) {
        lLong += std::string(100, 'd') + "/";
        std::filesystem::create_directory(lLong);
    }
    lLong += "file.bin";

    // Nothing calls Close, so the content checks after the loop depend on each stream finishing
    // its writes when it leaves scope.
    for (const std::string& lPath : {lUtf8, lLong}) {
        KRudFile lFile;
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "wb")) << lPath.size();
        EXPECT_TRUE(lFile.IsOpen());
        EXPECT_EQ(lFile.Write("abc", 3), 3u);
    }
    EXPECT_EQ(KTestDirectory::Content(lUtf8), "abc");
    EXPECT_EQ(KTestDirectory::Content(lLong), "abc");

    EXPECT_EQ(KFileRemove(KString(lLong.c_str())), 0);
    EXPECT_EQ(KRudFileRemove(lUtf8.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(lUtf8));
    EXPECT_FALSE(std::filesystem::exists(lLong));
    // The file is already gone, so a second removal reports -1, as a null name does.
    EXPECT_EQ(KRudFileRemove(lUtf8.c_str()), -1);
    EXPECT_EQ(KRudFileRemove(nullptr), -1);
}

}  // namespace
}  // namespace rudsdk_20102
