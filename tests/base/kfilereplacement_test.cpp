// KFileReplacement: content reaches the target whole or not at all.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/base/kfilereplacement.h"
#include "tests/base/kcharacterdevice.h"
#include "tests/base/kfifodrain.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/base/ktemporaryfolderscope.h"

using namespace rudsdk_20102;

namespace {

class KFileReplacementTest : public ::testing::Test {
protected:
    // The names in the folder, private files included.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path("")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static mode_t Mode(const std::string& path)
    {
        struct stat status {};
        stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }

    KTestDirectory mFolder;
};

TEST_F(KFileReplacementTest, CommitPutsTheWholeContentInPlaceWithTheOldPermissions)
{
    const std::string target = mFolder.Path("scene.rud");
    KTestDirectory::SetContent(target, "old");
    chmod(target.c_str(), 0640);

    KFileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(target.c_str()));
    const std::string path = replacement.GetPath().Buffer();
    // A private file beside the target; the target is untouched meanwhile.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(target).parent_path());
    EXPECT_EQ(Mode(path), 0600u);
    KTestDirectory::SetContent(path, "new content");
    EXPECT_EQ(KTestDirectory::Content(target), "old");

    ASSERT_TRUE(replacement.Commit());
    EXPECT_FALSE(replacement.IsActive());
    EXPECT_EQ(KTestDirectory::Content(target), "new content");
    EXPECT_EQ(Mode(target), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"scene.rud"});
}

TEST_F(KFileReplacementTest, ANewFileGetsThePermissionsOfAPlainCreate)
{
    const mode_t previous = umask(027);
    const std::string target = mFolder.Path("new.rud");
    {
        KFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(target.c_str()));
        ASSERT_TRUE(replacement.Commit());
    }
    umask(previous);
    EXPECT_EQ(Mode(target), 0640u);
}

TEST_F(KFileReplacementTest, AbandonedReplacementsLeaveTheTargetAsItWas)
{
    const std::string target = mFolder.Path("scene.rud");
    KTestDirectory::SetContent(target, "old");
    {
        KFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(target.c_str()));
        KTestDirectory::SetContent(replacement.GetPath().Buffer(), "half");
        replacement.Abandon();
        EXPECT_FALSE(replacement.IsActive());
        EXPECT_FALSE(replacement.Commit());
        // The destructor abandons too, and a new Begin ends the last one.
        ASSERT_TRUE(replacement.Begin(target.c_str()));
        ASSERT_TRUE(replacement.Begin(target.c_str()));
        EXPECT_EQ(Names().size(), 2u);
    }
    EXPECT_EQ(KTestDirectory::Content(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"scene.rud"});
}

TEST_F(KFileReplacementTest, TargetsWhereNoFileCanBeMadeAreRefused)
{
    KFileReplacement replacement;
    for (const std::string& target :
         {std::string(), mFolder.Path(""), mFolder.Path("missing/scene.rud")}) {
        EXPECT_FALSE(replacement.Begin(target.c_str())) << target;
        EXPECT_FALSE(replacement.IsActive());
    }
    EXPECT_FALSE(replacement.Begin(nullptr));
    EXPECT_TRUE(Names().empty());
}

TEST_F(KFileReplacementTest, ALinkIsReplacedWhereItLeads)
{
    const std::string real = mFolder.Path("real.rud");
    const std::string link = mFolder.Path("link.rud");
    KTestDirectory::SetContent(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    KFileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(link.c_str()));
    KTestDirectory::SetContent(replacement.GetPath().Buffer(), "new");
    ASSERT_TRUE(replacement.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(KTestDirectory::Content(real), "new");
}

// A name the SDK derived itself: a link planted there, to a file or a
// folder, gives way to a plain file with a plain create's permissions, and
// what it led to stays as it was.
TEST_F(KFileReplacementTest, ALinkAtADerivedNameIsReplacedNotFollowed)
{
    const std::string victim = mFolder.Path("victim.txt");
    KTestDirectory::SetContent(victim, "secret");
    chmod(victim.c_str(), 0604);
    std::filesystem::create_directory(mFolder.Path("folder"));
    const mode_t previous = umask(022);
    for (const std::string& target : {victim, mFolder.Path("folder")}) {
        const std::string link = mFolder.Path("scene.mtl");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        KFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(link.c_str(), KFileReplacement::eREPLACE_LINK)) << target;
        EXPECT_EQ(replacement.GetTarget().Buffer(), link);
        KTestDirectory::SetContent(replacement.GetPath().Buffer(), "library");
        ASSERT_TRUE(replacement.Commit());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link))) << target;
        EXPECT_EQ(KTestDirectory::Content(link), "library");
        EXPECT_EQ(Mode(link), 0644u);
        std::filesystem::remove(link);
    }
    umask(previous);
    EXPECT_EQ(KTestDirectory::Content(victim), "secret");
    EXPECT_EQ(Mode(victim), 0604u);
    EXPECT_TRUE(std::filesystem::is_empty(mFolder.Path("folder")));
    // A real folder at the name still refuses.
    KFileReplacement replacement;
    EXPECT_FALSE(replacement.Begin(mFolder.Path("folder").c_str(), KFileReplacement::eREPLACE_LINK));
}

// A device or a pipe at the target is written into, as any program writing
// to it would, and stays what it was: the content goes through it (a
// device that refuses every write fails the commit) and nothing is left in
// the target's folder or the temporary one.
TEST_F(KFileReplacementTest, ADeviceOrAPipeIsWrittenIntoNeverReplaced)
{
    const std::string temporary = mFolder.Path("tmp");
    std::filesystem::create_directory(temporary);
    const KTemporaryFolderScope temporaryFolder(temporary);
    const std::string pipe = mFolder.Path("pipe.rud");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink(pipe.c_str(), mFolder.Path("link.rud").c_str()), 0);
    const std::string content(300000, 'x');  // more than a pipe holds at once

    const auto commit = [&](const std::string& target) {
        KFileReplacement replacement;
        if (!replacement.Begin(target.c_str()))
            return false;
        KTestDirectory::SetContent(replacement.GetPath().Buffer(), content);
        return replacement.Commit();
    };
    struct stat status {};
    for (const std::string& target : {pipe, mFolder.Path("link.rud")}) {
        SCOPED_TRACE(target);
        KFifoDrain drain(pipe);
        EXPECT_TRUE(commit(target));
        EXPECT_EQ(drain.Received(), content);
    }
    size_t devicesMade = 0;
    for (const char* name : {"null", "full"}) {
        const std::string device = KCharacterDeviceLike(std::string("/dev/") + name, mFolder.Path(""), name);
        if (device.empty())
            continue;
        devicesMade += device == mFolder.Path(name) ? 1 : 0;
        SCOPED_TRACE(device);
        const bool full = std::strcmp(name, "full") == 0;
        errno = 0;
        EXPECT_EQ(commit(device), !full);
        if (full) {
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_TRUE(KIsCharacterDevice(device));
    }
    // A reader that quits early fails the commit; the program goes on.
    {
        KFifoDrain quitter(pipe, true);
        errno = 0;
        EXPECT_FALSE(commit(pipe));
        EXPECT_EQ(errno, EPIPE);
    }
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    // The pipe, the link, the temporary folder and root's devices.
    EXPECT_EQ(Names().size(), 3 + devicesMade);
}

// Targets nothing can be written into are refused at Begin, with the
// reason, and stay as they were: a socket (no open writes to one), and a
// pipe at a name the SDK derived itself.
TEST_F(KFileReplacementTest, ASocketOrAPipeAtADerivedNameIsRefused)
{
    const std::string socketPath = mFolder.Path("socket.rud");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string pipe = mFolder.Path("scene.mtl");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    const struct {
        std::string mTarget;
        KFileReplacement::ELinkAtTarget mLink;
        int mReason;
    } refused[] = {
        {socketPath, KFileReplacement::eFOLLOW_LINK, ENXIO},
        {pipe, KFileReplacement::eREPLACE_LINK, EEXIST},
        {mFolder.Path(""), KFileReplacement::eFOLLOW_LINK, EISDIR},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.mTarget);
        KFileReplacement replacement;
        errno = 0;
        EXPECT_FALSE(replacement.Begin(row.mTarget.c_str(), row.mLink));
        EXPECT_EQ(errno, row.mReason);
    }
    close(listener);
    struct stat status {};
    ASSERT_EQ(lstat(socketPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(Names().size(), 2u);
}

}  // namespace
