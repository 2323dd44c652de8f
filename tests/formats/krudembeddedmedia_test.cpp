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
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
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

    // The scene's textures but those named, gone: warnings word the first
    // few files of a kind only.
    void KeepTexturesOnly(const std::vector<std::string>& kept)
    {
        for (int i = KRudObject::GetSrcObjectCount<KRudTexture>(mScene) - 1; i >= 0; --i) {
            KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, i);
            if (std::find(kept.begin(), kept.end(), texture->GetName()) == kept.end())
                texture->Destroy();
        }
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

// The line of the warnings that names file.
std::string LineNaming(const std::string& warnings, const std::string& file)
{
    const size_t at = warnings.find(file);
    if (at == std::string::npos)
        return "<no line names " + file + ">";
    const size_t begin = warnings.rfind('\n', at);
    return warnings.substr(begin == std::string::npos ? 0 : begin + 1,
                           warnings.find('\n', at) - (begin == std::string::npos ? 0 : begin + 1));
}

// Two textures and a material of one name are written under names the
// file tells apart; the warnings name each texture as the scene does.
TEST_P(KEmbeddedMediaTest, WarningsNameTexturesAsTheSceneNamesThem)
{
    KeepTexturesOnly({"Oak", "Pine"});
    const KRudProperty members(mScene->GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject* member = members.GetSrcObject(i);
        if (std::string(member->GetName()) == "Pine" || std::string(member->GetName()) == "Pine Finish")
            member->SetName("Oak");
    }
    const std::vector<std::string> woods = {mFolder.Path("old/src/a/wood.png"), mFolder.Path("old/src/b/wood.png")};
    // A binary file warns of images it cannot find, an ASCII file of every
    // image.
    if (!IsAscii(GetParam())) {
        for (const std::string& wood : woods)
            fs::remove(wood);
    }
    const KWriteOutcome outcome = WriteScene(mPath);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    for (const std::string& wood : woods) {
        EXPECT_NE(LineNaming(mWriteWarnings, wood).find("(texture \"Oak\")"), std::string::npos) << mWriteWarnings;
    }
    EXPECT_EQ(mWriteWarnings.find("Oak_ncl1"), std::string::npos) << mWriteWarnings;
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KEmbeddedMediaTest, ::testing::ValuesIn(RudWriterRows()), EveryWriterRowName);

class KEmbeddedFilesTest : public KEmbeddedMediaTest {};

// Besides media, RUD 6 files embed a stereo camera's precomputed file, a
// container's template and a binding table's description: an ASCII file
// names each in a warning, with what shows it as the scene names it.
TEST_P(KEmbeddedFilesTest, FilesAnAsciiFileCannotHoldAreNamedWithWhatShowsThem)
{
    KeepTexturesOnly({});
    const std::string precomp = mFolder.Path("old/src/rig.precomp");
    const std::string kit = mFolder.Path("old/src/kit.xml");
    const std::string shader = mFolder.Path("old/src/shader.xml");
    for (const std::string& file : {precomp, kit, shader})
        KScratchFolder::SetContent(file, "content of " + file);
    // The camera has its node's name, which the file holds apart.
    KRudNode* rig = KRudNode::CreateInScene(mScene, "Rig");
    mScene->GetRootNode()->AddChild(rig);
    KRudCameraStereo* camera = KRudCameraStereo::Create(mManager.get(), "Rig");
    rig->SetNodeAttribute(camera);
    const KString precompPath(precomp.c_str());
    camera->mPrecompFileName.Set(&precompPath, eRUD_KSTRING);
    KRudContainer* container = KRudContainer::Create(mManager.get(), "Kit");
    mScene->AddMember(container);
    const KString kitPath(kit.c_str());
    container->mTemplatePath.Set(&kitPath, eRUD_KSTRING);
    KRudBindingTable* table = KRudBindingTable::Create(mManager.get(), "Shader");
    mScene->AddMember(table);
    const KString shaderPath(shader.c_str());
    table->GetDescAbsoluteURL().Set(&shaderPath, eRUD_KSTRING);

    const KWriteOutcome outcome = WriteScene(mPath);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    const std::pair<std::string, std::string> rows[] = {
        {precomp, "(stereo camera \"Rig\")"}, {kit, "(container \"Kit\")"}, {shader, "(binding table \"Shader\")"}};
    for (const auto& [file, shownBy] : rows) {
        SCOPED_TRACE(file);
        if (IsAscii(GetParam())) {
            EXPECT_NE(LineNaming(mWriteWarnings, file).find(shownBy), std::string::npos) << mWriteWarnings;
        } else {
            EXPECT_EQ(mWriteWarnings.find(file), std::string::npos) << mWriteWarnings;
        }
    }
}

std::vector<KWriterRow> Rud6WriterRows()
{
    std::vector<KWriterRow> rows = RudWriterRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const KWriterRow& row) { return row.mRegistryIndex < 0; }),
               rows.end());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rud6Writers, KEmbeddedFilesTest, ::testing::ValuesIn(Rud6WriterRows()), EveryWriterRowName);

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
