// A disk stream reading and writing through its own buffer: every read,
// seek, tell and end indicator agrees with the file's bytes and a position
// kept by hand, whatever the buffer holds; written bytes land where they
// were made; line reads and truncation after buffered reads act at the
// position the reads reached; a write the disk refuses is reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rudfilesdk/base/internal/kfilebuffer.h"
#include "rudfilesdk/base/kfile.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/base/kfilesizelimit.h"

namespace rudsdk_20102 {
namespace {

constexpr int64_t kBuffer = static_cast<int64_t>(KFileBuffer::kCapacity);

std::string PatternBytes(size_t pSize) {
    std::string lBytes(pSize, '\0');
    for (size_t i = 0; i < pSize; ++i) {
        lBytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return lBytes;
}

// A stream and the model it must agree with: the file's bytes, the
// position and the end indicator.
class Model {
public:
    Model(KFile& pFile, std::string pBytes) : mFile(pFile), mBytes(std::move(pBytes)) {}

    void SetPosition(int64_t pPosition) {
        mFile.SetPosition(pPosition);
        if (pPosition >= 0) {
            mPosition = pPosition;
            mAtEnd = false;
        }
    }
    void Seek(int pOrigin, int64_t pOffset) {
        mFile.Seek(pOrigin, pOffset);
        const int64_t lTarget = (pOrigin == 1   ? mPosition
                                 : pOrigin == 2 ? static_cast<int64_t>(mBytes.size())
                                                : 0) +
                                pOffset;
        if (lTarget >= 0) {
            mPosition = lTarget;
            mAtEnd = false;
        }
    }
    void Read(size_t pCount) {
        std::string lRead(pCount, '\0');
        const size_t lGot = mFile.Read(lRead.data(), pCount);
        const int64_t lSize = static_cast<int64_t>(mBytes.size());
        const size_t lExpected =
            mPosition >= lSize ? 0 : std::min<size_t>(pCount, static_cast<size_t>(lSize - mPosition));
        ASSERT_EQ(lGot, lExpected) << "at " << mPosition << " reading " << pCount;
        ASSERT_EQ(lRead.substr(0, lGot), mBytes.substr(static_cast<size_t>(std::min(mPosition, lSize)), lGot))
            << "at " << mPosition;
        mPosition += static_cast<int64_t>(lGot);
        mAtEnd = mAtEnd || lGot < pCount;
    }
    void Write(const std::string& pText) {
        ASSERT_EQ(mFile.Write(pText.data(), pText.size()), pText.size());
        if (mBytes.size() < static_cast<size_t>(mPosition)) {
            mBytes.resize(static_cast<size_t>(mPosition), '\0');
        }
        mBytes.replace(static_cast<size_t>(mPosition), pText.size(), pText);
        mPosition += static_cast<int64_t>(pText.size());
        // A write follows a seek, which clears the indicator.
        mAtEnd = false;
    }
    void Check() const {
        ASSERT_EQ(mFile.Tell(), mPosition);
        ASSERT_EQ(mFile.IsEOF(), mAtEnd) << "at " << mPosition;
        ASSERT_EQ(mFile.Error(), 0);
    }
    int64_t Position() const { return mPosition; }
    int64_t Size() const { return static_cast<int64_t>(mBytes.size()); }
    const std::string& Bytes() const { return mBytes; }

private:
    KFile& mFile;
    std::string mBytes;
    int64_t mPosition = 0;
    bool mAtEnd = false;
};

class KFileBufferTest : public ::testing::TestWithParam<const char*> {};

// Seeks backwards, to the position held, just around and past the buffer's
// ends, past the end of the file and to negative positions; reads of one
// byte to more than the buffer holds.
TEST_P(KFileBufferTest, RandomSeeksAndReadsAgreeWithTheFile) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("pattern.bin");
    const std::string lBytes = PatternBytes(static_cast<size_t>(3 * kBuffer + 1234));
    KTestDirectory::SetContent(lPath, lBytes);
    KFile lFile;
    ASSERT_TRUE(lFile.OpenModeString(lPath.c_str(), GetParam()));
    Model lModel(lFile, lBytes);

    std::mt19937 lRandom(11);
    const auto lPick = [&](std::initializer_list<int64_t> pChoices) {
        return *(pChoices.begin() + lRandom() % pChoices.size());
    };
    for (int lStep = 0; lStep < 4000; ++lStep) {
        const int64_t lHere = lModel.Position();
        const int64_t lSize = lModel.Size();
        switch (lRandom() % 5) {
            case 0:
                lModel.SetPosition(lPick({lHere, lHere - 1, lHere + 1, lHere - kBuffer - 3,
                                          lHere + kBuffer + 3, kBuffer - 1, kBuffer, 2 * kBuffer + 1,
                                          lSize - 2, lSize, lSize + 100, -4,
                                          static_cast<int64_t>(lRandom() % (lSize + 1))}));
                break;
            case 1:
                lModel.Seek(1, lPick({0, -1, 5, -kBuffer, kBuffer + 7, -lHere - 1}));
                break;
            case 2:
                lModel.Seek(lPick({0, 2}), lPick({0, -1, -17, -kBuffer - 5, 3}));
                break;
            default:
                lModel.Read(static_cast<size_t>(
                    lPick({1, 4, 13, 4096, kBuffer - 1, kBuffer, kBuffer + 1, 3 * kBuffer})));
                break;
        }
        lModel.Check();
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReadingModes, KFileBufferTest, ::testing::Values("rb", "r+b", "a+b"),
                         [](const ::testing::TestParamInfo<const char*>& pInfo) {
                             return std::string(pInfo.param[0] == 'r' ? "Read" : "Append") +
                                    (pInfo.param[1] == '+' ? "Update" : "Only");
                         });

// Writes of every size at positions around the buffered bytes, past the
// end of the file and back over earlier ones, mixed with reads where the
// stream may read: every read sees the bytes last written, and the file
// holds them all once closed.
class KFileBufferWriteTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KFileBufferWriteTest, WritesLandWhereTheyWereMadeAndReadBack) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("written.bin");
    const std::string lStart = PatternBytes(static_cast<size_t>(2 * kBuffer + 77));
    KTestDirectory::SetContent(lPath, lStart);
    const bool lReads = std::string(GetParam()).find_first_of("r+") != std::string::npos;
    KFile lFile;
    ASSERT_TRUE(lFile.OpenModeString(lPath.c_str(), GetParam()));
    Model lModel(lFile, GetParam()[0] == 'w' ? std::string() : lStart);

    std::mt19937 lRandom(23);
    const auto lPick = [&](std::initializer_list<int64_t> pChoices) {
        return *(pChoices.begin() + lRandom() % pChoices.size());
    };
    for (int lStep = 0; lStep < 1500; ++lStep) {
        const int64_t lHere = lModel.Position();
        const int64_t lSize = lModel.Size();
        const int lAction = static_cast<int>(lRandom() % (lReads ? 4 : 3));
        if (lAction == 0) {
            lModel.SetPosition(lPick({lHere, lHere - 12, lHere + 3, lHere - kBuffer - 3,
                                      lHere + kBuffer, lSize, lSize + 40, kBuffer - 2,
                                      static_cast<int64_t>(lRandom() % (lSize + 1))}));
        } else if (lAction == 3) {
            lModel.Read(static_cast<size_t>(lPick({1, 12, 4096, kBuffer + 1})));
        } else {
            const size_t lCount =
                static_cast<size_t>(lPick({1, 5, 12, 300, kBuffer - 1, kBuffer, 2 * kBuffer}));
            std::string lText(lCount, static_cast<char>('a' + lStep % 26));
            lModel.Write(lText);
        }
        lModel.Check();
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(KTestDirectory::Content(lPath), lModel.Bytes());
}

INSTANTIATE_TEST_SUITE_P(WritingModes, KFileBufferWriteTest, ::testing::Values("wb", "w+b", "r+b"),
                         [](const ::testing::TestParamInfo<const char*>& pInfo) {
                             return std::string(pInfo.param[0] == 'w' ? "Write" : "Read") +
                                    (pInfo.param[1] == '+' ? "Update" : "Only");
                         });

// A write the disk refuses is reported, though it was buffered: by a later
// write that takes nothing, by the error indicator and by the close.
TEST(KFileBufferTest, ARefusedWriteIsReported) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("full.bin");
    const std::string lChunk(1000, 'x');
    for (const char* lMode : {"wb", "w+b"}) {
        KFile lFile;
        ASSERT_TRUE(lFile.OpenModeString(lPath.c_str(), lMode));
        size_t lTaken = 0;
        bool lClosed = true;
        {
            const KFileSizeLimit lFullDisk(40000);
            ASSERT_TRUE(lFullDisk.IsSet());
            for (int i = 0; i < 200; ++i) {
                lTaken += lFile.Write(lChunk.data(), lChunk.size());
            }
            lClosed = lFile.Close();
        }
        EXPECT_LT(lTaken, 200 * lChunk.size()) << lMode;
        EXPECT_FALSE(lClosed) << lMode;
    }
    KFile lFile;
    ASSERT_TRUE(lFile.OpenModeString(lPath.c_str(), "wb"));
    {
        const KFileSizeLimit lFullDisk(100);
        lFile.Write(lChunk.data(), lChunk.size());
        lFile.SetPosition(0);
        lFile.Seek(2, 0);
        EXPECT_NE(lFile.Error(), 0);
        lFile.Close();
    }
}

TEST(KFileBufferTest, WritesAndTruncationActWhereTheReadsStopped) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("update.bin");
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD_WRITE, false));
    Model lModel(lFile, "");
    // Written bytes are read back, also those still in the C stream.
    lModel.Write(PatternBytes(static_cast<size_t>(2 * kBuffer)));
    lModel.SetPosition(10);
    lModel.Read(5);
    lModel.Write("XYZ");
    lModel.Read(kBuffer);
    lModel.Write("tail");
    lModel.Check();
    lModel.SetPosition(0);
    lModel.Read(static_cast<size_t>(3 * kBuffer));
    lModel.Check();
    // A write far past the buffered bytes, then reads over the gap.
    lModel.SetPosition(kBuffer - 2);
    lModel.Read(1);
    lModel.SetPosition(2 * kBuffer + 50);
    lModel.Write("far");
    lModel.SetPosition(kBuffer);
    lModel.Read(static_cast<size_t>(kBuffer + 100));
    lModel.Check();

    // Truncation after buffered reads: what was buffered past the new end
    // is not read again.
    lModel.SetPosition(100);
    lModel.Read(10);
    ASSERT_EQ(lFile.Truncate(1000), 0);
    EXPECT_EQ(lFile.Tell(), 110);
    lFile.SetPosition(990);
    char lRest[64];
    EXPECT_EQ(lFile.Read(lRest, sizeof lRest), 10u);
    EXPECT_TRUE(lFile.IsEOF());
    lFile.ClearError();
    EXPECT_FALSE(lFile.IsEOF());
    lFile.Seek(2, 0);
    EXPECT_EQ(lFile.Tell(), 1000);
    lFile.Close();
    EXPECT_EQ(KTestDirectory::Content(lPath), lModel.Bytes().substr(0, 1000));
}

TEST(KFileBufferTest, LinesAndTypedValuesContinueWhereTheReadsStopped) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("lines.txt");
    // The third line runs across the end of the first buffer, its "\r\n"
    // split between two buffers.
    std::string lContent = "abc\r\ndef\n";
    lContent += std::string(static_cast<size_t>(kBuffer) - lContent.size() - 1, 'x') + "\r\nlast";
    KTestDirectory::SetContent(lPath, lContent + "\x01\x02\x03\x04");
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eREAD, false));
    std::vector<char> lLine(static_cast<size_t>(2 * kBuffer));
    char lFirst = 0;
    EXPECT_EQ(lFile.ReadChar(&lFirst), 'a');
    EXPECT_STREQ(lFile.ReadString(lLine.data(), 100), "bc\r\n");
    lFile.Seek(1, 2);
    EXPECT_STREQ(lFile.ReadString(lLine.data(), 100), "f\n");
    const char* lLong = lFile.ReadString(lLine.data(), static_cast<int>(lLine.size()));
    ASSERT_NE(lLong, nullptr);
    EXPECT_EQ(std::string(lLong), lContent.substr(9, static_cast<size_t>(kBuffer) - 8));
    EXPECT_STREQ(lFile.ReadString(lLine.data(), 5), "last");
    uint32_t lValue = 0;
    EXPECT_EQ(lFile.ReadUInt32(&lValue, true), 0x01020304u);
    EXPECT_FALSE(lFile.IsEOF());
    EXPECT_EQ(lFile.ReadString(lLine.data(), 100), nullptr);
    EXPECT_TRUE(lFile.IsEOF());
}

}  // namespace
}  // namespace rudsdk_20102
