// Media embedded as the "Embed Media" option asks. Every binary RUD form
// carries each image: read three times after the images are gone, the file
// shows each texture its own image from the media folder beside it, which
// holds one file per image however often it is read. The ASCII forms, which
// can hold none, say so, naming texture and file. A missing image is
// written by its name, with a warning and no error. A media folder that
// cannot be made sends the media to a temporary folder, which a warning
// names: the tests run as root, whom folder permissions do not stop, so a
// file stands at the media folder's name instead.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudiosettings.h"
#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using namespace texturedtree;

bool IsAscii(const KWriterRow& row)
{
    std::string name = row.mName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("ascii") != std::string::npos;
}

// The regular files below folder.
int FileCount(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

class KEmbeddedMediaTest : public KTextureTreeTest {
protected:
    void SetUp() override
    {
        KTextureTreeTest::SetUp();
        KRudIOSettings::GetInstance()->SetBoolProp(kRudExportEmbedMedia, true);
        mPath = mFolder.Path("old/out/scene.rud");
    }

    std::string mPath;
};

TEST_P(KEmbeddedMediaTest, BinaryFilesCarryEachImageAndReadsPileUpNoCopies)
{
    const KWriteOutcome outcome = WriteScene(mPath);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    EXPECT_EQ(outcome.mError, -1) << outcome.mErrorText;
    if (IsAscii(GetParam())) {
        EXPECT_NE(mWriteWarnings.find("texture \"Plain\""), std::string::npos) << mWriteWarnings;
        EXPECT_NE(mWriteWarnings.find(mFolder.Path("old/src/plain map.png")), std::string::npos) << mWriteWarnings;
        Read(mPath);
        EXPECT_FALSE(fs::exists(mFolder.Path("old/out/scene.rdm")));
        return;
    }
    const std::map<std::string, std::string> expected = ExpectedImages(HoldsDiffuseOnly());
    fs::remove_all(mFolder.Path("old/src"));
    const KCurrentFolder current(mFolder.Path("elsewhere"));
    for (int read = 1; read <= 3; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(TextureImages(*Read(mPath)), expected);
        // One file per image of the scene (RUD 5 files carry those of the
        // textures they hold not too).
        EXPECT_EQ(FileCount(mFolder.Path("old/out/scene.rdm")), int(TextureRows().size()));
    }
}

TEST_P(KEmbeddedMediaTest, AMissingImageIsWrittenByItsNameWithAWarningAndNoError)
{
    const std::string missing = mFolder.Path("old/src/a/wood.png");
    fs::remove(missing);
    const KWriteOutcome outcome = WriteScene(mPath);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    EXPECT_EQ(outcome.mError, -1) << outcome.mErrorText;
    EXPECT_NE(mWriteWarnings.find("texture \"Oak\""), std::string::npos) << mWriteWarnings;
    EXPECT_NE(mWriteWarnings.find(missing), std::string::npos) << mWriteWarnings;
    KRudScene& read = *Read(mPath);
    std::map<std::string, std::string> expected = ExpectedImages(HoldsDiffuseOnly());
    expected["Oak"] = "<none>";
    EXPECT_EQ(TextureImages(read), expected);
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&read); ++i) {
        const KRudTexture& texture = *KRudObject::GetSrcObject<KRudTexture>(&read, i);
        if (std::string(texture.GetName()) == "Oak") {
            EXPECT_EQ(texture.GetFileName(), missing);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KEmbeddedMediaTest, ::testing::ValuesIn(RudWriterRows()), EveryWriterRowName);

class KEmbeddedMediaFallbackTest : public KEmbeddedMediaTest {
protected:
    void SetUp() override
    {
        KEmbeddedMediaTest::SetUp();
        const char* temp = getenv("TMPDIR");
        mSavedTemp = temp ? temp : "";
        mHadTemp = temp != nullptr;
        fs::create_directories(mFolder.Path("tmp"));
        setenv("TMPDIR", mFolder.Path("tmp").c_str(), 1);
    }
    void TearDown() override
    {
        if (mHadTemp)
            setenv("TMPDIR", mSavedTemp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    std::string mSavedTemp;
    bool mHadTemp = false;
};

TEST_P(KEmbeddedMediaFallbackTest, MediaTheFolderBesideTheFileCannotTakeGoToATemporaryFolderThatAWarningNames)
{
    ASSERT_TRUE(WriteScene(mPath).mWritten);
    fs::remove_all(mFolder.Path("old/src"));
    KScratchFolder::SetContent(mFolder.Path("old/out/scene.rdm"), "not a folder");
    const std::map<std::string, std::string> expected = ExpectedImages(HoldsDiffuseOnly());
    EXPECT_EQ(TextureImages(*Read(mPath)), expected);
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(mFolder.Path("tmp")))
        made.push_back(entry.path());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(FileCount(made[0].string()), int(TextureRows().size()));
    EXPECT_NE(mReadWarnings.find(made[0].string()), std::string::npos) << mReadWarnings;
}

std::vector<KWriterRow> BinaryRudWriterRows()
{
    std::vector<KWriterRow> rows = RudWriterRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), IsAscii), rows.end());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BinaryRudWriters, KEmbeddedMediaFallbackTest, ::testing::ValuesIn(BinaryRudWriterRows()),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
