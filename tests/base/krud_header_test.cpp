// Field file headers: the ASCII header line, the header extension with its
// header info, the version check, and the FileId that ties a binary section
// to its footer code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/base/krudfileservices.h"
#include "rudfilesdk/base/krudtimestamp.h"
#include "rudfilesdk/base/kstring.h"
#include "tests/base/krud_test_support.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// In most rows the expected number is major * 1000 + minor * 100 plus the revision, so "6.1.0"
// gives 6100. "4.5" is the exception: it must give 4050, not 4500, although "3.5" gives 3500.
struct HeaderLineCase {
    const char* mLine;
    int mVersion;
};

// GoogleTest finds this overload through the argument's namespace and prints the header line in
// failure messages instead of the struct's raw bytes.
void PrintTo(const HeaderLineCase& pCase, std::ostream* pOut) { *pOut << '"' << pCase.mLine << '"'; }

// The rows mix both product words, two-part and three-part version numbers, and different letter
// case in "PROJECT File".
const HeaderLineCase kHeaderLines[] = {
    {"; RUD 6.1.0 project file", 6100},
    {"; Rudbox 4.5 project file", 4050},
    {"; Rudbox 3.5 project file", 3500},
    {"; RUD 6.1 project file", 6100},
    {"; RUD 5.8.0 PROJECT File", 5800},
};

class KRudHeaderLine : public ::testing::TestWithParam<HeaderLineCase> {};

TEST_P(KRudHeaderLine, GivesTheFileVersion) {
    const std::string path = TempPath(".rud");
    // The field after the header line lets the test see that reading resumes at the right place
    // once the header is consumed.
    WriteText(path, std::string(GetParam().mLine) + "\nA: 1\n");
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_FALSE(file.Rud().IsBinary());
    EXPECT_EQ(file.Rud().GetSectionVersion(0), GetParam().mVersion);
    EXPECT_EQ(file.Rud().FieldReadNamedInt("A"), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudHeaderLine, ::testing::ValuesIn(kHeaderLines));

// Major version 7 needs RUD 7 mode; 8 is never read. A refused file still
// reports its version.
TEST(KRudVersionCheck, RefusesVersionsThisProductCannotRead) {
    // A null mMessage marks a case that opens, so the error checks below are skipped for it. The
    // same 7.0.0 line appears twice to show that only the mode decides its outcome.
    const struct {
        const char* mLine;
        bool mRud7Mode;
        bool mAccepted;
        const char* mMessage;
    } cases[] = {
        {"; RUD 7.0.0 project file", false, false,
         "RUD file version 7.0.0 is not supported in this product"},
        {"; RUD 7.0.0 project file", true, true, nullptr},
        {"; RUD 8.1.0 project file", true, false,
         "RUD file version 8.1.0 is not supported in this product"},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(".rud");
        WriteText(path, std::string(c.mLine) + "\nA: 1\n");
        KRud rud;
        // The mode must be set before ProjectOpen, because the version is accepted or refused
        // during that call.
        rud.SetRud7Mode(c.mRud7Mode);
        EXPECT_EQ(rud.ProjectOpen(path.c_str()), c.mAccepted) << c.mLine;
        if (c.mMessage) {
            EXPECT_EQ(rud.GetLastErrorID(), KRud::eVERSION_NOT_SUPPORTED_YET);
            EXPECT_STREQ(rud.GetLastErrorString(), c.mMessage);
            // Index 6 is the major digit: "; RUD " takes indexes 0 to 5. A refused 8.1.0 line
            // therefore expects 8100, and a refused 7.0.0 line expects 7000.
            EXPECT_EQ(rud.GetSectionVersion(0), c.mLine[6] == '8' ? 8100 : 7000);
        }
    }
}

TEST(KRudVersionCheck, VersionsSplitIntoMajorMinorAndRevision) {
    // The last two decimal digits are the revision and the hundreds digit is the minor number:
    // 7025 splits into 7, 0 and 25. By the same rule 4050 splits into 4, 0 and 50, not 4 and 5.
    const struct {
        int mVersion, mMajor, mMinor, mRevision;
    } cases[] = {{6100, 6, 1, 0}, {8100, 8, 1, 0}, {7025, 7, 0, 25}, {4050, 4, 0, 50}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        // Starting at -1 exposes an output that was never assigned, which the all-zero case would
        // otherwise hide.
        int major = -1, minor = -1, revision = -1;
        KRudSplitVersion(c.mVersion, major, minor, revision);
        EXPECT_EQ(major, c.mMajor) << c.mVersion;
        EXPECT_EQ(minor, c.mMinor) << c.mVersion;
        EXPECT_EQ(revision, c.mRevision) << c.mVersion;
    }
}

// A line whose numbers make no version an int can hold is no header: the
// strict open refuses the file, the lenient one reads it as headerless.
TEST(KRudVersionCheck, HeaderLinesWithoutARepresentableVersionAreNoHeader) {
    // With the major number scaled by 1000, 99999999 goes far beyond a 32-bit int. The last line
    // covers a negative major number.
    for (const char* line : {"; RUD 99999999.1.0 project file", "; RUD 2147483.0 project file",
                             "; RUD -6.1.0 project file"}) {
        const std::string path = TempPath(".rud");
        WriteText(path, std::string(line) + "\nA: 1\n");
        KRud strict;
        EXPECT_FALSE(strict.ProjectOpen(path.c_str())) << line;
        EXPECT_EQ(strict.GetLastErrorID(), KRud::eFILE_CORRUPTED) << line;
        // A fresh object keeps the strict open's error out of the lenient result. The headerless
        // file then reports version 1000, and its fields stay readable.
        KRud lenient;
        ASSERT_TRUE(lenient.ProjectOpenFolderOrFile(path.c_str())) << line;
        EXPECT_EQ(lenient.GetSectionVersion(0), 1000) << line;
        EXPECT_EQ(lenient.FieldReadNamedInt("A"), 1) << line;
    }
}

// The extension's "RUDVersion" replaces the header's; without it the version
// is 0.
TEST(KRudHeaderExtension, VersionComesFromTheExtension) {
    for (const bool withVersion : {true, false}) {
        // The header carries 3000, which differs from both expected results, so a header version
        // that leaked through would show up as 3000 instead of 6100 or 0.
        BinaryBuilder b(false, 3000);
        b.Record("RUDHeaderExtension");
        b.Field("RUDHeaderVersion", {b.Int(1003)});
        if (withVersion) b.Field("RUDVersion", {b.Int(6100)});
        // This null record ends the list of fields nested in the extension, before EndRecord
        // closes the extension itself. The later NullRecord ends the top-level list.
        b.NullRecord();
        b.EndRecord();
        b.Field("A", {b.Int(5)});
        b.NullRecord();
        const std::string path = TempPath(".rud");
        WriteFile(path, b.GetBytes());
        OpenedFile file(path);
        ASSERT_TRUE(file.IsOpened());
        EXPECT_EQ(file.Rud().GetSectionVersion(0), withVersion ? 6100 : 0);
        // This holds in both passes, even when GetSectionVersion gives 0, so the answer cannot
        // rest on that number.
        EXPECT_TRUE(file.Rud().IsVersion2000OrLater());
        EXPECT_EQ(file.Rud().FieldReadNamedInt("A"), 5);
        // The open consumes the extension, so callers that walk the top-level fields do not find
        // it among them.
        EXPECT_FALSE(file.Rud().FieldReadBegin("RUDHeaderExtension"));
    }
}

TEST(KRudHeaderExtension, UnknownEncryptionTypeFailsTheOpen) {
    BinaryBuilder b;
    b.Record("RUDHeaderExtension");
    // Version 6100 is one that opens normally, which leaves the encryption type as the reason for
    // the refusal.
    b.Field("RUDVersion", {b.Int(6100)});
    b.Field("EncryptionType", {b.Int(2)});
    b.NullRecord();
    b.EndRecord();
    b.NullRecord();
    const std::string path = TempPath(".rud");
    WriteFile(path, b.GetBytes());
    KRud rud;
    EXPECT_FALSE(rud.ProjectOpen(path.c_str()));
    EXPECT_STREQ(rud.GetLastErrorString(), "Encryption type is not supported");
}

// Passed to ProjectCreate as the writer's identity. With IsInternalPlugin returning false, the
// round trip below expects mIOPlugin set and mPLE clear in the header info read back.
class ThirdPartyWriter : public KRudFileWriterIdentity {
public:
    bool IsInternalPlugin() const override { return false; }
};

// What a writer hands in comes back to a reader, in both syntaxes.
TEST(KRudHeaderExtension, HeaderInfoRoundTrips) {
    for (const bool binary : {true, false}) {
        const std::string path = TempPath(binary ? ".bin.rud" : ".txt.rud");
        KRudFileHeaderInfo written;
        written.mFileVersion = 5800;
        written.mCurrentCameraResolution.mIsPresent = true;
        written.mCurrentCameraResolution.mCameraName = "Producer Perspective";
        written.mCurrentCameraResolution.mCameraResolutionMode = "Fixed";
        written.mCurrentCameraResolution.mCameraResolutionW = 640.0;
        written.mCurrentCameraResolution.mCameraResolutionH = 480.0;
        written.mCreationTimeStampPresent = true;
        written.mCreationTimeStamp.mYear = 2010;
        written.mCreationTimeStamp.mMonth = 2;
        written.mCreationTimeStamp.mDay = 3;
        written.mCreationTimeStamp.mMillisecond = 250;
        // Declared outside the inner scope so that it outlives the KRud that receives its address.
        ThirdPartyWriter writer;
        {
            KRud rud;
            ASSERT_TRUE(rud.ProjectCreate(path.c_str(), &writer, binary, false, &written));
            rud.FieldWriteNamedInt("A", 1);
            rud.ProjectClose();
            // An error ID of -1 means that no error was recorded. Checking it after ProjectClose
            // also covers failures that happen while the file is being finished.
            ASSERT_EQ(rud.GetLastErrorID(), -1);
        }
        KRudFileHeaderInfo read;
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, &read));
        EXPECT_EQ(rud.GetSectionVersion(0), 5800);
        EXPECT_TRUE(read.mCurrentCameraResolution.mIsPresent);
        EXPECT_STREQ(read.mCurrentCameraResolution.mCameraName.Buffer(), "Producer Perspective");
        EXPECT_STREQ(read.mCurrentCameraResolution.mCameraResolutionMode.Buffer(), "Fixed");
        EXPECT_EQ(read.mCurrentCameraResolution.mCameraResolutionH, 480.0);
        EXPECT_TRUE(read.mCreationTimeStampPresent);
        EXPECT_EQ(read.mCreationTimeStamp.mYear, 2010);
        EXPECT_EQ(read.mCreationTimeStamp.mMillisecond, 250);
        // The test never sets mCreator on the written info, so this text is supplied on the
        // writing side rather than copied from the caller.
        EXPECT_STREQ(read.mCreator.Buffer(), "RUD SDK/RUD Plugins version 2010.2");
        EXPECT_TRUE(read.mIOPlugin);
        EXPECT_FALSE(read.mPLE);
        EXPECT_EQ(rud.FieldReadNamedInt("A"), 1);
    }
}

// --- FileId -------------------------------------------------------------------

TEST(KRudFileId, ScrambleAndUnscrambleAreInverse) {
    unsigned char key[16];
    unsigned char data[16];
    for (int i = 0; i < 16; ++i) {
        // The cast keeps the low eight bits: for i = 7, 264 becomes 8. The data formula runs from
        // 255 down to 90 and never wraps.
        key[i] = static_cast<unsigned char>(i * 37 + 5);
        data[i] = static_cast<unsigned char>(255 - i * 11);
    }
    unsigned char copy[16];
    memcpy(copy, data, sizeof data);
    KRud::ScrambleFileId(copy, key);
    // Without this check, a pair of functions that did nothing would also pass the inverse test.
    EXPECT_NE(memcmp(copy, data, sizeof data), 0);
    KRud::UnscrambleFileId(copy, key);
    EXPECT_EQ(memcmp(copy, data, sizeof data), 0);
}

TEST(KRudFileId, TimeTextsHaveTheirFixedForms) {
    KRudTimeStamp time;
    time.mYear = 2009;
    time.mMonth = 7;
    time.mDay = 31;
    time.mHour = 13;
    time.mMinute = 5;
    time.mSecond = 9;
    time.mMillisecond = 42;
    EXPECT_STREQ(KRud::FormatCreationTime(time).Buffer(), "2009-07-31 13:05:09:042");
    // Sixteen characters plus the terminating null.
    char key[17];
    KRud::FormatFileIdTime(time, key);
    // The order is second 09, month 07, hour 13, day 31, milliseconds divided by ten 04, year
    // 2009, minute 05. The 42 milliseconds therefore lose their last digit here, while the
    // creation time text keeps all three.
    EXPECT_STREQ(key, "0907133104200905");
    KRudTimeStamp parsed;
    ASSERT_TRUE(KRud::ParseCreationTime("2009-07-31 13:05:09:042", parsed));
    EXPECT_EQ(parsed.mMillisecond, 42);
    EXPECT_EQ(parsed.mMinute, 5);
    // Out-of-range numbers still give a 16-character key.
    time.mYear = -123456;
    // Printed in full, this year needs seven characters where the key has room for four. The
    // length must stay at 16, or the text would run past the 17-byte buffer.
    KRud::FormatFileIdTime(time, key);
    EXPECT_EQ(strlen(key), 16u);
}

// A file we write passes its own check; one changed byte of the footer code
// fails the section, and a FileId without a creation time is not accepted.
TEST(KRudFileId, FooterCodeTiesTheSectionToItsFooter) {
    const std::string path = TempPath(".rud");
    {
        KRud rud;
        rud.ProjectCreateFile(path.c_str(), 6100, true);
        ASSERT_TRUE(rud.ProjectWriteHeader());
        rud.FieldWriteNamedInt("A", 1);
        rud.ProjectClose();
    }
    // Kept outside the reading scope because its creation time is needed below to recompute the
    // footer code.
    KRudFileHeaderInfo info;
    {
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, &info));
        EXPECT_EQ(rud.FieldReadNamedInt("A"), 1);
    }
    const Bytes bytes = ReadFile(path);
    Bytes code(16);
    // The code is derived from the creation time alone, so the test can recompute it and search
    // the file for it instead of relying on a fixed offset.
    KRud::ComputeFooterCode(info.mCreationTimeStamp, code.data());
    const auto at = std::search(bytes.begin(), bytes.end(), code.begin(), code.end());
    ASSERT_NE(at, bytes.end());
    Bytes damaged = bytes;
    // Offset 15 is the last of the code's 16 bytes. Flipping one bit always changes the byte and
    // keeps the file length, so only the code's value differs.
    damaged[static_cast<size_t>(at - bytes.begin()) + 15] ^= 0x01;
    WriteFile(path, damaged);
    {
        OpenedFile file(path);
        EXPECT_FALSE(file.IsOpened());
        EXPECT_EQ(file.Rud().GetLastErrorID(), KRud::eFILE_CORRUPTED);
    }

    BinaryBuilder b;
    // Sixteen bytes give the FileId its full length, so its size is not what sets it apart from a
    // valid one. No creation time is written beside it.
    b.Field("FileId", {b.Raw(Bytes(16, 7))});
    b.Field("A", {b.Int(1)});
    b.NullRecord();
    WriteFile(path, b.GetBytes());
    OpenedFile file(path);
    EXPECT_FALSE(file.IsOpened());
    EXPECT_EQ(file.Rud().GetLastErrorID(), KRud::eFILE_CORRUPTED);
}

}  // namespace
