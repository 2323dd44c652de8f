/*
 * Most tests here feed tables of path spellings to the path functions and compare the resulting
 * text, without needing the named files to exist. The others depend on the running system: the
 * current directory, the temporary folder and the TMPDIR variable. Those that create files or
 * folders remove them again, and the one that changes TMPDIR puts it back. Across the tables,
 * cleaned paths use forward slashes, and an empty result often stands for a refusal or failure.
 */
#include "rudfilesdk/base/kpath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/base/kcurrentfolder.h"

namespace rudsdk_20102 {
namespace {

struct PathCase {
    const char* mInput;
    const char* mExpected;
};

// Comparing Buffer() pointers would compare addresses. The copy compares text and also outlives
// the temporary KString that most calls pass in.
std::string Str(const KString& text) { return text.Buffer(); }

TEST(KPathTest, CleanNormalisesBothSeparatorKinds) {
    // A ".." removes the component before it, and stays only when a relative path has none left.
    // In "a/../../x" the first one cancels "a" and the second is kept, giving "../x". A final
    // separator is dropped except where it is the root itself, as in "/" and "c:/".
    const PathCase cases[] = {
        {"a/./b/../c", "a/c"},
        {"a\\.\\b\\..\\c", "a/c"},
        {"a//b/", "a/b"},
        {"../x", "../x"},
        {"a/../../x", "../x"},
        {"..\\..\\x\\..", "../.."},
        {"\\a\\b", "a/b"},  // a single leading backslash is relative and dropped
        {"/a/./b/..", "/a"},
        {"/", "/"},
        {"c:\\a\\.\\b", "c:/a/b"},
        {"c:", "c:/"},
        {"\\\\srv\\share\\..\\x", "//srv/x"},
        {"//srv/share", "//srv/share"},
        {".", ""},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(Str(KPathClean(c.mInput)), c.mExpected) << c.mInput;
}

// An absolute path has nowhere to keep a surplus "..", so the whole result is empty instead of
// stopping at the root. Cleaning "." also gives an empty string, so the text alone does not tell
// the two apart.
TEST(KPathTest, CleanRefusesToClimbAboveAnAbsoluteRoot) {
    for (const char* path : {"c:/a/../..", "c:\\..", "/..", "/a/../../b", "\\\\srv\\..\\.."})
        EXPECT_EQ(Str(KPathClean(path)), "") << path;
}

TEST(KPathTest, LongPathsHaveNoLimit) {
    std::string path = "/";
    std::string expected = "/";
    for (int i = 0; i < 400; ++i) {
        path += "component/./";
        expected += "component/";
    }
    // The 400 rounds already make 4801 characters. The "x/../" at the far end shows that
    // components are still cancelled there.
    path += "x/../end";
    expected += "end";
    EXPECT_EQ(Str(KPathClean(path.c_str())), expected);

    // 400 folders up and 400 down, beyond any fixed table of components.
    std::string from = "/a/", to = "/b/";
    std::string relative;
    for (int i = 0; i < 400; ++i) {
        from += "f/";
        to += "t/";
        relative += "../";
    }
    // The start folder is "/a/" plus 400 levels, so 401 steps up are needed: 400 from the loop and
    // one for "a". substr(3) drops "/b/", which is written out again after the last "../".
    relative += "../b/" + to.substr(3) + "file.txt";
    EXPECT_EQ(Str(KPathMakeRelative(from.c_str(), (to + "file.txt").c_str())), relative);
}

TEST(KPathTest, MakeRelative) {
    struct Case {
        const char* mFrom;
        const char* mTo;
        const char* mExpected;
    } const cases[] = {
        {"c:\\a\\b\\", "c:\\a\\c\\f.txt", "../c/f.txt"},
        {"/a/b/", "/a/c/f.txt", "../c/f.txt"},
        {"/a/b/", "/a/b/f.txt", "f.txt"},
        {"/a/", "/a/b/c/f.txt", "b/c/f.txt"},
        {"/a/b/c/", "/x/f.txt", "../../../x/f.txt"},
        {"/a/b", "/a/c/f.txt", "c/f.txt"},  // without a final separator b is a file
        {"/a/B/", "/a/b/f.txt", "../b/f.txt"},  // names differing in case differ here
        {"c:/a/b/", "d:\\x\\f.txt", "d:/x/f.txt"},
    };
    // The common leading folders are dropped, each folder left in the start becomes "../", and the
    // rest of the target follows. From "/a/b/c/" to "/x/f.txt" nothing but the root is shared,
    // hence three steps up. Paths on different drives have no relative form, so the target comes
    // back cleaned but absolute.
    for (const Case& c : cases)
        EXPECT_EQ(Str(KPathMakeRelative(c.mFrom, c.mTo)), c.mExpected) << c.mFrom << " -> " << c.mTo;
}

TEST(KPathTest, GetRelativeFilePathAndFullPath) {
    // The target is cleaned before the comparison: "/a/c/../d/f.txt" becomes "/a/d/f.txt", so "c"
    // leaves no trace in the result.
    EXPECT_EQ(Str(KPathGetRelativeFilePath("/a/b/", "/a/c/../d/f.txt")), "../d/f.txt");
    EXPECT_EQ(Str(KPathGetRelativeFilePath("/a/b/", "/a/b/f.txt")), "f.txt");

    const std::string current = Str(KPathGetCurrentDirectory());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current, Str(KPathClean(current.c_str())));
    // The root already ends in a separator, so appending "/x/y" to it would give "//x/y", which
    // has the form of a server path.
    EXPECT_EQ(Str(KPathGetFullPath("x/./y")), current == "/" ? "/x/y" : current + "/x/y");
    EXPECT_EQ(Str(KPathGetFullPath("/p/../q")), "/q");
}

// A name fixed to the current directory opens the same file after the
// program moved elsewhere: nothing of it is cleaned away, the root gets no
// second separator, and what names no relative path stays as it is.
TEST(KPathTest, FixToCurrentDirectoryKeepsTheNameAsTheSystemOpensIt) {
    // Cleaning "a/.." away could change the file meant: if "a" is a symbolic link, the system goes
    // to the parent of the link's target. The drive-like "c:/maps" is likewise an ordinary
    // relative name here, unlike in KPathIsRelative.
    const struct {
        const char* mFolder;
        const char* mPath;
        std::string mFixed;
    } cases[] = {
        {"/tmp", "a/../b.obj", "/tmp/a/../b.obj"},
        {"/tmp", "./x\\y.png", "/tmp/./x\\y.png"},
        {"/tmp", "c:/maps/x.png", "/tmp/c:/maps/x.png"},
        {"/", "scene.rud", "/scene.rud"},
        {"/", "//srv/x", "//srv/x"},
        {"/tmp", "/abs/../x.rud", "/abs/../x.rud"},
        {"/tmp", "", ""},
    };
    for (const auto& c : cases) {
        // The call under test reads the process's current folder, so it has to run while this
        // object is alive.
        const KCurrentFolder current(c.mFolder);
        EXPECT_EQ(Str(KPathFixToCurrentDirectory(c.mPath)), c.mFixed) << c.mFolder << " " << c.mPath;
    }
    EXPECT_EQ(Str(KPathFixToCurrentDirectory(nullptr)), "");
}

TEST(KPathTest, FolderFileNameAndExtension) {
    // The folder is cut at the last slash, searched before the backslash.
    EXPECT_EQ(Str(KPathGetFolder("dir/sub\\name.ext")), "dir");
    EXPECT_EQ(Str(KPathGetFolder("dir\\sub\\name.ext")), "dir\\sub");
    EXPECT_EQ(Str(KPathGetFolder("name.ext")), "");
    EXPECT_EQ(Str(KPathGetFolder("/name.ext")), "/");
    // Without a separator the name is returned whole, where KPathGetFolder gives an empty string.
    // In "/a/b/" the last component is the empty one after the final slash.
    EXPECT_EQ(Str(KPathRemoveLastComponent("name.ext")), "name.ext");
    EXPECT_EQ(Str(KPathRemoveLastComponent("/a/b/")), "/a/b");

    // The file name starts after the last separator of either kind, so for this mixed path the
    // folder "dir" and the name do not add up to the input.
    EXPECT_EQ(Str(KPathGetFileName("dir/sub\\name.ext", false)), "name");
    EXPECT_EQ(Str(KPathGetFileName("dir/sub\\name.ext", true)), "name.ext");
    EXPECT_EQ(Str(KPathGetFileName("a.b.c", false)), "a.b");

    EXPECT_EQ(Str(KPathGetExtension("dir.old/file")), "");
    EXPECT_EQ(Str(KPathGetExtension("dir/file.tar.GZ")), "GZ");
    EXPECT_TRUE(KPathHasExtension("dir/file.TGA", "tga"));
    EXPECT_FALSE(KPathHasExtension("dir.tga/file", "tga"));
    // The dot in "dir.old" belongs to a folder, so the new extension is appended instead of
    // replacing "old/file".
    EXPECT_EQ(Str(KPathChangeExtension("dir.old/file", ".rdm")), "dir.old/file.rdm");
    EXPECT_EQ(Str(KPathChangeExtension("dir/scene.rud", ".rdd")), "dir/scene.rdd");
}

TEST(KPathTest, DriveAndAbsoluteness) {
    EXPECT_EQ(Str(KPathGetDrive("\\\\srv\\share\\a\\b")), "\\\\SRV\\SHARE");
    EXPECT_EQ(Str(KPathGetDrive("//srv/share")), "//SRV/SHARE");
    EXPECT_EQ(Str(KPathGetDrive("d:\\x")), "D:");
    EXPECT_EQ(Str(KPathGetDrive("/a/b")), "");
    // Unlike KPathGetFolder, this keeps the final separator.
    EXPECT_EQ(Str(KPathGetFolderWithoutDrive("c:/a/b/f.txt")), "/a/b/");

    for (const char* path : {"/a", "c:x", "\\\\srv\\x", "//srv"})
        EXPECT_FALSE(KPathIsRelative(path)) << path;
    for (const char* path : {"a/b", "\\a", ""})
        EXPECT_TRUE(KPathIsRelative(path)) << path;
    // Null counts as not relative, although the empty string counts as relative.
    EXPECT_FALSE(KPathIsRelative(nullptr));
}

TEST(KPathTest, Join) {
    EXPECT_EQ(Str(KPathJoin("dir/", "x")), "dir/x");
    EXPECT_EQ(Str(KPathJoin("dir\\", "x")), "dir\\x");
    EXPECT_EQ(Str(KPathJoin("dir", "x")), "dir/x");
    EXPECT_EQ(Str(KPathJoin("dir", "/abs/x")), "/abs/x");
    EXPECT_EQ(Str(KPathJoin("dir", "c:\\x")), "c:\\x");
    EXPECT_EQ(Str(KPathJoin("", "x")), "x");
    // The join gives "/a/b/../c/./d", and cleaning then cancels "b".
    EXPECT_EQ(Str(KPathJoinAndClean("/a/b", "../c/./d")), "/a/c/d");
}

TEST(KPathTest, TempFileNamesAreUniqueNewFiles) {
    const KString folder = KPathGetTempDirectory();
    ASSERT_EQ(folder[folder.GetLen() - 1], '/');
    const KString first = KPathGetTempFileName(nullptr, "kpath");
    const KString second = KPathGetTempFileName(folder.Buffer(), "kpath");
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_NE(Str(first), Str(second));
    EXPECT_EQ(Str(KPathGetFileName(first.Buffer(), true)).rfind("kpath", 0), 0u);
    // The file already exists when its name is returned, so the caller has to delete it.
    EXPECT_EQ(access(first.Buffer(), F_OK), 0);
    unlink(first.Buffer());
    unlink(second.Buffer());

    EXPECT_FALSE(KPathGetTempFileName("/nonexistent-folder/for/temp", "x").IsValid());
}

TEST(KPathTest, TempDirectoriesAreNewFoldersOnlyTheirOwnerEnters) {
    const KString first = KPathCreateTempDirectory("kpath.");
    const KString second = KPathCreateTempDirectory("kpath.");
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(Str(first), Str(second));
    EXPECT_EQ(Str(first).rfind(Str(KPathGetTempDirectory()) + "kpath.", 0), 0u);
    EXPECT_EQ(first[first.GetLen() - 1], '/');
    struct stat status {};
    ASSERT_EQ(lstat(first.Buffer(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask also covers the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    rmdir(first.Buffer());
    rmdir(second.Buffer());

    const char* previous = getenv("TMPDIR");
    // The pointer from getenv may no longer be valid after setenv, so the value is copied first.
    // The pointer is later tested only for null, to tell an unset variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", "/nonexistent-folder/for/temp", 1);
    EXPECT_TRUE(KPathCreateTempDirectory("x").IsEmpty());
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace
}  // namespace rudsdk_20102
