// Media embedded in field files: embedding disk files, extracting them into
// the media folder, name clashes, and names that try to leave the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "tests/base/krud_test_support.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

// A folder of the test's own, removed with its content at the end.
class MediaFolder : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = TempPath("_media") + "/";
        KDirectoryRemove(mRoot.c_str(), true);
        ASSERT_TRUE(KDirectoryCreate(mRoot.c_str()));
    }
    void TearDown() override { KDirectoryRemove(mRoot.c_str(), true); }

    std::string Source(const std::string& pName, const std::string& pContent) {
        const std::string path = mRoot + pName;
        KDirectoryCreate(path.c_str());
        WriteText(path, pContent);
        return path;
    }

    // A binary file with one "Media" field per name: its recorded name and
    // the embedded content.
    std::string WriteEmbedding(const std::vector<std::pair<std::string, std::string>>& pFiles) {
        const std::string path = mRoot + "scene.rud";
        KRud rud;
        EXPECT_TRUE(rud.ProjectCreate(path.c_str(), nullptr, true, false, nullptr));
        for (const auto& file : pFiles) {
            rud.FieldWriteBegin("Media");
            rud.FieldWriteString(file.first.c_str());
            EXPECT_TRUE(rud.FieldWriteEmbeddedFile(file.second.c_str()));
            rud.FieldWriteEnd();
        }
        EXPECT_TRUE(rud.ProjectClose());
        EXPECT_EQ(rud.GetLastErrorID(), -1);
        return path;
    }

    struct Extracted {
        bool mResult;
        bool mCreated;
        std::string mPath;
    };
    // Extracts instance pInstance of "Media" into the folder "out/".
    Extracted Extract(KRud& pRud, int pInstance, const char* pName = nullptr) {
        Extracted result{false, false, ""};
        if (!pRud.FieldReadBeginInstance("Media", pInstance)) return result;
        const KString recorded(pRud.FieldReadString());
        KString name(pName ? KString(pName) : recorded);
        KString relative;
        result.mResult = pRud.FieldReadEmbeddedFile(name, relative, (mRoot + "out").c_str(),
                                                    &result.mCreated);
        result.mPath = name.Buffer();
        return result;
    }

    std::string mRoot;
};

TEST_F(MediaFolder, ClashingNamesGetNumberedSubfolders) {
    const std::string first = Source("a/tex.png", "first");
    const std::string second = Source("b/tex.png", "second");
    const std::string path = WriteEmbedding({{first, first}, {second, second}, {first, first}});
    // The third field repeats the first name: nothing was embedded again.
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    ASSERT_TRUE(rud.FieldReadBeginInstance("Media", 2));
    EXPECT_EQ(rud.FieldReadGetCount(), 1);

    const std::string out = mRoot + "out/";
    const Extracted a = Extract(rud, 0);
    EXPECT_TRUE(a.mResult);
    EXPECT_TRUE(a.mCreated);
    EXPECT_EQ(a.mPath, out + "tex.png");
    const Extracted b = Extract(rud, 1);
    EXPECT_TRUE(b.mCreated);
    EXPECT_EQ(b.mPath, out + "1/tex.png");
    EXPECT_EQ(ReadFile(a.mPath), Bytes({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(ReadFile(b.mPath), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
    // Extracted once per file: the first target stands.
    const Extracted again = Extract(rud, 2);
    EXPECT_TRUE(again.mResult);
    EXPECT_FALSE(again.mCreated);
    EXPECT_EQ(again.mPath, a.mPath);
}

TEST_F(MediaFolder, OnlyRegularFilesAreEmbedded) {
    // A pipe or a device at a media name is refused at once instead of
    // waiting for a writer or writing without end; a link to a file embeds
    // the file.
    const std::string target = Source("target.png", "pixels");
    ASSERT_EQ(symlink(target.c_str(), (mRoot + "link.png").c_str()), 0);
    ASSERT_EQ(mkfifo((mRoot + "pipe.png").c_str(), 0600), 0);
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreate((mRoot + "scene.rud").c_str(), nullptr, true, false, nullptr));
    rud.FieldWriteBegin("Media");
    EXPECT_FALSE(rud.FieldWriteEmbeddedFile((mRoot + "pipe.png").c_str()));
    EXPECT_FALSE(rud.FieldWriteEmbeddedFile("/dev/zero"));
    EXPECT_TRUE(rud.FieldWriteEmbeddedFile((mRoot + "link.png").c_str()));
    rud.FieldWriteEnd();
    EXPECT_TRUE(rud.ProjectClose());
}

TEST_F(MediaFolder, EmptyValuesLeaveNoFile) {
    const std::string empty = Source("empty.png", "");
    const std::string path = WriteEmbedding({{empty, empty}});
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    const Extracted e = Extract(rud, 0);
    EXPECT_FALSE(e.mResult);
    EXPECT_FALSE(e.mCreated);
    EXPECT_FALSE(KFileExists((mRoot + "out/empty.png").c_str()));
}

// Recorded names come from the file: only their last component is used, and
// one that names no file is refused.
TEST_F(MediaFolder, NamesNeverLeaveTheMediaFolder) {
    const std::string source = Source("x", "data");
    const std::string path = WriteEmbedding({{"x", source}});
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    const std::string out = mRoot + "out/";
    const struct {
        const char* mName;
        const char* mTarget;
    } cases[] = {
        {"../../x", "x"}, {"/etc/x", "1/x"}, {"..\\..\\x", "2/x"}, {"c:\\windows\\x", "3/x"},
        {"..", nullptr}, {"a/..", nullptr}, {"a/.", nullptr}, {"", nullptr}, {"a/", nullptr},
    };
    for (const auto& c : cases) {
        const Extracted e = Extract(rud, 0, c.mName);
        if (c.mTarget) {
            EXPECT_TRUE(e.mResult) << c.mName;
            EXPECT_EQ(e.mPath, out + c.mTarget) << c.mName;
        } else {
            EXPECT_FALSE(e.mResult) << c.mName;
            EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA) << c.mName;
            rud.GetError().ClearLastError();
        }
    }
    EXPECT_FALSE(KFileExists((mRoot + "../x").c_str()));
}

// A file read again finds the files its first read extracted: each name
// whose file holds exactly its content is taken as it stands, so reads pile
// up no copies. Another content under a name, or a link planted there,
// still moves on to a numbered subfolder.
TEST_F(MediaFolder, ReadingAFileAgainTakesWhatTheFirstReadExtracted) {
    const std::string first = Source("a/tex.png", "first");
    const std::string second = Source("b/tex.png", "second");
    const std::string path = WriteEmbedding({{first, first}, {second, second}});
    const std::string out = mRoot + "out/";
    const auto read = [&](int pInstance) {
        KRud rud;
        EXPECT_TRUE(rud.ProjectOpen(path.c_str()));
        return Extract(rud, pInstance);
    };
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
        const Extracted a = Extract(rud, 0);
        const Extracted b = Extract(rud, 1);
        EXPECT_TRUE(a.mResult && b.mResult);
        EXPECT_EQ(a.mCreated, pass == 0);
        EXPECT_EQ(b.mCreated, pass == 0);
        EXPECT_EQ(a.mPath, out + "tex.png");
        EXPECT_EQ(b.mPath, out + "1/tex.png");
    }
    EXPECT_FALSE(KDirectoryExists((out + "2").c_str()));
    EXPECT_EQ(ReadFile(out + "tex.png"), Bytes({'f', 'i', 'r', 's', 't'}));

    // Changed content under the first name, and a link to a file of the
    // second content in place of the second: neither is taken.
    WriteText(out + "tex.png", "other");
    ASSERT_EQ(unlink((out + "1/tex.png").c_str()), 0);
    ASSERT_EQ(symlink(second.c_str(), (out + "1/tex.png").c_str()), 0);
    const Extracted changed = read(0);
    EXPECT_TRUE(changed.mCreated);
    EXPECT_EQ(changed.mPath, out + "2/tex.png");
    const Extracted linked = read(1);
    EXPECT_TRUE(linked.mCreated);
    EXPECT_NE(linked.mPath, out + "1/tex.png");
    EXPECT_EQ(ReadFile(linked.mPath), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
}

// A copy made from extracted content takes the extracted file's place;
// files the field file did not make are never replaced or removed.
TEST_F(MediaFolder, OnlyFilesTheFieldFileMadeAreReplacedOrRemoved) {
    const std::string source = Source("x", "data");
    const std::string path = WriteEmbedding({{"x", source}});
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    EXPECT_FALSE(rud.RemoveMediaFile(source.c_str()));
    EXPECT_FALSE(rud.ReplaceMediaFile(source.c_str(), (mRoot + "y").c_str()));
    EXPECT_TRUE(KFileExists(source.c_str()));

    const Extracted extracted = Extract(rud, 0);
    ASSERT_TRUE(extracted.mCreated);
    // The extracted name is taken: the copy goes to the next subfolder.
    const KString copy = rud.CreateMediaFile((mRoot + "out").c_str(), "x");
    EXPECT_STREQ(copy.Buffer(), (mRoot + "out/1/x").c_str());
    EXPECT_TRUE(rud.ReplaceMediaFile(extracted.mPath.c_str(), copy.Buffer()));
    EXPECT_FALSE(KFileExists(extracted.mPath.c_str()));
    const Extracted again = Extract(rud, 0);
    EXPECT_TRUE(again.mResult);
    EXPECT_FALSE(again.mCreated);
    EXPECT_STREQ(again.mPath.c_str(), copy.Buffer());
    EXPECT_TRUE(rud.RemoveMediaFile(copy.Buffer()));
    EXPECT_FALSE(KFileExists(copy.Buffer()));
}

TEST_F(MediaFolder, TemplateFoldersAreMadeInsideTheMediaFolder) {
    const std::string path = WriteEmbedding({});
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    const std::string media = mRoot + "scene.rdm/";
    EXPECT_STREQ(rud.GetMediaDirectory(false).Buffer(), "");
    EXPECT_STREQ(rud.GetTemplateFolder("a.b.c", true).Buffer(), (media + "templates/a/b").c_str());
    EXPECT_STREQ(rud.GetMediaDirectory(false).Buffer(), media.c_str());
    EXPECT_TRUE(KDirectoryExists((media + "templates/a/b").c_str()));
    EXPECT_STREQ(rud.GetTemplateFolder("plain", true).Buffer(), (media + "templates").c_str());
    for (const char* name : {"../../evil.x", "/etc.x", "a..b.c", "a\\b.c"}) {
        EXPECT_STREQ(rud.GetTemplateFolder(name, true).Buffer(), "") << name;
        EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA) << name;
        rud.GetError().ClearLastError();
    }
    EXPECT_STREQ(rud.GetProjectFolder(false).Buffer(), "");
    EXPECT_STREQ(rud.GetRelativePath((mRoot + "scene.rdm/t.png").c_str()).Buffer(),
                 "scene.rdm/t.png");
}

}  // namespace
