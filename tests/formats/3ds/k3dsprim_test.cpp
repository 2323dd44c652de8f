// The 3DS toolkit's value reads and writes on the current file.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

// Runs the toolkit's value reads and writes against real files in the test directory. The calls
// take no file argument: they work on the one last made current, which is why a test starts with
// ReadFrom or WriteTo. After WriteTo come the writes, then Written, which closes every file and
// hands back the bytes; to read them again, a test passes them to ReadFrom.
class Prim3dsTest : public Toolkit3dsTest {
protected:
    // Makes a new file of the bytes the current file, at offset 0.
    void ReadFrom(const std::string& bytes)
    {
        // A test may call this twice without closing anything, so each input gets its own number
        // and never overwrites a file still open.
        const std::string path = Path(("in" + std::to_string(mFiles++)).c_str());
        KTestDirectory::SetContent(path, bytes);
        SetCurrentFile3ds(OpenFile3ds(path.c_str(), "r"));
    }
    void WriteTo() { SetCurrentFile3ds(OpenFile3ds(Path("out.bin").c_str(), "w")); }
    std::string Written()
    {
        // Closing comes first, so that everything written has reached the file before its content
        // is read.
        CloseAllFiles3ds();
        return KTestDirectory::Content(Path("out.bin"));
    }
    int mFiles = 0;
};

TEST_F(Prim3dsTest, ATextStopsAtItsZeroByteOrFailsAtItsLimit)
{
    ReadFrom(Bytes().Text("ABCDEFGH").Word(0x7777));
    char text[11];
    // Eight letters and the zero byte make 9. The word behind them stays unread, which the
    // position confirms.
    EXPECT_EQ(ReadString3ds(text, 11), 9u);
    EXPECT_STREQ(text, "ABCDEFGH");
    EXPECT_EQ(GetFilePosition3ds(), 9u);
    EXPECT_TRUE(Errors().empty());

    ReadFrom("ABCDEFGHIJKLM");
    // No zero byte within 11 characters: all 11 are consumed, the text is emptied and an error is
    // set.
    EXPECT_EQ(ReadString3ds(text, 11), 11u);
    EXPECT_EQ(GetFilePosition3ds(), 11u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_READING_FILE});
}

TEST_F(Prim3dsTest, AFixedFieldIsConsumedWhole)
{
    ReadFrom(Bytes().Text("CAM").Append(std::string(7, 'x')).Text("next"));
    char* text = nullptr;
    // The 10 counts characters without the closing zero, so 11 bytes are consumed, x filler
    // included. The write below takes the full 11 instead.
    ReadFixedStringAlloc3ds(&text, 10);
    EXPECT_STREQ(text, "CAM");
    EXPECT_EQ(GetFilePosition3ds(), 11u);
    FreeMemory3ds(text);

    WriteTo();
    WriteFixedString3ds("CAM", 11);
    EXPECT_EQ(Written(), Bytes().Text("CAM").Append(std::string(7, '\0')).Str());
}

TEST_F(Prim3dsTest, AKeyHeaderHoldsTheValuesItsFlagsName)
{
    KeyHeader3ds key{7, 0x12, 1, 2, 3, 4, 5};
    WriteTo();
    WriteKeyHeader3ds(&key);
    const std::string bytes = Written();
    // Flags 0x12 name continuity and ease-from, so only 2 and 5 follow the frame and the flags.
    EXPECT_EQ(bytes, Bytes().Dword(7).Word(0x12).Float(2).Float(5).Str());

    ReadFrom(bytes);
    KeyHeader3ds read{};
    ReadKeyHeader3ds(&read);
    EXPECT_EQ(read.mFrame, 7u);
    EXPECT_EQ(read.mSplineFlags, 0x12);
    EXPECT_EQ(read.mTension, 0.0f);
    EXPECT_EQ(read.mContinuity, 2.0f);
    EXPECT_EQ(read.mBias, 0.0f);
    EXPECT_EQ(read.mEaseTo, 0.0f);
    EXPECT_EQ(read.mEaseFrom, 5.0f);
    // Frame 4, flags 2 and two floats of 4 make 14; without floats 6 remain.
    EXPECT_EQ(KeyHeaderSize3ds(0x12), 14u);
    EXPECT_EQ(KeyHeaderSize3ds(0), 6u);
}

TEST_F(Prim3dsTest, FinishingAHeaderPatchesItsLengthAndReturnsToTheEnd)
{
    WriteTo();
    WriteVoid3ds(160, std::string(160, 'a').data());
    // The length, 160 - 100 = 60, goes behind the two-byte tag, to offsets 102 to 105.
    FinishHeader3ds(100, 160);
    EXPECT_EQ(GetFilePosition3ds(), 160u);
    WriteByte3ds('z');
    const std::string bytes = Written();
    ASSERT_EQ(bytes.size(), 161u);
    EXPECT_EQ(bytes.substr(102, 4), Bytes().Dword(60).Str());
    EXPECT_EQ(bytes.substr(100, 2), "aa");
    EXPECT_EQ(bytes.substr(106), std::string(54, 'a') + "z");
}

TEST_F(Prim3dsTest, AShortReadYieldsZeroAndAnError)
{
    ReadFrom(Bytes().Word(0x4D4D).Word(1));
    uint16_t tag = 0;
    uint32_t length = 99;
    ReadHeader3ds(&tag, &length);
    EXPECT_EQ(tag, 0x4D4D);
    // Only two of the length's four bytes exist. The result is 0, neither the old 99 nor the
    // partial 1.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_READING_FILE});
}

TEST_F(Prim3dsTest, ValuesAreLittleEndianInTheFile)
{
    WriteTo();
    WriteWord3ds(0x0102);
    WriteDword3ds(0x03040506);
    WriteFloat3ds(1.0f);
    const Face3ds face{1, 2, 3, 4};
    WriteFace3ds(&face);
    const std::string bytes = Written();
    // The size is given because the bytes contain zeros: 2 + 4 + 4 + 8 = 18.
    EXPECT_EQ(bytes, std::string("\x02\x01\x06\x05\x04\x03\x00\x00\x80\x3f"
                                 "\x01\x00\x02\x00\x03\x00\x04\x00",
                                 18));
    ReadFrom(bytes);
    EXPECT_EQ(ReadWord3ds(), 0x0102);
    EXPECT_EQ(ReadDword3ds(), 0x03040506u);
    EXPECT_EQ(ReadFloat3ds(), 1.0f);
    Face3ds read{};
    ReadFace3ds(&read);
    EXPECT_EQ(read.mV3, 3);
    EXPECT_EQ(read.mFlags, 4);
}

}  // namespace
}  // namespace k3dstest
