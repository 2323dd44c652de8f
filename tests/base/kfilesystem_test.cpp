#include "rudfilesdk/base/kfilesystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "rudfilesdk/base/kdirectoryiterator.h"
#include "tests/base/kfilesizelimit.h"

namespace rudsdk_20102 {
namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void WriteFile(const std::string& path, const std::string& content) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
}

std::string ReadFile(const std::string& path) {
    std::string content;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, count);
        fclose(file);
    }
    return content;
}

// A fresh folder of its own for each test, removed afterwards.
class KFileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kfilesystem-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
    }
    void TearDown() override {
        if (!mRoot.empty())
            std::system(("rm -rf '" + mRoot + "'").c_str());
    }
    std::string Path(const std::string& name) const { return mRoot + "/" + name; }
    // The names in the test folder.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        KDirectoryIterator entries;
        for (bool more = entries.Open(mRoot.c_str()); more; more = entries.Next()) {
            const std::string name = entries.GetEntryName();
            if (name != "." && name != "..")
                names.insert(name);
        }
        return names;
    }

    std::string mRoot;
};

TEST_F(KFileSystemTest, CreateMakesEveryMissingFolderOfTheFolderPart) {
    EXPECT_TRUE(KDirectoryCreate(Path("x/y/z/").c_str()));
    EXPECT_TRUE(KDirectoryExists(Path("x/y/z").c_str()));

    // The last component of a path without a final separator is a file name.
    EXPECT_TRUE(KDirectoryCreate(Path("p\\q\\file.txt").c_str()));
    EXPECT_TRUE(KDirectoryExists(Path("p/q").c_str()));
    EXPECT_FALSE(Exists(Path("p/q/file.txt")));

    EXPECT_TRUE(KDirectoryCreate(Path("x/./y/../w/").c_str()));
    EXPECT_TRUE(KDirectoryExists(Path("x/w").c_str()));

    // A file in the way, and drives, cannot be made folders of.
    WriteFile(Path("plain"), "");
    ASSERT_TRUE(KDirectoryCreate(Path("deep/").c_str()));
    WriteFile(Path("deep/plain"), "");
    for (const char* inTheWay : {"plain/sub/", "plain/", "deep/plain/", "deep/plain/sub/"}) {
        errno = 0;
        EXPECT_FALSE(KDirectoryCreate(Path(inTheWay).c_str())) << inTheWay;
        EXPECT_NE(errno, 0) << inTheWay;
    }
    EXPECT_TRUE(KFileExists(Path("deep/plain").c_str()));
    EXPECT_FALSE(KDirectoryCreate("c:/kfilesystem-test/"));
    EXPECT_FALSE(Exists("c:"));

    EXPECT_TRUE(KDirectoryExists(""));
    EXPECT_FALSE(KDirectoryExists(Path("plain").c_str()));
    EXPECT_FALSE(KFileExists(mRoot.c_str()));
    EXPECT_TRUE(KFileExists(Path("plain").c_str()));
    EXPECT_FALSE(KFileExists(Path("missing").c_str()));
    EXPECT_FALSE(KFileExists(""));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(KFileExists(Path("pipe").c_str()));  // and does not wait for a writer
}

TEST_F(KFileSystemTest, IteratorListsEntriesWithoutFollowingLinks) {
    ASSERT_TRUE(KDirectoryCreate(Path("list/sub/").c_str()));
    WriteFile(Path("list/a.txt"), "a");
    WriteFile(Path("list/b"), "b");
    ASSERT_EQ(symlink(mRoot.c_str(), Path("list/link").c_str()), 0);

    std::set<std::string> files, folders, extensions;
    KDirectoryIterator entries;
    ASSERT_TRUE(entries.Open(Path("list").c_str()));
    EXPECT_TRUE(entries.IsValid());
    do {
        (entries.IsDirectory() ? folders : files).insert(entries.GetEntryName());
        extensions.insert(entries.GetEntryExtension());
    } while (entries.Next());
    entries.Close();
    EXPECT_FALSE(entries.IsValid());
    EXPECT_EQ(files, (std::set<std::string>{"a.txt", "b", "link"}));
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(extensions, (std::set<std::string>{"", "txt"}));

    EXPECT_FALSE(entries.Open(Path("missing").c_str()));
    EXPECT_FALSE(entries.IsValid());
    EXPECT_TRUE(entries.CreateAndOpen(Path("created").c_str()));
    EXPECT_TRUE(KDirectoryExists(Path("created").c_str()));
}

TEST_F(KFileSystemTest, RecursiveRemovalKeepsTheTargetsOfLinks) {
    ASSERT_TRUE(KDirectoryCreate(Path("tree/a/b/").c_str()));
    ASSERT_TRUE(KDirectoryCreate(Path("outside/").c_str()));
    WriteFile(Path("outside/keep.txt"), "keep");
    WriteFile(Path("tree/top.txt"), "1");
    WriteFile(Path("tree/a/b/deep.txt"), "2");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/a/link").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("alias").c_str()), 0);

    // Without recursion the sub-folders stay, and so does the folder.
    EXPECT_FALSE(KDirectoryRemove(Path("tree").c_str(), false));
    EXPECT_FALSE(Exists(Path("tree/top.txt")));
    EXPECT_TRUE(Exists(Path("tree/a/b/deep.txt")));

    EXPECT_TRUE(KDirectoryRemove(Path("tree").c_str(), true));
    EXPECT_FALSE(Exists(Path("tree")));
    EXPECT_EQ(ReadFile(Path("outside/keep.txt")), "keep");

    // A link given as the folder itself is not walked.
    EXPECT_FALSE(KDirectoryRemove(Path("alias").c_str(), true));
    EXPECT_EQ(ReadFile(Path("outside/keep.txt")), "keep");
}

TEST_F(KFileSystemTest, DeleteDirectoryRemovesEveryFileWhateverTheListingOrder) {
    ASSERT_TRUE(KDirectoryCreate(Path("many/").c_str()));
    for (int i = 0; i < 40; ++i)
        WriteFile(Path("many/f" + std::to_string(i)), "x");
    KDirectoryIterator::DeleteDirectory(Path("many").c_str());
    EXPECT_FALSE(Exists(Path("many")));
}

TEST_F(KFileSystemTest, CopyReportsCompleteCopiesOnly) {
    WriteFile(Path("empty"), "");
    WriteFile(Path("dest"), "old content");
    EXPECT_TRUE(KFileCopy(Path("dest").c_str(), Path("empty").c_str()));
    EXPECT_TRUE(Exists(Path("dest")));
    EXPECT_EQ(ReadFile(Path("dest")), "");

    std::string large(0x100000 * 2 + 123, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7);
    WriteFile(Path("large"), large);
    EXPECT_TRUE(KFileCopy(Path("copy").c_str(), Path("large").c_str()));
    EXPECT_EQ(ReadFile(Path("copy")), large);
    EXPECT_EQ(KFileGetSize(Path("copy").c_str()), static_cast<int64_t>(large.size()));

    EXPECT_FALSE(KFileCopy(Path("copy").c_str(), Path("missing").c_str()));
    EXPECT_FALSE(KFileCopy(Path("no/such/folder").c_str(), Path("large").c_str()));
    EXPECT_EQ(Names(), (std::set<std::string>{"copy", "dest", "empty", "large"}));
}

TEST_F(KFileSystemTest, CopyNeverReplacesTheSourceAFolderOrADevice) {
    WriteFile(Path("source"), "precious");
    ASSERT_EQ(link(Path("source").c_str(), Path("hard").c_str()), 0);
    ASSERT_EQ(symlink(mRoot.c_str(), Path("linked").c_str()), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);

    const std::string sameFiles[] = {Path("source"), Path("hard"), Path("linked/source"),
                                     Path("linked/./source")};
    for (const std::string& name : sameFiles) {
        EXPECT_TRUE(KFileIsSameFile(name.c_str(), Path("source").c_str())) << name;
        EXPECT_FALSE(KFileCopy(name.c_str(), Path("source").c_str())) << name;
    }
    EXPECT_EQ(ReadFile(Path("source")), "precious");

    WriteFile(Path("twin"), "precious");
    EXPECT_FALSE(KFileIsSameFile(Path("twin").c_str(), Path("source").c_str()));
    EXPECT_FALSE(KFileIsSameFile(Path("missing").c_str(), Path("missing").c_str()));
    EXPECT_FALSE(KFileIsSameFile(nullptr, Path("source").c_str()));

    EXPECT_FALSE(KFileCopy(Path("folder").c_str(), Path("source").c_str()));
    struct stat status {};
    if (stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode)) {
        EXPECT_FALSE(KFileCopy("/dev/full", Path("source").c_str()));
        ASSERT_EQ(stat("/dev/full", &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"folder", "hard", "linked", "source", "twin"}));
}

TEST_F(KFileSystemTest, CopyReadsOnlyRegularFilesAndLinksToThem) {
    // A pipe would make the copy wait for a writer, a device never end.
    WriteFile(Path("source"), "content");
    ASSERT_EQ(symlink(Path("source").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_TRUE(KFileCopy(Path("copy").c_str(), Path("link").c_str()));
    EXPECT_EQ(ReadFile(Path("copy")), "content");
    EXPECT_FALSE(KFileCopy(Path("fromPipe").c_str(), Path("pipe").c_str()));
    EXPECT_FALSE(KFileCopy(Path("fromDevice").c_str(), "/dev/zero"));
    EXPECT_FALSE(KFileCopy(Path("fromFolder").c_str(), mRoot.c_str()));
    EXPECT_EQ(Names(), (std::set<std::string>{"copy", "link", "pipe", "source"}));
}

TEST_F(KFileSystemTest, ACopyCutShortKeepsTheEarlierDestination) {
    WriteFile(Path("source"), std::string(100000, 'n'));
    WriteFile(Path("dest"), "earlier");
    bool copied;
    {
        const KFileSizeLimit fullDisk(40000);
        ASSERT_TRUE(fullDisk.IsSet());
        copied = KFileCopy(Path("dest").c_str(), Path("source").c_str());
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadFile(Path("dest")), "earlier");
    EXPECT_EQ(Names(), (std::set<std::string>{"dest", "source"}));
}

TEST_F(KFileSystemTest, SizesAndTimes) {
    WriteFile(Path("f"), "12345");
    EXPECT_EQ(KFileGetSize(Path("f").c_str()), 5);
    EXPECT_EQ(KFileGetSize(Path("missing").c_str()), 0);
    EXPECT_TRUE(KFileSetTime(Path("f").c_str(), 1000000000u));
    EXPECT_EQ(KFileGetModifiedTime(Path("f").c_str()), 1000000000u);
    EXPECT_FALSE(KFileSetTime(Path("missing").c_str(), 1u));
    EXPECT_EQ(KFileGetModifiedTime(Path("missing").c_str()), 0u);
}

TEST(KModuleDirectoryTest, IsTheFolderOfTheRunningProgram) {
    const KString folder = KRudGetModuleDirectory();
    ASSERT_GT(folder.GetLen(), 1);
    EXPECT_EQ(folder[0], '/');
    EXPECT_EQ(folder[folder.GetLen() - 1], '/');
    EXPECT_TRUE(KDirectoryExists(folder.Buffer()));
    EXPECT_TRUE(KFileExists((std::string(folder.Buffer()) + program_invocation_short_name).c_str()));
}

}  // namespace
}  // namespace rudsdk_20102
