// A material's textures beyond the diffuse one through the formats that
// keep textures in their materials: each channel a format holds comes back,
// in our reader and in independent ones, showing its own image; a channel
// it does not hold is named in a warning.

#include <gtest/gtest.h>

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

using E = KRudLayerElement;

enum class EFormat { eOBJ, e3DS, eCOLLADA };

struct KChannelRow {
    const char* mName;
    EFormat mFormat;
    // The channel of the texture "Relief", and where it comes back: the
    // channel of our reader, and the texture type of assimp.
    int mReliefChannel;
    int mReadChannel;
    aiTextureType mAssimpType;
    // Whether the format writes it in another form, and says so.
    bool mReliefWarned;
};

const KChannelRow kRows[] = {
    {"ObjNormalMap", EFormat::eOBJ, E::eCHANNEL_NORMAL_MAP, E::eCHANNEL_NORMAL_MAP, aiTextureType_NORMALS, false},
    {"ObjBump", EFormat::eOBJ, E::eCHANNEL_BUMP, E::eCHANNEL_BUMP, aiTextureType_HEIGHT, false},
    // 3DS files have a bump map only.
    {"3dsNormalMap", EFormat::e3DS, E::eCHANNEL_NORMAL_MAP, E::eCHANNEL_BUMP, aiTextureType_HEIGHT, true},
    {"3dsBump", EFormat::e3DS, E::eCHANNEL_BUMP, E::eCHANNEL_BUMP, aiTextureType_HEIGHT, false},
    // assimp takes a Collada <bump> of either kind for a normal map.
    {"ColladaNormalMap", EFormat::eCOLLADA, E::eCHANNEL_NORMAL_MAP, E::eCHANNEL_NORMAL_MAP, aiTextureType_NORMALS,
     false},
    {"ColladaBump", EFormat::eCOLLADA, E::eCHANNEL_BUMP, E::eCHANNEL_BUMP, aiTextureType_NORMALS, false},
};

std::string RowName(const ::testing::TestParamInfo<KChannelRow>& row) { return row.param.mName; }

const char* ChannelName(int channel) { return E::sTextureChannelNames[channel - E::eCHANNEL_DIFFUSE_COLOR]; }

class KTextureChannelsTest : public KWriterSceneTest, public ::testing::WithParamInterface<KChannelRow> {
protected:
    // A textured panel whose material shows "Color" (diffuse), "Shine"
    // (specular), "Relief" (in the row's channel) and "Weight" (the diffuse
    // factor, which none of these formats holds), each an image of its own
    // in "src/".
    void BuildPanel()
    {
        KRudMesh* panel = MeshNode("Panel", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
        UVs(panel, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3});
        KRudSurfaceMaterial* skin = Material("Skin", {1, 1, 1});
        Materials(panel, {skin}, {0});
        std::filesystem::create_directories(mFolder.Path("src"));
        const std::pair<const char*, int> textures[] = {{"Color", E::eCHANNEL_DIFFUSE_COLOR},
                                                        {"Shine", E::eCHANNEL_SPECULAR_COLOR},
                                                        {"Relief", GetParam().mReliefChannel},
                                                        {"Weight", E::eCHANNEL_DIFFUSE_FACTOR}};
        for (const auto& [name, channel] : textures) {
            const std::string file = mFolder.Path(std::string("src/") + name + ".png");
            KScratchFolder::SetContent(file, ImageBytes(name));
            KRudTexture* texture = KRudTexture::Create(mManager.get(), name);
            mScene->AddMember(texture);
            texture->SetFileName(file.c_str());
            ASSERT_TRUE(skin->FindProperty(ChannelName(channel)).ConnectSrcObject(texture)) << name;
        }
    }

    bool Write(const std::string& path)
    {
        switch (GetParam().mFormat) {
        case EFormat::eOBJ: return WriteScene<KRudWriterObj>(path);
        case EFormat::e3DS: return WriteScene<KRudWriter3DS>(path);
        case EFormat::eCOLLADA: return WriteScene<KRudWriterCollada>(path);
        }
        return false;
    }

    // The bytes of the image a file read back names: the file itself, or,
    // for a name relative to the written file, the one beside it there.
    std::string ImageNamed(const std::string& name) const
    {
        const std::string path = KPathIsRelative(name.c_str())
                                     ? KPathJoinAndClean(mFolder.Path("out").c_str(), name.c_str()).Buffer()
                                     : name;
        return std::filesystem::is_regular_file(path) ? KScratchFolder::Content(path) : "(no file " + path + ")";
    }

    // Channel by channel, the image each texture of material shows.
    std::map<std::string, std::string> OurImages(KRudSurfaceMaterial& material) const
    {
        std::map<std::string, std::string> images;
        for (int c = 0; c < E::kTextureChannelCount; ++c) {
            const KRudProperty property = material.FindProperty(E::sTextureChannelNames[c]);
            const auto* texture = property.IsValid()
                                      ? KRudCast<KRudTexture>(property.GetSrcObjectOfClass(KRudTexture::ClassId, 0))
                                      : nullptr;
            if (texture)
                images[E::sTextureChannelNames[c]] = ImageNamed(texture->GetFileName());
        }
        return images;
    }
};

TEST_P(KTextureChannelsTest, EachChannelTheFormatHoldsShowsItsOwnImageAndTheOthersAreWarned)
{
    const KChannelRow& row = GetParam();
    BuildPanel();
    const char* extension = row.mFormat == EFormat::eOBJ ? "obj" : row.mFormat == EFormat::e3DS ? "3ds" : "dae";
    std::filesystem::create_directories(mFolder.Path("out"));
    const std::string path = mFolder.Path(std::string("out/panel.") + extension);
    ASSERT_TRUE(Write(path)) << mError << mWarnings;

    // The diffuse factor has no place in any of them; a normal map takes
    // the bump map's in a 3DS file.
    EXPECT_NE(mWarnings.find("\"Weight\""), std::string::npos) << mWarnings;
    EXPECT_NE(mWarnings.find("\"DiffuseFactor\""), std::string::npos) << mWarnings;
    EXPECT_EQ(mWarnings.find("\"Relief\"") != std::string::npos, row.mReliefWarned) << mWarnings;
    EXPECT_EQ(mWarnings.find("\"Shine\""), std::string::npos) << mWarnings;

    std::map<std::string, std::string> expected = {{"DiffuseColor", ImageBytes("Color")},
                                                   {"SpecularColor", ImageBytes("Shine")},
                                                   {ChannelName(row.mReadChannel), ImageBytes("Relief")}};

    // Our reader: the panel's material shows each image in its channel.
    KRudScene* back = Import(path);
    KRudSurfaceMaterial* material = nullptr;
    KRudVisitNodes(*back->GetRootNode(), [&](KRudNode& node) {
        if (!material && node.GetMesh() && node.GetMaterialCount() > 0)
            material = node.GetMaterial(0);
    });
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(OurImages(*material), expected);

    // assimp, by texture type.
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    ASSERT_NE(scene, nullptr) << aiGetErrorString();
    std::map<std::string, std::string> assimp;
    const std::pair<aiTextureType, const char*> types[] = {{aiTextureType_DIFFUSE, "DiffuseColor"},
                                                           {aiTextureType_SPECULAR, "SpecularColor"},
                                                           {row.mAssimpType, ChannelName(row.mReadChannel)}};
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        for (const auto& [type, channel] : types) {
            aiString file;
            if (scene->mMaterials[m]->GetTexture(type, 0, &file) == AI_SUCCESS)
                assimp[channel] = ImageNamed(file.C_Str());
        }
    }
    aiReleaseImport(scene);
    EXPECT_EQ(assimp, expected);

    // lib3ds, by map.
    if (row.mFormat == EFormat::e3DS) {
        const std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile*)> file(lib3ds_file_load(path.c_str()),
                                                                      lib3ds_file_free);
        ASSERT_TRUE(file);
        const Lib3dsMaterial* textured = file->materials;
        while (textured && !*textured->texture1_map.name)
            textured = textured->next;
        ASSERT_NE(textured, nullptr);
        EXPECT_EQ(ImageNamed(textured->texture1_map.name), ImageBytes("Color"));
        EXPECT_EQ(ImageNamed(textured->specular_map.name), ImageBytes("Shine"));
        EXPECT_EQ(ImageNamed(textured->bump_map.name), ImageBytes("Relief"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, KTextureChannelsTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace rudsdk_20102
