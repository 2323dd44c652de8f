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
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/base/kimagesamples.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

// The current folder, moved into folder for the guard's life.
class KCurrentFolder {
public:
    explicit KCurrentFolder(const std::string& folder) : mPrevious(fs::current_path()) { fs::current_path(folder); }
    ~KCurrentFolder() { fs::current_path(mPrevious); }
    KCurrentFolder(const KCurrentFolder&) = delete;
    KCurrentFolder& operator=(const KCurrentFolder&) = delete;

private:
    fs::path mPrevious;
};

// A texture of the scene: its material and channel, its image below the
// tree's root (relative to the folder the scene is written to when
// mRelativeOnly), and the image's bytes.
struct KTextureRow {
    const char* mTexture;
    const char* mMaterial;
    const char* mChannel;
    const char* mImage;
    bool mRelativeOnly;
    std::string mBytes;
};

const std::vector<KTextureRow>& TextureRows()
{
    static const std::vector<KTextureRow> rows = {
        {"Plain", "Paint", "DiffuseColor", "src/plain map.png", false, ImageBytes("plain")},
        {"Bumps", "Paint", "NormalMap", "src/normal ä.tga", false, imagesample::Tga() + "bumps"},
        {"Shine", "Paint", "SpecularColor", "src/spec ü.tif", false, imagesample::Tiff()},
        {"Oak", "Oak", "DiffuseColor", "src/a/wood.png", false, ImageBytes("red")},
        {"Pine", "Pine", "DiffuseColor", "src/b/wood.png", false, ImageBytes("green")},
        {"Near", "Near", "DiffuseColor", "src/near ö.png", true, ImageBytes("near")},
    };
    return rows;
}

// Each texture of scene by name, with the image its file holds: the
// image's place in the tree, "<none>" when it names no file that is there,
// "<other>" for a file of other bytes.
std::map<std::string, std::string> TextureImages(KRudScene& scene)
{
    std::map<std::string, std::string> images;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&scene); ++i) {
        const KRudTexture& texture = *KRudObject::GetSrcObject<KRudTexture>(&scene, i);
        const std::string file = texture.GetFileName();
        std::string& image = images[texture.GetName()];
        image = fs::is_regular_file(file) ? "<other>" : "<none>";
        for (const KTextureRow& row : TextureRows()) {
            if (image == "<other>" && KScratchFolder::Content(file) == row.mBytes)
                image = row.mImage;
        }
    }
    return images;
}

// Each texture of the scene by name, with its image's place in the tree;
// with diffuseOnly, of the diffuse textures.
std::map<std::string, std::string> ExpectedImages(bool diffuseOnly)
{
    std::map<std::string, std::string> images;
    for (const KTextureRow& row : TextureRows()) {
        if (!diffuseOnly || std::string(row.mChannel) == "DiffuseColor")
            images[row.mTexture] = row.mImage;
    }
    return images;
}

// A node "Box" of the scene with a triangle for each material, which shows
// it.
void AddBox(KRudScene& scene, const std::vector<KRudSurfaceMaterial*>& materials)
{
    KRudNode* node = KRudNode::CreateInScene(&scene, "Box");
    scene.GetRootNode()->AddChild(node);
    KRudMesh* mesh = KRudMesh::Create(scene.GetObjectRegistrar(), "Box");
    node->SetNodeAttribute(mesh);
    const int count = int(materials.size());
    mesh->InitControlPoints(3 * count);
    KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
    element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < count; ++i) {
        mesh->GetControlPoints()[3 * i] = KRudVector4(i, 0, 0);
        mesh->GetControlPoints()[3 * i + 1] = KRudVector4(i + 1, 0, 0);
        mesh->GetControlPoints()[3 * i + 2] = KRudVector4(i, 1, 0);
        mesh->BeginPolygon();
        for (int corner = 0; corner < 3; ++corner)
            mesh->AddPolygon(3 * i + corner);
        node->AddMaterial(materials[size_t(i)]);
        element->GetIndexArray().Add(i);
    }
    mesh->CreateLayer();
    mesh->GetLayer(0)->SetMaterials(element);
}

class KTextureTreeTest : public KEveryWriterTest {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        fs::create_directories(mFolder.Path("elsewhere"));
        const std::string root = mFolder.Path("old") + "/";
        for (const KTextureRow& row : TextureRows()) {
            fs::create_directories(fs::path(root + row.mImage).parent_path());
            KScratchFolder::SetContent(root + row.mImage, row.mBytes);
        }
        std::map<std::string, KRudSurfaceMaterial*> materials;
        std::vector<KRudSurfaceMaterial*> shown;
        for (const KTextureRow& row : TextureRows()) {
            KRudSurfaceMaterial*& material = materials[row.mMaterial];
            if (!material) {
                material = KRudSurfacePhong::Create(mManager.get(), row.mMaterial);
                mScene->AddMember(material);
                shown.push_back(material);
            }
            KRudTexture* texture = KRudTexture::Create(mManager.get(), row.mTexture);
            mScene->AddMember(texture);
            if (row.mRelativeOnly)
                texture->SetRelativeFileName((std::string("../") + row.mImage).c_str());
            else
                texture->SetFileName((root + row.mImage).c_str());
            material->FindProperty(row.mChannel).ConnectSrcObject(texture);
        }
        AddBox(*mScene, shown);
    }

    // The file read by the importer into a new scene.
    KRudScene* Read(const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(mManager.get(), "");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene))
            << path << ": " << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }

    // The old tree copied to the new root, and gone.
    void MoveTree()
    {
        fs::copy(mFolder.Path("old"), mFolder.Path("new"), fs::copy_options::recursive);
        fs::remove_all(mFolder.Path("old"));
    }
};

class KRudTextureTreeTest : public KTextureTreeTest {};

TEST_P(KRudTextureTreeTest, EachTextureShowsItsOwnImageInPlaceFromElsewhereAndAfterTheTreeMoved)
{
    // RUD 5 files hold the diffuse textures only (the writer warns of the
    // others).
    const std::map<std::string, std::string> expected = ExpectedImages(GetParam().mRegistryIndex < 0);
    fs::create_directories(mFolder.Path("old/out"));
    const KWriteOutcome outcome = Write(mFolder.Path("old/out/scene.rud"));
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    {
        SCOPED_TRACE("in place");
        const KCurrentFolder current(mFolder.Path("old/out"));
        EXPECT_EQ(TextureImages(*Read("scene.rud")), expected);
    }
    const KCurrentFolder current(mFolder.Path("elsewhere"));
    {
        SCOPED_TRACE("from another working folder");
        EXPECT_EQ(TextureImages(*Read(mFolder.Path("old/out/scene.rud"))), expected);
    }
    MoveTree();
    {
        SCOPED_TRACE("after the tree moved");
        KRudScene& moved = *Read(mFolder.Path("new/out/scene.rud"));
        EXPECT_EQ(TextureImages(moved), expected);
        // The names found are the new tree's.
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&moved); ++i) {
            const std::string file = KRudObject::GetSrcObject<KRudTexture>(&moved, i)->GetFileName();
            EXPECT_EQ(file.rfind(mFolder.Path("new/src/"), 0), 0u) << file;
        }
    }
}

std::vector<KWriterRow> RudWriterRows()
{
    std::vector<KWriterRow> rows;
    for (const KWriterRow& row : EveryWriterRow()) {
        if (row.mIsRud)
            rows.push_back(row);
    }
    return rows;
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
