// A textured scene read and written back by every RUD writer any number of
// times holds what it held: each polygon of each mesh shows its own
// material, with its own texture and image and its UVs, and the scene
// gains no material or texture. Materials alike in every value but their
// names, and a material shared by two meshes, are what tell.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using namespace texturedtree;

// A material, the texture its diffuse channel shows (none when null) and
// the tag of that texture's image.
struct KMaterialRow {
    const char* mMaterial;
    const char* mTexture;
};

// A mesh node and the materials of its triangles, by name.
struct KMeshRow {
    const char* mNode;
    std::vector<const char*> mMaterials;
};

class KRudTextureRoundTripTest : public KTextureTreeTest {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        fs::create_directories(mFolder.Path("images"));
        // Materials of one kind and value: only their names tell them apart.
        const KMaterialRow materials[] = {{"Wood", "Grain"}, {"Metal", "Rust"}, {"Glass", "Glow"}, {"Clay", nullptr}};
        std::map<std::string, KRudSurfaceMaterial*> made;
        for (const KMaterialRow& row : materials) {
            KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager.get(), row.mMaterial);
            mScene->AddMember(material);
            made[row.mMaterial] = material;
            if (!row.mTexture)
                continue;
            const std::string image = mFolder.Path(std::string("images/") + row.mTexture + ".png");
            KScratchFolder::SetContent(image, ImageBytes(row.mTexture));
            KRudTexture* texture = KRudTexture::Create(mManager.get(), row.mTexture);
            mScene->AddMember(texture);
            texture->SetFileName(image.c_str());
            material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
        }
        const KMeshRow meshes[] = {
            {"Crate", {"Wood", "Metal"}}, {"Barrel", {"Wood"}}, {"Lamp", {"Glass"}}, {"Brick", {"Clay"}}};
        for (const KMeshRow& row : meshes) {
            std::vector<KRudSurfaceMaterial*> shown;
            for (const char* name : row.mMaterials)
                shown.push_back(made[name]);
            AddMesh(row.mNode, shown);
        }
    }

    // A node of that name with a triangle for each material, which shows
    // it, and UVs of their own at each corner.
    void AddMesh(const char* name, const std::vector<KRudSurfaceMaterial*>& materials)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        mScene->GetRootNode()->AddChild(node);
        KRudMesh* mesh = KRudMesh::Create(mScene->GetObjectRegistrar(), name);
        node->SetNodeAttribute(mesh);
        const int count = int(materials.size());
        mesh->InitControlPoints(3 * count);
        mesh->CreateLayer();
        KRudLayerElementMaterial* indices = KRudLayerElementMaterial::Create(mesh, "");
        indices->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        indices->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "map1");
        uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (int i = 0; i < count; ++i) {
            mesh->BeginPolygon();
            for (int corner = 0; corner < 3; ++corner) {
                mesh->GetControlPoints()[3 * i + corner] = KRudVector4(i + (corner == 1), corner == 2, 0);
                mesh->AddPolygon(3 * i + corner);
                uvs->GetDirectArray().Add(KRudVector2(0.125 * (3 * i + corner), 1.0 - 0.25 * corner));
                uvs->GetIndexArray().Add(3 * i + corner);
            }
            node->AddMaterial(materials[size_t(i)]);
            indices->GetIndexArray().Add(i);
        }
        mesh->GetLayer(0)->SetMaterials(indices);
        mesh->GetLayer(0)->SetUVs(uvs, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    }

    // What each mesh node shows, polygon by polygon: the material's name,
    // its diffuse textures' names with the tags of their images, and the
    // UVs of the polygon's corners.
    static std::map<std::string, std::vector<std::string>> Shown(KRudScene& scene)
    {
        std::map<std::string, std::vector<std::string>> shown;
        const std::string png = imagesample::Png();
        for (int n = 0; n < scene.GetRootNode()->GetChildCount(); ++n) {
            KRudNode& node = *scene.GetRootNode()->GetChild(n);
            auto* mesh = KRudCast<KRudMesh>(node.GetNodeAttribute());
            const KRudLayer* layer = mesh ? mesh->GetLayer(0) : nullptr;
            KRudLayerElementMaterial* indices = layer ? layer->GetMaterials() : nullptr;
            KRudLayerElementUV* uvs = layer ? layer->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR) : nullptr;
            std::vector<std::string>& polygons = shown[node.GetName()];
            for (int p = 0; mesh && p < mesh->GetPolygonCount(); ++p) {
                const bool byPolygon = indices && indices->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
                const KRudSurfaceMaterial* material =
                    indices ? node.GetMaterial(indices->GetIndexArray().GetAt(byPolygon ? p : 0)) : nullptr;
                std::string text = material ? material->GetName() : "<no material>";
                const KRudProperty diffuse = material ? material->FindProperty("DiffuseColor") : KRudProperty();
                for (int t = 0; diffuse.IsValid() && t < diffuse.GetSrcObjectCountOfClass(KRudTexture::ClassId); ++t) {
                    const auto* texture = KRudCast<KRudTexture>(diffuse.GetSrcObjectOfClass(KRudTexture::ClassId, t));
                    const std::string bytes = KScratchFolder::Content(texture->GetFileName());
                    text += std::string(" ") + texture->GetName() + "=" +
                            (bytes.rfind(png, 0) == 0 ? bytes.substr(png.size()) : "<no image>");
                }
                for (int c = 0; uvs && c < mesh->GetPolygonSize(p); ++c) {
                    const int corner = mesh->GetPolygonVertexIndex(p) + c;
                    const int item = uvs->GetReferenceMode() == KRudLayerElement::eDIRECT
                                         ? corner
                                         : uvs->GetIndexArray().GetAt(corner);
                    const KRudVector2 uv = uvs->GetDirectArray().GetAt(item);
                    text += " (" + std::to_string(uv[0]) + "," + std::to_string(uv[1]) + ")";
                }
                polygons.push_back(text);
            }
        }
        return shown;
    }
};

TEST_P(KRudTextureRoundTripTest, EveryPolygonKeepsItsMaterialTextureAndUVsOverThreeRoundTrips)
{
    const auto expected = Shown(*mScene);
    const int materials = KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(mScene);
    const int textures = KRudObject::GetSrcObjectCount<KRudTexture>(mScene);
    KRudScene* scene = mScene;
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip));
        const std::string path = mFolder.Path("out/trip" + std::to_string(trip) + "." + GetParam().mExtension);
        const KWriteOutcome outcome = WriteScene(path, scene);
        ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
        scene = Read(path);
        EXPECT_EQ(Shown(*scene), expected);
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(scene), materials);
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(scene), textures);
    }
}

// A texture on no material, and a material on no node with its texture:
// a file that holds no place for them says so.
TEST_P(KRudTextureRoundTripTest, MaterialsAndTexturesNoGeometryShowsAreReadBackOrNamed)
{
    KRudTexture* loose = KRudTexture::Create(mManager.get(), "Loose");
    mScene->AddMember(loose);
    loose->SetFileName(mFolder.Path("images/Grain.png").c_str());
    KRudSurfaceMaterial* spare = KRudSurfacePhong::Create(mManager.get(), "Spare");
    mScene->AddMember(spare);
    KRudTexture* spareGrain = KRudTexture::Create(mManager.get(), "Spare Grain");
    mScene->AddMember(spareGrain);
    spareGrain->SetFileName(mFolder.Path("images/Rust.png").c_str());
    spare->FindProperty("DiffuseColor").ConnectSrcObject(spareGrain);

    const std::string path = mFolder.Path("out/scene." + GetParam().mExtension);
    const KWriteOutcome outcome = WriteScene(path);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    KRudScene& read = *Read(path);
    std::vector<std::string> names;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&read); ++i)
        names.emplace_back(KRudObject::GetSrcObject<KRudTexture>(&read, i)->GetName());
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(&read); ++i)
        names.emplace_back(KRudObject::GetSrcObject<KRudSurfaceMaterial>(&read, i)->GetName());
    for (const std::string name : {"Loose", "Spare", "Spare Grain"}) {
        const bool readBack = std::find(names.begin(), names.end(), name) != names.end();
        const bool named = mWriteWarnings.find('"' + name + '"') != std::string::npos;
        EXPECT_TRUE(readBack || named) << name << "\n" << mWriteWarnings;
    }
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRudTextureRoundTripTest, ::testing::ValuesIn(RudWriterRows()),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
