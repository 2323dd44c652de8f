// KFileReplacement meets what stands at a target as a plain open for
// writing meets it: links followed, loops and missing folders refused, a
// file the caller may not write refused, an owner kept; and its private
// file never makes a name of the longest legal length too long.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rudfilesdk/base/kfilereplacement.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/base/kunprivilegedchild.h"

using namespace rudsdk_20102;

namespace {

namespace fs = std::filesystem;

// What a folder holds, a line an entry: its name, then what a link says
// (the folder's own path in it as "<folder>") or a file's content and
// permissions.
std::string Listing(const std::string& folder)
{
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        std::string line = entry.path().filename().string();
        struct stat status {};
        lstat(path.c_str(), &status);
        if (S_ISLNK(status.st_mode)) {
            std::string leadsTo = fs::read_symlink(path).string();
            if (leadsTo.compare(0, folder.size(), folder) == 0)
                leadsTo.replace(0, folder.size(), "<folder>");
            line += " -> " + leadsTo;
        }
        else if (S_ISREG(status.st_mode))
            line += " '" + KTestDirectory::Content(path) + "' " + std::to_string(status.st_mode & 0777);
        else if (S_ISDIR(status.st_mode))
            line += "/ (" + Listing(path) + ")";
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "; ";
    return listing;
}

// Writes content to target as a plain open does; 0 or the reason it failed.
int PlainWrite(const std::string& target, const std::string& content)
{
    const int output = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output < 0)
        return errno;
    const bool written = write(output, content.data(), content.size()) == ssize_t(content.size());
    close(output);
    return written ? 0 : EIO;
}

// Writes content to target through a replacement; 0 or the reason it failed.
int ReplacedWrite(const std::string& target, const std::string& content)
{
    KFileReplacement replacement;
    if (!replacement.Begin(target.c_str()))
        return errno;
    KTestDirectory::SetContent(replacement.GetPath().Buffer(), content);
    return replacement.Commit() ? 0 : errno;
}

// What stands at "target" in a folder before a write, as a test makes it.
struct KTargetCase {
    const char* mName;
    std::function<void(const std::string& folder)> mMake;
};

void Link(const std::string& to, const std::string& at) { EXPECT_EQ(symlink(to.c_str(), at.c_str()), 0) << at; }

void ReadOnlyFile(const std::string& path)
{
    KTestDirectory::SetContent(path, "old");
    chmod(path.c_str(), 0444);
}

const KTargetCase kTargetCases[] = {
    {"nothing", [](const std::string&) {}},
    {"a file", [](const std::string& f) { KTestDirectory::SetContent(f + "/target", "old"); }},
    {"a link to a file", [](const std::string& f) {
         KTestDirectory::SetContent(f + "/real", "old");
         Link("real", f + "/target");
     }},
    {"a link to no file", [](const std::string& f) { Link("real", f + "/target"); }},
    {"a link to a link to no file in a folder", [](const std::string& f) {
         fs::create_directory(f + "/sub");
         Link("real", f + "/sub/inner");
         Link("sub/inner", f + "/target");
     }},
    {"a link to no file by its full path", [](const std::string& f) { Link(f + "/real", f + "/target"); }},
    {"a loop", [](const std::string& f) {
         Link("other", f + "/target");
         Link("target", f + "/other");
     }},
    {"a link to itself", [](const std::string& f) { Link("target", f + "/target"); }},
    {"a link into a missing folder", [](const std::string& f) { Link("missing/real", f + "/target"); }},
    {"a link to a name ending in a separator", [](const std::string& f) { Link("real/", f + "/target"); }},
    {"a read-only file", [](const std::string& f) { ReadOnlyFile(f + "/target"); }},
    {"a link to a read-only file", [](const std::string& f) {
         ReadOnlyFile(f + "/real");
         Link("real", f + "/target");
     }},
};

// Each case made twice, written once by a plain open and once through a
// replacement: a line for each case whose outcome or folder differs.
std::string DifferencesFromPlainOpen(const std::string& folder)
{
    std::string differences;
    for (const KTargetCase& c : kTargetCases) {
        const std::string plain = folder + "/plain";
        const std::string replaced = folder + "/replaced";
        fs::create_directory(plain);
        fs::create_directory(replaced);
        c.mMake(plain);
        c.mMake(replaced);
        const int plainReason = PlainWrite(plain + "/target", "new");
        const int replacedReason = ReplacedWrite(replaced + "/target", "new");
        if (plainReason != replacedReason)
            differences += std::string(c.mName) + ": " + std::strerror(plainReason) + " by open, " +
                           std::strerror(replacedReason) + " replaced\n";
        if (Listing(plain) != Listing(replaced))
            differences += std::string(c.mName) + ": " + Listing(plain) + " by open, " + Listing(replaced) + " replaced\n";
        std::error_code ignored;
        fs::remove_all(plain, ignored);
        fs::remove_all(replaced, ignored);
    }
    return differences;
}

TEST(KFileReplacementPlainOpen, TargetsAreMetAsAPlainOpenMeetsThem)
{
    KTestDirectory folder;
    EXPECT_EQ(DifferencesFromPlainOpen(folder.Path("")), "");
}

// The same as a user without root's rights, whom a read-only file refuses.
TEST(KFileReplacementPlainOpen, TargetsAreMetAsAPlainOpenMeetsThemUnprivileged)
{
    KTestDirectory folder;
    ASSERT_EQ(chmod(folder.Path("").c_str(), 0777), 0);
    const std::optional<std::string> differences =
        KRunUnprivileged([&] { return DifferencesFromPlainOpen(folder.Path("")); });
    if (!differences)
        GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(*differences, "");
    // The refusal names the path and the reason.
    const std::optional<std::string> refusal = KRunUnprivileged([&] {
        ReadOnlyFile(folder.Path("locked.rud"));
        return std::to_string(ReplacedWrite(folder.Path("locked.rud"), "new"));
    });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, std::to_string(EACCES));
    EXPECT_EQ(KTestDirectory::Content(folder.Path("locked.rud")), "old");
}

// Root writing another user's file leaves it that user's, with its
// permissions: owner and group given back to the new file.
TEST(KFileReplacementPlainOpen, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    KTestDirectory folder;
    const std::string target = folder.Path("theirs.rud");
    KTestDirectory::SetContent(target, "old");
    ASSERT_EQ(chown(target.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    ASSERT_EQ(chmod(target.c_str(), 02640), 0);
    EXPECT_EQ(ReplacedWrite(target, "new"), 0);
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kUnprivilegedUser);
    EXPECT_EQ(status.st_gid, kUnprivilegedUser);
    EXPECT_EQ(status.st_mode & 07777, 02640u);
    EXPECT_EQ(KTestDirectory::Content(target), "new");
}

// The private file's name holds the target's and more: for a target name
// of the longest lengths the system allows, in one-byte and three-byte
// characters, it is cut, never the write refused.
TEST(KFileReplacementPlainOpen, TheLongestLegalNamesAreWritten)
{
    KTestDirectory folder;
    std::string threeByteName;
    while (threeByteName.size() + 3 <= NAME_MAX)
        threeByteName += "\xE2\x82\xAC";  // the euro sign
    ASSERT_EQ(threeByteName.size(), size_t(NAME_MAX));
    for (const std::string& name : {std::string(NAME_MAX - 8, 'n'), std::string(NAME_MAX - 1, 'n'),
                                    std::string(NAME_MAX, 'n'), threeByteName, "nn" + threeByteName.substr(3)}) {
        SCOPED_TRACE(name.size());
        const std::string target = folder.Path(name);
        EXPECT_EQ(ReplacedWrite(target, "new"), 0);
        EXPECT_EQ(KTestDirectory::Content(target), "new");
        fs::remove(target);
        EXPECT_TRUE(fs::is_empty(folder.Path("")));
    }
}

}  // namespace
