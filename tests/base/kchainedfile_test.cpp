/*
 * Drives chains of stream layers from the top: calls pass down to the layer that holds the file or
 * memory stream, and results come back up. Opening or attaching also sets the mode, which the CRC
 * layer acts on: it checks the trailer when reading and appends one on Close when writing. Memory
 * streams let the tests see written bytes directly. Many tests also depend on who owns the next
 * layer, the file or the memory block, so the order of declarations matters.
 */
#include "rudfilesdk/base/kchainedfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rudfilesdk/base/kcrcfile.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstring.h"
#include "tests/base/kfile_test_directory.h"

namespace rudsdk_20102 {
namespace {

// A layer that counts its destructions.
class KCountedLayer : public KChainedFile {
public:
    // The flag decides whether the destructor also deletes the next layer. A layer passed with
    // false must outlive this one.
    KCountedLayer(KChainedFile* pNext, bool pOwnNext) : KChainedFile(0, pNext, eCLOSED, pOwnNext) {}
    ~KCountedLayer() override { ++sDestroyed; }
    inline static int sDestroyed = 0;
};

TEST(KChainedFileTest, LayerWithoutStreamGivesClosedResults) {
    KChainedFile lLayer(0, nullptr, KChainedFile::eCLOSED, false);
    char lBuffer[4] = "abc";
    // Starts at a nonzero value so that the zero expected below must have been written by the
    // call.
    size_t lSize = 7;
    EXPECT_FALSE(lLayer.IsOpen());
    EXPECT_EQ(lLayer.Read(lBuffer, 3), 0u);
    EXPECT_EQ(lLayer.Write(lBuffer, 3), 0u);
    EXPECT_EQ(lLayer.ReadString(lBuffer, 4), nullptr);
    EXPECT_EQ(lLayer.Tell(), 0);
    EXPECT_EQ(lLayer.Truncate(0), -1);
    EXPECT_EQ(lLayer.GetMemoryBuffer(&lSize), nullptr);
    EXPECT_EQ(lSize, 0u);
    EXPECT_STREQ(lLayer.GetFileName().Buffer(), "");
    lLayer.Printf("%s", "nothing");
    lLayer.Close();
    // Neither the failed Read nor the failed ReadString may touch the caller's buffer.
    EXPECT_STREQ(lBuffer, "abc");
}

TEST(KChainedFileTest, OperationsReachTheMemoryStreamThroughTheChain) {
    std::string lBytes = "line one\nline two\n";
    KChainedFile lTop(0, new KChainedFile(0, nullptr, KChainedFile::eCLOSED, false),
                      KChainedFile::eCLOSED, true);
    // The stream works on the string's own bytes, as the pointer comparison below shows, so lBytes
    // must outlive its use and keep its size.
    ASSERT_TRUE(lTop.OpenMemory(lBytes.data(), lBytes.size(), false));
    EXPECT_TRUE(lTop.IsOpen());
    size_t lSize = 0;
    EXPECT_EQ(lTop.GetMemoryBuffer(&lSize), lBytes.data());
    EXPECT_EQ(lSize, lBytes.size());

    char lLine[32];
    EXPECT_STREQ(lTop.ReadString(lLine, sizeof lLine), "line one\n");
    // The origin comes first, and origin 2 counts backwards from the end: 18 bytes minus 4 gives
    // position 14.
    lTop.Seek(2, 4);
    EXPECT_EQ(lTop.Tell(), static_cast<int64_t>(lBytes.size()) - 4);
    lTop.SetPosition(5);
    // Overwrites exactly three bytes from position 5. No terminator is written, or the newline
    // after them would be lost.
    lTop.Printf("%c%c%c", 'O', 'N', 'E');
    EXPECT_EQ(lBytes, "line ONE\nline two\n");
    EXPECT_FALSE(lTop.IsEOF());
    EXPECT_EQ(lTop.Error(), 0);

    lTop.Close();
    EXPECT_FALSE(lTop.IsOpen());
    EXPECT_FALSE(lTop.OpenMemory(nullptr, 4, false));
}

TEST(KChainedFileTest, PrintfWritesLongTextsWhole) {
    KChainedFile lLayer(0, nullptr, KChainedFile::eCLOSED, false);
    ASSERT_TRUE(lLayer.OpenMemory(nullptr, 0, true));
    const std::string lLong(20000, 'p');
    lLayer.Printf("%s%d", lLong.c_str(), 7);
    size_t lSize = 0;
    // The block passes to the test, which frees it with KFree while the layer still exists. The
    // layer must therefore not free it again.
    void* lBlock = lLayer.GetMemoryBuffer(&lSize);
    EXPECT_EQ(std::string(static_cast<char*>(lBlock), lSize), lLong + "7");
    KFree(lBlock);
}

TEST(KChainedFileTest, OwnedChainIsDeletedWithItsTop) {
    // The counter is static and outlives a test, so it has to be reset first.
    KCountedLayer::sDestroyed = 0;
    {
        KCountedLayer lBorrowed(nullptr, false);
        // The top owns the middle layer, which only borrows lBorrowed. Locals are destroyed in
        // reverse order, so the top goes first, takes the middle one with it, and lBorrowed
        // follows: three in all, none twice.
        KCountedLayer lTop(new KCountedLayer(&lBorrowed, false), true);
    }
    EXPECT_EQ(KCountedLayer::sDestroyed, 3);
}

TEST(KChainedFileTest, AttachedFileStaysWithItsOwner) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("attached.bin");
    KFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), KFile::eAPPEND, false));
    {
        KChainedFile lLayer(0, new KChainedFile(0, nullptr, KChainedFile::eCLOSED, false),
                            KChainedFile::eCLOSED, true);
        // Attaching through the top reaches the lower layer but hands over no ownership. The file
        // stays open after the chain is gone, and the next write continues behind "ab".
        EXPECT_TRUE(lLayer.AttachFile(&lFile));
        EXPECT_EQ(lLayer.Write("ab", 2), 2u);
        EXPECT_STREQ(lLayer.GetFileName().Buffer(), lPath.c_str());
    }
    EXPECT_TRUE(lFile.IsOpen());
    EXPECT_EQ(lFile.Write("cd", 2), 2u);
    lFile.Close();
    EXPECT_EQ(KTestDirectory::Content(lPath), "abcd");
}

// The CRC layer shows the mode: only a reading layer checks, only a writing
// layer appends the trailer on Close.
struct ModeCase {
    const char* mName;
    int mCode;           // KFile::Open code, unless a mode text is given
    const char* mText;   // KChainedFile::OpenModeString text
    bool mAttach;        // open a KFile with mCode and attach it
    bool mReading;
};

// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const ModeCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class KChainedFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(KChainedFileModeTest, OpenSetsTheModeOfItsRequest) {
    const ModeCase& lCase = GetParam();
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("mode.bin");
    // "abc" followed by its trailer.
    KTestDirectory::SetContent(lPath, std::string("abc\x64\x8C\xBB\x73", 7));
    // Declared outside the inner block so that the file outlives the layer that borrows it.
    KFile lAttached;
    {
        // Starts closed, so the mode seen below can only come from the open or attach call.
        KCrcFile lLayer(0, nullptr, KChainedFile::eCLOSED, false);
        if (lCase.mAttach) {
            ASSERT_TRUE(lAttached.Open(lPath.c_str(), lCase.mCode, false));
            ASSERT_TRUE(lLayer.AttachFile(&lAttached));
        } else if (lCase.mText) {
            ASSERT_TRUE(lLayer.OpenModeString(lPath.c_str(), lCase.mText));
        } else {
            ASSERT_TRUE(lLayer.Open(lPath.c_str(), lCase.mCode, false));
        }
        // The file holds a valid trailer, so a false result here comes from the mode. In
        // truncating modes the content is gone as well.
        EXPECT_EQ(lLayer.CheckCrc(), lCase.mReading);
        lLayer.Close();
    }
    // Writing modes truncate ("w") or append ("a") before the trailer.
    const size_t lSize = KTestDirectory::Content(lPath).size();
    // Reading leaves the 7 bytes alone, appending adds a trailer of 4 to make 11, and truncating
    // leaves just the 4 bytes of a new trailer.
    EXPECT_EQ(lSize, lCase.mReading ? 7u : lCase.mCode == KFile::eAPPEND ? 11u : 4u);
}

// The mode text r+b counts as reading although it also permits writes. Names become part of the
// test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, KChainedFileModeTest,
    ::testing::Values(ModeCase{"Code0", 0, nullptr, false, true},
                      ModeCase{"Code1", 1, nullptr, false, false},
                      ModeCase{"Code2", 2, nullptr, false, false},
                      ModeCase{"Code3", 3, nullptr, false, false},
                      ModeCase{"TextRPlus", -1, "r+b", false, true},
                      ModeCase{"TextWPlus", -1, "w+b", false, false},
                      ModeCase{"AttachedCode0", 0, nullptr, true, true},
                      ModeCase{"AttachedCode3", 3, nullptr, true, false}),
    [](const ::testing::TestParamInfo<ModeCase>& pInfo) { return pInfo.param.mName; });

TEST(KChainedFileTest, FailedOpenLeavesTheLayerClosed) {
    KTestDirectory lDirectory;
    // Starts in writing mode on purpose: the failed Open must reset it, or Close would still try
    // to append a trailer.
    KCrcFile lLayer(0, nullptr, KChainedFile::eWRITING, false);
    EXPECT_FALSE(lLayer.Open(lDirectory.Path("missing").c_str(), KFile::eREAD, false));
    EXPECT_FALSE(lLayer.CheckCrc());
    lLayer.Close();  // closed: no trailer goes anywhere
    EXPECT_FALSE(std::filesystem::exists(lDirectory.Path("missing")));
}

TEST(KCrcFileTest, ComputesCrc32Mpeg2OfTheWholeStream) {
    std::string lBytes = "123456789";
    KChainedFile lBottom(0, nullptr, KChainedFile::eCLOSED, false);
    ASSERT_TRUE(lBottom.OpenMemory(lBytes.data(), lBytes.size(), false));
    lBottom.SetPosition(4);
    // The data offset does not limit the CRC to the payload.
    KCrcFile lCrc(5, &lBottom, KChainedFile::eREADING, false);
    // The well-known check value of CRC-32/MPEG-2 for the digits 1 to 9. It matches only if all
    // nine bytes are read, from before position 4 and regardless of the offset 5.
    EXPECT_EQ(lCrc.ComputeCrc(), 0x0376E6E7u);
    // Computing the CRC reads the whole stream and must then restore the position.
    EXPECT_EQ(lCrc.Tell(), 4);
}

TEST(KCrcFileTest, TrailerChecksAndAnyChangedByteFails) {
    KTestDirectory lDirectory;
    const std::string lPath = lDirectory.Path("protected.bin");
    {
        KCrcFile lWriter(0, nullptr, KChainedFile::eCLOSED, false);
        ASSERT_TRUE(lWriter.Open(lPath.c_str(), KFile::eREAD_WRITE, false));
        EXPECT_FALSE(lWriter.CheckCrc());  // writing mode never checks
        lWriter.Printf("abc");
        lWriter.Close();
    }
    const std::string lProtected = KTestDirectory::Content(lPath);
    // The complement of the CRC, most significant byte first.
    ASSERT_EQ(lProtected, std::string("abc\x64\x8C\xBB\x73", 7));

    // Runs one step past the last byte. Steps 0 to 6 flip one bit in the three data bytes and then
    // the four trailer bytes, and step 7 changes nothing and is the only one that must pass.
    for (size_t lChanged = 0; lChanged <= lProtected.size(); ++lChanged) {
        std::string lBytes = lProtected;
        if (lChanged < lBytes.size()) {
            lBytes[lChanged] ^= 0x20;
        }
        KChainedFile lBottom(0, nullptr, KChainedFile::eCLOSED, false);
        ASSERT_TRUE(lBottom.OpenMemory(lBytes.data(), lBytes.size(), false));
        KCrcFile lChecker(0, &lBottom, KChainedFile::eREADING, false);
        EXPECT_EQ(lChecker.CheckCrc(), lChanged == lBytes.size()) << "changed byte " << lChanged;
    }
}

}  // namespace
}  // namespace rudsdk_20102
