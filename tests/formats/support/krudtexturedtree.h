// Test helper: a textured scene whose images lie in a tree of folders
// apart from where the scene is written, for tests of the files textures
// name: diffuse, normal and specular maps of PNG, TGA and TIFF images,
// names with blanks and letters beyond ASCII, two images of one name in
// two folders, a texture named by its relative name alone.
#ifndef TESTS_FORMATS_SUPPORT_KRUDTEXTUREDTREE_H
#define TESTS_FORMATS_SUPPORT_KRUDTEXTUREDTREE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/base/kcurrentfolder.h"
#include "tests/base/kimagesamples.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace texturedtree {

namespace fs = std::filesystem;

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

inline const std::vector<KTextureRow>& TextureRows()
{
    static const std::vector<KTextureRow> rows = {
        {"Plain", "Paint", "DiffuseColor", "src/plain map.png", false, ImageBytes("plain")},
        {"Bumps", "Paint", "NormalMap", "src/normal ä.tga", false, imagesample::Tga() + "bumps"},
        {"Shine", "Paint", "SpecularColor", "src/glow ü.tif", false, imagesample::Tiff()},
        {"Oak", "Oak Finish", "DiffuseColor", "src/a/wood.png", false, ImageBytes("red")},
        {"Pine", "Pine Finish", "DiffuseColor", "src/b/wood.png", false, ImageBytes("green")},
        {"Near", "Near Finish", "DiffuseColor", "src/near ö.png", true, ImageBytes("near")},
    };
    return rows;
}

// Each texture of scene by name, with the image its file holds: the
// image's place in the tree, "<none>" when it names no file that is there,
// "<other>" for a file of other bytes.
inline std::map<std::string, std::string> TextureImages(KRudScene& scene)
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
inline std::map<std::string, std::string> ExpectedImages(bool diffuseOnly)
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
inline void AddBox(KRudScene& scene, const std::vector<KRudSurfaceMaterial*>& materials)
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

    // Writes the scene (or scene) to path, in a folder made for it, with a
    // new writer of the row under the version name, as a program does; what
    // it said, its warnings in mWriteWarnings.
    KWriteOutcome WriteScene(const std::string& path, KRudScene* scene = nullptr, const char* versionName = "")
    {
        fs::create_directories(fs::path(path).parent_path());
        KWriteOutcome outcome;
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
        writer->SetFileVersionName(versionName);
        KRudStreamOptions* options = writer->GetWriteOptions();
        if (writer->FileCreate(path.c_str())) {
            outcome.mWritten = writer->Write(scene ? scene : mScene, options);
            outcome.mError = writer->GetError().GetLastErrorID();
            outcome.mErrorText = writer->GetError().GetLastErrorString();
            outcome.mClosed = writer->FileClose();
        }
        KString warnings;
        writer->GetWarnings(warnings);
        mWriteWarnings = warnings.Buffer();
        options->Destroy();
        writer.reset();
        exporter->Destroy();
        return outcome;
    }

    // The file read by the importer into a new scene; its warnings in
    // mReadWarnings.
    KRudScene* Read(const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(mManager.get(), "");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene))
            << path << ": " << importer->GetLastErrorString();
        KString warnings;
        importer->GetWarnings(warnings);
        mReadWarnings = warnings.Buffer();
        importer->Destroy();
        return scene;
    }

    // The old tree copied to the new root, and gone.
    void MoveTree()
    {
        fs::copy(mFolder.Path("old"), mFolder.Path("new"), fs::copy_options::recursive);
        fs::remove_all(mFolder.Path("old"));
    }

    // RUD 5 files hold the diffuse textures only (the writer warns of the
    // others).
    bool HoldsDiffuseOnly() const { return GetParam().mRegistryIndex < 0; }

    std::string mWriteWarnings;
    std::string mReadWarnings;
};

// The RUD writers' rows of EveryWriterRow.
inline std::vector<KWriterRow> RudWriterRows()
{
    std::vector<KWriterRow> rows;
    for (const KWriterRow& row : EveryWriterRow()) {
        if (row.mIsRud)
            rows.push_back(row);
    }
    return rows;
}

}  // namespace texturedtree
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDTEXTUREDTREE_H
