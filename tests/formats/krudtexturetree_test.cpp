// Textures go where the scene goes. A textured scene (diffuse, normal and
// specular maps of PNG, TGA and TIFF images, names with blanks and letters
// beyond ASCII, two images of one name in two folders, a texture named by
// its relative name alone) is written by every RUD writer into another
// folder than its images, then read back in place, from another working
// folder, and after the whole tree was copied to a new root and the old one
// removed: each texture shows its own image, byte for byte. A 3DS file read
// from another working folder finds the images its writer put beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/krudimporter.h"
#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using namespace texturedtree;

class KRudTextureTreeTest : public KTextureTreeTest {};

// Written again from where it was read, into a folder deeper down, the
// scene names its images from there as well.
TEST_P(KRudTextureTreeTest, EachTextureShowsItsOwnImageInPlaceFromElsewhereAndAfterTheTreeMoved)
{
    const std::map<std::string, std::string> expected = ExpectedImages(HoldsDiffuseOnly());
    const KWriteOutcome outcome = WriteScene(mFolder.Path("old/out/scene.rud"));
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    {
        SCOPED_TRACE("in place");
        const KCurrentFolder current(mFolder.Path("old/out"));
        KRudScene& read = *Read("scene.rud");
        EXPECT_EQ(TextureImages(read), expected);
        ASSERT_TRUE(WriteScene(mFolder.Path("old/deep/er/again.rud"), &read).mWritten);
    }
    const KCurrentFolder current(mFolder.Path("elsewhere"));
    {
        SCOPED_TRACE("from another working folder");
        EXPECT_EQ(TextureImages(*Read(mFolder.Path("old/out/scene.rud"))), expected);
    }
    // What a RUD 5 file read and written again keeps of the textures is
    // not at stake here: the move keeps it.
    const std::map<std::string, std::string> again = TextureImages(*Read(mFolder.Path("old/deep/er/again.rud")));
    if (!HoldsDiffuseOnly()) {
        EXPECT_EQ(again, expected);
    }
    MoveTree();
    for (const auto& [file, images] : {std::pair{"new/out/scene.rud", expected}, std::pair{"new/deep/er/again.rud", again}}) {
        SCOPED_TRACE(std::string("after the tree moved: ") + file);
        KRudScene& moved = *Read(mFolder.Path(file));
        EXPECT_EQ(TextureImages(moved), images);
        // The names found are the new tree's.
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&moved); ++i) {
            const std::string found = KRudObject::GetSrcObject<KRudTexture>(&moved, i)->GetFileName();
            EXPECT_EQ(found.rfind(mFolder.Path("new/src/"), 0), 0u) << found;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRudTextureTreeTest, ::testing::ValuesIn(RudWriterRows()), EveryWriterRowName);

// The 3DS writer puts each image beside the file under its map name; the
// reader finds them there whatever the working folder, and keeps the map
// name as the texture's relative name.
TEST(K3dsTextureTreeTest, MapsAreReadBesideTheFileFromAnotherWorkingFolder)
{
    KScratchFolder folder;
    KManagerPtr manager = MakeManager();
    KRudScene* scene = KRudScene::Create(manager.get(), "Scene");
    fs::create_directories(folder.Path("src"));
    fs::create_directories(folder.Path("out"));
    fs::create_directories(folder.Path("elsewhere"));
    KScratchFolder::SetContent(folder.Path("src/wood.png"), ImageBytes("wood"));
    KRudSurfacePhong* material = KRudSurfacePhong::Create(manager.get(), "Oak");
    scene->AddMember(material);
    AddBox(*scene, {material});
    KRudTexture* texture = KRudTexture::Create(manager.get(), "Oak");
    scene->AddMember(texture);
    texture->SetFileName(folder.Path("src/wood.png").c_str());
    material->FindProperty("DiffuseColor").ConnectSrcObject(texture);

    const std::string path = folder.Path("out/scene.3ds");
    {
        KRudWriter3DS writer(*manager, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_TRUE(writer.Write(scene, options));
        EXPECT_TRUE(writer.FileClose());
        options->Destroy();
    }
    const KCurrentFolder current(folder.Path("elsewhere"));
    KRudScene* read = KRudScene::Create(manager.get(), "");
    KRudImporter* importer = KRudImporter::Create(manager.get(), "");
    ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(read));
    importer->Destroy();
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(read), 1);
    const KRudTexture& found = *KRudObject::GetSrcObject<KRudTexture>(read, 0);
    EXPECT_EQ(KScratchFolder::Content(found.GetFileName()), ImageBytes("wood")) << found.GetFileName();
    EXPECT_EQ(fs::path(found.GetFileName()).parent_path(), fs::path(folder.Path("out")));
    EXPECT_EQ(found.GetRelativeFileName(), fs::path(found.GetFileName()).filename().string());
}

}  // namespace
}  // namespace rudsdk_20102
