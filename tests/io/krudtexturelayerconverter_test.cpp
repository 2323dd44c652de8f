// The texture layer converter's reader pass: layer textures become material
// channel connections.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {
namespace {

// The layer channel whose textures belong to the material property "DiffuseColor". The tests use
// 23 in the same way for "Bump".
constexpr int kDiffuse = 13;

// Builds a small scene for each test and reads the result back. MeshNode comes first, then
// NodeMaterial for the node's materials, then Materials and Textures for the layer elements that
// index them. The tests then run one of two passes: ConnectTexturesToMaterials moves layer
// textures into material channels, MoveTexturesToLayers goes the other way.
class TextureLayerConverterTest : public ::testing::Test {
protected:
    // Replaces both the manager and the scene, so a test may reset the manager and call this again
    // to start from nothing. The scene pointer of the earlier manager must not be used after that.
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
    }

    // A node of the scene with a mesh of polygonCount triangles and layers.
    KRudMesh* MeshNode(const char* name, int polygonCount, int layerCount = 1)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        mScene->GetRootNode()->AddChild(node);
        KRudMesh* mesh = KRudMesh::Create(mManager.get(), name);
        node->SetNodeAttribute(mesh);
        // All triangles share control points 0, 1 and 2. Only the number of polygons matters here,
        // since by-polygon elements hold one index for each.
        mesh->InitControlPoints(3);
        for (int p = 0; p < polygonCount; ++p) {
            mesh->BeginPolygon();
            for (int corner = 0; corner < 3; ++corner)
                mesh->AddPolygon(corner);
        }
        for (int l = 0; l < layerCount; ++l)
            mesh->CreateLayer();
        return mesh;
    }

    // Adds a Phong material to the scene and connects it to the node that the mesh names as its
    // own. The order of calls sets the index: Red, Green and Blue added in turn are 0, 1 and 2 in
    // the material element. Each call makes a new material, so sharing one between nodes needs a
    // direct connection instead.
    KRudSurfaceMaterial* NodeMaterial(KRudMesh* mesh, const char* name)
    {
        KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager.get(), name);
        mScene->AddMember(material);
        KRudProperty(mesh->GetNode()->GetRootProperty()).ConnectSrcObject(material);
        return material;
    }

    // Gives the array exactly as many entries as the list has, whatever the mesh's polygon count.
    // Tests use this to leave a by-polygon element too short.
    static void SetIndices(KRudLayerElementArrayTemplate<int>& array, std::initializer_list<int> indices)
    {
        array.Resize(static_cast<int>(indices.size()));
        int i = 0;
        for (int index : indices)
            array.SetAt(i++, index);
    }

    // Decides by the length of the list alone: {0} covers a mesh of any size with one index, {0,
    // 1} gives polygon 0 the first entry and polygon 1 the second.
    static KRudLayerElement::EMappingMode Mapping(std::initializer_list<int> indices)
    {
        return indices.size() == 1 ? KRudLayerElement::eALL_SAME : KRudLayerElement::eBY_POLYGON;
    }

    // One index gives an AllSame element, more a by-polygon one.
    static void Materials(KRudMesh* mesh, std::initializer_list<int> indices, int layer = 0)
    {
        // Only the indices are written here. What they refer to are the node's materials, which
        // the element's direct array shows, so the materials are connected to the node and not
        // added to the element.
        KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
        element->SetMappingMode(Mapping(indices));
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        SetIndices(element->GetIndexArray(), indices);
        mesh->GetLayer(layer)->SetMaterials(element);
    }

    // Puts the textures into the direct array in the given order; the indices count into that
    // array, and -1 means no texture. The element is returned so that a test can set its blend
    // mode or look at its indices after the pass.
    static KRudLayerElementTexture* Textures(KRudMesh* mesh, int layer, int type,
                                             std::vector<KRudTexture*> textures,
                                             std::initializer_list<int> indices)
    {
        KRudLayerElementTexture* element = KRudLayerElementTexture::Create(mesh, "");
        element->SetMappingMode(Mapping(indices));
        for (KRudTexture* texture : textures)
            element->GetDirectArray().Add(texture);
        SetIndices(element->GetIndexArray(), indices);
        mesh->GetLayer(layer)->SetTextures(type, element);
        return element;
    }

    KRudTexture* Texture(const char* name) { return KRudTexture::Create(mManager.get(), name); }

    // Lists the materials connected to the node in connection order. Comparing two such lists
    // compares pointers, so equal lists mean the same material objects and not just equal names.
    static std::vector<KRudSurfaceMaterial*> Materials(const KRudNode* node)
    {
        std::vector<KRudSurfaceMaterial*> materials;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(node); ++i)
            materials.push_back(KRudObject::GetSrcObject<KRudSurfaceMaterial>(node, i));
        return materials;
    }

    // Gives the index-th texture connected to the named material property, or null if there is
    // none. A layered texture is found this way too, which is why the result is a plain object
    // that the caller casts when it expects one.
    static KRudObject* ChannelSource(KRudSurfaceMaterial* material, const char* channel, int index = 0)
    {
        return material->FindProperty(channel).GetSrcObjectOfClass(KRudTexture::ClassId, index);
    }

    // The material element's view of the node's materials.
    static std::vector<KRudSurfaceMaterial*> ViewedMaterials(KRudMesh* mesh)
    {
        std::vector<KRudSurfaceMaterial*> materials;
        auto& array = mesh->GetLayer(0)->GetMaterials()->GetDirectArray();
        for (int i = 0; i < array.GetCount(); ++i)
            materials.push_back(array.GetAt(i));
        return materials;
    }

    // Reads the material element of layer 0 only. These are the indices after the pass, so they
    // count into the node's new list of materials.
    static std::vector<int> MaterialIndices(KRudMesh* mesh)
    {
        std::vector<int> indices;
        auto& array = mesh->GetLayer(0)->GetMaterials()->GetIndexArray();
        for (int i = 0; i < array.GetCount(); ++i)
            indices.push_back(array.GetAt(i));
        return indices;
    }

    // The scene below is a plain pointer to an object made through this manager; it is valid only
    // as long as the manager is.
    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
};

TEST_F(TextureLayerConverterTest, AllSameTextureMovesIntoAMaterialClone)
{
    KRudMesh* mesh = MeshNode("Box", 2);
    KRudSurfaceMaterial* old = NodeMaterial(mesh, "Red");
    Materials(mesh, {0});
    KRudTexture* texture = Texture("Wood");
    Textures(mesh, 0, kDiffuse, {texture}, {0});
    KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "");
    // The UV set sits on the same channel as the texture. The pass empties the texture's slot but
    // has to leave the set there, since the texture still needs its coordinates.
    mesh->GetLayer(0)->SetUVs(uvs, kDiffuse);

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    ASSERT_EQ(materials.size(), 1u);
    // The node ends up with a different object of the same name: the texture goes into a clone, so
    // the original material keeps its channels as they were.
    EXPECT_NE(materials[0], old);
    EXPECT_STREQ(materials[0]->GetName(), "Red");
    EXPECT_EQ(ChannelSource(materials[0], "DiffuseColor"), texture);
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(kDiffuse), nullptr);
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(kDiffuse), uvs);
    EXPECT_STREQ(uvs->GetName().Buffer(), "UVSet0");
    EXPECT_EQ(MaterialIndices(mesh), std::vector<int>{0});
}

TEST_F(TextureLayerConverterTest, DirectMaterialElementIsConnectedToTheNodeFirst)
{
    // As a file reader leaves it: the element points at a material the node
    // is not yet connected to.
    KRudMesh* mesh = MeshNode("Box", 1);
    mScene->AddMember(mesh);
    KRudSurfaceMaterial* red = KRudSurfacePhong::Create(mManager.get(), "Red");
    mScene->AddMember(red);
    // Built by hand, because the Materials helper makes an element that refers to its materials by
    // index. Here the element holds the material itself and no index, and NodeMaterial is left out
    // so that the node has no material yet.
    KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
    element->SetMappingMode(KRudLayerElement::eALL_SAME);
    element->SetReferenceMode(KRudLayerElement::eDIRECT);
    element->GetDirectArray().Add(red);
    mesh->GetLayer(0)->SetMaterials(element);
    KRudTexture* texture = Texture("Wood");
    Textures(mesh, 0, kDiffuse, {texture}, {0});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_NE(materials[0], red);
    EXPECT_STREQ(materials[0]->GetName(), "Red");
    EXPECT_EQ(ChannelSource(materials[0], "DiffuseColor"), texture);
    // Once the material is connected to the node, the same element is switched to indices. Its
    // single entry becomes index 0, the clone's place among the node's materials.
    EXPECT_EQ(element->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(MaterialIndices(mesh), std::vector<int>{0});
    // The view leads to the clone, not to the replaced material.
    EXPECT_EQ(ViewedMaterials(mesh), materials);
}

TEST_F(TextureLayerConverterTest, TwoDiffuseLayersJoinInALayeredTexture)
{
    KRudMesh* mesh = MeshNode("Box", 1, 2);
    NodeMaterial(mesh, "Red");
    Materials(mesh, {0});
    KRudTexture* first = Texture("First");
    KRudTexture* second = Texture("Second");
    Textures(mesh, 0, kDiffuse, {first}, {0});
    // The blend mode is set on the element of layer 1, so it belongs to the second texture and has
    // to turn up at index 1 of the layered texture.
    Textures(mesh, 1, kDiffuse, {second}, {0})->SetBlendMode(KRudLayerElementTexture::eADD);

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    ASSERT_EQ(materials.size(), 1u);
    // A channel with one texture gets that texture directly. With two for the same material, a
    // layered texture is connected in their place and holds them in layer order.
    auto* layered = KRudCast<KRudLayeredTexture>(ChannelSource(materials[0], "DiffuseColor"));
    ASSERT_NE(layered, nullptr);
    EXPECT_STREQ(layered->GetName(), "NewLayeredTexture0");
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(layered), 2);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(layered, 0), first);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(layered, 1), second);
    int mode = -1;
    EXPECT_TRUE(layered->GetTextureBlendMode(1, mode));
    EXPECT_EQ(mode, KRudLayerElementTexture::eADD);
}

TEST_F(TextureLayerConverterTest, EqualCombinationsShareOneCloneAcrossPolygonsAndNodes)
{
    KRudTexture* wood = Texture("Wood");
    KRudTexture* stone = Texture("Stone");
    KRudSurfaceMaterial* red = KRudSurfacePhong::Create(mManager.get(), "Red");
    KRudMesh* meshes[2] = {MeshNode("A", 3), MeshNode("B", 1)};
    for (KRudMesh* mesh : meshes) {
        // Connected directly, because NodeMaterial would make a separate "Red" for each node and
        // there would be nothing to share.
        KRudProperty(mesh->GetNode()->GetRootProperty()).ConnectSrcObject(red);
    }
    Materials(meshes[0], {0, 0, 0});
    // Polygons 0 and 2 show red with wood, polygon 1 red with stone. Mesh B shows red with wood as
    // well, so it must get the very clone that was made for mesh A.
    Textures(meshes[0], 0, kDiffuse, {wood, stone}, {0, 1, 0});
    Materials(meshes[1], {0});
    Textures(meshes[1], 0, kDiffuse, {wood}, {0});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> a = Materials(meshes[0]->GetNode());
    const std::vector<KRudSurfaceMaterial*> b = Materials(meshes[1]->GetNode());
    ASSERT_EQ(a.size(), 1u);  // one index, two combinations: the first wins
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(ChannelSource(a[0], "DiffuseColor"), wood);
    EXPECT_EQ(MaterialIndices(meshes[0]), (std::vector<int>{0, 0, 0}));
}

// A material shown by a textured mesh and by a node the pass leaves alone
// stays one: "Red" is shown by two textured meshes, "Blue" by a textured
// mesh and by a node with a null, which takes Blue's clone. The replaced
// materials leave the scene.
TEST_F(TextureLayerConverterTest, ANodeTheLayersLeaveAloneTakesTheCloneOfItsSharedMaterial)
{
    KRudTexture* wood = Texture("Wood");
    KRudMesh* reds[2] = {MeshNode("A", 1), MeshNode("B", 1)};
    KRudSurfaceMaterial* red = NodeMaterial(reds[0], "Red");
    // The second node gets the same "Red" object, not a new one of that name. Both nodes must
    // later show the same clone.
    KRudProperty(reds[1]->GetNode()->GetRootProperty()).ConnectSrcObject(red);
    KRudMesh* blueMesh = MeshNode("C", 1);
    KRudSurfaceMaterial* blue = NodeMaterial(blueMesh, "Blue");
    KRudNode* plain = KRudNode::CreateInScene(mScene, "D");
    mScene->GetRootNode()->AddChild(plain);
    // A null instead of a geometry: the node has no layers to convert, yet it shows a material
    // that the pass replaces elsewhere.
    plain->SetNodeAttribute(KRudNull::Create(mManager.get(), "D"));
    plain->AddMaterial(blue);
    for (KRudMesh* mesh : {reds[0], reds[1], blueMesh}) {
        Materials(mesh, {0});
        Textures(mesh, 0, kDiffuse, {wood}, {0});
    }

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    EXPECT_FALSE(mScene->IsMember(red));
    EXPECT_FALSE(mScene->IsMember(blue));
    // Compares pointers, so the plain node must hold the clone itself. Had it kept the original,
    // the file's one blue material would have become two.
    EXPECT_EQ(Materials(plain), Materials(blueMesh->GetNode()));
    EXPECT_EQ(Materials(reds[0]->GetNode()), Materials(reds[1]->GetNode()));
    // Each textured mesh must show one material that is neither original and that has joined the
    // scene in the original's place.
    for (KRudMesh* mesh : {reds[0], reds[1], blueMesh}) {
        const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
        ASSERT_EQ(materials.size(), 1u) << mesh->GetName();
        EXPECT_TRUE(materials[0] != red && materials[0] != blue) << mesh->GetName();
        EXPECT_TRUE(mScene->IsMember(materials[0])) << mesh->GetName();
    }
}

TEST_F(TextureLayerConverterTest, SeveralMaterialsGiveWayToClonesInOrderOfFirstUse)
{
    KRudMesh* mesh = MeshNode("Crate", 5);
    KRudSurfaceMaterial* red = NodeMaterial(mesh, "Red");
    KRudSurfaceMaterial* green = NodeMaterial(mesh, "Green");
    KRudSurfaceMaterial* blue = NodeMaterial(mesh, "Blue");
    KRudTexture* wood = Texture("Wood");
    KRudTexture* stone = Texture("Stone");
    Materials(mesh, {2, 0, -1, 2, 1});
    // Polygon by polygon: blue with wood becomes index 0, red with stone index 1, no material
    // stays -1, blue with stone falls back to index 0, and green without a texture becomes index
    // 2.
    Textures(mesh, 0, kDiffuse, {wood, stone}, {0, 1, 1, 1, -1});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    // Polygon 3 shows blue with stone where polygon 0 set blue's index:
    // the index keeps its first clone (blue with wood).
    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    ASSERT_EQ(materials.size(), 3u);
    // In order of first use by the polygons, not in the order in which the node got its materials,
    // which was Red, Green, Blue. Green is replaced by a clone as well, although it has no texture
    // to take.
    const struct {
        KRudSurfaceMaterial* mOriginal;
        KRudTexture* mTexture;
    } expected[] = {{blue, wood}, {red, stone}, {green, nullptr}};
    for (size_t i = 0; i < materials.size(); ++i) {
        EXPECT_NE(materials[i], expected[i].mOriginal);
        EXPECT_STREQ(materials[i]->GetName(), expected[i].mOriginal->GetName());
        EXPECT_EQ(ChannelSource(materials[i], "DiffuseColor"), expected[i].mTexture);
    }
    EXPECT_EQ(MaterialIndices(mesh), (std::vector<int>{0, 1, -1, 0, 2}));
}

TEST_F(TextureLayerConverterTest, IndexMinusOneUsesTheDefaultMaterialWithoutJoiningTheNode)
{
    KRudMesh* mesh = MeshNode("Box", 2);
    NodeMaterial(mesh, "Red");
    Materials(mesh, {0, -1});
    KRudTexture* wood = Texture("Wood");
    // One index for the whole mesh, so the wood also covers polygon 1, which has no material. That
    // pair needs a material to hold the texture, and a clone of the default material takes that
    // part.
    Textures(mesh, 0, kDiffuse, {wood}, {0});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    // Only Red's clone is connected to the node. If the default material's clone were added too,
    // the node would list a material that none of its indices name, as polygon 1 keeps -1.
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_STREQ(materials[0]->GetName(), "Red");
    EXPECT_EQ(MaterialIndices(mesh), (std::vector<int>{0, -1}));
    // The clone made for index -1 belongs to the scene only.
    EXPECT_NE(KRudObject::FindSrcObject<KRudSurfaceMaterial>(mScene, "DefaultMaterial"), nullptr);
}

TEST_F(TextureLayerConverterTest, TheMaterialsItMadeGoWithItWhenNothingHoldsThem)
{
    // The node's material "Red" is the caller's: it stays, held by nothing
    // once its clone replaced it, as does a default material the caller
    // passed.
    struct Case {
        // Each case names the materials that nothing holds once the converter is gone. "Red" is
        // expected wherever the node had it, "Own" only where the caller passed it in; a material
        // made by the converter must not appear.
        const char* mWhat;
        std::initializer_list<int> mMaterialIndices;  // none: the node has no material
        bool mOwnDefault;
        std::vector<std::string> mUnused;
    };
    const Case cases[] = {
        {"no polygon without a material", {0, 0}, false, {"Red"}},
        {"a polygon without a material", {0, -1}, false, {"Red"}},
        {"the caller's default material", {0, -1}, true, {"Red", "Own"}},
        {"a material given to the node", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A fresh manager: the names are all of its materials'.
        mManager.reset();
        // Rebuilds manager and scene for this case, so that materials left over from the case
        // before can't show up among the unused names.
        SetUp();
        KRudMesh* mesh = MeshNode("Box", 2);
        // Without indices the mesh gets no material and no material element at all, so the
        // converter has to make a material for the node.
        if (c.mMaterialIndices.size() > 0) {
            NodeMaterial(mesh, "Red");
            Materials(mesh, c.mMaterialIndices);
        }
        KRudTexture* wood = Texture("Wood");
        Textures(mesh, 0, kDiffuse, {wood}, {0});
        // Made through the manager but not added to the scene. If the scene holds an "Own"
        // afterwards, it is therefore the clone and not this object.
        KRudSurfaceMaterial* own = c.mOwnDefault ? KRudSurfacePhong::Create(mManager.get(), "Own") : nullptr;
        {
            // The inner block ends the converter's life before the check below. The materials it
            // made for itself go only with the converter, so the names must be read after that.
            KRudTextureLayerConverter converter(mManager.get(), own);
            EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));
        }
        EXPECT_EQ(UnusedMaterialNames(mManager.get()), c.mUnused);
        // The clones stay with the scene: the node's, and the one made for
        // the polygon without a material.
        const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
        ASSERT_EQ(materials.size(), 1u);
        EXPECT_EQ(ChannelSource(materials[0], "DiffuseColor"), wood);
        // The scene gets a clone of the default material only when some polygon has index -1. That
        // holds for {0, -1}, but not for {0, 0} or the empty list.
        const bool defaultUsed = std::find(c.mMaterialIndices.begin(), c.mMaterialIndices.end(), -1) !=
                                 c.mMaterialIndices.end();
        // The clone keeps the name of the material it was made from, so it is looked up as "Own"
        // when the caller passed a default and as "DefaultMaterial" otherwise.
        EXPECT_EQ(KRudObject::FindSrcObject<KRudSurfaceMaterial>(mScene, own ? "Own" : "DefaultMaterial") !=
                      nullptr,
                  defaultUsed);
    }
}

TEST_F(TextureLayerConverterTest, TexturesWithoutAMaterialGetAPhongNamedAfterTheNode)
{
    KRudMesh* mesh = MeshNode("Crate", 1);
    KRudTexture* wood = Texture("Wood");
    // No NodeMaterial and no Materials call comes before this: the texture has neither a material
    // nor an index to go by. The pass then supplies a Phong material whose name is "Crate"
    // followed by "Mat".
    Textures(mesh, 0, kDiffuse, {wood}, {0});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    const std::vector<KRudSurfaceMaterial*> materials = Materials(mesh->GetNode());
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_STREQ(materials[0]->GetName(), "CrateMat");
    EXPECT_TRUE(materials[0]->Is(KRudSurfacePhong::ClassId));
    EXPECT_EQ(ChannelSource(materials[0], "DiffuseColor"), wood);
}

TEST_F(TextureLayerConverterTest, ReaderPassConvertsOnlyNodesWithAGeometryAmongTheirAttributes)
{
    // A node with a null only would fail its conversion: the pass succeeds
    // only by leaving it alone.
    KRudNode* plain = KRudNode::CreateInScene(mScene, "Plain");
    mScene->GetRootNode()->AddChild(plain);
    ASSERT_TRUE(plain->AddNodeAttribute(KRudNull::Create(mManager.get(), "PlainNull")));
    // The mesh is the second of its node's attributes, after a null.
    KRudMesh* mesh = MeshNode("Crate", 1);
    // Kept in a variable because the mesh is disconnected from its node next and can't be asked
    // for it until it is added again.
    KRudNode* node = mesh->GetNode();
    // MeshNode has already made the mesh the node's first attribute. It is taken off and added
    // after the null, so that a pass looking at the first attribute alone would miss it.
    KRudProperty(node->GetRootProperty()).DisconnectSrcObject(mesh);
    ASSERT_TRUE(node->AddNodeAttribute(KRudNull::Create(mManager.get(), "CrateNull")));
    ASSERT_TRUE(node->AddNodeAttribute(mesh));
    // The rest of the test means nothing unless the mesh really is second, so a different order
    // stops it here.
    ASSERT_EQ(node->GetNodeAttributeByIndex(1), mesh);
    KRudTexture* wood = Texture("Wood");
    Textures(mesh, 0, kDiffuse, {wood}, {0});

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    // The plain node has neither geometry nor material, and the pass must not make a material for
    // it.
    EXPECT_TRUE(Materials(plain).empty());
    const std::vector<KRudSurfaceMaterial*> materials = Materials(node);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_STREQ(materials[0]->GetName(), "CrateMat");
    EXPECT_EQ(ChannelSource(materials[0], "DiffuseColor"), wood);
}

// Three nodes in one scene: one that converts, one whose layers are invalid, and one with nothing
// to convert. A failure makes the whole pass return false, but the good node is still converted.
TEST_F(TextureLayerConverterTest, InvalidLayersFailTheirNodeWhileOthersConvert)
{
    KRudTexture* wood = Texture("Wood");
    KRudMesh* good = MeshNode("Good", 1);
    NodeMaterial(good, "Red");
    Materials(good, {0});
    Textures(good, 0, kDiffuse, {wood}, {0});

    KRudMesh* onLayerOne = MeshNode("OnLayerOne", 1, 2);
    NodeMaterial(onLayerOne, "Blue");
    Materials(onLayerOne, {0});
    // The second material element, on layer 1, is what makes this node invalid; its layer 0 is set
    // up just like that of the good node.
    Materials(onLayerOne, {0}, 1);
    Textures(onLayerOne, 0, kDiffuse, {wood}, {0});

    KRudMesh* bare = MeshNode("Bare", 1);  // layers, no material, no textures

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_FALSE(converter.ConnectTexturesToMaterials(mScene));
    EXPECT_EQ(ChannelSource(Materials(good->GetNode())[0], "DiffuseColor"), wood);
    // A node that fails keeps its textures in the layers, so nothing is lost by the failed
    // attempt.
    EXPECT_NE(onLayerOne->GetLayer(0)->GetTextures(kDiffuse), nullptr);
    // Called for this node alone, the conversion returns false too. It reports failure when there
    // is nothing to convert, so callers can't read false as damaged layers only.
    EXPECT_FALSE(converter.ConnectNodeTextures(bare->GetNode()));
}

TEST_F(TextureLayerConverterTest, OutOfRangeIndicesFailValidationCleanly)
{
    struct Case {
        const char* mWhat;
        std::initializer_list<int> mMaterialIndices;
        std::initializer_list<int> mTextureIndices;
    };
    // The node has one material and the direct array one texture, so -1 and 0 are the valid
    // indices in both arrays. The cases take the nearest values outside: -2 below and 1 above.
    const Case cases[] = {
        {"material index -2", {-2}, {0}},
        {"material index past the node's materials", {1}, {0}},
        {"texture index -2", {0}, {-2}},
        {"texture index one past the direct array", {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Each case adds another node to the same scene. Earlier failed nodes don't disturb it,
        // because only this node is validated and converted.
        KRudMesh* mesh = MeshNode("Box", 1);
        NodeMaterial(mesh, "Red");
        Materials(mesh, c.mMaterialIndices);
        Textures(mesh, 0, kDiffuse, {Texture("Wood")}, c.mTextureIndices);
        EXPECT_FALSE(KRudTextureLayerConverter::ValidateLayers(mesh->GetNode(), mesh));
        KRudTextureLayerConverter converter(mManager.get());
        // The conversion must refuse the same layers that validation refuses, and must do so
        // before it takes a texture out of its layer.
        EXPECT_FALSE(converter.ConnectNodeTextures(mesh->GetNode()));
        EXPECT_NE(mesh->GetLayer(0)->GetTextures(kDiffuse), nullptr);
    }
}

TEST_F(TextureLayerConverterTest, ShortByPolygonTextureIndicesArePadded)
{
    KRudMesh* mesh = MeshNode("Box", 3);
    NodeMaterial(mesh, "Red");
    Materials(mesh, {0, 0, 0});
    // Two indices for three polygons. The list has more than one entry, so the element is by
    // polygon and lacks the one for polygon 2.
    KRudLayerElementTexture* element = Textures(mesh, 0, kDiffuse, {Texture("Wood")}, {0, 0});
    // Validation is not read-only: it accepts the short array and fills it up with -1, so that
    // later steps can read one index for each polygon. Polygon 2 then has no texture.
    EXPECT_TRUE(KRudTextureLayerConverter::ValidateLayers(mesh->GetNode(), mesh));
    ASSERT_EQ(element->GetIndexArray().GetCount(), 3);
    EXPECT_EQ(element->GetIndexArray().GetAt(2), -1);
}

TEST_F(TextureLayerConverterTest, CleanUpDropsRepeatedUVSetsAndMovesTheRestToChannelZero)
{
    KRudMesh* mesh = MeshNode("Box", 1, 2);
    NodeMaterial(mesh, "Red");
    Materials(mesh, {0});
    Textures(mesh, 0, kDiffuse, {Texture("Wood")}, {0});
    KRudLayerElementUV* first = KRudLayerElementUV::Create(mesh, "Main");
    // Has the same name as the set on layer 0 and sits on the same channel, one layer further. The
    // pass treats it as a repetition and removes it.
    KRudLayerElementUV* repeated = KRudLayerElementUV::Create(mesh, "Main");
    KRudLayerElementUV* bumpUVs = KRudLayerElementUV::Create(mesh, "Bumps");
    mesh->GetLayer(0)->SetUVs(first, kDiffuse);
    mesh->GetLayer(1)->SetUVs(repeated, kDiffuse);
    mesh->GetLayer(0)->SetUVs(bumpUVs, 23);
    // Taken before the pass, because a layer added by it has this number as its index.
    const int layerCount = mesh->GetLayerCount();

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.ConnectTexturesToMaterials(mScene));

    // One layer is added for "Bumps". Channel 23 gives it up, and the diffuse slot of layer 0
    // still belongs to "Main". Layer 1 ends with an empty slot, but the set goes to the new layer
    // all the same.
    ASSERT_EQ(mesh->GetLayerCount(), layerCount + 1);
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(kDiffuse), first);
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(23), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs(kDiffuse), nullptr);  // equal to layer 0's: gone
    EXPECT_EQ(mesh->GetLayer(layerCount)->GetUVs(kDiffuse), bumpUVs);  // layer 0's slot was taken
}

TEST_F(TextureLayerConverterTest, WriterPassMovesABumpTextureIntoALayerElement)
{
    KRudMesh* mesh = MeshNode("Box", 1);
    KRudSurfaceMaterial* material = NodeMaterial(mesh, "Red");
    Materials(mesh, {0});
    KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "Main");
    mesh->GetLayer(0)->SetUVs(uvs, kDiffuse);
    KRudTexture* bump = Texture("Bumps");
    const KString uvSet("Main");
    // The texture refers to its UV set by name. The value is passed as an untyped pointer with a
    // type tag, so the tag has to match the KString it points to.
    bump->FindProperty("UVSet").Set(&uvSet, eRUD_KSTRING);
    material->FindProperty("Bump").ConnectSrcObject(bump);

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.MoveTexturesToLayers(mScene));

    constexpr int kBump = 23;
    KRudLayerElementTexture* element = mesh->GetLayer(0)->GetTextures(kBump);
    ASSERT_NE(element, nullptr);
    // The material element holds one index for the whole mesh, so one index is enough for the
    // texture element too.
    EXPECT_EQ(element->GetMappingMode(), KRudLayerElement::eALL_SAME);
    ASSERT_EQ(element->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(element->GetDirectArray().GetAt(0), bump);
    EXPECT_EQ(element->GetIndexArray().GetAt(0), 0);
    // The same set is now found under the bump channel, because the texture asked for "Main" by
    // name.
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(kBump), uvs);  // the UV set follows its texture
    EXPECT_EQ(ChannelSource(material, "Bump"), nullptr);
    // Unlike the other pass, this one makes no clone: the mesh still shows the same material, only
    // without its bump texture.
    EXPECT_EQ(mesh->GetLayer(0)->GetMaterials()->GetDirectArray().GetAt(0), material);
}

TEST_F(TextureLayerConverterTest, WriterPassGivesEachPolygonItsMaterialsTextures)
{
    // A reads T1, B reads T2 and bumps with T3, C shares T1; one polygon
    // names no material.
    KRudMesh* mesh = MeshNode("Box", 6);
    KRudSurfaceMaterial* a = NodeMaterial(mesh, "A");
    KRudSurfaceMaterial* b = NodeMaterial(mesh, "B");
    KRudSurfaceMaterial* c = NodeMaterial(mesh, "C");
    // Gives diffuse indices 0, 1, 0, 0, -1, 1, since A and C both lead to T1. Only B has a bump
    // texture, so the bump indices are 0 at polygons 1 and 5 and -1 elsewhere.
    Materials(mesh, {0, 1, 2, 0, -1, 1});
    KRudTexture* t1 = Texture("T1");
    KRudTexture* t2 = Texture("T2");
    KRudTexture* t3 = Texture("T3");
    a->FindProperty("DiffuseColor").ConnectSrcObject(t1);
    b->FindProperty("DiffuseColor").ConnectSrcObject(t2);
    b->FindProperty("Bump").ConnectSrcObject(t3);
    c->FindProperty("DiffuseColor").ConnectSrcObject(t1);

    const int layerCount = mesh->GetLayerCount();
    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.MoveTexturesToLayers(mScene));

    // Every texture fits layer 0.
    constexpr int kBump = 23;
    EXPECT_EQ(mesh->GetLayerCount(), layerCount);
    KRudLayerElementTexture* diffuse = mesh->GetLayer(0)->GetTextures(kDiffuse);
    KRudLayerElementTexture* bump = mesh->GetLayer(0)->GetTextures(kBump);
    ASSERT_NE(diffuse, nullptr);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(diffuse->GetMappingMode(), KRudLayerElement::eBY_POLYGON);
    // Two entries for three materials: T1 is stored once, although both A and C use it.
    ASSERT_EQ(diffuse->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(diffuse->GetDirectArray().GetAt(0), t1);
    EXPECT_EQ(diffuse->GetDirectArray().GetAt(1), t2);
    ASSERT_EQ(bump->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(bump->GetDirectArray().GetAt(0), t3);
    std::vector<int> diffuseIndices, bumpIndices;
    for (int p = 0; p < 6; ++p) {
        diffuseIndices.push_back(diffuse->GetIndexArray().GetAt(p));
        bumpIndices.push_back(bump->GetIndexArray().GetAt(p));
    }
    EXPECT_EQ(diffuseIndices, (std::vector<int>{0, 1, 0, 0, -1, 1}));
    EXPECT_EQ(bumpIndices, (std::vector<int>{-1, 0, -1, -1, -1, 0}));
}

TEST_F(TextureLayerConverterTest, WriterPassKeepsTheOrderOfUVSetsNoTextureUses)
{
    // Two materials by polygon and no textures: each UV set goes back to
    // the layer it came from.
    KRudMesh* mesh = MeshNode("Box", 2, 2);
    NodeMaterial(mesh, "A");
    NodeMaterial(mesh, "B");
    Materials(mesh, {0, 1});
    KRudLayerElementUV* first = KRudLayerElementUV::Create(mesh, "First");
    KRudLayerElementUV* second = KRudLayerElementUV::Create(mesh, "Second");
    // Both sets lie on the same channel, so only their layers tell them apart. Swapping them would
    // change which coordinates count as the first set.
    mesh->GetLayer(0)->SetUVs(first, kDiffuse);
    mesh->GetLayer(1)->SetUVs(second, kDiffuse);
    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.MoveTexturesToLayers(mScene));
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(kDiffuse), first);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs(kDiffuse), second);
}

TEST_F(TextureLayerConverterTest, WriterPassPutsEachTextureOnTheLayerOfItsUVSet)
{
    // The first polygon's texture reads the second layer's set: placed on
    // the first free layer, it would take its set to layer 0 and push
    // layer 0's set further, which files that know sets by their layers
    // read back as other UVs.
    KRudMesh* mesh = MeshNode("Box", 2, 2);
    KRudSurfaceMaterial* a = NodeMaterial(mesh, "A");
    KRudSurfaceMaterial* b = NodeMaterial(mesh, "B");
    Materials(mesh, {0, 1});
    KRudLayerElementUV* first = KRudLayerElementUV::Create(mesh, "First");
    KRudLayerElementUV* second = KRudLayerElementUV::Create(mesh, "Second");
    mesh->GetLayer(0)->SetUVs(first, kDiffuse);
    mesh->GetLayer(1)->SetUVs(second, kDiffuse);
    KRudTexture* onSecond = Texture("OnSecond");
    KRudTexture* onFirst = Texture("OnFirst");
    const KString secondName("Second");
    const KString firstName("First");
    // The names are crossed on purpose: material A, used by polygon 0, reads the set of layer 1,
    // and material B, used by polygon 1, reads that of layer 0.
    onSecond->FindProperty("UVSet").Set(&secondName, eRUD_KSTRING);
    onFirst->FindProperty("UVSet").Set(&firstName, eRUD_KSTRING);
    a->FindProperty("DiffuseColor").ConnectSrcObject(onSecond);
    b->FindProperty("DiffuseColor").ConnectSrcObject(onFirst);

    const int layerCount = mesh->GetLayerCount();
    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.MoveTexturesToLayers(mScene));

    ASSERT_EQ(mesh->GetLayerCount(), layerCount);
    // One row for each layer. Polygon 0 has its texture on layer 1 and therefore -1 on layer 0,
    // and polygon 1 the reverse. Both textures have index 0, because each layer counts in its own
    // direct array.
    const struct {
        KRudLayerElementUV* mUVs;
        KRudTexture* mTexture;
        std::vector<int> mIndices;
    } expected[] = {{first, onFirst, {-1, 0}}, {second, onSecond, {0, -1}}};
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(mesh->GetLayer(l)->GetUVs(kDiffuse), expected[l].mUVs);
        KRudLayerElementTexture* textures = mesh->GetLayer(l)->GetTextures(kDiffuse);
        ASSERT_NE(textures, nullptr);
        ASSERT_EQ(textures->GetDirectArray().GetCount(), 1);
        EXPECT_EQ(textures->GetDirectArray().GetAt(0), expected[l].mTexture);
        std::vector<int> indices;
        for (int p = 0; p < textures->GetIndexArray().GetCount(); ++p)
            indices.push_back(textures->GetIndexArray().GetAt(p));
        EXPECT_EQ(indices, expected[l].mIndices);
    }
}

// The material element's view shows the first node's materials; the node
// that took the mesh last has others, which the pass must not give it.
TEST_F(TextureLayerConverterTest, WriterPassLeavesEachNodeOfASharedMeshItsMaterials)
{
    KRudMesh* mesh = MeshNode("First", 2);
    KRudNode* first = mesh->GetNode();
    KRudSurfaceMaterial* a = NodeMaterial(mesh, "A");
    KRudSurfaceMaterial* b = NodeMaterial(mesh, "B");
    // Deliberately not in ascending order: a pass that renumbered the materials by first use would
    // turn {1, 0} into {0, 1}, and the last check would notice.
    Materials(mesh, {1, 0});
    KRudNode* second = KRudNode::CreateInScene(mScene, "Second");
    mScene->GetRootNode()->AddChild(second);
    second->SetNodeAttribute(mesh);
    // A mesh on several nodes names the one that took it last. NodeMaterial goes by that, so C and
    // D below are connected to the second node, while A and B stay with the first.
    ASSERT_EQ(mesh->GetNode(), second);
    KRudSurfaceMaterial* c = NodeMaterial(mesh, "C");
    KRudSurfaceMaterial* d = NodeMaterial(mesh, "D");

    KRudTextureLayerConverter converter(mManager.get());
    EXPECT_TRUE(converter.MoveTexturesToLayers(mScene));
    // Both lists are compared by object and order: neither node may gain, lose or swap a material,
    // although the two share one mesh and one material element.
    EXPECT_EQ(Materials(first), (std::vector<KRudSurfaceMaterial*>{a, b}));
    EXPECT_EQ(Materials(second), (std::vector<KRudSurfaceMaterial*>{c, d}));
    EXPECT_EQ(ViewedMaterials(mesh), (std::vector<KRudSurfaceMaterial*>{a, b}));
    EXPECT_EQ(MaterialIndices(mesh), (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace rudsdk_20102
