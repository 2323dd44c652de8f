/*
 * Checks a stream layer that enciphers a payload in 16-byte blocks over another stream and leaves
 * the plain bytes before a given offset alone. Stored bytes are compared with the block cipher
 * applied directly, so the layer is not judged by its own reading alone. The disk tests write
 * through one layer and read through a fresh one, which sees just what reached the file; the
 * memory tests look at the bytes of the stream below. The layer holds a written block back until
 * another block is needed or until it is closed, reopened or destroyed, so each test ends the
 * layer before it looks at what was stored.
 */
#include "rudfilesdk/base/kencryptedfile.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktwofish.h"
#include "tests/base/kfile_test_directory.h"

namespace rudsdk_20102 {
namespace {

const unsigned char kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const std::string kHeader = "HEAD!";  // plain bytes before the payload
// Must equal the length of kHeader. Blocks are counted from here, not from the start of the file,
// so they begin at 5, 21, 37 and so on.
const uint32_t kOffset = 5;

// The cipher takes a whole block through a bare pointer, so pBlock must hold 16 bytes; callers pad
// a shorter text with Zeros first.
std::string Enciphered(const std::string& pBlock) {
    const KTwofish lCipher(kKey);
    unsigned char lOut[16];
    lCipher.Encipher(reinterpret_cast<const unsigned char*>(pBlock.data()), lOut);
    return std::string(reinterpret_cast<char*>(lOut), 16);
}

std::string Deciphered(const std::string& pBlock) {
    const KTwofish lCipher(kKey);
    unsigned char lOut[16];
    lCipher.Decipher(reinterpret_cast<const unsigned char*>(pBlock.data()), lOut);
    return std::string(reinterpret_cast<char*>(lOut), 16);
}

std::string Zeros(size_t pCount) { return std::string(pCount, '\0'); }

TEST(KTwofishTest, KnownAnswerAndRoundTrip) {
    const unsigned char lZeroKey[16] = {};
    const unsigned char lZeroBlock[16] = {};
    const unsigned char kExpected[16] = {0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32,
                                         0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A};
    const KTwofish lCipher(lZeroKey);
    unsigned char lBlock[16];
    lCipher.Encipher(lZeroBlock, lBlock);
    EXPECT_EQ(std::string(lBlock, lBlock + 16), std::string(kExpected, kExpected + 16));
    // Input and output are the same buffer here, so deciphering in place has to work too.
    lCipher.Decipher(lBlock, lBlock);
    EXPECT_EQ(std::string(lBlock, lBlock + 16), Zeros(16));
}

// A disk file that starts with the plain header; the encrypted layer owns
// the plain stream below it, as the field file sets it up.
class KEncryptedDiskTest : public ::testing::Test {
protected:
    // The caller deletes the returned layer, and the base stream goes with it.
    KEncryptedFile* Create(const char* pMode, KChainedFile::EMode pLayerMode) {
        KChainedFile* lBase = new KChainedFile(0, nullptr, KChainedFile::eCLOSED, false);
        EXPECT_TRUE(lBase->OpenModeString(mPath.c_str(), pMode));
        // Only a "w" mode empties the file and needs the header again; "r+b" and "rb" find the one
        // written earlier.
        if (pLayerMode == KChainedFile::eWRITING && std::string(pMode)[0] == 'w') {
            lBase->Write(kHeader.data(), kHeader.size());
        }
        // A file opened with "rb" or "r+b" stands at 0, inside the header. Tests that read or
        // write without seeking first rely on starting at the first payload byte.
        lBase->SetPosition(kOffset);
        return new KEncryptedFile(kKey, kOffset, lBase, pLayerMode, true);
    }
    void WritePayload(const std::string& pPayload) {
        KEncryptedFile* lLayer = Create("w+b", KChainedFile::eWRITING);
        EXPECT_EQ(lLayer->Write(pPayload.data(), pPayload.size()), pPayload.size());
        lLayer->Close();
        delete lLayer;
    }
    // Returns whole blocks, padding included, and at most 256 bytes, so a payload for this helper
    // has to stay within 16 blocks.
    std::string ReadPayload() {
        KEncryptedFile* lLayer = Create("rb", KChainedFile::eREADING);
        char lBuffer[256];
        const size_t lCount = lLayer->Read(lBuffer, sizeof lBuffer);
        delete lLayer;
        return std::string(lBuffer, lCount);
    }

    // Declared before mPath, whose initializer uses it: members are initialized in the order of
    // their declaration.
    KTestDirectory mDirectory;
    std::string mPath = mDirectory.Path("payload.bin");
};

TEST_F(KEncryptedDiskTest, TwentyBytesBecomeTwoWholeBlocks) {
    const std::string lPayload = "twenty bytes of text";
    WritePayload(lPayload);

    // Each block enciphered on its own, at the positions of its plain text.
    const std::string lFile = KTestDirectory::Content(mPath);
    // 20 bytes fill one block and 4 bytes of a second, which is stored whole: 5 + 32 = 37.
    ASSERT_EQ(lFile.size(), kOffset + 32);
    EXPECT_EQ(lFile.substr(0, kOffset), kHeader);
    EXPECT_EQ(lFile.substr(kOffset, 16), Enciphered(lPayload.substr(0, 16)));
    EXPECT_EQ(lFile.substr(kOffset + 16), Enciphered(lPayload.substr(16) + Zeros(12)));

    // The length 20 is stored nowhere, so the 12 padding zeros come back as payload.
    EXPECT_EQ(ReadPayload(), lPayload + Zeros(12));
}

TEST_F(KEncryptedDiskTest, PartialWriteKeepsTheRestOfItsBlock) {
    WritePayload("0123456789ABCDEF");
    // The mode must allow reading as well: to change bytes 3 to 7 the layer needs the old block,
    // or "012" and "89ABCDEF" would be lost when the block is enciphered again as a whole.
    KEncryptedFile* lLayer = Create("r+b", KChainedFile::eWRITING);
    lLayer->SetPosition(kOffset + 3);
    EXPECT_EQ(lLayer->Write("xxxxx", 5), 5u);
    EXPECT_EQ(lLayer->Tell(), kOffset + 8);
    lLayer->Close();
    delete lLayer;
    EXPECT_EQ(ReadPayload(), "012xxxxx89ABCDEF");
}

TEST_F(KEncryptedDiskTest, ReadingAnotherBlockStoresTheWrittenOne) {
    WritePayload("first block ....second block ...");
    KEncryptedFile* lLayer = Create("r+b", KChainedFile::eWRITING);
    EXPECT_EQ(lLayer->Write("FIRST", 5), 5u);
    char lBuffer[6] = {};
    // Reads and writes share one position, so this goes on at byte 5, behind the text just
    // written, and takes it from the block still held.
    EXPECT_EQ(lLayer->Read(lBuffer, 5), 5u);  // the rest of block 0
    EXPECT_STREQ(lBuffer, " bloc");
    lLayer->SetPosition(kOffset + 16);
    EXPECT_EQ(lLayer->Read(lBuffer, 5), 5u);  // block 1 replaces block 0 in the cache
    EXPECT_STREQ(lBuffer, "secon");
    lLayer->Close();
    delete lLayer;
    // "FIRST" was never stored explicitly; it survives only if the layer wrote block 0 out before
    // loading block 1.
    EXPECT_EQ(ReadPayload(), "FIRST block ....second block ...");
}

TEST_F(KEncryptedDiskTest, PrintfWritesTheTextWithItsTerminator) {
    KEncryptedFile* lLayer = Create("w+b", KChainedFile::eWRITING);
    lLayer->Printf("%s", "abc");
    // Three characters and the terminator make 4. The position is what shows this, since in the
    // payload read back the terminator looks like the padding zeros.
    EXPECT_EQ(lLayer->Tell(), kOffset + 4);
    lLayer->Close();
    delete lLayer;
    EXPECT_EQ(ReadPayload(), std::string("abc") + Zeros(13));
}

TEST_F(KEncryptedDiskTest, ReadLineNeedsTheEndOfLine) {
    WritePayload("one\ntwo");
    KEncryptedFile* lLayer = Create("rb", KChainedFile::eREADING);
    char lBuffer[32];
    EXPECT_EQ(lLayer->ReadLine(lBuffer, 0), nullptr);
    // A size of 1 has room for the terminator alone, so nothing is consumed; the next call, with
    // room for two characters, still starts at "on".
    EXPECT_STREQ(lLayer->ReadLine(lBuffer, 1), "");
    EXPECT_STREQ(lLayer->ReadString(lBuffer, 3), "on");
    EXPECT_STREQ(lLayer->ReadLine(lBuffer, sizeof lBuffer), "e\n");
    // The last line runs into the block's zeros and then the end.
    EXPECT_EQ(lLayer->ReadLine(lBuffer, sizeof lBuffer), nullptr);
    // The null result does not mean an untouched buffer: the bytes met before the end were already
    // copied into it.
    EXPECT_EQ(std::string(lBuffer, 3), "two");
    delete lLayer;
}

TEST_F(KEncryptedDiskTest, OpenByNameStartsAtTheDataOffset) {
    WritePayload("0123456789ABCDEFxyz");
    // Starts with no stream below. A failed open must leave the layer fit for the next attempt.
    KEncryptedFile lLayer(kKey, kOffset, nullptr, KChainedFile::eCLOSED, false);
    EXPECT_FALSE(lLayer.OpenByNameModeString(mDirectory.Path("missing").c_str(), "rb"));
    ASSERT_TRUE(lLayer.OpenByNameModeString(mPath.c_str(), "rb"));
    EXPECT_EQ(lLayer.Tell(), kOffset);
    lLayer.Seek(2, 0);
    // Positions count the header, and the end lies behind the last whole block: 19 bytes take two
    // blocks, so 5 + 32 = 37.
    EXPECT_EQ(lLayer.Tell(), kOffset + 32);
    // 37 - 18 = 19, which is payload byte 14. The three bytes read from there cross from the first
    // block ("EF") into the second ("x").
    lLayer.Seek(1, -18);
    char lBuffer[4] = {};
    EXPECT_EQ(lLayer.Read(lBuffer, 3), 3u);
    EXPECT_STREQ(lBuffer, "EFx");
    // After a move the block is fetched from its own place, not from where
    // the stream below was left.
    lLayer.SetPosition(kOffset + 5);
    EXPECT_EQ(lLayer.Read(lBuffer, 3), 3u);
    EXPECT_STREQ(lBuffer, "567");
    // Before the data offset there is no payload.
    lLayer.SetPosition(2);
    EXPECT_EQ(lLayer.Read(lBuffer, 3), 0u);
    EXPECT_EQ(lLayer.Write("abc", 3), 0u);
}

TEST_F(KEncryptedDiskTest, ReopeningStoresThePendingBlockInTheFormerFile) {
    KEncryptedFile lLayer(kKey, 0, nullptr, KChainedFile::eCLOSED, false);
    ASSERT_TRUE(lLayer.OpenByName(mPath.c_str(), true, false));
    EXPECT_EQ(lLayer.Write("kept", 4), 4u);
    // "kept" is still pending at this point. It has to be stored before the stream below changes,
    // or it would be lost or end up in other.bin, which must stay empty.
    ASSERT_TRUE(lLayer.OpenByName(mDirectory.Path("other.bin").c_str(), true, false));
    lLayer.Close();
    EXPECT_EQ(KTestDirectory::Content(mPath), Enciphered("kept" + Zeros(12)));
    EXPECT_EQ(KTestDirectory::Content(mDirectory.Path("other.bin")), "");
}

// The layer over a growable memory block that already holds the header.
class KEncryptedMemoryTest : public ::testing::Test {
protected:
    KEncryptedMemoryTest() {
        char* lBlock = static_cast<char*>(KMalloc(kHeader.size()));
        kHeader.copy(lBlock, kHeader.size());
        mBottom.OpenMemory(lBlock, kHeader.size(), true);
        mBottom.SetPosition(kOffset);
    }
    ~KEncryptedMemoryTest() override {
        size_t lSize = 0;
        // The address is asked for again instead of being kept from the constructor, because the
        // block may move when it grows. It is taken before the stream is closed.
        KFree(mBottom.GetMemoryBuffer(&lSize));
        mBottom.Close();
    }
    // Shows only what the layer has stored, so the writing tests let the layer go out of scope
    // before they call this.
    std::string Content() {
        size_t lSize = 0;
        const char* lData = static_cast<const char*>(mBottom.GetMemoryBuffer(&lSize));
        return std::string(lData, lSize);
    }

    KChainedFile mBottom{0, nullptr, KChainedFile::eCLOSED, false};
};

TEST_F(KEncryptedMemoryTest, DestroyedLayerStoresItsLastBlock) {
    {
        // The last argument leaves mBottom with the fixture, so its bytes can still be read once
        // the layer is gone.
        KEncryptedFile lLayer(kKey, kOffset, &mBottom, KChainedFile::eWRITING, false);
        EXPECT_EQ(lLayer.Write("twenty bytes of text", 20), 20u);
        // Seeking from the end counts the block that is not stored yet.
        lLayer.Seek(2, 0);
        EXPECT_EQ(lLayer.Tell(), kOffset + 32);
        // Lands at 37, the start of a third block, which makes the total 5 + 48 bytes.
        EXPECT_EQ(lLayer.Write("!", 1), 1u);
    }
    const std::string lContent = Content();
    ASSERT_EQ(lContent.size(), kOffset + 48);
    EXPECT_EQ(Deciphered(lContent.substr(kOffset + 16, 16)), "text" + Zeros(12));
    EXPECT_EQ(Deciphered(lContent.substr(kOffset + 32, 16)), "!" + Zeros(15));
}

TEST_F(KEncryptedMemoryTest, BlockCutShortIsTheEndOfTheData) {
    KEncryptedFile lEmpty(kKey, kOffset, &mBottom, KChainedFile::eREADING, false);
    char lBuffer[64];
    EXPECT_EQ(lEmpty.Read(lBuffer, sizeof lBuffer), 0u);  // the stream ends at the offset

    // One whole block followed by four bytes (a trailer, say).
    const std::string lTail = Enciphered("sixteen bytes ok") + "CRC!";
    // Goes in right behind the header, making 5 + 16 + 4 bytes. The last four are no whole block,
    // so a read asking for 64 yields 16 and the next one 0.
    mBottom.Write(lTail.data(), lTail.size());
    mBottom.SetPosition(kOffset);
    KEncryptedFile lLayer(kKey, kOffset, &mBottom, KChainedFile::eREADING, false);
    EXPECT_EQ(lLayer.Read(lBuffer, sizeof lBuffer), 16u);
    EXPECT_EQ(std::string(lBuffer, 16), "sixteen bytes ok");
    EXPECT_EQ(lLayer.Read(lBuffer, sizeof lBuffer), 0u);
}

TEST_F(KEncryptedMemoryTest, BlockBeyondTheStreamIsNotStoredElsewhere) {
    {
        KEncryptedFile lLayer(kKey, kOffset, &mBottom, KChainedFile::eWRITING, false);
        // A memory block cannot be positioned past its end.
        lLayer.SetPosition(kOffset + 48);
        lLayer.Write("x", 1);
    }
    // The stream holds 5 bytes and the block belongs at 53. It has to be dropped, not written
    // wherever the stream happens to stand.
    EXPECT_EQ(Content(), kHeader);
}

}  // namespace
}  // namespace rudsdk_20102
