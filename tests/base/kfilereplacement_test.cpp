// KFileReplacement: content reaches the target whole or not at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/base/kfilereplacement.h"
#include "tests/base/kfile_test_directory.h"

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

}  // namespace
