// The shared input file of the readers that read one file by name.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "io_test_support.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/io/krudfilereaderbase.h"

namespace rudsdk_20102 {
namespace {

// Checks how a reader base handles its one input file, from open through reopen, failed open and
// close. A minimal reader, whose own read functions do nothing, exposes the file access the test
// needs. One reader object goes through the entire sequence, so each step starts from the state
// the step before it left.
class KFirstByteReader : public KRudFileReaderBase {
public:
    explicit KFirstByteReader(KRudSdkManager& manager) : KRudFileReaderBase(manager, 0) {}
    KRudStreamOptions* DoGetReadOptions(bool) override { return nullptr; }
    bool DoRead(KRudDocument*, KRudStreamOptions*) override { return false; }

    char FirstByte()
    {
        char byte = 0;
        // A reader without a file and a failed read both give '\0'. Neither input starts with
        // that, so a match with 'v' or '#' shows a fresh file read from its beginning.
        return GetFile() && GetFile()->Read(&byte, 1) == 1 ? byte : '\0';
    }
    using KRudFileReaderBase::GetFileName;
};

TEST_F(IOSettingsTest, AReaderOpensItsFileReadOnlyAndReopensCleanly)
{
    KScratchFolder folder;
    const std::string first = folder.Path("a.obj"), second = folder.Path("b.obj");
    KScratchFolder::SetContent(first, "v 1 2 3\n");
    KScratchFolder::SetContent(second, "# b\n");
    ASSERT_EQ(chmod(first.c_str(), 0444), 0);  // a read-only file opens

    KFirstByteReader reader(*mManager);
    EXPECT_FALSE(reader.IsFileOpen());
    ASSERT_TRUE(reader.FileOpen(first.c_str()));
    EXPECT_TRUE(reader.IsFileOpen());
    EXPECT_EQ(reader.FirstByte(), 'v');
    EXPECT_EQ(reader.GetFileName(), first.c_str());

    ASSERT_TRUE(reader.FileOpen(second.c_str()));  // the first is closed on the way
    EXPECT_EQ(reader.FirstByte(), '#');

    // A failed open does not fall back on b.obj, open until now: that file is closed and its name
    // cleared.
    EXPECT_FALSE(reader.FileOpen(folder.Path("missing.obj").c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    EXPECT_FALSE(reader.IsFileOpen());
    EXPECT_TRUE(reader.GetFileName().IsEmpty());
    EXPECT_FALSE(reader.FileOpen(nullptr));

    ASSERT_TRUE(reader.FileOpen(first.c_str()));
    EXPECT_TRUE(reader.FileClose());
    EXPECT_FALSE(reader.IsFileOpen());
    EXPECT_TRUE(reader.GetFileName().IsEmpty());
    EXPECT_TRUE(reader.FileClose());
    EXPECT_EQ(KScratchFolder::Content(first), "v 1 2 3\n");
}

}  // namespace
}  // namespace rudsdk_20102
