// KRudReaderCollada: images, effects, their textures and the materials
// that nodes bind.

#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// A document with the triangle geometry "g" of the material symbol "sym";
// nodes instance it binding "sym" to a material of the document.
class KColladaShadingTest : public KColladaReadFixture {
protected:
    void SetUp() override
    {
        KColladaReadFixture::SetUp();
        mDocument = std::make_unique<KColladaDocument>();
        mDocument->Asset();
        mImages = mDocument->Library("library_images");
        mMaterials = mDocument->Library("library_materials");
        mEffects = mDocument->Library("library_effects");
        xmlNode* mesh = AddMesh(mDocument->Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
        AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"material", "sym"}});
        mVisualScene = mDocument->VisualScene("scene");
    }

    // The image of the id and the name, unless null.
    void Image(const char* id, const char* uri, const char* name = nullptr)
    {
        xmlNode* image = Add(mImages, "image", {{"id", id}});
        if (name)
            xmlSetProp(image, BAD_CAST "name", BAD_CAST name);
        Add(image, "init_from", {}, uri);
    }
    // The shading model element of a new effect; its profile in profile.
    xmlNode* Effect(const char* id, const char* model, xmlNode** profile = nullptr)
    {
        xmlNode* common = Add(Add(mEffects, "effect", {{"id", id}}), "profile_COMMON");
        if (profile)
            *profile = common;
        return Add(Add(common, "technique", {{"sid", "common"}}), model);
    }
    void Material(const char* id, const char* effect)
    {
        Add(Add(mMaterials, "material", {{"id", id}}), "instance_effect",
            {{"url", (std::string("#") + effect).c_str()}});
    }
    static void Color(xmlNode* model, const char* parameter, const char* rgba)
    {
        Add(Add(model, parameter), "color", {}, rgba);
    }
    static void Float(xmlNode* model, const char* parameter, const char* value)
    {
        Add(Add(model, parameter), "float", {}, value);
    }
    // A <texture> of the parameter (added when missing) naming texture.
    static xmlNode* Texture(xmlNode* model, const char* parameter, const char* texture)
    {
        xmlNode* element = model->children;
        while (element && !xmlStrEqual(element->name, BAD_CAST parameter))
            element = element->next;
        if (!element)
            element = Add(model, parameter);
        return Add(element, "texture", {{"texture", texture}, {"texcoord", "uv"}});
    }
    // The sampler sampler of the surface surface of image.
    static void Sampler(xmlNode* profile, const char* sampler, const char* surface, const char* image)
    {
        Add(Add(Add(profile, "newparam", {{"sid", surface}}), "surface", {{"type", "2D"}}),
            "init_from", {}, image);
        Add(Add(Add(profile, "newparam", {{"sid", sampler}}), "sampler2D"), "source", {}, surface);
    }
    // The Phong effect "fx", whose diffuse colour shows the image "wood"
    // (file:///maps/wood.png) through a sampler, and materials of it.
    void TexturedMaterials(std::initializer_list<const char*> materials)
    {
        Image("wood", "file:///maps/wood.png");
        xmlNode* profile = nullptr;
        xmlNode* phong = Effect("fx", "phong", &profile);
        Sampler(profile, "wood-sampler", "wood-surface", "wood");
        Texture(phong, "diffuse", "wood-sampler");
        for (const char* material : materials)
            Material(material, "fx");
    }
    // A node instancing "g" with "sym" bound to material.
    void Node(const char* id, const char* material)
    {
        xmlNode* instance = Add(Add(mVisualScene, "node", {{"id", id}}), "instance_geometry", {{"url", "#g"}});
        Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material",
            {{"symbol", "sym"}, {"target", (std::string("#") + material).c_str()}});
    }
    bool ReadScene()
    {
        mDocument->Scene({"#scene"});
        return Read(*mDocument);
    }
    // Reads a mesh of one group a symbol, which node "n" binds as bindings
    // say (symbol, material id) to "red" and "blue": the names of the
    // materials the node holds, in order ("unread" when the read fails).
    std::string HeldAfterBinding(const Strings& symbols, const std::vector<std::pair<const char*, const char*>>& bindings)
    {
        Color(Effect("red-fx", "lambert"), "diffuse", "1 0 0 1");
        Material("red", "red-fx");
        Material("blue", "red-fx");
        xmlNode* mesh = AddMesh(mDocument->Library("library_geometries"), "many", "0 0 0  1 0 0  0 1 0");
        for (const std::string& symbol : symbols)
            AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"material", symbol.c_str()}});
        xmlNode* instance = Add(Add(mVisualScene, "node", {{"id", "n"}}), "instance_geometry", {{"url", "#many"}});
        xmlNode* common = Add(Add(instance, "bind_material"), "technique_common");
        for (const auto& binding : bindings)
            Add(common, "instance_material",
                {{"symbol", binding.first}, {"target", (std::string("#") + binding.second).c_str()}});
        if (!ReadScene())
            return "unread";
        const KRudNode& node = *mScene->FindNodeByName("n");
        std::string held;
        for (int i = 0; i < node.GetMaterialCount(); ++i)
            held += (i ? " " : "") + std::string(node.GetMaterial(i)->GetName());
        return held;
    }

    // The material of a node.
    const KRudSurfaceMaterial& MaterialOf(const char* node) const
    {
        const KRudNode* found = mScene->FindNodeByName(node);
        EXPECT_NE(found, nullptr) << node;
        EXPECT_EQ(found ? found->GetMaterialCount() : 0, 1) << node;
        return *found->GetMaterial(0);
    }
    // The texture on a channel property of the node's material; null when
    // none.
    const KRudTexture* TextureOf(const char* node, const char* channel = "DiffuseColor") const
    {
        return static_cast<const KRudTexture*>(
            MaterialOf(node).FindProperty(channel).GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    }
    static rudDouble3 Color(const KRudSurfaceMaterial& material, const char* name)
    {
        return KRudGet<rudDouble3>(material.FindProperty(name));
    }
    static double Number(const KRudSurfaceMaterial& material, const char* name)
    {
        return KRudGet<double>(material.FindProperty(name));
    }

    std::unique_ptr<KColladaDocument> mDocument;
    xmlNode* mImages = nullptr;
    xmlNode* mMaterials = nullptr;
    xmlNode* mEffects = nullptr;
    xmlNode* mVisualScene = nullptr;
};

// text with every byte but letters, digits, '/', '.', '_' and '-' written
// as a "%XX" escape.
std::string Escaped(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            escaped += char(c);
        } else {
            escaped += '%';
            escaped += kDigits[c >> 4];
            escaped += kDigits[c & 15];
        }
    }
    return escaped;
}

// text with each "{key}" of replacements replaced by its value.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements)
{
    for (const auto& [key, value] : replacements) {
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    }
    return text;
}

// A texture takes the name of the image it shows (its id when it has
// none), whether it names the image through a sampler and a surface or on
// its own: a sampler's sid names no texture.
TEST_F(KColladaShadingTest, ATextureIsNamedAfterItsImage)
{
    struct Case {
        const char* mWhat;
        const char* mImageName;  // null for none
        const char* mNamed;      // what the <texture> names
        const char* mTexture;
    };
    const Case cases[] = {
        {"named image through a sampler", "Grain", "wood-sampler", "Grain"},
        {"unnamed image through a sampler", nullptr, "wood-sampler", "wood"},
        {"named image on its own", "Grain", "wood", "Grain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Restart();
        Image("wood", "file:///maps/wood.png", c.mImageName);
        xmlNode* profile = nullptr;
        xmlNode* phong = Effect("fx", "phong", &profile);
        Sampler(profile, "wood-sampler", "wood-surface", "wood");
        Texture(phong, "diffuse", c.mNamed);
        Material("m", "fx");
        Node("n", "m");
        ASSERT_TRUE(ReadScene());
        const KRudTexture* texture = TextureOf("n");
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), c.mTexture);
    }
}

// An image's URI names its file: a "file:" URI whose authority is empty or
// "localhost", or a reference relative to the document, with or without
// "./", escapes decoded. A URI that names no local file is warned of, with
// its path, and so is a relative one whose image is not beside the document
// (it is never looked for in the working folder).
TEST_F(KColladaShadingTest, ImageUrisBecomePathsAndOnlyThoseOfNoLocalFileAreWarnedOf)
{
    const std::string beside = KPathGetTempDirectory().Buffer();
    const auto besideDocument = [&beside](const char* path) {
        return std::string(KPathJoinAndClean(beside.c_str(), path).Buffer());
    };
    struct Case {
        std::string uri;
        std::string path;
        bool warned;
    };
    // {image}: the path of an image beside the document, whose name needs
    // escapes; {name}: its name; with '%': escaped.
    const Case cases[] = {
        {"file://localhost{image}", "{image}", false},
        {"file://LOCALHOST{image%}", "{image}", false},
        {"file://{image%}", "{image}", false},
        {"file:{image}", "{image}", false},
        {"{name}", "{image}", false},
        {"./{name}", "{image}", false},
        {"{name%}", "{image}", false},
        {"file:///D|/maps/a.png", "D:/maps/a.png", false},
        {"file://maps/a.png", besideDocument("maps/a.png"), true},
        {"../maps/wood.png", besideDocument("../maps/wood.png"), true},
        // Only a scheme at the start is one; an escaped NUL stays written.
        {"maps/file:///a.png", "maps/file:///a.png", false},
        {"maps/a%00.png", besideDocument("maps/a%00.png"), true},
        {"http://example.com/a.png", "http://example.com/a.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        Restart();
        const std::string image = KPathClean(Path("wood grain \xc3\xa4.png").c_str()).Buffer();
        KScratchFolder::SetContent(image, ImageBytes("wood"));
        const std::string name = image.substr(image.rfind('/') + 1);
        const std::vector<std::pair<std::string, std::string>> replacements = {
            {"{image%}", Escaped(image)}, {"{image}", image}, {"{name%}", Escaped(name)}, {"{name}", name}};
        Image("img", Filled(c.uri, replacements).c_str());
        xmlNode* profile = nullptr;
        xmlNode* phong = Effect("fx", "phong", &profile);
        Sampler(profile, "img-sampler", "img-surface", "img");
        Texture(phong, "diffuse", "img-sampler");
        Material("mat", "fx");
        Node("n", "mat");
        ASSERT_TRUE(ReadScene());
        const KRudTexture* texture = TextureOf("n");
        ASSERT_NE(texture, nullptr);
        const std::string path = Filled(c.path, replacements);
        EXPECT_EQ(texture->GetFileName(), path);
        const Strings messages = Messages();
        ASSERT_EQ(messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            const std::string file = path.substr(path.rfind('/') + 1);
            EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
        }
    }
}

TEST_F(KColladaShadingTest, ATextureOfNoImageIsDroppedAndItsEffectKept)
{
    xmlNode* lambert = Effect("fx", "lambert");
    Color(lambert, "diffuse", "0.1 0.2 0.3 1");
    Texture(lambert, "diffuse", "nowhere");
    Material("mat", "fx");
    Node("n", "mat");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), Strings{"ERROR: Image not found: nowhere"});
    EXPECT_EQ(TextureOf("n"), nullptr);
    EXPECT_EQ(Color(MaterialOf("n"), "DiffuseColor"), (rudDouble3{{0.1, 0.2, 0.3}}));
}

TEST_F(KColladaShadingTest, AnImageOfPixelsInTheDocumentIsPassedOver)
{
    Add(Add(mImages, "image", {{"id", "inline"}}), "data", {}, "ff 00 ff");
    xmlNode* profile = nullptr;
    xmlNode* lambert = Effect("fx", "lambert", &profile);
    Sampler(profile, "inline-sampler", "inline-surface", "inline");
    Texture(lambert, "diffuse", "inline-sampler");
    Material("mat", "fx");
    Node("n", "mat");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), (Strings{"Warning: Image inline holds its pixels in the document (<data>), which is "
                                   "not read",
                                   "ERROR: Image not found: inline"}));
    EXPECT_EQ(TextureOf("n"), nullptr);
}

TEST_F(KColladaShadingTest, ModelsGiveTheirMaterialsAndParameters)
{
    xmlNode* blinn = Effect("blinn-fx", "blinn");
    Color(blinn, "diffuse", "0.5 0.25 1 1");
    Float(blinn, "shininess", "12");
    Color(blinn, "reflective", "1 1 1 1");
    Material("blinnmat", "blinn-fx");
    xmlNode* phong = Effect("phong-fx", "PHONG");
    Color(phong, "transparent", "0.5 0.5 0.5 1");
    Float(phong, "transparency", "0.25");
    Color(phong, "specular", "0.5 0.5 0.5 1");
    Material("phongmat", "phong-fx");
    xmlNode* lambert = Effect("lambert-fx", "lambert");
    Color(lambert, "transparent", "0.5 0.5 0.5 1");
    Color(lambert, "specular", "1 0 0 1");
    Color(lambert, "reflective", "1 1 1 1");
    Float(lambert, "index_of_refraction", "1.5");
    Material("lambertmat", "lambert-fx");
    for (const char* id : {"blinn", "phong", "lambert"})
        Node(id, (std::string(id) + "mat").c_str());
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), (Strings{"Warning: Material parameter not supported: reflective",
                                   "Warning: Material parameter not supported: index_of_refraction"}));

    // Blinn's parameters are Phong's.
    const KRudSurfaceMaterial& blinnMaterial = MaterialOf("blinn");
    EXPECT_EQ(blinnMaterial.GetClassId(), KRudSurfacePhong::ClassId);
    EXPECT_STREQ(blinnMaterial.GetName(), "blinnmat");
    EXPECT_EQ(KRudGet<KString>(blinnMaterial.FindProperty("ShadingModel")), "blinn");
    EXPECT_EQ(Color(blinnMaterial, "DiffuseColor"), (rudDouble3{{0.5, 0.25, 1.0}}));
    EXPECT_EQ(Number(blinnMaterial, "DiffuseFactor"), 1.0);
    EXPECT_EQ(Number(blinnMaterial, "ShininessExponent"), 12.0);
    EXPECT_EQ(Color(blinnMaterial, "ReflectionColor"), (rudDouble3{{1.0, 1.0, 1.0}}));

    const KRudSurfaceMaterial& shiny = MaterialOf("phong");
    EXPECT_EQ(shiny.GetClassId(), KRudSurfacePhong::ClassId);
    EXPECT_EQ(Number(shiny, "ReflectionFactor"), 0.0);
    // The default mode, A_ONE: an alpha of 1 lets 1 - 0.25 through.
    EXPECT_EQ(Color(shiny, "TransparentColor"), (rudDouble3{{1.0, 1.0, 1.0}}));
    EXPECT_EQ(Number(shiny, "TransparencyFactor"), 0.75);
    EXPECT_EQ(Color(shiny, "SpecularColor"), (rudDouble3{{0.5, 0.5, 0.5}}));
    EXPECT_EQ(Number(shiny, "SpecularFactor"), 1.0);

    const KRudSurfaceMaterial& matte = MaterialOf("lambert");
    EXPECT_EQ(matte.GetClassId(), KRudSurfaceLambert::ClassId);
    EXPECT_EQ(Color(matte, "TransparentColor"), (rudDouble3{{1.0, 1.0, 1.0}}));
    EXPECT_EQ(Number(matte, "TransparencyFactor"), 0.0);
    EXPECT_FALSE(matte.FindProperty("SpecularColor").IsValid());
}

TEST_F(KColladaShadingTest, ATextureOnlyDiffuseKeepsItsColourAndEachMaterialShowsTheTexture)
{
    TexturedMaterials({"first", "second"});
    Node("a", "first");
    Node("b", "second");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), Strings{});
    for (const char* node : {"a", "b"}) {
        EXPECT_EQ(Color(MaterialOf(node), "DiffuseColor"), (rudDouble3{{0.8, 0.8, 0.8}})) << node;
        const KRudTexture* texture = TextureOf(node);
        ASSERT_NE(texture, nullptr) << node;
        EXPECT_STREQ(texture->GetFileName(), "/maps/wood.png") << node;
    }
    EXPECT_STREQ(MaterialOf("a").GetName(), "first");
    EXPECT_STREQ(MaterialOf("b").GetName(), "second");
}

TEST_F(KColladaShadingTest, ATextureLandsOnTheUvSetItsMaterialBindsElseOnTheOneItsTexcoordNumbers)
{
    struct Case {
        const char* mTexcoord;
        // The <bind_vertex_input>s: semantic, input semantic, input set.
        std::vector<std::vector<const char*>> mBindings;
        // The set whose UVs it shows with; -1 for none.
        int mSet;
        const char* mWarning;
    };
    const Case cases[] = {
        {"uv", {}, 0, nullptr},
        {"CHANNEL1", {}, 1, nullptr},
        {"TEX2", {}, 2, nullptr},
        {"CHANNEL1", {{"CHANNEL1", "TEXCOORD", "0"}}, 0, nullptr},
        {"uv", {{"other", "TEXCOORD", "2"}, {"uv", "TEXCOORD", "1"}}, 1, nullptr},
        {"CHANNEL1", {{"CHANNEL1", "NORMAL", "0"}}, 1, "binds input NORMAL, not UVs: skipped"},
        {"CHANNEL99999999999", {}, 0, "names a UV set outside those a mesh may have: read as set 0"},
        {"CHANNEL1", {{"CHANNEL1", "TEXCOORD", "-1"}}, 0, "names a UV set outside those a mesh may have"},
        // A set the mesh lacks: no UVs to show the texture with.
        {"CHANNEL5", {}, -1, "uses UV set 5, which its mesh lacks"},
    };
    for (const Case& c : cases) {
        Restart();
        // Three UV sets, each of u its number.
        xmlNode* mesh = AddMesh(mDocument->Library("library_geometries"), "uvs", "0 0 0  1 0 0  0 1 0");
        const char* const sets[3] = {"0", "1", "2"};
        for (const char* set : sets)
            AddSource(mesh, std::string("uv") + set, (std::string(set) + " 0  " + set + " 1  " + set + " 0.5").c_str(), 2);
        AddGroup(mesh, "triangles",
                 {Vertex(), {"TEXCOORD", "#uv0", 0, "0"}, {"TEXCOORD", "#uv1", 0, "1"}, {"TEXCOORD", "#uv2", 0, "2"}},
                 {"0 1 2"}, {{"material", "sym"}});
        Image("wood", "file:///maps/wood.png");
        xmlNode* profile = nullptr;
        xmlNode* phong = Effect("fx", "phong", &profile);
        Sampler(profile, "wood-sampler", "wood-surface", "wood");
        xmlSetProp(Texture(phong, "diffuse", "wood-sampler"), BAD_CAST "texcoord", BAD_CAST c.mTexcoord);
        Material("m", "fx");
        xmlNode* instance = Add(Add(mVisualScene, "node", {{"id", "n"}}), "instance_geometry", {{"url", "#uvs"}});
        xmlNode* binding = Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material",
                               {{"symbol", "sym"}, {"target", "#m"}});
        for (const auto& input : c.mBindings)
            Add(binding, "bind_vertex_input",
                {{"semantic", input[0]}, {"input_semantic", input[1]}, {"input_set", input[2]}});
        const std::string what = std::string(c.mTexcoord) + " bound " + std::to_string(c.mBindings.size());
        ASSERT_TRUE(ReadScene()) << what;
        // The texture shows with the UVs of the set: those whose u is its
        // number.
        const KRudTexture* texture = TextureOf("n");
        ASSERT_NE(texture, nullptr) << what;
        const KString uvSet = KRudGet<KString>(texture->FindProperty("UVSet"));
        KRudMesh* read = mScene->FindNodeByName("n")->GetMesh();
        std::vector<double> shown;
        for (int layer = 0; layer < read->GetLayerCount(); ++layer) {
            KRudLayerElementUV* uvs = read->GetLayer(layer)->GetUVs();
            if (uvs && uvs->GetName() == uvSet)
                shown.push_back(uvs->GetDirectArray().GetAt(0)[0]);
        }
        EXPECT_EQ(shown, c.mSet < 0 ? std::vector<double>{} : std::vector<double>{double(c.mSet)})
            << what << " on " << uvSet.Buffer();
        if (c.mWarning)
            EXPECT_TRUE(HasMessage(c.mWarning)) << what << ": " << AllMessages();
        else
            EXPECT_EQ(Messages(), Strings{}) << what;
    }
}

TEST_F(KColladaShadingTest, TwoNodesBindingOneGeometryKeepTheirMaterials)
{
    Color(Effect("red-fx", "lambert"), "diffuse", "1 0 0 1");
    Color(Effect("blue-fx", "lambert"), "diffuse", "0 0 1 1");
    Material("red", "red-fx");
    Material("blue", "blue-fx");
    Node("a", "red");
    Node("b", "blue");
    ASSERT_TRUE(ReadScene());
    EXPECT_STREQ(MaterialOf("a").GetName(), "red");
    EXPECT_STREQ(MaterialOf("b").GetName(), "blue");
    EXPECT_EQ(Color(MaterialOf("b"), "DiffuseColor"), (rudDouble3{{0.0, 0.0, 1.0}}));
}

TEST_F(KColladaShadingTest, AMaterialBoundToTwoSymbolsIsHeldOnce)
{
    // The mesh has the symbols "x", "y" and "z"; the node binds them in
    // turn (null: left unbound, its placeholder named after it).
    struct Case {
        const char* mBound[3];
        const char* mHeld;
    };
    const Case cases[] = {
        {{"red", "blue", "red"}, "red blue"},
        {{"red", "red", "blue"}, "red blue"},
        {{"blue", "red", nullptr}, "blue red z"},
        {{"red", nullptr, "red"}, "red y"},
    };
    const char* symbols[] = {"x", "y", "z"};
    for (const Case& test : cases) {
        Restart();
        std::vector<std::pair<const char*, const char*>> bindings;
        for (int i = 0; i < 3; ++i) {
            if (test.mBound[i])
                bindings.emplace_back(symbols[i], test.mBound[i]);
        }
        EXPECT_EQ(HeldAfterBinding(Strings(std::begin(symbols), std::end(symbols)), bindings), test.mHeld);
    }
}

TEST_F(KColladaShadingTest, BindingsFindTheSameEntriesWhateverTheMeshsSymbolCount)
{
    // The mesh's symbols are "x0" to "x<count - 1>"; an entry bound goes by
    // its material's name, so the third binding's symbol "red" finds the
    // first entry again and binds it to "blue". A mesh of many symbols
    // finds them by name, a mesh of few by a walk: both hold the same.
    for (const int count : {3, 40}) {
        Restart();
        Strings symbols;
        std::string expected = "blue";
        for (int i = 0; i < count; ++i) {
            symbols.push_back("x" + std::to_string(i));
            if (i >= 2)
                expected += " " + symbols.back();
        }
        EXPECT_EQ(HeldAfterBinding(symbols, {{"x0", "red"}, {"x1", "blue"}, {"red", "blue"}}), expected) << count;
    }
}

TEST_F(KColladaShadingTest, TheMaterialViewsOfAConvertedMeshLeadToLiveMaterials)
{
    // "two" has a textured symbol, which "a" binds, and one it leaves
    // unbound: the converter replaces both the bound material and the
    // placeholder by clones, and the mesh's material view, which writers
    // read, was taken before.
    xmlNode* mesh = AddMesh(mDocument->Library("library_geometries"), "two", "0 0 0  1 0 0  0 1 0");
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"material", "sym"}});
    AddGroup(mesh, "triangles", {Vertex()}, {"0 2 1"}, {{"material", "free"}});
    TexturedMaterials({"first"});
    xmlNode* instance = Add(Add(mVisualScene, "node", {{"id", "a"}}), "instance_geometry", {{"url", "#two"}});
    Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material",
        {{"symbol", "sym"}, {"target", "#first"}});
    ASSERT_TRUE(ReadScene());
    const KRudNode* a = mScene->FindNodeByName("a");
    ASSERT_TRUE(a && a->GetMesh() && a->GetMesh()->GetLayer(0));
    ASSERT_EQ(a->GetMaterialCount(), 2);
    EXPECT_STREQ(a->GetMaterial(1)->GetName(), "free");
    auto& view = a->GetMesh()->GetLayer(0)->GetMaterials()->GetDirectArray();
    for (int i = 0; i < view.GetCount(); ++i) {
        bool filed = false;
        for (int m = 0; m < KRudSdkManager::GetMaterialCount(mManager); ++m)
            filed = filed || KRudSdkManager::GetMaterial(mManager, m) == view.GetAt(i);
        EXPECT_TRUE(filed) << i;
    }
}

TEST_F(KColladaShadingTest, ReadsLeaveNoMaterialsOfTheirOwnBehind)
{
    // "first" shows a texture (its nodes get the converter's clone of it),
    // "plain" none, "second" is bound by no node.
    TexturedMaterials({"first", "second"});
    Color(Effect("plain-fx", "lambert"), "diffuse", "0 0 1 1");
    Material("plain", "plain-fx");
    Node("a", "first");
    Node("b", "plain");
    mDocument->Scene({"#scene"});

    ASSERT_TRUE(Read(*mDocument));
    const int filed = KRudSdkManager::GetMaterialCount(mManager);
    KRudScene* second = KRudScene::Create(mManager, "");
    ASSERT_TRUE(Read(*mDocument, second));
    const int held = KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(second);
    EXPECT_EQ(held, 2);
    EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager) - filed, held);
    EXPECT_EQ(UnusedMaterialNames(mManager), Strings());
    for (KRudScene* scene : {mScene, second}) {
        const KRudNode* a = scene->FindNodeByName("a");
        const KRudNode* b = scene->FindNodeByName("b");
        ASSERT_TRUE(a && b && a->GetMaterialCount() == 1 && b->GetMaterialCount() == 1);
        EXPECT_STREQ(a->GetMaterial(0)->GetName(), "first");
        const auto* texture = static_cast<const KRudTexture*>(
            a->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetFileName(), "/maps/wood.png");
        EXPECT_STREQ(b->GetMaterial(0)->GetName(), "plain");
        EXPECT_EQ(Color(*b->GetMaterial(0), "DiffuseColor"), (rudDouble3{{0.0, 0.0, 1.0}}));
    }
}

TEST_F(KColladaShadingTest, MayaTextureExtrasSetWrapAndBlend)
{
    Image("img", "file:///a.png");
    xmlNode* phong = Effect("fx", "phong");
    const char* const channels[] = {"diffuse", "ambient"};
    for (const char* channel : channels) {
        xmlNode* maya = Add(Add(Texture(phong, channel, "img"), "extra"), "technique",
                            {{"profile", "MAYA"}});
        Add(maya, "wrapU", {}, "false");
        Add(maya, "wrapV", {}, "TRUE");
        Add(maya, "blend_mode", {}, "MULTIPLY");
        Add(maya, "mirrorU", {}, "FALSE");
    }
    Material("mat", "fx");
    Node("n", "mat");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), (Strings{"Warning: texture blend mode not recognized: blend_mode",
                                   "Warning: this texture parameter not supported: mirrorU"}));
    EXPECT_EQ(MessageCount(), 2);
    for (const char* channel : {"DiffuseColor", "AmbientColor"}) {
        const KRudTexture* texture = TextureOf("n", channel);
        ASSERT_NE(texture, nullptr) << channel;
        EXPECT_EQ(texture->GetBlendMode(), KRudTexture::eADDITIVE) << channel;
        EXPECT_EQ(KRudGet<int>(texture->FindProperty("WrapModeU")), KRudTexture::eCLAMP) << channel;
        EXPECT_EQ(KRudGet<int>(texture->FindProperty("WrapModeV")), KRudTexture::eREPEAT) << channel;
    }
}

TEST_F(KColladaShadingTest, BrokenShadingFailsTheRead)
{
    struct Case {
        const char* what;
        const char* message;
    };
    const Case cases[] = {
        {"image without init_from", "ERROR: Image img has no input file."},
        {"material without effect instance", "ERROR: no instance effect found for library mat"},
    };
    for (const Case& c : cases) {
        Restart();
        const std::string what = c.what;
        if (what == "image without init_from")
            Add(mImages, "image", {{"id", "img"}});
        Effect("fx", "lambert");
        if (what == "material without effect instance")
            Add(mMaterials, "material", {{"id", "mat"}});
        else
            Material("mat", "fx");
        EXPECT_FALSE(ReadScene()) << c.what;
        ASSERT_FALSE(Messages().empty()) << c.what;
        EXPECT_EQ(Messages()[0], c.message) << c.what;
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
