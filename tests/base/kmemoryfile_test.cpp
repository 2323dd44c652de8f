/*
 * These tests drive a memory-backed stream over two kinds of block: a fixed one lent by a
 * std::string through FixedBlock, and a growable one that the stream enlarges through the
 * library's allocator. ContentOf reads back whatever block the stream holds at that moment. The
 * growth tests install the counting hooks before the stream exists, so requested sizes and
 * reallocations can be checked. They end by freeing the block that the stream reports, since
 * growth may have moved it.
 */
#include "rudfilesdk/base/kmemoryfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstring.h"
#include "tests/base/kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

// A fixed block over a copy of pContent.
struct FixedBlock {
    // The stream works directly on the string's storage, so mBytes must not be resized or
    // reassigned while mFile is in use. Copying the struct would leave the new stream on the old
    // string's bytes.
    explicit FixedBlock(const std::string& pContent) : mBytes(pContent) {
        EXPECT_TRUE(mFile.SetBuffer(mBytes.data(), mBytes.size(), false));
    }
    std::string mBytes;
    KMemoryFile mFile;
};

// Gives the written content, not the capacity: ten bytes in a block of eleven come back as ten. A
// stream without a block gives the same empty string as one without content.
std::string ContentOf(KMemoryFile& pFile) {
    size_t lSize = 0;
    const char* lData = static_cast<const char*>(pFile.GetMemoryBuffer(&lSize));
    return lData ? std::string(lData, lSize) : std::string();
}

TEST(KMemoryFileTest, GrowableBlockAtLeastDoubles) {
    KCountingHooks lHooks;
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.SetBuffer(KMalloc(100), 100, true));
    lFile.SetPosition(100);
    const std::string lBytes(150, 'g');

    // Room 0: growth max(100, 11) makes 200.
    EXPECT_EQ(lFile.Write(lBytes.data(), 10), 10u);
    EXPECT_EQ(KCountingHooks::sLastSize, 200u);
    // Room 90: growth max(200, 61) makes 400.
    EXPECT_EQ(lFile.Write(lBytes.data(), 150), 150u);
    EXPECT_EQ(KCountingHooks::sLastSize, 400u);
    EXPECT_EQ(KCountingHooks::sReallocs, 2);
    // Writes within the capacity take no memory.
    EXPECT_EQ(lFile.Write(lBytes.data(), 140), 140u);
    // The position was 260, so 140 more bytes end exactly at the capacity of 400. A write that
    // just fits does not trigger growth.
    EXPECT_EQ(KCountingHooks::sReallocs, 2);
    EXPECT_EQ(ContentOf(lFile).size(), 400u);
    // Bytes 0 to 99 came uninitialised from KMalloc, so only the part written here can be
    // compared.
    EXPECT_EQ(ContentOf(lFile).substr(100, 10), "gggggggggg");
    size_t lSize = 0;
    // The pointer first passed to SetBuffer may be stale after two reallocations; the current one
    // has to be asked for.
    KFree(lFile.GetMemoryBuffer(&lSize));
}

TEST(KMemoryFileTest, EmptyGrowableStreamStartsWithoutABlock) {
    KCountingHooks lHooks;
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.SetBuffer(nullptr, 0, true));
    EXPECT_TRUE(lFile.IsOpen());
    EXPECT_TRUE(lFile.IsEOF());
    lFile.Printf("%s", "dropped");  // no block yet: nothing written
    EXPECT_EQ(ContentOf(lFile), "");

    EXPECT_EQ(lFile.Write("0123456789", 10), 10u);
    EXPECT_EQ(KCountingHooks::sLastSize, 11u);  // one spare byte past the need
    lFile.Printf("<%d>", 42);
    EXPECT_EQ(ContentOf(lFile), "0123456789<42>");

    // A growth that cannot be served leaves the block as it was.
    KCountingHooks::sFail = true;
    const std::string lBig(100, 'b');
    // A growable stream that cannot grow writes nothing and returns 0, while a fixed block takes
    // as many bytes as fit.
    EXPECT_EQ(lFile.Write(lBig.data(), lBig.size()), 0u);
    KCountingHooks::sFail = false;
    EXPECT_EQ(ContentOf(lFile), "0123456789<42>");
    size_t lSize = 0;
    KFree(lFile.GetMemoryBuffer(&lSize));
}

TEST(KMemoryFileTest, FixedBlockClipsWritesAndRefusesNoBlock) {
    FixedBlock lBlock("abcdefgh");
    lBlock.mFile.SetPosition(6);
    // Two bytes remain between position 6 and the end at 8, so "12" is stored and "345" is cut
    // off.
    EXPECT_EQ(lBlock.mFile.Write("12345", 5), 2u);
    EXPECT_EQ(lBlock.mBytes, "abcdef12");
    EXPECT_EQ(lBlock.mFile.Write("x", 1), 0u);
    lBlock.mFile.Printf("more");
    EXPECT_EQ(lBlock.mBytes, "abcdef12");

    KMemoryFile lFile;
    // A null block is accepted only with size 0 and growth allowed; a refused SetBuffer leaves
    // this stream closed.
    EXPECT_FALSE(lFile.SetBuffer(nullptr, 5, true));
    EXPECT_FALSE(lFile.SetBuffer(nullptr, 0, false));
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_EQ(lFile.Write("x", 1), 0u);
}

TEST(KMemoryFileTest, SeekClampsToTheContent) {
    struct Case {
        int mOrigin;
        int64_t mOffset;
        int64_t mExpected;
    };
    const Case kCases[] = {
        {2, 3, 7},    // from the end, counted backwards
        {1, -20, 0},  // before the start
        {0, 50, 10},  // past the end
        {1, 2, 6},    // from position 4
        {2, -5, 10},  // past the end from the end
        {9, 5, 0},    // unknown origin
    };
    for (const Case& lCase : kCases) {
        FixedBlock lBlock("0123456789");
        lBlock.mFile.SetPosition(4);
        lBlock.mFile.Seek(lCase.mOrigin, lCase.mOffset);
        EXPECT_EQ(lBlock.mFile.Tell(), lCase.mExpected)
            << "origin " << lCase.mOrigin << " offset " << lCase.mOffset;
    }
    FixedBlock lBlock("0123456789");
    lBlock.mFile.SetPosition(11);
    lBlock.mFile.SetPosition(-1);
    EXPECT_EQ(lBlock.mFile.Tell(), 0);
    // The content's length is itself a valid position, so positions run from 0 to 10 inclusive,
    // and IsEOF holds at 10.
    lBlock.mFile.SetPosition(10);
    EXPECT_EQ(lBlock.mFile.Tell(), 10);
    EXPECT_TRUE(lBlock.mFile.IsEOF());
}

TEST(KMemoryFileTest, ReadsStopAtTheEndOfTheContent) {
    FixedBlock lBlock("abcdef");
    KMemoryFile& lFile = lBlock.mFile;
    char lBuffer[8] = {};
    // The size includes the terminator, so 4 yields three characters.
    EXPECT_STREQ(lFile.ReadString(lBuffer, 4), "abc");
    EXPECT_EQ(lFile.Tell(), 3);
    int32_t lValue = 5;
    EXPECT_EQ(lFile.ReadInt32(&lValue, false), 0);  // 3 bytes left
    EXPECT_EQ(lValue, 5);
    EXPECT_EQ(lFile.Tell(), 3);
    int16_t lShort = 0;
    // 'd' is 0x64 and 'e' is 0x65, which gives 0x6564. The position moves to 5, leaving one byte
    // for the next Read.
    EXPECT_EQ(lFile.ReadInt16(&lShort, true), ('e' << 8) | 'd');  // as the bytes lie
    EXPECT_EQ(lFile.Read(lBuffer, 8), 1u);
    EXPECT_EQ(lFile.Read(lBuffer, 8), 0u);
    EXPECT_EQ(lFile.ReadString(lBuffer, 8), nullptr);
    char lChar = 'z';
    EXPECT_EQ(lFile.ReadChar(&lChar), 0);
    EXPECT_EQ(lChar, 'z');
    EXPECT_EQ(lFile.ReadInt32(nullptr, false), 0);

    FixedBlock lLines("a\nb");
    EXPECT_STREQ(lLines.mFile.ReadString(lBuffer, 8), "a\n");
    EXPECT_EQ(lLines.mFile.Tell(), 2);
    // Size 1 has room for the terminator alone and consumes nothing; size 0 has not even that and
    // gives null. The "b" is therefore still there for the last read.
    EXPECT_STREQ(lLines.mFile.ReadString(lBuffer, 1), "");
    EXPECT_EQ(lLines.mFile.ReadString(lBuffer, 0), nullptr);
    EXPECT_STREQ(lLines.mFile.ReadString(lBuffer, 8), "b");
}

TEST(KMemoryFileTest, CloseForgetsTheCallersBlock) {
    FixedBlock lBlock("abc");
    lBlock.mFile.Close();
    EXPECT_FALSE(lBlock.mFile.IsOpen());
    EXPECT_EQ(lBlock.mFile.Tell(), 0);
    EXPECT_EQ(ContentOf(lBlock.mFile), "");
    EXPECT_EQ(lBlock.mBytes, "abc");
    EXPECT_FALSE(lBlock.mFile.OpenByName("name"));
}

}  // namespace
}  // namespace rudsdk_20102
