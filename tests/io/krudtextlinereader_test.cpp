/*
 * Checks how the text line reader splits a file into lines, counts them and flags overlong lines
 * and lines with a NUL. Each test writes its content to a scratch file through the fixture, then
 * reads it back until ReadLine returns false. Some contents are sized around 64 KiB so that line
 * ends and NULs fall near a block's end. The fixture owns the file, so it outlives each test's
 * local reader.
 */
#include "rudfilesdk/io/krudtextlinereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kfile.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

class TextLineReaderTest : public ::testing::Test {
protected:
    KFile& Open(const std::string& content)
    {
        const std::string path = mFolder.Path("lines.txt");
        KScratchFolder::SetContent(path, content);
        EXPECT_TRUE(mFile.OpenModeString(path.c_str(), "rb"));
        return mFile;
    }

    // Copies each line by its length, because the next ReadLine overwrites both text and length.
    // The loop ends on any false result: at the end of the file, or at a line over the reader's
    // limit.
    static std::vector<std::string> Lines(KRudTextLineReader& reader)
    {
        std::vector<std::string> lines;
        char* text = nullptr;
        size_t length = 0;
        while (reader.ReadLine(text, length)) {
            EXPECT_EQ(text[length], '\0');
            lines.emplace_back(text, length);
        }
        return lines;
    }

    // Declared before the file, so the file is destroyed first and the folder after it.
    KScratchFolder mFolder;
    KFile mFile;
};

TEST_F(TextLineReaderTest, EveryLineEndAndALastLineWithout)
{
    KRudTextLineReader reader(Open("a\nb\r\nc\rd\n\n\r\ne"));
    EXPECT_EQ(Lines(reader), (std::vector<std::string>{"a", "b", "c", "d", "", "", "e"}));
    EXPECT_EQ(reader.GetLineNumber(), 7);
    EXPECT_FALSE(reader.IsLineTooLong());
}

TEST_F(TextLineReaderTest, LinesLongerThanABlockAndACarriageReturnAtItsEnd)
{
    // The first line's "\r" is the first read's last byte.
    const std::string longLine(64 * 1024 - 2, 'x');
    const std::string huge(3 * 1024 * 1024, 'y');
    KRudTextLineReader reader(Open(longLine + "\r\n" + huge + "\r\nend"));
    EXPECT_EQ(Lines(reader), (std::vector<std::string>{longLine, huge, "end"}));
}

TEST_F(TextLineReaderTest, ALimitStopsAtTheFirstLongerLine)
{
    KRudTextLineReader reader(Open("short\n" + std::string(5000, 'z') + "\nafter\n"), 4096);
    EXPECT_EQ(Lines(reader), std::vector<std::string>{"short"});
    EXPECT_TRUE(reader.IsLineTooLong());
}

TEST_F(TextLineReaderTest, TellsWhichLinesHoldANul)
{
    // The third line straddles the first block's end; the last has no end.
    const std::string filler(64 * 1024 - 10, 'f');
    // The explicit counts keep the NULs. 10 bytes and 65526 fillers make 65536, so the third
    // line's NUL is at offset 65537. The count 7 takes in the literal's own terminator, so the
    // last line is "z" and two NULs.
    std::string content = std::string("a\0b\nplain\n", 10) + filler + std::string("x\0y\nz\0", 7);
    KRudTextLineReader reader(Open(content));
    std::vector<bool> nuls;
    char* text = nullptr;
    size_t length = 0;
    while (reader.ReadLine(text, length))
        nuls.push_back(reader.LineHoldsNul());
    EXPECT_EQ(nuls, (std::vector<bool>{true, false, true, true}));
}

TEST_F(TextLineReaderTest, SeekReadsTheSameLinesAgain)
{
    std::string content;
    for (int i = 0; i < 100000; ++i)
        content += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    KRudTextLineReader reader(Open(content));
    char* text = nullptr;
    size_t length = 0;
    ASSERT_TRUE(reader.ReadLine(text, length));
    // One line is read by now, so this pair is the second line's offset and the count 1. Three
    // more reads after a seek bring the count to 4.
    const int64_t second = reader.Tell();
    const int64_t secondNumber = reader.GetLineNumber();
    std::vector<std::string> first;
    for (int i = 0; i < 3 && reader.ReadLine(text, length); ++i)
        first.emplace_back(text, length);
    // Within the bytes held, and after reading far past them.
    for (int round = 0; round < 2; ++round) {
        reader.Seek(second, secondNumber);
        std::vector<std::string> again;
        for (int i = 0; i < 3 && reader.ReadLine(text, length); ++i)
            again.emplace_back(text, length);
        EXPECT_EQ(again, first);
        EXPECT_EQ(reader.GetLineNumber(), 4);
        while (reader.ReadLine(text, length)) {
        }
    }
    EXPECT_EQ(reader.GetLineNumber(), 100000);
}

}  // namespace
}  // namespace rudsdk_20102
