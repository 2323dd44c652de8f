// Media folders of field files placed by the XRef manager's projects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"
#include "rudfilesdk/objectmodel/krudxrefprojectfolders.h"

using namespace rudsdk_20102;

namespace {

class KRudXRefMedia : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = ::testing::TempDir() + "krud_xref_" + std::to_string(getpid()) + "/";
        ASSERT_TRUE(KDirectoryCreate(mRoot.c_str()));
        mPath = mRoot + "scene.rud";
        KRud rud;
        ASSERT_TRUE(rud.ProjectCreate(mPath.c_str(), nullptr, true, false, nullptr));
        rud.FieldWriteNamedInt("A", 1);
        ASSERT_TRUE(rud.ProjectClose());
    }
    void TearDown() override { KDirectoryRemove(mRoot.c_str(), true); }

    std::string MediaFolder(const KRudProjectFolders* pFolders) {
        KRud rud;
        rud.SetXRefManager(pFolders);
        EXPECT_TRUE(rud.ProjectOpen(mPath.c_str()));
        return rud.GetMediaDirectory(true).Buffer();
    }

    std::string mRoot;
    std::string mPath;
};

// The embedded-file project holds one folder per field file (named by a hash
// of its path) with the file's ".rdm" folder inside.
TEST_F(KRudXRefMedia, EmbeddedFileProjectHoldsTheMediaFolder) {
    KRudXRefManager manager;
    const KRudXRefProjectFolders folders(manager);
    EXPECT_EQ(MediaFolder(&folders), mRoot + "scene.rdm/");

    const std::string project = mRoot + "embedded";
    ASSERT_TRUE(manager.AddXRefProjectUrl("EmbeddedFileProject", project.c_str()));
    const std::string media = MediaFolder(&folders);
    ASSERT_EQ(media.rfind(project + "/", 0), 0u) << media;
    ASSERT_GT(media.size(), project.size() + 1 + 11);
    EXPECT_EQ(media.substr(media.size() - 11), "/scene.rdm/");
    EXPECT_TRUE(KDirectoryExists(media.c_str()));
    // The same file always gets the same folder.
    EXPECT_EQ(MediaFolder(&folders), media);
}

}  // namespace
