// A mesh whose polygons show textures on UV sets of several layers,
// through the RUD 5 writer and reader three times. The file knows a set by
// its layer alone: every texture must come back on the UVs it had, each
// layer with its UVs and no set more, and the second and third trips give
// the first trip's layers and textures, in a file of one size.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud5writefixture.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// A texture a polygon's material shows, and the UV set it reads.
struct KShownTexture {
    const char* mName;
    const char* mUVSet;
};

// What polygon 0 and polygon 1 of the mesh show, each through a material of
// its own ("Left", "Right"): one texture, or several layered.
struct KTexturedLayersCase {
    const char* mName;
    std::vector<KShownTexture> mShown[2];
};

void PrintTo(const KTexturedLayersCase& c, std::ostream* out) { *out << c.mName; }

const KTexturedLayersCase kCases[] = {
    // First placed, the left texture took the first free layer with its
    // set, and the first layer's set moved on: the file's first layer held
    // the second set's UVs.
    {"LeftReadsTheSecondLayersSet", {{{"Grain", "Second"}}, {{"Knots", "First"}}}},
    // Two textures of one polygon on one set need two layers with it,
    // which read back as two sets; and the right material's textures came
    // back in another order.
    {"TwoTexturesOfAPolygonShareASet",
     {{{"Dents", "Second"}, {"Decal", "Second"}}, {{"Rust", "First"}, {"Dents", "Second"}}}},
};

class KWriterRud5TexturedLayers : public KWriterRud5Fixture,
                                  public ::testing::WithParamInterface<KTexturedLayersCase> {
protected:
    // Node "Box": two triangles of four points with the UV sets "First" and
    // "Second" on layers 0 and 1, each polygon a material of its own
    // showing the case's textures.
    void BuildSource(const KTexturedLayersCase& shown)
    {
        KRudNode* node = KRudNode::Create(mManager, "Box");
        mSource->GetRootNode()->AddChild(node);
        KRudMesh* mesh = KRudMesh::Create(mManager, "BoxMesh");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            mesh->SetControlPointAt(KRudVector4(i % 2, i / 2, 0.0), i);
        for (std::initializer_list<int> polygon : {std::initializer_list<int>{0, 1, 2}, {2, 1, 3}}) {
            mesh->BeginPolygon();
            for (int corner : polygon)
                mesh->AddPolygon(corner);
        }
        for (int l = 0; l < 2; ++l) {
            mesh->CreateLayer();
            KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, l == 0 ? "First" : "Second");
            uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
            uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
            for (int i = 0; i < 4; ++i)
                uvs->GetDirectArray().Add(KRudVector2(l + 0.25 * i, 0.5 + l));
            for (int index : {0, 1, 2, 2, 1, 3})
                uvs->GetIndexArray().Add(index);
            mesh->GetLayer(l)->SetUVs(uvs, kDiffuse);
        }
        KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
        materials->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        mesh->GetLayer(0)->SetMaterials(materials);
        for (int p = 0; p < 2; ++p) {
            KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager, p == 0 ? "Left" : "Right");
            mSource->AddMember(material);
            node->AddMaterial(material);
            materials->GetIndexArray().Add(p);
            std::vector<KRudTexture*> textures;
            for (const KShownTexture& each : shown.mShown[p])
                textures.push_back(SourceTexture(each));
            KRudProperty channel = material->FindProperty("DiffuseColor");
            if (textures.size() == 1) {
                EXPECT_TRUE(channel.ConnectSrcObject(textures[0]));
                continue;
            }
            KRudLayeredTexture* layered =
                KRudLayeredTexture::Create(mManager, (std::string(material->GetName()) + "Layers").c_str());
            mSource->AddMember(layered);
            for (KRudTexture* texture : textures)
                EXPECT_TRUE(KRudProperty(layered->GetRootProperty()).ConnectSrcObject(texture));
            EXPECT_TRUE(channel.ConnectSrcObject(layered));
        }
    }

    // The source's texture of that name, made at first need.
    KRudTexture* SourceTexture(const KShownTexture& shown)
    {
        KRudTexture*& texture = mTextures[shown.mName];
        if (texture)
            return texture;
        texture = KRudTexture::Create(mManager, shown.mName);
        mSource->AddMember(texture);
        const KString uvSet(shown.mUVSet);
        texture->FindProperty("UVSet").Set(&uvSet, eRUD_KSTRING);
        return texture;
    }

    std::map<std::string, KRudTexture*> mTextures;
};

// The UVs of the mesh's set of that name, by corner; "none" without one.
std::string UVsOfSet(KRudMesh& mesh, const KString& name)
{
    for (int l = 0; l < mesh.GetLayerCount(); ++l) {
        KRudLayerElementUV* uvs = mesh.GetLayer(l)->GetUVs(kDiffuse);
        if (!uvs || uvs->GetName() != name)
            continue;
        std::string text;
        for (int corner = 0; corner < uvs->GetIndexArray().GetCount(); ++corner) {
            const KRudVector2 uv = uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(corner));
            text += " (" + std::to_string(uv[0]) + " " + std::to_string(uv[1]) + ")";
        }
        return text;
    }
    return "none";
}

// What each polygon of "Box" shows: its material and, in order, each of
// the material's diffuse textures with the UVs of the set it reads.
std::vector<std::string> Shown(KRudScene& scene)
{
    KRudNode* node = scene.FindNodeByName("Box");
    KRudMesh* mesh = node ? node->GetMesh() : nullptr;
    KRudLayerElementMaterial* materials = mesh && mesh->GetLayer(0) ? mesh->GetLayer(0)->GetMaterials() : nullptr;
    if (!materials)
        return {"no textured mesh"};
    std::vector<std::string> shown;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        KRudSurfaceMaterial* material = node->GetMaterial(materials->GetIndexArray().GetAt(p));
        if (!material)
            continue;
        shown.push_back("polygon " + std::to_string(p) + " " + material->GetName());
        KRudProperty channel = material->FindProperty("DiffuseColor");
        KRudObject* source = channel.GetSrcObject(0);
        std::vector<KRudTexture*> textures;
        if (auto* layered = KRudCast<KRudLayeredTexture>(source)) {
            for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(layered); ++i)
                textures.push_back(KRudObject::GetSrcObject<KRudTexture>(layered, i));
        } else if (auto* texture = KRudCast<KRudTexture>(source)) {
            textures.push_back(texture);
        }
        for (KRudTexture* texture : textures) {
            KString uvSet;
            texture->FindProperty("UVSet").Get(&uvSet, eRUD_KSTRING);
            shown.push_back(std::string("  ") + texture->GetName() + UVsOfSet(*mesh, uvSet));
        }
    }
    return shown;
}

// The UVs of the mesh of "Box", layer by layer (the file does not keep the
// sets' names).
std::vector<std::string> LayerUVs(KRudScene& scene)
{
    KRudMesh* mesh = scene.FindNodeByName("Box")->GetMesh();
    std::vector<std::string> sets;
    for (int l = 0; l < mesh->GetLayerCount(); ++l) {
        if (KRudLayerElementUV* uvs = mesh->GetLayer(l)->GetUVs(kDiffuse))
            sets.push_back(std::to_string(l) + UVsOfSet(*mesh, uvs->GetName()));
    }
    return sets;
}

TEST_P(KWriterRud5TexturedLayers, EveryTextureKeepsItsUVsAndTheSecondTripChangesNothing)
{
    BuildSource(GetParam());
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string> source = Shown(*mSource);
    ASSERT_TRUE(WriteRud5(Path("first.rud"))) << mWriteError;
    ASSERT_TRUE(Import(Path("first.rud"))) << mImportError;
    EXPECT_EQ(Shown(*mScene), source);
    EXPECT_EQ(LayerUVs(*mScene), LayerUVs(*mSource));
    const std::vector<std::string> firstLayers = LayerUVs(*mScene);

    std::uintmax_t sizes[2] = {};
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip + 2);
        const std::string path = Path(trip == 0 ? "second.rud" : "third.rud");
        ASSERT_TRUE(WriteSceneRud5(*mScene, path)) << mWriteError;
        sizes[trip] = std::filesystem::file_size(path);
        ASSERT_TRUE(Import(path)) << mImportError;
        EXPECT_EQ(Shown(*mScene), source);
        EXPECT_EQ(LayerUVs(*mScene), firstLayers);
    }
    EXPECT_EQ(sizes[1], sizes[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, KWriterRud5TexturedLayers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KTexturedLayersCase>& info) {
                             return std::string(info.param.mName);
                         });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
