// KRudReaderCollada: small documents as conforming writers make them (the
// Collada corpus's shading_ and sources_ seeds, each valid by the Collada
// 1.4.1 schema), each read to the scene it describes; and a textured Blinn
// material carried through every writer, back through our readers and
// through assimp's.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// RUD_FUZZ_CORPUS_DIR has to be defined when this is compiled; a case gives the bare file name,
// which is looked up in the collada subfolder.
std::string CorpusFile(const char* name)
{
    return (std::filesystem::path(RUD_FUZZ_CORPUS_DIR) / "collada" / name).string();
}

// The file's name without its folder, in lower case.
std::string LowerFileName(const char* path)
{
    // The folder is dropped and the extension kept, so a texture compares equal to "duck.png"
    // wherever a reader or writer has placed it.
    std::string name = KPathGetFileName(path, true).Buffer();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char past 127 can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// The node must exist and carry exactly one material; the expectation prints the node's name when
// it does not.
const KRudSurfaceMaterial& OnlyMaterial(const KRudScene& scene, const char* node)
{
    const KRudNode* found = scene.FindNodeByName(node);
    EXPECT_TRUE(found && found->GetMaterialCount() == 1) << node;
    return *found->GetMaterial(0);
}

// The texture connected to the material's property; null when none.
const KRudTexture* TextureOf(const KRudSurfaceMaterial& material, const char* property)
{
    // The static cast rests on the class id asked for in the same call. A null result stays null
    // through the cast, and the tests check for it before using the texture.
    return static_cast<const KRudTexture*>(
        material.FindProperty(property).GetSrcObjectOfClass(KRudTexture::ClassId, 0));
}

// Gives the colour property alone: a factor such as "EmissiveFactor" is a property of its own and
// is checked apart.
rudDouble3 ColorOf(const KRudSurfaceMaterial& material, const char* property)
{
    return KRudGet<rudDouble3>(material.FindProperty(property));
}

// Adds nothing to the fixture; TEST_F takes the suite name from this class.
class KColladaDocumentsTest : public KColladaReadFixture {};

// Table-driven: each corpus file is validated against the schema, read, matched against its
// expected warnings, and only then handed to the check of its own case.
TEST_F(KColladaDocumentsTest, ConformingDocumentsReadToTheScenesTheyDescribe)
{
    struct Case {
        // Also the trace label that names the file in a failure.
        const char* mFile;
        // Texts the warnings hold, in order; no error is given.
        Strings mWarnings;
        // Runs last, on the scene just read. An ASSERT failing inside it leaves the lambda alone,
        // so the loop still goes on to the next file.
        std::function<void(KRudScene& scene)> mCheck;
    };
    const Case cases[] = {
        {"sources_positions_2d.dae", {}, [](KRudScene& scene) {
             // X and Y of stride 2 lie at z 0; the colours' R, G, B come
             // from a stride of 5 whose two unnamed params are passed over.
             const KRudMesh* mesh = scene.FindNodeByName("outlineNode")->GetMesh();
             ASSERT_NE(mesh, nullptr);
             ASSERT_EQ(mesh->GetControlPointsCount(), 4);
             // The third point has X 2 and Y 1; Z, which the source does not give, and the fourth
             // component are both expected to be 0.
             EXPECT_EQ(mesh->GetControlPoints()[2], KRudVector4(2, 1, 0, 0));
             EXPECT_EQ(PolygonsOf(*mesh), (Polygons{{0, 1, 2, 3}}));
             KRudLayerElementVertexColor* colors = mesh->GetLayer(0)->GetVertexColors();
             ASSERT_NE(colors, nullptr);
             ASSERT_EQ(colors->GetDirectArray().GetCount(), 4);
             const KRudColor green = colors->GetDirectArray().GetAt(1);
             // The source names R, G and B but no alpha, so the closing 1 is a value the read
             // fills in.
             EXPECT_EQ(std::vector<double>({green.GetRed(), green.GetGreen(), green.GetBlue(), green.GetAlpha()}),
                       std::vector<double>({0, 1, 0, 1}));
         }},
        {"sources_texcoord_past_array.dae",
         {"Warning: geometry quad: corner values dropped: 1 (indices outside their <p> or source"},
         [](KRudScene& scene) {
             // The corner of UV 7 keeps its polygon and takes the UV (0, 0).
             KRudMesh* mesh = scene.FindNodeByName("quadNode")->GetMesh();
             ASSERT_NE(mesh, nullptr);
             EXPECT_EQ(PolygonsOf(*mesh), (Polygons{{0, 1, 2}, {0, 2, 3}}));
             KRudLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs();
             ASSERT_NE(uvs, nullptr);
             ASSERT_EQ(uvs->GetIndexArray().GetCount(), 6);
             // Corner 5 is the last of the second triangle, the one whose index points past the
             // source. Corner 4 beside it has a good index and must keep (1, 1), which shows that
             // the bad value does not shift its neighbours.
             const KRudVector2 lost = uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(5));
             const KRudVector2 kept = uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(4));
             EXPECT_EQ(std::vector<double>({lost[0], lost[1], kept[0], kept[1]}), std::vector<double>({0, 0, 1, 1}));
         }},
        {"shading_blinn_texture_diffuse.dae", {"Warning: The image \"duck.png\""}, [](KRudScene& scene) {
             // A Phong naming Blinn, every parameter on its property, the
             // texture of the colourless diffuse on "DiffuseColor".
             const KRudSurfaceMaterial& duck = OnlyMaterial(scene, "duck");
             // Blinn has no class of its own here: the material is a Phong, and the "ShadingModel"
             // text is what tells the two apart.
             EXPECT_EQ(duck.GetClassId(), KRudSurfacePhong::ClassId);
             EXPECT_STREQ(duck.GetName(), "duckMaterial");
             EXPECT_EQ(KRudGet<KString>(duck.FindProperty("ShadingModel")), "blinn");
             const KRudTexture* texture = TextureOf(duck, "DiffuseColor");
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(LowerFileName(texture->GetFileName()), "duck.png");
             // The diffuse holds a texture and no colour, so the property shows 0.8 in each
             // channel, the same as the default material of the shading_cg_only_effect case.
             EXPECT_EQ(ColorOf(duck, "DiffuseColor"), (rudDouble3{{0.8, 0.8, 0.8}}));
             EXPECT_EQ(ColorOf(duck, "AmbientColor"), (rudDouble3{{0.0, 0.0, 0.0}}));
             EXPECT_EQ(ColorOf(duck, "SpecularColor"), (rudDouble3{{0.25, 0.25, 0.25}}));
             EXPECT_EQ(KRudGet<double>(duck.FindProperty("ShininessExponent")), 40.0);
             EXPECT_EQ(KRudGet<double>(duck.FindProperty("ReflectionFactor")), 0.5);
         }},
        {"shading_constant_emission.dae", {"Warning: The image \"glow.png\""}, [](KRudScene& scene) {
             // Lamberts naming Constant: the emission's texture, or its
             // colour, on "EmissiveColor".
             const KRudSurfaceMaterial& lamp = OnlyMaterial(scene, "lampNode");
             EXPECT_EQ(lamp.GetClassId(), KRudSurfaceLambert::ClassId);
             EXPECT_EQ(KRudGet<KString>(lamp.FindProperty("ShadingModel")), "constant");
             const KRudTexture* texture = TextureOf(lamp, "EmissiveColor");
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(LowerFileName(texture->GetFileName()), "glow.png");
             // A factor of 0 lets no light through: the lamp is opaque.
             EXPECT_EQ(KRudGet<double>(lamp.FindProperty("TransparencyFactor")), 0.0);
             const KRudSurfaceMaterial& ember = OnlyMaterial(scene, "emberNode");
             EXPECT_EQ(ember.GetClassId(), KRudSurfaceLambert::ClassId);
             EXPECT_EQ(ColorOf(ember, "EmissiveColor"), (rudDouble3{{1.0, 0.5, 0.25}}));
             EXPECT_EQ(KRudGet<double>(ember.FindProperty("EmissiveFactor")), 1.0);
         }},
        {"shading_cg_only_effect.dae",
         {"Warning: effect shader-fx has no <profile_COMMON>: read as a default material"},
         [](KRudScene& scene) {
             const KRudSurfaceMaterial& shaded = OnlyMaterial(scene, "shadedNode");
             EXPECT_EQ(shaded.GetClassId(), KRudSurfacePhong::ClassId);
             EXPECT_STREQ(shaded.GetName(), "shaded");
             // The effect gives no usable profile, yet the material keeps its own name; just its
             // values are the default ones.
             EXPECT_EQ(ColorOf(shaded, "DiffuseColor"), (rudDouble3{{0.8, 0.8, 0.8}}));
         }},
        {"shading_dangling_instances.dae",
         {"Warning: <instance_effect> of material orphan names #nowhere-fx, which the document lacks: read as "
          "a default material",
          "Warning: <instance_material> second of node n names #missing, which the document lacks: skipped"},
         [](KRudScene& scene) {
             // The first symbol's material is a default one, the second
             // symbol keeps its placeholder, the third its material.
             const KRudNode* node = scene.FindNodeByName("n");
             ASSERT_TRUE(node && node->GetMesh());
             EXPECT_EQ(node->GetMesh()->GetPolygonCount(), 3);
             // The missing target does not shorten the list: three symbols give three materials,
             // so the third stays at index 2.
             ASSERT_EQ(node->GetMaterialCount(), 3);
             // The placeholder is named after its symbol, "second", while its neighbours carry the
             // names of their materials.
             const char* names[] = {"orphan", "second", "red"};
             for (int i = 0; i < 3; ++i)
                 EXPECT_STREQ(node->GetMaterial(i)->GetName(), names[i]) << i;
             EXPECT_EQ(node->GetMaterial(0)->GetClassId(), KRudSurfacePhong::ClassId);
             EXPECT_EQ(ColorOf(*node->GetMaterial(2), "DiffuseColor"), (rudDouble3{{1.0, 0.0, 0.0}}));
         }},
    };
    const KColladaSchema schema;
    // Loaded once for the whole table; without it the validity check of each case would mean
    // nothing, so the test ends here.
    ASSERT_TRUE(schema.IsLoaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFile);
        // The messages are counted below, so those of the previous file must be gone before the
        // next read.
        Restart();
        const std::string path = CorpusFile(c.mFile);
        // XML_PARSE_NONET keeps libxml2 off the network; xmlFreeDoc, given as the deleter, frees
        // the tree when the iteration ends.
        XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document);
        // An empty text means the schema has no complaint, so a warning from the reader below is
        // not owed to an invalid document.
        EXPECT_EQ(schema.Check(document.get()), "");
        ASSERT_TRUE(ReadFile(path, mScene)) << AllMessages();
        EXPECT_FALSE(HasError()) << AllMessages();
        const Strings messages = Messages();
        // The counts must agree before the loop, which uses one index for both lists; this also
        // catches a warning that no case expects.
        ASSERT_EQ(messages.size(), c.mWarnings.size()) << AllMessages();
        // rfind with position 0 matches at the start only, so each expected text is a beginning:
        // "Warning: The image \"duck.png\"" passes whatever follows it.
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].rfind(c.mWarnings[i], 0), 0u) << messages[i];
        c.mCheck(*mScene);
    }
}

// The Blinn duck of the corpus, its texture file beside it, written by each
// writer into a folder of its own.
class KColladaBlinnConversionTest : public KColladaReadFixture {
protected:
    // The scene of the file, read by the importer of its format.
    KRudScene* Import(const std::string& path)
    {
        // The scene is handed to the caller, while the importer is destroyed here. A failed import
        // is recorded, and the scene is returned all the same.
        KRudScene* scene = KRudScene::Create(mManager, "");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        // Import runs only once Initialize has succeeded, since && stops at the first failure.
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene)) << path;
        importer->Destroy();
        return scene;
    }

    // The material of the scene's (only) mesh node.
    static const KRudSurfaceMaterial* MeshMaterial(KRudNode* node)
    {
        // Depth-first from the given node, which must not be null. The search goes by mesh and not
        // by name, so it finds the material at whatever depth and under whatever node name a
        // format brings it back.
        if (node->GetMesh() && node->GetMaterialCount() == 1)
            return node->GetMaterial(0);
        for (int i = 0; i < node->GetChildCount(); ++i) {
            if (const KRudSurfaceMaterial* found = MeshMaterial(node->GetChild(i)))
                return found;
        }
        return nullptr;
    }

    // The file names of the diffuse textures of the materials assimp's
    // meshes use.
    static Strings PeerDiffuseFiles(const aiScene& scene)
    {
        Strings files;
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            aiString file;
            // A mesh whose material has no diffuse texture adds nothing, so comparing the result
            // with one file name demands exactly one textured mesh.
            if (scene.mMaterials[scene.mMeshes[m]->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &file) ==
                AI_SUCCESS)
                files.push_back(LowerFileName(file.C_Str()));
        }
        return files;
    }

    // Holds the source document, its texture and a subfolder for each format.
    KScratchFolder mFolder;
};

TEST_F(KColladaBlinnConversionTest, ATexturedBlinnMaterialKeepsItsTextureOnTheDiffuseChannelInEveryFormat)
{
    const std::string source = mFolder.Path("duck.dae");
    std::filesystem::copy_file(CorpusFile("shading_blinn_texture_diffuse.dae"), source);
    // The image has to be in place before the import: the corpus case above, which reads the same
    // document, expects a warning about it.
    KScratchFolder::SetContent(mFolder.Path("duck.png"), ImageBytes("duck"));
    KRudScene* duck = Import(source);

    struct Format {
        const char* mName;
        const char* mExtension;
        // Makes the writer under test; WriteThrough takes it with the manager and the scene.
        KMakeWriter mMake;
        bool mPeerReads;   // assimp reads the format
        bool mKeepsBlinn;  // the format names the shading model
    };
    const Format formats[] = {
        {"OBJ", ".obj", MakeWriter<KRudWriterObj>, true, false},
        {"3DS", ".3ds", MakeWriter<KRudWriter3DS>, true, false},
        {"Collada", ".dae", MakeWriter<KRudWriterCollada>, true, true},
        {"RUD", ".rud", MakeRud6Writer<KRudWriterRud6::eBINARY>, false, true},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.mName);
        const std::filesystem::path folder = mFolder.Path(format.mName);
        // The folder must exist before the writer opens its file. One for each format keeps what a
        // writer puts beside its document from being found by the read of another format.
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (std::string("duck") + format.mExtension)).string();
        int error = -1;
        ASSERT_TRUE(WriteThrough(format.mMake, *mManager, duck, path, error)) << error;

        KRudScene* read = Import(path);
        const KRudSurfaceMaterial* material = MeshMaterial(read->GetRootNode());
        ASSERT_NE(material, nullptr);
        const KRudTexture* texture = TextureOf(*material, "DiffuseColor");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(LowerFileName(texture->GetFileName()), "duck.png");
        if (format.mKeepsBlinn) {
            EXPECT_EQ(material->GetClassId(), KRudSurfacePhong::ClassId);
            // Lowered first, so that a format may bring the name back in another case.
            EXPECT_EQ(KRudGet<KString>(material->FindProperty("ShadingModel")).Lower(), "blinn");
        }
        read->Destroy();

        if (format.mPeerReads) {
            // The aiScene belongs to this importer and dies with it, so both stay in one block.
            // The flags of 0 ask for no post-processing.
            Assimp::Importer importer;
            const aiScene* peer = importer.ReadFile(path, 0);
            ASSERT_NE(peer, nullptr) << importer.GetErrorString();
            EXPECT_EQ(PeerDiffuseFiles(*peer), Strings{"duck.png"});
        }
    }
    // The Collada document says Blinn again.
    XmlDocument written(xmlReadFile(mFolder.Path("Collada/duck.dae").c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(written);
    // Looks for the element in the file itself, so a writer that wrote another shading element and
    // kept the name elsewhere would fail here although the read above passed.
    EXPECT_NE(Find(xmlDocGetRootElement(written.get()), "blinn"), nullptr);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
