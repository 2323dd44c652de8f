// Collada documents our writer makes, read by our reader and by assimp, an
// independent reader: both must see the same scene.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// What a material shows, as either reader sees it.
struct KSeenMaterial {
    // Cleaned path of the diffuse texture, or empty if the reader found none.
    std::string mDiffuseFile;
    // The share of light it lets through: 0 opaque, 1 clear.
    double mTransparency = 0.0;
};

// Builds one scene and reduces what each reader returns to the same simple forms, materials by
// name and world positions, so that both can be held against the same expected numbers. The peer
// helpers walk assimp's own structures, as the fixture's FindNode works on our nodes only.
class KColladaPeerTest : public KColladaWriteFixture {
protected:
    // A textured material; its "DiffuseColor" shows a texture of the file.
    template <class Material>
    Material* TexturedMaterial(const char* name, const char* file, double transparency)
    {
        Material* material = Material::Create(mManager, name);
        // With white as the colour, the factor alone decides the transparency: OurMaterials
        // multiplies the colour's average, 1.0, by it, so 0.5 comes back as 0.5.
        Put(material->FindProperty("TransparentColor"), rudDouble3{{1.0, 1.0, 1.0}});
        Put(material->FindProperty("TransparencyFactor"), transparency);
        KRudTexture* texture = KRudTexture::Create(mManager, (std::string(name) + "Map").c_str());
        texture->SetFileName(file);
        // The texture is attached as a source of the property, which is where OurMaterials looks
        // for it after reading.
        material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
        return material;
    }

    // The scene of the comparison: a mesh of two textured materials, an
    // opaque one on its first two polygons and a half-clear one on the
    // third, its position animated; a camera, a light.
    void BuildScene()
    {
        // In meters, which assimp does not scale.
        mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit(100.0, 1.0));
        KRudNode* box = AddNode("Box");
        box->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
        KRudMesh* mesh = AddMesh(*box);
        // The order of these two calls fixes the material indexes used below: Wood is 0, Glass is
        // 1.
        box->AddMaterial(TexturedMaterial<KRudSurfacePhong>("Wood", mTextureFiles[0].c_str(), 0.0));
        box->AddMaterial(TexturedMaterial<KRudSurfaceLambert>("Glass", mTextureFiles[1].c_str(), 0.5));
        auto* materials = static_cast<KRudLayerElementMaterial*>(
            mesh->GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
        materials->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        // One entry for each polygon, so this list has to match the polygon count of the mesh: two
        // of Wood, one of Glass.
        for (int index : {0, 0, 1})
            materials->GetIndexArray().Add(index);
        auto* uvs = CreateElement<KRudLayerElementUV>(*mesh->GetLayer(0), KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                                      KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT);
        for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
            uvs->GetDirectArray().Add(KRudVector2(0.5 * i, 0.25 * i));
        // The first key repeats the default X of 1.0, so the start position is (1, 2, 3) whether a
        // reader takes it from the curve or from the node. The last key, 4.0, is checked again in
        // the animation part.
        Animate(*box, "Lcl Translation", "X", {{0.0, 1.0}, {1.0, 4.0}});

        KRudNode* camera = AddNode("Eye");
        camera->SetDefaultTranslation(KRudVector4(0.0, 1.0, 10.0, 0.0));
        camera->SetNodeAttribute(KRudCamera::Create(mManager, ""));
        // Placed under Box, so its world position is (1, 2, 3) + (5, 5, 5) = (6, 7, 8). Without a
        // child node the position checks could not tell local from world coordinates.
        KRudNode* lamp = AddNode("Lamp", box);
        lamp->SetDefaultTranslation(KRudVector4(5.0, 5.0, 5.0, 0.0));
        KRudLight* light = KRudLight::Create(mManager, "");
        Put(light->LightType, int(KRudLight::ePOINT));
        lamp->SetNodeAttribute(light);
    }

    // The materials our reader gives the scene's nodes, by name.
    static std::map<std::string, KSeenMaterial> OurMaterials(KRudScene& scene)
    {
        std::map<std::string, KSeenMaterial> seen;
        for (KRudNode* node : {FindNode(scene.GetRootNode(), "Box")}) {
            // If Box is not found, the loop does not run and the map stays empty, which the
            // caller's size check then reports.
            for (int i = 0; node && i < node->GetMaterialCount(); ++i) {
                KRudSurfaceMaterial* material = node->GetMaterial(i);
                KSeenMaterial& entry = seen[material->GetName()];
                const KRudProperty diffuse = material->FindProperty("DiffuseColor");
                if (KRudTexture* texture = KRudCast<KRudTexture>(diffuse.GetSrcObject(0)))
                    entry.mDiffuseFile = KPathClean(texture->GetFileName()).Buffer();
                const rudDouble3 color = KRudGet<rudDouble3>(material->FindProperty("TransparentColor"));
                entry.mTransparency = (color[0] + color[1] + color[2]) / 3.0 *
                                      KRudGet<double>(material->FindProperty("TransparencyFactor"));
            }
        }
        return seen;
    }

    // The materials of assimp's meshes, by name; files made absolute
    // against the document's folder.
    static std::map<std::string, KSeenMaterial> PeerMaterials(const aiScene& scene, const std::string& document)
    {
        std::map<std::string, KSeenMaterial> seen;
        // Assimp gives a mesh a single material, so the box arrives split into several meshes.
        // Going through the meshes, and not the scene's material list, leaves out materials that
        // no mesh uses.
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            const aiMaterial& material = *scene.mMaterials[scene.mMeshes[m]->mMaterialIndex];
            aiString name;
            material.Get(AI_MATKEY_NAME, name);
            KSeenMaterial& entry = seen[name.C_Str()];
            aiString file;
            if (material.GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS)
                entry.mDiffuseFile = KPathJoinAndClean(KPathGetFolder(document.c_str()).Buffer(), file.C_Str()).Buffer();
            // Stays at 1.0, fully opaque, if the material carries no opacity. Assimp stores the
            // opposite of what is compared here, hence the subtraction from 1.0 below.
            float opacity = 1.0f;
            material.Get(AI_MATKEY_OPACITY, opacity);
            entry.mTransparency = 1.0 - opacity;
        }
        return seen;
    }

    static const aiNode* FindPeerNode(const aiNode* node, const char* name)
    {
        // Handles the end of the search as well as a match: a null node comes back as null, which
        // means not found.
        if (!node || node->mName == aiString(name))
            return node;
        for (unsigned i = 0; i < node->mNumChildren; ++i) {
            if (const aiNode* found = FindPeerNode(node->mChildren[i], name))
                return found;
        }
        return nullptr;
    }

    // Climbs from the node to the root and puts each parent's matrix on the left, so the node's
    // own transform is applied first and the root's last. The other order would place a child
    // wrongly as soon as a parent rotates or scales. Moving the origin through the result gives
    // the position. A null node would yield the origin, so callers check for it first.
    static aiVector3D PeerWorldPosition(const aiNode* node)
    {
        aiMatrix4x4 world;
        for (; node; node = node->mParent)
            world = node->mTransformation * world;
        return world * aiVector3D(0.0f, 0.0f, 0.0f);
    }

    // No image is created at these paths here; the test compares only the names.
    std::string mTextureFiles[2] = {KPathGetTempDirectory().Buffer() + std::string("/maps/wood.png"),
                                    KPathGetTempDirectory().Buffer() + std::string("/maps/glass.png")};
};

TEST_F(KColladaPeerTest, OurReaderAndAssimpSeeTheSameScene)
{
    BuildScene();
    const std::string path = Path("peer.dae");
    ASSERT_TRUE(Write(mScene, path));
    // The document is handed over with xmlFreeDoc, so it is freed even when an ASSERT leaves the
    // test early.
    XmlDocument written(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(written);
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded());
    // Check returns its complaints as text, so an empty string means that the document fits the
    // schema. Done first, it separates a bad document from readers that disagree about a good one.
    EXPECT_EQ(schema.Check(written.get()), "");

    // Reads into a new scene, so nothing left in mScene can stand in for data missing from the
    // document.
    KRudScene* ours = KRudScene::Create(mManager, "ours");
    ASSERT_TRUE(ReadFile(path, ours));
    // The importer owns the scene that ReadFile returns, so it has to live as long as peer is
    // used.
    Assimp::Importer importer;
    // Flags of 0 ask for no post-processing. Steps such as triangulation would change the face
    // count compared further down.
    const aiScene* peer = importer.ReadFile(path, 0);
    ASSERT_NE(peer, nullptr) << importer.GetErrorString();

    // The materials the mesh uses, with their textures and opacity.
    const std::map<std::string, KSeenMaterial> ourMaterials = OurMaterials(*ours);
    const std::map<std::string, KSeenMaterial> peerMaterials = PeerMaterials(*peer, path);
    ASSERT_EQ(ourMaterials.size(), 2u);
    ASSERT_EQ(peerMaterials.size(), 2u);
    const std::map<std::string, std::pair<std::string, double>> expected = {
        {"Wood", {mTextureFiles[0], 0.0}}, {"Glass", {mTextureFiles[1], 0.5}}};
    for (const auto& material : expected) {
        SCOPED_TRACE(material.first);
        ASSERT_EQ(ourMaterials.count(material.first), 1u);
        ASSERT_EQ(peerMaterials.count(material.first), 1u);
        // Each reader is compared with the expected values and not with the other, so a mistake
        // that both make still fails.
        for (const KSeenMaterial& seen : {ourMaterials.at(material.first), peerMaterials.at(material.first)}) {
            EXPECT_EQ(seen.mDiffuseFile, KPathClean(material.second.first.c_str()).Buffer());
            EXPECT_NEAR(seen.mTransparency, material.second.second, 1e-6);
        }
    }

    // Written on as OBJ, the opaque material stays opaque.
    const std::string objPath = Path("peer.obj");
    KRudWriterObj objWriter(*mManager, 0);
    KRudStreamOptions* objOptions = objWriter.GetWriteOptions();
    // The calls run from left to right and stop at the first failure, so nothing is written to a
    // file that could not be created.
    ASSERT_TRUE(objWriter.FileCreate(objPath.c_str()) && objWriter.Write(ours, objOptions) && objWriter.FileClose());
    objOptions->Destroy();
    std::map<std::string, double> opacity;
    // Dropping the last three characters of the path leaves "peer." with its folder, to which
    // "mtl" is added.
    std::ifstream library(objPath.substr(0, objPath.size() - 3) + "mtl");
    std::string material;
    for (std::string line; std::getline(library, line);) {
        // rfind with position 0 matches only at the start of the line. A "newmtl " line, seven
        // characters before the name, sets the material to which the following "d " line belongs.
        if (line.rfind("newmtl ", 0) == 0)
            material = line.substr(7);
        else if (line.rfind("d ", 0) == 0)
            opacity[material] = std::stod(line.substr(2));
    }
    // Only the .obj name came from Path, so the material library beside it is removed here.
    std::remove((objPath.substr(0, objPath.size() - 3) + "mtl").c_str());
    // The "d" value is opacity, the reverse of the transparency above: Wood goes from 0.0 to 1.0,
    // Glass from 0.5 to 0.5.
    EXPECT_EQ(opacity, (std::map<std::string, double>{{"Glass", 0.5}, {"Wood", 1.0}}));

    // Counts: the triangles of the mesh, the camera, the light, the curve's
    // keys.
    KRudNode* box = FindNode(ours->GetRootNode(), "Box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetMesh(), nullptr);
    // Summed over all of assimp's meshes, because the split by material spreads over them what is
    // one mesh on our side.
    unsigned peerFaces = 0;
    for (unsigned m = 0; m < peer->mNumMeshes; ++m)
        peerFaces += peer->mMeshes[m]->mNumFaces;
    EXPECT_EQ(int(peerFaces), box->GetMesh()->GetPolygonCount());
    EXPECT_EQ(peer->mNumCameras, 1u);
    EXPECT_EQ(peer->mNumLights, 1u);
    ASSERT_NE(FindNode(ours->GetRootNode(), "Eye"), nullptr);
    EXPECT_NE(FindNode(ours->GetRootNode(), "Eye")->GetCamera(), nullptr);
    ASSERT_NE(FindNode(ours->GetRootNode(), "Lamp"), nullptr);
    EXPECT_NE(FindNode(ours->GetRootNode(), "Lamp")->GetLight(), nullptr);
    ASSERT_EQ(peer->mNumAnimations, 1u);
    const KFCurve* curve = box->FindProperty("Lcl Translation").GetKFCurve("X", ours->GetCurrentTakeName());
    ASSERT_NE(curve, nullptr);
    // Without this flag, an animation that has no channel for Box would skip the checks in the
    // loop and pass unnoticed.
    bool peerChannel = false;
    for (unsigned c = 0; c < peer->mAnimations[0]->mNumChannels; ++c) {
        const aiNodeAnim& channel = *peer->mAnimations[0]->mChannels[c];
        if (channel.mNodeName == aiString("Box")) {
            peerChannel = true;
            EXPECT_EQ(int(channel.mNumPositionKeys), curve->KeyGetCount());
            EXPECT_NEAR(channel.mPositionKeys[channel.mNumPositionKeys - 1].mValue.x, 4.0, 1e-4);
        }
    }
    EXPECT_TRUE(peerChannel);

    // World positions at the start.
    for (const char* name : {"Box", "Eye", "Lamp"}) {
        SCOPED_TRACE(name);
        KRudNode* node = FindNode(ours->GetRootNode(), name);
        const aiNode* peerNode = FindPeerNode(peer->mRootNode, name);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(peerNode, nullptr);
        const KRudVector4 position = node->EvaluateGlobalTransform(KTime()).GetT();
        const aiVector3D peerPosition = PeerWorldPosition(peerNode);
        EXPECT_NEAR(position[0], peerPosition.x, 1e-4);
        EXPECT_NEAR(position[1], peerPosition.y, 1e-4);
        EXPECT_NEAR(position[2], peerPosition.z, 1e-4);
    }
    // Box's 3 plus Lamp's own 5. The loop above would also pass if both readers ignored the
    // parent, so one position is held against a fixed number.
    EXPECT_NEAR(FindNode(ours->GetRootNode(), "Lamp")->EvaluateGlobalTransform(KTime()).GetT()[2], 8.0, 1e-4);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
