// KRudWriterCollada: materials, effects, textures and images, as written
// and as read back by the Collada reader.

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Builds small scenes through the SDK, writes them as Collada and checks the effects, images and
// material bindings in the parsed XML. Where a round trip matters, the same file is read into a
// fresh scene, and one test also loads it with assimp. A test first puts a node and mesh into the
// fixture's scene, then gives them materials with Assign and textures with AddTextures, and only
// then writes. Shading then leads from a material's name to the element holding its colours and
// textures. The node pointers it returns belong to the parsed document, so that document has to
// stay alive while they are used.
class KColladaShadingWriteTest : public KColladaWriteFixture {
protected:
    // The materials on node, and a material element on layer 0 of mesh
    // mapped by polygon with the indices (all same for one index).
    static void Assign(KRudNode& node, KRudMesh& mesh, std::vector<KRudSurfaceMaterial*> materials,
                       std::vector<int> indices)
    {
        // The indices below count through the node's whole material list, so they match positions
        // in this vector only on a node that had no materials before.
        for (KRudSurfaceMaterial* material : materials)
            node.AddMaterial(material);
        // Layer 0 has to exist already: AddTextures makes missing layers, but nothing here does.
        auto* element = static_cast<KRudLayerElementMaterial*>(
            mesh.GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
        // The number of indices picks the mapping: {0} puts one material on the whole mesh, while
        // {1, 0, 1} gives polygons 0, 1 and 2 the node's materials 1, 0 and 1.
        element->SetMappingMode(indices.size() == 1 ? KRudLayerElement::eALL_SAME : KRudLayerElement::eBY_POLYGON);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (int index : indices)
            element->GetIndexArray().Add(index);
    }

    KRudTexture* NewTexture(const char* name, const char* file)
    {
        KRudTexture* texture = KRudTexture::Create(mManager, name);
        texture->SetFileName(file);
        // Mode 0 lets the texture go with the material of its polygons. A test that wants the
        // other case sets mode 1 on the returned texture afterwards.
        texture->SetMaterialMode(0);
        return texture;
    }

    // The textures in the channel's texture element of layer of mesh (made
    // when missing, on all polygons).
    static void AddTextures(KRudMesh& mesh, int layer, int type, std::vector<KRudTexture*> textures)
    {
        // Layers are added until the index itself exists, so asking for layer 2 of a mesh with one
        // layer makes two more.
        while (mesh.GetLayerCount() <= layer)
            mesh.CreateLayer();
        KRudLayer& holder = *mesh.GetLayer(layer);
        // An element already on this channel is kept with its mapping, and the new textures join
        // the end of its direct array. A second call for the same layer and channel therefore
        // stacks textures instead of replacing them.
        auto* element = holder.GetTextures(type);
        if (!element) {
            element = static_cast<KRudLayerElementTexture*>(holder.CreateLayerElementOfType(type));
            element->SetMappingMode(KRudLayerElement::eALL_SAME);
            element->SetReferenceMode(KRudLayerElement::eDIRECT);
        }
        for (KRudTexture* texture : textures)
            element->GetDirectArray().Add(texture);
    }

    KRudSurfaceMaterial* Plain(const char* name, const char* model)
    {
        KRudSurfaceMaterial* material = KRudSurfaceMaterial::Create(mManager, name);
        // The model is just a string on the base material class, so such a material names a model
        // without having the colour properties of the Lambert and Phong classes.
        Put(material->GetShadingModel(), KString(model));
        return material;
    }

    // The scene written to path and parsed.
    XmlDocument WriteTo(const std::string& path)
    {
        // A failed write gives a null document, as does a file that libxml2 cannot parse, so the
        // one ASSERT_TRUE(document) in a test covers both. XML_PARSE_NONET keeps the parser from
        // fetching anything over the network.
        if (!Write(mScene, path))
            return XmlDocument(nullptr, xmlFreeDoc);
        return XmlDocument(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    }

    static xmlNode* Root(XmlDocument& document) { return xmlDocGetRootElement(document.get()); }

    // The shading element of the effect of material id.
    static xmlNode* Shading(XmlDocument& document, const std::string& material)
    {
        // An effect's id is the material's name with -fx added: LamMat is looked up as LamMat-fx.
        xmlNode* effect = Find(Root(document), "effect", (material + "-fx").c_str());
        // The element's own name is the shading model, so it is reached by position, as the first
        // child of the technique, and not by name. Only a missing effect gives null; the profile
        // and technique are indexed directly and have to be present.
        return effect ? Children(Children(Children(effect, "profile_COMMON")[0], "technique")[0])[0] : nullptr;
    }
};

TEST_F(KColladaShadingWriteTest, TheSchemaAcceptsEveryModelAndTextureChannel)
{
    const KColladaSchema schema;
    // A missing schema fails the test at once; without it the validity check further down would
    // mean nothing.
    ASSERT_TRUE(schema.IsLoaded()) << "needs " << kColladaSchema << " (scripts/setup.sh)";
    // A Lambert with a texture on each channel, two on its diffuse one (the
    // second left out), and one on specular, which a Lambert lacks.
    KRudNode* lambert = AddNode("Lam");
    KRudMesh* mesh = AddMesh(*lambert);
    Assign(*lambert, *mesh, {KRudSurfaceLambert::Create(mManager, "LamMat")}, {0});
    // Each texture is named after the number of its channel. The sampler check below relies on
    // this: the diffuse channel is number 13, so its texture is Map13.
    for (int type : {KRudLayerElement::eCHANNEL_AMBIENT_COLOR, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                     KRudLayerElement::eCHANNEL_EMISSIVE_COLOR, KRudLayerElement::eCHANNEL_REFLECTION_COLOR,
                     KRudLayerElement::eCHANNEL_SPECULAR_COLOR, KRudLayerElement::eCHANNEL_TRANSPARENT_COLOR})
        AddTextures(*mesh, 0, type, {NewTexture(("Map" + std::to_string(type)).c_str(), "/maps/a.png")});
    // This has to follow the loop: Map13 is then already first in the diffuse element, and Second
    // is the one that finds the place taken.
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Second", "/maps/b.png")});
    // Phong, blinn and constant effects, each with a diffuse texture.
    const std::vector<KRudSurfaceMaterial*> others = {KRudSurfacePhong::Create(mManager, "PhoMat"),
                                                      Plain("BliMat", "blinn"), Plain("ConMat", "Constant")};
    // One texture object is shared by the three meshes below, so that the image count can show
    // whether it is written once or once for each mesh.
    KRudTexture* wood = NewTexture("Wood", "C:\\maps\\w.png");
    for (KRudSurfaceMaterial* material : others) {
        KRudNode* node = AddNode((std::string(material->GetName()) + "Node").c_str());
        KRudMesh* shaded = AddMesh(*node);
        Assign(*node, *shaded, {material}, {0});
        AddTextures(*shaded, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {wood});
    }

    const std::string path = Path("models.dae");
    XmlDocument document = WriteTo(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(schema.Check(document.get()), "");
    EXPECT_EQ(Name(Shading(document, "LamMat")), "lambert");
    // The names are compared as one string, so their order counts as well as their presence.
    // Specular is absent although a texture was put on that channel.
    EXPECT_EQ(ChildNames(Shading(document, "LamMat")),
              "emission ambient diffuse reflective transparent transparency");
    xmlNode* diffuse = Children(Shading(document, "LamMat"), "diffuse")[0];
    EXPECT_EQ(ChildNames(diffuse), "texture");
    EXPECT_EQ(Attribute(Children(diffuse)[0], "texture"), "Map13-image-sampler");
    // The sampler and its surface stand before the technique; the opacity
    // keeps its numbers in the RGB_ZERO mode.
    const std::string parameters = ChildNames(Find(Find(Root(document), "effect", "LamMat-fx"), "profile_COMMON"));
    // Finding the text at position 0 with rfind is a prefix test: the first two children have to
    // be newparam. The next check takes what follows the last space, which is the last child.
    EXPECT_EQ(parameters.rfind("newparam newparam ", 0), 0u) << parameters;
    EXPECT_EQ(parameters.substr(parameters.rfind(' ') + 1), "technique");
    EXPECT_EQ(Attribute(Children(Shading(document, "LamMat"), "transparent")[0], "opaque"), "RGB_ZERO");
    EXPECT_TRUE(HasMessage("shows a texture already. Could not export texture Second-diffuse."));
    EXPECT_TRUE(HasMessage("A lambert effect has no specular"));
    EXPECT_EQ(Name(Shading(document, "PhoMat")), "phong");
    EXPECT_EQ(Name(Shading(document, "BliMat")), "blinn");
    // No colours were set on this material, yet the four elements are written; only diffuse has a
    // texture to show.
    EXPECT_EQ(ChildNames(Shading(document, "BliMat")), "emission ambient diffuse specular");
    EXPECT_EQ(Name(Shading(document, "ConMat")), "constant");
    EXPECT_EQ(ChildNames(Shading(document, "ConMat")), "emission");
    // A constant effect has just emission here, so the diffuse texture Wood finds no element to go
    // into, and the warning names the effect.
    EXPECT_TRUE(HasMessage("Could not find phong node in library effect #ConMat-fx."));
    // One image for the texture of three meshes.
    EXPECT_EQ(Children(Find(Root(document), "library_images"), "image").size(), 8u);
    // The eight images are the Lambert's six channel textures, Second and Wood. Second and the
    // specular map are counted although no shading element shows them, so an image does not depend
    // on its texture finding a place. A repeated Wood would make more than eight.
    EXPECT_FALSE(Find(Root(document), "image", "Wood-image-2"));
    EXPECT_TRUE(ReadFile(path, KRudScene::Create(mManager, ""))) << AllMessages();
}

TEST_F(KColladaShadingWriteTest, ColoursFactorsAndTexturesComeBack)
{
    KRudNode* node = AddNode("Shaded");
    KRudMesh* mesh = AddMesh(*node);
    KRudSurfacePhong* phong = KRudSurfacePhong::Create(mManager, "Shiny");
    // Wood takes the place of the diffuse colour in the file, so neither this colour nor its
    // factor is compared after reading.
    Put(phong->GetDiffuseColor(), rudDouble3{{0.5, 0.25, 1.0}});
    Put(phong->GetDiffuseFactor(), 0.5);
    Put(phong->GetSpecularColor(), rudDouble3{{1.0, 1.0, 0.5}});
    Put(phong->GetSpecularFactor(), 0.25);
    Put(phong->GetShininessExponent(), 12.5);
    // Reflection colour and factor come back as two separate values, unlike specular, ambient and
    // emissive, whose factors are multiplied into the colour.
    Put(phong->GetReflectionColor(), rudDouble3{{0.125, 0.25, 0.5}});
    Put(phong->GetReflectionFactor(), 0.75);
    Put(phong->GetTransparencyFactor(), 0.375);
    KRudSurfaceLambert* lambert = KRudSurfaceLambert::Create(mManager, "Matte");
    Put(lambert->GetAmbientColor(), rudDouble3{{0.2, 0.4, 0.6}});
    Put(lambert->GetAmbientFactor(), 0.5);
    Put(lambert->GetEmissiveColor(), rudDouble3{{1.0, 0.5, 0.0}});
    Put(lambert->GetEmissiveFactor(), 0.5);
    // Polygon 1 gets Shiny, and polygons 0 and 2 get Matte. The materials alternate so that
    // grouping the polygons by material has to reorder them.
    Assign(*node, *mesh, {phong, lambert}, {1, 0, 1});
    // By polygon over both materials.
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Wood", "C:/my maps/wood#1.png")});
    KRudNode* other = AddNode("Other");
    Assign(*other, *AddMesh(*other), {KRudSurfaceLambert::Create(mManager, "Near")}, {0});
    const std::string path = Path("shaded.dae");
    // Beside the document: named relative to its folder.
    const std::string stone = std::string(KPathGetFolder(path.c_str()).Buffer()) + "/maps/stone 1.png";
    AddTextures(*other->GetMesh(), 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Stone", stone.c_str())});

    SetSwitches(false, true);
    XmlDocument document = WriteTo(path);
    ASSERT_TRUE(document);
    // The texture covers polygons of both materials, so each effect has to show it, through a
    // sampler of the same name.
    for (const char* material : {"Shiny", "Matte"}) {
        const std::vector<xmlNode*> textures = Children(Children(Shading(document, material), "diffuse")[0], "texture");
        ASSERT_EQ(textures.size(), 1u) << material;
        EXPECT_EQ(Attribute(textures[0], "texture"), "Wood-image-sampler");
    }
    // On another drive: absolute.
    EXPECT_EQ(Text(Find(Find(Root(document), "image", "Wood-image"), "init_from")), "file:///C:/my%20maps/wood%231.png");
    // The path is under the document's folder, so it starts with ./ and its space becomes %20. In
    // the absolute one above, the number sign becomes %23, since a bare one would begin a URI
    // fragment and cut the file name short.
    EXPECT_EQ(Text(Find(Find(Root(document), "image", "Stone-image"), "init_from")), "./maps/stone%201.png");

    // Reading goes into a new scene, so nothing left from the written one can satisfy the checks.
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    EXPECT_FALSE(HasError());
    KRudNode* shaded = read->GetRootNode()->GetChild(0);
    ASSERT_EQ(shaded->GetMaterialCount(), 2);
    auto* readPhong = KRudCast<KRudSurfacePhong>(shaded->GetMaterial(0));
    auto* readLambert = KRudCast<KRudSurfaceLambert>(shaded->GetMaterial(1));
    ASSERT_TRUE(readPhong && readLambert);
    EXPECT_STREQ(readPhong->GetName(), "Shiny");
    // Matte has to come back as a Lambert and not as a Phong, so its effect's model decides the
    // class.
    EXPECT_FALSE(KRudCast<KRudSurfacePhong>(readLambert));
    auto expectColor = [](const KRudProperty& property, rudDouble3 expected, const char* what) {
        const rudDouble3 value = KRudGet<rudDouble3>(property);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(value[i], expected[i], 1e-6) << what << " " << i;
    };
    // The specular colour comes back with its factor multiplied in: (1, 1, 0.5) times 0.25 is
    // (0.25, 0.25, 0.125).
    expectColor(readPhong->GetSpecularColor(), {{0.25, 0.25, 0.125}}, "specular");
    expectColor(readPhong->GetReflectionColor(), {{0.125, 0.25, 0.5}}, "reflective");
    EXPECT_NEAR(readPhong->GetShininessExponent().Get(), 12.5, 1e-6);
    EXPECT_NEAR(readPhong->GetReflectionFactor().Get(), 0.75, 1e-6);
    EXPECT_NEAR(readPhong->GetTransparencyFactor().Get(), 0.375, 1e-6);
    // Ambient and emissive are products too: 0.5 times (0.2, 0.4, 0.6) is (0.1, 0.2, 0.3), and 0.5
    // times (1, 0.5, 0) is (0.5, 0.25, 0).
    expectColor(readLambert->GetAmbientColor(), {{0.1, 0.2, 0.3}}, "ambient");
    expectColor(readLambert->GetEmissiveColor(), {{0.5, 0.25, 0.0}}, "emission");
    // Each polygon keeps its material (polygons come back grouped by it).
    KRudLayerElementMaterial* materials = shaded->GetMesh()->GetLayer(0)->GetMaterials();
    ASSERT_TRUE(materials);
    ASSERT_EQ(materials->GetIndexArray().GetCount(), 3);
    std::string sizes;
    for (int polygon = 0; polygon < 3; ++polygon)
        sizes += shaded->GetMaterial(materials->GetIndexArray().GetAt(polygon))->GetName() +
                 std::to_string(shaded->GetMesh()->GetPolygonSize(polygon)) + " ";
    // Shiny's single polygon comes first, then Matte's two. The corner counts 3, 3 and 4 add up to
    // the mesh's ten, so no polygon was lost or joined to another.
    EXPECT_EQ(sizes, "Shiny3 Matte3 Matte4 ");
    for (KRudSurfaceMaterial* material : {shaded->GetMaterial(0), shaded->GetMaterial(1),
                                          read->GetRootNode()->GetChild(1)->GetMaterial(0)}) {
        const auto* texture = static_cast<const KRudTexture*>(
            material->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
        ASSERT_TRUE(texture) << material->GetName();
        // The relative URI of Stone comes back as a full path with its escapes undone, hence the
        // comparison with the cleaned original path.
        EXPECT_STREQ(texture->GetFileName(), material == read->GetRootNode()->GetChild(1)->GetMaterial(0)
                                                 ? KPathClean(stone.c_str()).Buffer()
                                                 : "C:/my maps/wood#1.png");
    }
}

TEST_F(KColladaShadingWriteTest, ATextureOfTheSecondUvSetIsBoundToItAndReadBackOnIt)
{
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded()) << "needs " << kColladaSchema << " (scripts/setup.sh)";
    KRudNode* node = AddNode("Two");
    KRudMesh* mesh = AddMesh(*node);
    // Two UV sets over the 10 polygon vertices: u is the set's number.
    mesh->CreateLayer();
    // Set 0 goes on layer 0 and set 1 on layer 1. With u equal to the set's number, a single
    // coordinate read back later tells which set it came from.
    for (int set = 0; set < 2; ++set) {
        auto* uvs = CreateElement<KRudLayerElementUV>(*mesh->GetLayer(set), KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                                      KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT);
        for (int corner = 0; corner < 10; ++corner)
            uvs->GetDirectArray().Add(KRudVector2(set, corner * 0.1));
    }
    Assign(*node, *mesh, {KRudSurfaceLambert::Create(mManager, "Decal")}, {0});
    AddTextures(*mesh, 1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Sticker", "/maps/sticker.png")});

    const std::string path = Path("uvsets.dae");
    XmlDocument document = WriteTo(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(schema.Check(document.get()), "");
    // The effect only uses a symbol for its coordinates. The instance's bind_vertex_input has to
    // carry the same symbol and tie it to TEXCOORD set 1, or the texture would not be tied to its
    // UVs. There is one binding because no texture uses set 0.
    EXPECT_EQ(Attribute(Find(Shading(document, "Decal"), "texture"), "texcoord"), "CHANNEL1");
    const std::vector<xmlNode*> inputs = Children(Find(Root(document), "instance_material"), "bind_vertex_input");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(Attribute(inputs[0], "semantic"), "CHANNEL1");
    EXPECT_EQ(Attribute(inputs[0], "input_semantic"), "TEXCOORD");
    EXPECT_EQ(Attribute(inputs[0], "input_set"), "1");

    // The texture comes back on the UVs of layer 1, set 1's.
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    KRudNode* readNode = FindNode(read->GetRootNode(), "Two");
    ASSERT_EQ(readNode->GetMaterialCount(), 1);
    const auto* texture = static_cast<const KRudTexture*>(
        readNode->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->GetFileName(), "/maps/sticker.png");
    ASSERT_GE(readNode->GetMesh()->GetLayerCount(), 2);
    KRudLayerElementUV* uvs = readNode->GetMesh()->GetLayer(1)->GetUVs();
    ASSERT_TRUE(uvs);
    // A u of 1 can only be from set 1, since set 0 has u 0 throughout.
    EXPECT_EQ(uvs->GetDirectArray().GetAt(0)[0], 1.0);
    EXPECT_EQ(KRudGet<KString>(texture->FindProperty("UVSet")), uvs->GetName());

    // assimp takes the texture's UVs from its second channel, set 1's.
    Assimp::Importer importer;
    // The importer owns the scene it returns, so it has to outlive each use of peer.
    const aiScene* peer = importer.ReadFile(path, 0);
    ASSERT_NE(peer, nullptr) << importer.GetErrorString();
    ASSERT_EQ(peer->mNumMeshes, 1u);
    const aiMesh& peerMesh = *peer->mMeshes[0];
    int source = -1;
    // Starting source at -1 keeps a value that was never filled in from passing as channel 1.
    ASSERT_EQ(peer->mMaterials[peerMesh.mMaterialIndex]->Get(AI_MATKEY_UVWSRC(aiTextureType_DIFFUSE, 0), source),
              AI_SUCCESS);
    EXPECT_EQ(source, 1);
    ASSERT_TRUE(peerMesh.mTextureCoords[1]);
    EXPECT_EQ(peerMesh.mTextureCoords[1][0].x, 1.0f);
}

TEST_F(KColladaShadingWriteTest, AColourATextureTakesThePlaceOfIsWarnedOf)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    // A phong's diffuse colour, and no specular colour on a plain
    // material: only the first is lost.
    Assign(*node, *mesh, {KRudSurfacePhong::Create(mManager, "Painted"), Plain("Bare", "phong")}, {0, 1, 1});
    // Both textures are mapped all same, so they reach the polygons of Painted and of Bare alike;
    // the warnings differ only because Bare has no such colours to lose.
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Wood", "/w.png")});
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_SPECULAR_COLOR, {NewTexture("Gloss", "/g.png")});
    SetSwitches(false, true);
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_EQ(ChildNames(Children(Shading(document, "Painted"), "diffuse")[0]), "texture");
    EXPECT_TRUE(HasMessage("The diffuse colour of material Painted is not written: its channel shows the texture "
                           "Wood-diffuse instead."))
        << AllMessages();
    EXPECT_TRUE(HasMessage("The specular colour of material Painted is not written"));
    // The searched text leaves out the channel's name, so it would catch a diffuse as well as a
    // specular warning about Bare.
    EXPECT_FALSE(HasMessage("colour of material Bare")) << AllMessages();
}

TEST_F(KColladaShadingWriteTest, ImageFilesAreUris)
{
    struct Case {
        std::string mPath;
        const char* mUri;
    };
    // Relative to the document's folder, the temporary one, or absolute
    // on another drive or in another top folder.
    const std::string folder = KPathGetFolder(Path("written.dae").c_str()).Buffer();
    // A drive written D| becomes D:, while a bar inside a file name is escaped as %7C. Letters
    // outside ASCII are escaped byte by byte in UTF-8, so é gives %C3%A9. Backslashes turn into
    // slashes, sub/.. is resolved before the path is made relative, and a percent sign becomes %25
    // so that it is not taken for an escape.
    const Case cases[] = {
        {"C:\\maps\\a b.png", "file:///C:/maps/a%20b.png"},
        {"D|/maps/x|y.png", "file:///D:/maps/x%7Cy.png"},
        {"/nowhere-else/u/\xc3\xa9t\xc3\xa9.png", "file:///nowhere-else/u/%C3%A9t%C3%A9.png"},
        {folder + "/maps\\a.png", "./maps/a.png"},
        {folder + "/sub/../a%.png", "./a%25.png"},
    };
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    Assign(*node, *mesh, {KRudSurfaceLambert::Create(mManager, "M")}, {0});
    int n = 0;
    // Each texture gets a layer of its own, T1 on layer 0 up to T5 on layer 4. They share one
    // material, whose diffuse can show just one of them, but the images are written all the same
    // and are what is compared.
    for (const Case& c : cases) {
        const std::string name = "T" + std::to_string(++n);
        AddTextures(*mesh, n - 1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture(name.c_str(), c.mPath.c_str())});
    }
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    // The count starts again so that the ids T1-image to T5-image meet the cases in the order they
    // were added.
    n = 0;
    for (const Case& c : cases) {
        const std::string id = "T" + std::to_string(++n) + "-image";
        EXPECT_EQ(Text(Find(Find(Root(document), "image", id.c_str()), "init_from")), c.mUri) << c.mPath;
    }
}

// A texture that names no file has no image to write (one of an empty
// name would name the document's folder): it is left out and named in a
// warning, once however many layers show it, and the texture beside it
// is written.
TEST_F(KColladaShadingWriteTest, ATextureNamingNoFileIsLeftOutAndNamed)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    Assign(*node, *mesh, {KRudSurfaceLambert::Create(mManager, "M")}, {0});
    // The same object goes on layers 0 and 1, which would name it twice if the warning were given
    // for each layer.
    KRudTexture* blank = NewTexture("Blank", "");
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {blank});
    AddTextures(*mesh, 1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {blank});
    AddTextures(*mesh, 2, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Wood", "/w.png")});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    const std::vector<xmlNode*> images = Children(Find(Root(document), "library_images"), "image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Attribute(images[0], "id"), "Wood-image");
    // Counts every occurrence of the quoted name in the messages, moving one character past each
    // hit; a plain search would not notice a repeated warning.
    size_t named = 0;
    for (size_t at = AllMessages().find("\"Blank\""); at != std::string::npos;
         at = AllMessages().find("\"Blank\"", at + 1))
        ++named;
    EXPECT_EQ(named, 1u) << AllMessages();
}

TEST_F(KColladaShadingWriteTest, TexturesWithoutMaterialsAndOnLaterLayers)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    Assign(*node, *mesh, {Plain("Glow", "phong")}, {0});
    // The plain material has no emissive factor of its own, so the property is made here, without
    // an emissive colour beside it. The value 0.5 is then written for red, green and blue, with
    // alpha 1.
    Put(KRudProperty::CreateOnObject(node->GetMaterial(0), "EmissiveFactor", KRudGetDataType(eDT_NUMBER)), 0.5);
    KRudTexture* loose = NewTexture("Loose", "/a.png");
    loose->SetMaterialMode(1);
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {loose});
    KRudTexture* clear = NewTexture("Clear", "/b.png");
    clear->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eREPEAT);
    clear->SetBlendMode(KRudTexture::eTRANSLUCENT);
    AddTextures(*mesh, 1, KRudLayerElement::eCHANNEL_TRANSPARENT_COLOR, {clear});

    // The second pass writes the same scene again, so anything the first write left behind, such
    // as an extra material on the node, would show up.
    for (int write = 0; write < 2; ++write) {
        XmlDocument document = WriteAndParse();
        ASSERT_TRUE(document);
        EXPECT_EQ(node->GetMaterialCount(), 1);
        xmlNode* root = Root(document);
        // A texture that does not use the material still shows on the
        // material of its polygons: no material of its own.
        EXPECT_FALSE(Find(root, "material", "Loose-diffuse-Material"));
        EXPECT_EQ(Attribute(Find(root, "image", "Loose-image"), "name"), "Loose");
        EXPECT_EQ(Attribute(Find(Children(Shading(document, "Glow"), "diffuse")[0], "texture"), "texture"),
                  "Loose-image-sampler");
        // An emission factor alone is a grey.
        xmlNode* glow = Shading(document, "Glow");
        EXPECT_EQ(Text(Find(Children(glow, "emission")[0], "color")), "0.5 0.5 0.5 1");
        xmlNode* texture = Find(Children(glow, "transparent")[0], "texture");
        ASSERT_TRUE(texture);
        EXPECT_EQ(Attribute(texture, "texcoord"), "CHANNEL1");
        EXPECT_EQ(ChildNames(glow), "emission ambient diffuse specular transparent");
        std::string extras;
        for (xmlNode* parameter : Children(Find(texture, "technique")))
            extras += Attribute(parameter, "sid") + "=" + Text(parameter) + " ";
        // Clamping in U gives wrapU1 FALSE and repeating in V gives wrapV1 TRUE. The third
        // parameter has no sid, so its text follows a bare equals sign.
        EXPECT_EQ(extras, "wrapU1=FALSE wrapV1=TRUE =NONE ");
        // The instance binds what its polygons name, once.
        EXPECT_EQ(Children(Find(Find(root, "bind_material"), "technique_common"), "instance_material").size(), 1u);
    }
}

TEST_F(KColladaShadingWriteTest, AMeshWithoutMaterialsShowsItsTextureThroughItsOwn)
{
    KRudNode* node = AddNode("Bare");
    AddTextures(*AddMesh(*node), 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("Paint", "/p.png")});
    const std::string path = Path("bare.dae");
    XmlDocument document = WriteTo(path);
    ASSERT_TRUE(document);
    // The material made for the texture exists only in the file; the node in the scene has to stay
    // without one.
    EXPECT_EQ(node->GetMaterialCount(), 0);
    EXPECT_EQ(Attribute(Find(Root(document), "polygons"), "material"), "Paint-diffuse-Material");
    // The symbol has to equal the material name on the polygons, and the target is the material's
    // id behind a number sign; together they lead from the polygons to the material.
    xmlNode* binding = Find(Find(Root(document), "bind_material"), "instance_material");
    EXPECT_EQ(Attribute(binding, "symbol"), "Paint-diffuse-Material");
    EXPECT_EQ(Attribute(binding, "target"), "#Paint-diffuse-Material");

    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    KRudNode* bare = read->GetRootNode()->GetChild(0);
    ASSERT_EQ(bare->GetMaterialCount(), 1);
    const auto* texture = static_cast<const KRudTexture*>(
        bare->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->GetFileName(), "/p.png");
}

TEST_F(KColladaShadingWriteTest, IndexedTexturesGoToTheMaterialsOfTheirPolygons)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    Assign(*node, *mesh, {KRudSurfaceLambert::Create(mManager, "A"), KRudSurfaceLambert::Create(mManager, "B")},
           {0, 1, 1});
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                {NewTexture("T0", "/0.png"), NewTexture("T1", "/1.png")});
    KRudLayerElementTexture* element = mesh->GetLayer(0)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    // AddTextures made the element all same and direct, so the mapping is changed here, before the
    // indices are added.
    element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    // Polygon 0 has material A and texture T1. Polygons 1 and 2 have material B with T0 and then
    // T1, so A shows T1, B keeps T0, and T1 is refused on B.
    for (int index : {1, 0, 1})
        element->GetIndexArray().Add(index);
    XmlDocument document = WriteTo(Path("indexed.dae"));
    ASSERT_TRUE(document);
    // B's polygons name T0 first; T1 then finds its diffuse taken.
    EXPECT_EQ(Attribute(Find(Shading(document, "A"), "texture"), "texture"), "T1-image-sampler");
    EXPECT_EQ(Attribute(Find(Shading(document, "B"), "texture"), "texture"), "T0-image-sampler");
    EXPECT_TRUE(HasMessage("shows a texture already. Could not export texture T1-diffuse."));
}

TEST_F(KColladaShadingWriteTest, ATextureWithoutAMaterialToGoWithLeavesItsMeshOut)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    auto* materials = static_cast<KRudLayerElementMaterial*>(
        mesh->GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
    // A mapping by control point gives no material for a polygon, and the node has none either, so
    // the texture has nothing to go with. The node is still written, but without its geometry.
    materials->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("T", "/t.png")});
    XmlDocument document = WriteTo(Path("unmapped.dae"));
    ASSERT_TRUE(document);
    EXPECT_TRUE(Find(Root(document), "node", "N"));
    EXPECT_FALSE(Find(Root(document), "instance_geometry"));
    EXPECT_TRUE(HasMessage("ERROR: Could not find a material to export the texture 0 of layer 0 in mesh N."));
}

TEST_F(KColladaShadingWriteTest, MaterialsPastTheNodesAreSkipped)
{
    KRudNode* node = AddNode("N");
    KRudMesh* mesh = AddMesh(*node);
    // Two indices mean a mapping by polygon: polygon 0 has material Only, while polygon 1 asks for
    // material 4 of a node that has one. The texture still has to reach Only, with a warning for
    // the rest.
    Assign(*node, *mesh, {KRudSurfaceLambert::Create(mManager, "Only")}, {0, 4});
    AddTextures(*mesh, 0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {NewTexture("T", "/t.png")});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_TRUE(Find(Shading(document, "Only"), "texture"));
    EXPECT_TRUE(HasMessage("is not written for polygons whose material the node does not have"));
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
