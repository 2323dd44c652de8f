// The 3DS toolkit's file table and error stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using File3dsTest = Toolkit3dsTest;

TEST_F(File3dsTest, APathOpenedTwiceForReadingIsOneRecord)
{
    KTestDirectory::SetContent(Path("a.3ds"), "abc");
    File3ds* first = OpenFile3ds(Path("a.3ds").c_str(), "rb");
    File3ds* second = OpenFile3ds(Path("a.3ds").c_str(), "r");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->mIndex, 0);
    EXPECT_TRUE(IsFileIndexValid3ds(0));
    EXPECT_FALSE(IsFileIndexValid3ds(1));
    EXPECT_FALSE(IsFileIndexValid3ds(kNoFile3ds));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(File3dsTest, WritingOverAFileBeingReadMovesItAsideUntilItCloses)
{
    const std::string path = Path("scene.3ds");
    KTestDirectory::SetContent(path, "old content");
    File3ds* reading = OpenFile3ds(path.c_str(), "r");
    SetCurrentFile3ds(reading);
    char start[4] = {};
    ReadVoid3ds(3, start);
    File3ds* writing = OpenFile3ds(path.c_str(), "w");
    ASSERT_NE(writing, nullptr);
    ASSERT_NE(writing, reading);
    EXPECT_TRUE(Errors().empty());

    // The old file reads on where it was, from a temporary name beside it.
    EXPECT_TRUE(reading->mTemporary);
    const std::filesystem::path moved = reading->mPath;
    EXPECT_EQ(moved.parent_path(), std::filesystem::path(path).parent_path());
    EXPECT_EQ(KTestDirectory::Content(moved.string()), "old content");
    SetCurrentFile3ds(reading);
    char rest[8] = {};
    ReadVoid3ds(8, rest);
    EXPECT_EQ(std::string(rest, 8), " content");

    SetCurrentFile3ds(writing);
    WriteVoid3ds(3, "new");
    CloseFile3ds(writing);
    EXPECT_EQ(KTestDirectory::Content(path), "new");
    CloseFile3ds(reading);
    EXPECT_FALSE(std::filesystem::exists(moved));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(File3dsTest, AFileIsWrittenAndReadAnywhereThroughItsWindow)
{
    // Pieces from none to beyond the window, with gaps, and bytes patched
    // at random earlier places, some long written out, and across the
    // window's start; read back, copied out and in place, from a file taken
    // into its window whole and from one larger than that.
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const auto pieceSize = [&next] { return next() % 4 == 0 ? next() % 150000 : next() % 40; };
    for (const size_t fileSize : {size_t{600000}, size_t{4300000}}) {
        SCOPED_TRACE(fileSize);
        const std::string path = Path("window.bin");
        File3ds* file = OpenFile3ds(path.c_str(), "w");
        SetCurrentFile3ds(file);
        std::string expected;
        while (expected.size() < fileSize) {
            if (next() % 16 == 0)
                expected.append(next() % 100, '\0');
            const std::string piece(pieceSize(), static_cast<char>('a' + next() % 26));
            SetFilePosition3ds(static_cast<uint32_t>(expected.size()));
            WriteVoid3ds(piece.size(), piece.data());
            expected += piece;
            const uint32_t at = next() % static_cast<uint32_t>(expected.size());
            SetFilePosition3ds(at);
            WriteByte3ds('#');
            expected[at] = '#';
            // Now and then four bytes across the last multiple of 64 KiB,
            // where the window being written starts.
            const size_t boundary = expected.size() / 65536 * 65536;
            if (boundary >= 2 && boundary + 2 <= expected.size() && next() % 4 == 0) {
                SetFilePosition3ds(static_cast<uint32_t>(boundary - 2));
                WriteVoid3ds(4, "@@@@");
                expected.replace(boundary - 2, 4, "@@@@");
            }
        }
        CloseFile3ds(file);
        ASSERT_TRUE(Errors().empty());
        ASSERT_EQ(KTestDirectory::Content(path), expected);

        file = OpenFile3ds(path.c_str(), "r");
        SetCurrentFile3ds(file);
        for (int i = 0; i < 2000; ++i) {
            const uint32_t at = next() % static_cast<uint32_t>(expected.size());
            const size_t wanted = i % 200 == 0 ? next() % expected.size() : pieceSize();
            const size_t size = std::min<size_t>(wanted, expected.size() - at);
            SetFilePosition3ds(at);
            if (i % 2 == 1) {
                // In place, the window moved to the bytes when it can hold
                // them (a file of up to 4 MiB is held whole, a larger one
                // 64 KiB at a time).
                const size_t window = fileSize <= 4 * 1024 * 1024 ? fileSize : 64 * 1024;
                const uint8_t* bytes = ReadFileInPlace3ds(size);
                if (size > window) {
                    ASSERT_EQ(bytes, nullptr);
                    ASSERT_EQ(GetFilePosition3ds(), at);
                    continue;
                }
                ASSERT_NE(bytes, nullptr) << at << " " << size;
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), expected.substr(at, size))
                    << at << " " << size;
                ASSERT_EQ(GetFilePosition3ds(), at + size);
                continue;
            }
            std::string got(size, '\0');
            ReadVoid3ds(size, got.data());
            ASSERT_EQ(got, expected.substr(at, size)) << at << " " << size;
            ASSERT_EQ(GetFilePosition3ds(), at + size);
        }
        CloseFile3ds(file);
        EXPECT_TRUE(Errors().empty());
    }
}

// A 3DS file ends within the 4 GiB its 32-bit chunk lengths count: a write
// that would pass them writes nothing and says the file is too large,
// where the chunks' lengths would have wrapped round.
TEST_F(File3dsTest, AWritePastFourGibibytesIsRefusedAsTooLarge)
{
    const std::string path = Path("large.3ds");
    File3ds* file = OpenFile3ds(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    SetCurrentFile3ds(file);
    // The last bytes a file may hold, after a hole that takes no room.
    SetFilePosition3ds(UINT32_MAX - 4);
    WriteVoid3ds(4, "last");
    EXPECT_TRUE(Errors().empty());
    WriteVoid3ds(2, "on");
    EXPECT_EQ(Errors(), (std::vector<int32_t>{ERR_FILE_TOO_LARGE, ERR_WRITING_FILE}));
    EXPECT_STREQ(GetErrorEntry3ds(0).mMessage, "ERR_FILE_TOO_LARGE: File too large: a 3DS file holds at most 4 GiB");
    EXPECT_EQ(GetFilePosition3ds(), UINT32_MAX);
    ClearErrors3ds();
    CloseFile3ds(file);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(std::filesystem::file_size(path), uint64_t{UINT32_MAX});
}

TEST_F(File3dsTest, TheFirstLetterOfTheModeDecides)
{
    KTestDirectory::SetContent(Path("r.3ds"), "x");
    File3ds* reading = OpenFile3ds(Path("r.3ds").c_str(), "rw");
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->mMode, eFILE3DS_READ);
    File3ds* writing = OpenFile3ds(Path("w.3ds").c_str(), "wr");
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(writing->mMode, eFILE3DS_WRITE);
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(OpenFile3ds(Path("n.3ds").c_str(), "ab+"), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INIT_FAILED});
    // A refused open leaves no slot behind.
    EXPECT_EQ(GetFileByIndex3ds(2), nullptr);
}

TEST_F(File3dsTest, TwentyErrorsFillTheStackAndTheTwentyFirstOverflowsIt)
{
    PushError3ds(NO_FTK_ERRORS);
    EXPECT_FALSE(HasErrors3ds());
    EXPECT_EQ(GetErrorEntry3ds(0).mCode, NO_FTK_ERRORS);

    for (int32_t code = 1; code <= 20; ++code)
        PushError3ds(code);
    EXPECT_TRUE(HasErrors3ds());
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(GetErrorEntry3ds(i).mCode, i + 1);
    EXPECT_EQ(GetErrorEntry3ds(19).mCode, NO_FTK_ERRORS);
    EXPECT_EQ(GetErrorEntry3ds(kOverflowEntry3ds).mCode, 20);
    EXPECT_STREQ(GetErrorEntry3ds(3).mMessage, GetErrorMessage3ds(ERR_INVALID_CHUNK));

    PushError3ds(ERR_NO_MEM);
    EXPECT_EQ(GetErrorEntry3ds(kOverflowEntry3ds).mCode, N_ERRORS);
    EXPECT_STREQ(GetErrorEntry3ds(kOverflowEntry3ds).mMessage,
                 "N_ERRORS: More errors were reported then could be recorded.");
    EXPECT_STREQ(GetErrorMessage3ds(21), "Unknown error code was encountered");
    EXPECT_STREQ(GetErrorMessage3ds(ERR_TOO_MANY_FILES),
                 "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 "
                 "files.");

    ClearErrors3ds();
    EXPECT_FALSE(HasErrors3ds());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(File3dsTest, AGoodFileLoadsAfterTheErrorsOfADamagedOneAreCleared)
{
    Load(Chunk(M3DMAGIC, ChunkWithLength(MDATA, 3)), "bad.3ds");
    EXPECT_TRUE(HasErrors3ds());
    // While the errors stand, nothing more opens.
    EXPECT_EQ(OpenFile3ds(Path("bad.3ds").c_str(), "w"), nullptr);
    CloseAllFiles3ds();
    ClearErrors3ds();

    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(MDATA)), "good.3ds");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Shape(database->mTop), "M3DMAGIC(MDATA)");
}

TEST_F(File3dsTest, EveryFileClosesAfterAFailedClose)
{
    File3ds* full = OpenFile3ds("/dev/full", "w");
    File3ds* good = OpenFile3ds(Path("good.3ds").c_str(), "w");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(good, nullptr);
    SetCurrentFile3ds(full);
    WriteVoid3ds(5, "bytes");
    SetCurrentFile3ds(good);
    WriteVoid3ds(5, "bytes");
    ASSERT_TRUE(Errors().empty());

    CloseAllFiles3ds();
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_CLOSING_FILE});
    // The second file was closed, so its buffered bytes reached the disk.
    EXPECT_EQ(KTestDirectory::Content(Path("good.3ds")), "bytes");
    EXPECT_EQ(GetFileByIndex3ds(0), nullptr);
}

TEST_F(File3dsTest, TheTwoHundredAndFiftyThirdFileIsRefused)
{
    for (int i = 0; i < kMaxFiles3ds; ++i)
        ASSERT_NE(OpenFile3ds(Path(("f" + std::to_string(i)).c_str()).c_str(), "w"), nullptr) << i;
    EXPECT_EQ(OpenFile3ds(Path("one-more").c_str(), "w"), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_TOO_MANY_FILES});
    EXPECT_FALSE(std::filesystem::exists(Path("one-more")));
}

}  // namespace
}  // namespace k3dstest
