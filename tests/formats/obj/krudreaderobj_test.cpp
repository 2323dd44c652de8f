#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/base/kimagesamples.h"
#include "tests/formats/obj/krudobjtestfiles.h"
#include "tests/formats/support/krudtextscenefixture.h"

namespace rudsdk_20102 {
namespace {

using Points = std::vector<double>;
using Sizes = std::vector<int>;

class ObjReaderTest : public KTextSceneTest<KRudReaderObj> {
protected:
    void SetUp() override
    {
        KTextSceneTest::SetUp();
        // Groups straight under the root node, unless a test asks.
        Settings().SetBoolProp("Import|AdvOptGrp|FileFormat|Obj|ReferenceNode", false);
    }

    bool Read(const std::string& obj, const std::string& mtl = "")
    {
        if (!mtl.empty())
            Write("scene.mtl", mtl);
        return ReadFile(Write("scene.obj", obj));
    }

    static std::vector<double> UVs(const KRudMesh& mesh)
    {
        std::vector<double> uvs;
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                KRudLayerElementArrayTemplate<KRudVector2>* direct = nullptr;
                mesh.GetTextureUV(&direct);
                const KRudVector2 uv = direct->GetAt(mesh.GetTextureUVIndex(p, c));
                uvs.insert(uvs.end(), {uv[0], uv[1]});
            }
        }
        return uvs;
    }

    static double Number(KRudObject& object, const char* name)
    {
        double value = -1.0;
        object.FindProperty(name, true).Get(&value, eRUD_NUMBER);
        return value;
    }
    // The texture that shows the material's diffuse colour, if any.
    static KRudTexture* DiffuseTexture(KRudSurfaceMaterial& material)
    {
        return static_cast<KRudTexture*>(
            material.FindProperty("DiffuseColor", true).GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    }
    static std::vector<double> Color(KRudObject& object, const char* name)
    {
        rudDouble3 value;
        object.FindProperty(name, true).Get(&value, eRUD_VECTOR);
        return {value[0], value[1], value[2]};
    }
};

TEST_F(ObjReaderTest, CornersResolveForwardBackwardAndWithTheirTextureVertices)
{
    // Every way of writing the square's corners gives the same points and
    // UVs; normals are counted, never needed.
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n";
    for (const std::string faces :
         {"vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n", "f 1/1 2/2 3/3\n", "f -4/-3 -3/-2 -2/-1\n",
          "vn 0 0 1\nf -4/-3/-1 -3/-2/-1 -2/-1/-1\n"}) {
        mScene->Clear();
        ASSERT_TRUE(Read(vertices + faces)) << faces << mErrorText;
        KRudMesh* mesh = Mesh("default");
        ASSERT_NE(mesh, nullptr) << faces;
        EXPECT_EQ(CornerPoints(*mesh), (Points{0, 0, 0, 1, 0, 0, 1, 1, 0})) << faces;
        EXPECT_EQ(UVs(*mesh), (Points{0, 0, 1, 0, 1, 1})) << faces;
    }
    // "v//vn" names no texture vertex: its corners get (0, 0).
    mScene->Clear();
    ASSERT_TRUE(Read(vertices + "vn 0 0 1\nf 2//1 3//1 4//1\n"));
    EXPECT_EQ(CornerPoints(*Mesh("default")), (Points{1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(UVs(*Mesh("default")), (Points{0, 0, 0, 0, 0, 0}));
}

// An empty index names nothing for its channel: the corner keeps its
// vertex and the face all its corners.
TEST_F(ObjReaderTest, EmptyIndicesNameNoTextureVertexOrNormal)
{
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\n"
                                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0 2\nvn 0 0 1\n";
    struct Case {
        const char* mFaces;
        Sizes mSizes;
        Points mPoints;
        Points mUVs;
    };
    const Case cases[] = {
        {"f 2/2/ 4/4/ 1/1/\n", {3}, {1, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}},
        {"f 1// 2// 3//\n", {3}, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0}},
        {"f 1/ 2/ 3/\n", {3}, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0}},
        {"f 1//1 3//1 4//1\n", {3}, {0, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}},
        {"f 1/1/ 2/2/ 3/3/ 4/4/ 5/5/\n",
         {5},
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 2, 0},
         {0, 0, 1, 0, 1, 1, 0, 1, 0, 2}},
        {"f 5/5/ 4// 3/3/\n", {3}, {0, 2, 0, 0, 1, 0, 1, 1, 0}, {0, 2, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        mScene->Clear();
        ASSERT_TRUE(Read(vertices + c.mFaces)) << c.mFaces << mErrorText;
        KRudMesh* mesh = Mesh("default");
        ASSERT_NE(mesh, nullptr) << c.mFaces;
        EXPECT_EQ(PolygonSizes(*mesh), c.mSizes) << c.mFaces;
        EXPECT_EQ(CornerPoints(*mesh), c.mPoints) << c.mFaces;
        EXPECT_EQ(UVs(*mesh), c.mUVs) << c.mFaces;
        EXPECT_EQ(mWarnings, "") << c.mFaces;
    }
}

// "v x y z r g b" is a point and its colour; the colours go to a vertex
// colour element, one per corner, white where a vertex has none.
TEST_F(ObjReaderTest, VertexColorsBesideThePoints)
{
    ASSERT_TRUE(Read("v 0 0 0 2\nv 1 0 0 1 0 0\nv 0 1 0 0 0.5 1\nv 0 0 1 0.25 0.5 0.75 0.5\n"
                     "f 1 2 3\nf 4 3 2\n"))
        << mErrorText;
    KRudMesh* mesh = Mesh("default");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(CornerPoints(*mesh), (Points{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0}));
    std::vector<double> ws;
    for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
        ws.push_back(mesh->GetControlPoints()[i][3]);
    EXPECT_EQ(ws, (Points{2, 1, 1, 1, 1, 1}));
    KRudLayerElementVertexColor* colors = mesh->GetLayer(0)->GetVertexColors();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    std::vector<double> rgba;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
            const KRudColor color = colors->GetDirectArray().GetAt(mesh->GetPolygonVertex(p, c));
            rgba.insert(rgba.end(), {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()});
        }
    }
    EXPECT_EQ(rgba, (Points{1, 1, 1, 1, 1, 0, 0, 1, 0, 0.5, 1, 1, 0.25, 0.5, 0.75, 0.5, 0, 0.5, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(mWarnings, "");
    // Without a colour in the file there is no element.
    mScene->Clear();
    ASSERT_TRUE(Read("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(Mesh("default")->GetLayer(0)->GetVertexColors(), nullptr);
}

TEST_F(ObjReaderTest, FacesKeepTheirCornersAndDropWhatNamesNoVertex)
{
    std::string obj;
    for (int i = 0; i < 6; ++i)
        obj += "v " + std::to_string(i) + " 0 0\n";
    obj += "f 1 2 3 4\n"
           "f 1 2 3 4 5 6\n"
           "f\t1\t2\t3 # a triangle with tabs and a comment\n"
           "f 1 2 \\\n   3 4\n"  // one quad over two lines
           "f 1 2 99 3\n"        // the corner out of range goes
           "f 1 2 99\n"          // too few corners are left
           "f 1 0 2 3\n"         // vertex 0 is no vertex: no face
           "f 1 2\n";
    ASSERT_TRUE(Read(obj)) << mErrorText;
    KRudMesh* mesh = Mesh("default");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(PolygonSizes(*mesh), (Sizes{4, 6, 3, 4, 3}));
    EXPECT_EQ(mesh->GetControlPointsCount(), 20);  // one per corner
    EXPECT_EQ(CornerPoints(*mesh).back(), 0.0);
    EXPECT_EQ(mWarnings, "Not imported: 3 faces (1 of fewer than 3 corners, 1 with a corner 0 or no "
                         "number, 1 of fewer than 3 corners inside the vertex list)\n"
                         "Not imported: 1 corner past the vertex list, from faces kept with the rest\n");
}

// What a kept face loses is counted too: a texture vertex past its list
// (its corner takes (0, 0)), and statements of keywords past the many that
// are named.
TEST_F(ObjReaderTest, WhatKeptFacesLoseAndUnnamedKeywordsAreCounted)
{
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\n"
                      "f 1/1 2/7 3/-9\n"  // two texture vertices past the list
                      "f 1/1 2 3/1\n"     // a corner without one loses nothing
                      "f 1/9 2/9\n";      // a dropped face's corners are not counted twice
    for (int keyword = 0; keyword < 40; ++keyword)
        obj += "unknown" + std::to_string(keyword) + " 1\n";
    obj += "unknown39 2\n";
    ASSERT_TRUE(Read(obj)) << mErrorText;
    EXPECT_EQ(UVs(*Mesh("default")), (Points{0.5, 0.5, 0, 0, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0.5}));
    const std::string tail = "Not imported: 1 face of fewer than 3 corners\n"
                             "Not imported: 2 texture vertices past the texture vertex list, their corners at "
                             "(0, 0)\n"
                             "Not imported: 9 statements of further keywords not supported\n";
    ASSERT_GE(mWarnings.size(), tail.size());
    EXPECT_EQ(mWarnings.substr(mWarnings.size() - tail.size()), tail) << mWarnings;
    EXPECT_NE(mWarnings.find("Object not supported : unknown31\n"), std::string::npos);
    EXPECT_EQ(mWarnings.find("Object not supported : unknown32\n"), std::string::npos);
}

// A group whose every face was dropped gives no node; the faces are counted
// by why in one warning, and an unsupported keyword is named once however
// often it comes.
TEST_F(ObjReaderTest, GroupsOfOnlyDroppedFacesGiveNoNode)
{
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                            "g kept\nf 1 2 3\ncall other.obj\n"
                            "g broken\nf 1 2\nf 1 0 2\nf a b c\nf 1 2 -9\ncall other.obj\nlod 1\n"
                            "g lines\nl 1 2\nf 2 3\n";
    ASSERT_TRUE(Read(obj)) << mErrorText;
    EXPECT_EQ(RootChildren(), std::vector<std::string>{"kept 1"});
    EXPECT_EQ(mWarnings, "Object not supported : call\n"
                         "Object not supported : lod\n"
                         "Object not supported : l\n"
                         "Not imported: 5 faces (2 of fewer than 3 corners, 2 with a corner 0 or no "
                         "number, 1 of fewer than 3 corners inside the vertex list)\n");

    // One reason alone is told without a list.
    mScene->Clear();
    ASSERT_TRUE(Read("v 0 0 0\nf 1 1\n"));
    EXPECT_EQ(RootChildren(), std::vector<std::string>());
    EXPECT_EQ(mWarnings, "Not imported: 1 face of fewer than 3 corners\n");
}

TEST_F(ObjReaderTest, GroupsAreSortedMergedIgnoringCaseAndOrderedBySmoothingGroup)
{
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                            "g b\nf 1 2 3\n"
                            "g left arm\ns 2\nf 1 2 4\ns off\nf 1 3 4\ns 1\nf 2 3 4\n"
                            "g LEFT_ARM\ns 1\nf 1 2 3\n"
                            "g\nf 2 3 4\n";
    ASSERT_TRUE(Read(obj));
    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_STREQ(root->GetChild(0)->GetName(), "b");
    EXPECT_STREQ(root->GetChild(1)->GetName(), "default");
    EXPECT_STREQ(root->GetChild(2)->GetName(), "left_arm");
    // Smoothing groups 0, 1, 1, 2: the faces 1 3 4, 2 3 4, 1 2 3, 1 2 4.
    EXPECT_EQ(CornerPoints(*Mesh("left_arm")),
              (Points{0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                      0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// "o" starts a group named after the object, as "g" does: files that name
// their parts by objects alone keep them apart, and a "g" after an "o"
// names the groups as before.
TEST_F(ObjReaderTest, ObjectsNameTheirGroups)
{
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct {
        const char* statements;
        std::vector<std::string> nodes;  // with their polygon counts
    } cases[] = {
        {"o Chair\nf 1 2 3\no Table\nf 1 2 3\nf 3 2 1\n", {"Chair 1", "Table 2"}},
        {"o Chair\ng seat\nf 1 2 3\ng legs\nf 1 2 3\n", {"legs 1", "seat 1"}},
        {"o Chair\nf 1 2 3\ng seat\nf 1 2 3\no Table\nf 1 2 3\n", {"Chair 1", "seat 1", "Table 1"}},
        {"o Round table\nf 1 2 3\no\nf 1 2 3\n", {"default 1", "Round_table 1"}},
        {"g a\nf 1 2 3\ng b\nf 1 2 3\nf 1 2 3\n", {"a 1", "b 2"}},
        {"f 1 2 3\n", {"default 1"}},
        // An object without faces gives no node.
        {"o Empty\no Chair\nf 1 2 3\n", {"Chair 1"}},
    };
    for (const auto& c : cases) {
        mScene->Clear();
        ASSERT_TRUE(Read(vertices + c.statements)) << c.statements << mErrorText;
        EXPECT_EQ(RootChildren(), c.nodes) << c.statements;
        EXPECT_EQ(mWarnings, "") << c.statements;
    }
}

TEST_F(ObjReaderTest, MaterialsFromTheLibraryAndAMissingOneWarnedOnce)
{
    Write("my texture.png", imagesample::Png());
    ASSERT_TRUE(Read(objtestfiles::MaterialScene(), objtestfiles::MaterialLibrary())) << mErrorText;
    EXPECT_EQ(mWarnings, "Unable to read material \"ghost\" in .mtl file\n");

    KRudNode* painted = Node("painted");
    ASSERT_NE(painted, nullptr);
    // The face of the missing material has none.
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(Mesh("painted")->GetMaterialIndices(&indices));
    EXPECT_EQ(indices->GetAt(0), painted->GetMaterialIndex("red"));
    EXPECT_EQ(indices->GetAt(1), -1);
    KRudSurfaceMaterial* red = painted->GetMaterial(painted->GetMaterialIndex("red"));
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->Is(KRudSurfacePhong::ClassId));
    EXPECT_EQ(Color(*red, "DiffuseColor"), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(Color(*red, "AmbientColor"), (std::vector<double>{0.1, 0.1, 0.1}));
    EXPECT_EQ(Number(*red, "ShininessExponent"), 12.0);
    // "d 1" is opaque; the "Tr 0" that follows it does not undo that.
    EXPECT_EQ(Number(*red, "TransparencyFactor"), 0.0);

    KRudNode* bare = Node("bare");
    ASSERT_NE(bare, nullptr);
    KRudSurfaceMaterial* textured = nullptr;
    for (int i = 0; i < bare->GetMaterialCount(); ++i) {
        if (std::string(bare->GetMaterial(i)->GetName()) == "textured")
            textured = bare->GetMaterial(i);
    }
    ASSERT_NE(textured, nullptr);
    // Illumination model 1: Lambert, without the specular values.
    EXPECT_FALSE(textured->Is(KRudSurfacePhong::ClassId));
    EXPECT_EQ(Number(*textured, "TransparencyFactor"), 0.75);
    EXPECT_EQ(Color(*textured, "TransparentColor"), (std::vector<double>{1, 1, 1}));
    KRudTexture* texture = DiffuseTexture(*textured);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFileName(), mFolder.Path("my texture.png"));
    EXPECT_STREQ(texture->GetRelativeFileName(), "my texture.png");
    EXPECT_EQ(bare->GetShadingMode(), 5);
}

TEST_F(ObjReaderTest, ReadsLeaveNoMaterialsOfTheirOwnBehind)
{
    // "crate" shows a texture on one face: its node gets the converter's
    // clones of "wood" and "plain". "wall" shows none and keeps "paint".
    const std::string obj = "mtllib scene.mtl\n"
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                            "g crate\nusemtl wood\nf 1/1 2/2 3/3\nusemtl plain\nf 3/3 2/2 1/1\n"
                            "g wall\nusemtl paint\nf 1 2 3\n";
    const std::string mtl = "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n"
                            "newmtl plain\nKd 0 0 1\n"
                            "newmtl paint\nKd 1 0 0\n";
    KRudScene* first = ReadTwiceLeavingNoMaterials([&] { return Read(obj, mtl); }, 3);
    for (KRudScene* scene : {first, mScene}) {
        KRudNode* crate = scene->FindNodeByName(KString("crate"));
        KRudNode* wall = scene->FindNodeByName(KString("wall"));
        ASSERT_TRUE(crate && wall && crate->GetMaterialCount() == 2 && wall->GetMaterialCount() == 1);
        KRudSurfaceMaterial* wood = crate->GetMaterial(crate->GetMaterialIndex("wood"));
        ASSERT_NE(wood, nullptr);
        const KRudTexture* texture = DiffuseTexture(*wood);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetFileName(), mFolder.Path("wood.png"));
        KRudSurfaceMaterial* plain = crate->GetMaterial(crate->GetMaterialIndex("plain"));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(Color(*plain, "DiffuseColor"), (std::vector<double>{0, 0, 1}));
        EXPECT_STREQ(wall->GetMaterial(0)->GetName(), "paint");
        // The face of "plain", which names no map, has no texture: none is
        // made for it.
        EXPECT_EQ(DiffuseTexture(*plain), nullptr);
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(scene), 1);
    }
}

// "newmtl" and "usemtl" name a material by the rest of the line, trimmed
// and without a comment: names that share a first word stay apart.
TEST_F(ObjReaderTest, MaterialNamesAreTheRestOfTheLine)
{
    const std::string obj = "mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                            "usemtl Red Paint\nf 1 2 3\n"
                            "usemtl Red Glass  # see-through\nf 3 2 1\n"
                            "usemtl Red\nf 1 3 2\n";
    const std::string mtl = "newmtl Red Paint\nKd 1 0 0\n"
                            "newmtl  Red Glass \t\nKd 1 0 0\nd 0.5\n"
                            "newmtl Red\nKd 0.5 0 0\n";
    ASSERT_TRUE(Read(obj, mtl)) << mErrorText;
    EXPECT_EQ(mWarnings, "");
    KRudNode* node = Node("default");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 3);
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(Mesh("default")->GetMaterialIndices(&indices));
    std::vector<std::string> names;
    for (int p = 0; p < 3; ++p)
        names.push_back(node->GetMaterial(indices->GetAt(p))->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Red Paint", "Red Glass", "Red"}));
    EXPECT_EQ(Number(*node->GetMaterial(indices->GetAt(1)), "TransparencyFactor"), 0.5);
    EXPECT_EQ(Color(*node->GetMaterial(indices->GetAt(2)), "DiffuseColor"), (std::vector<double>{0.5, 0, 0}));
}

// A map statement may put options before its file name: they are read over
// and the name is what follows, blanks inside kept. A line whose options do
// not read as such is taken whole, as a line without options is.
TEST_F(ObjReaderTest, TextureMapOptionsComeBeforeTheFileName)
{
    const struct {
        const char* map;
        const char* file;
    } cases[] = {
        {"wood.png", "wood.png"},
        {"-blendu on -blendv off wood.png", "wood.png"},
        {"-clamp on -bm 0.5 tex.png", "tex.png"},
        {"-cc off -boost 1.5 -texres 512 wood.png", "wood.png"},
        {"-mm 0 1 wood.png", "wood.png"},
        {"-o 0.1 wood.png", "wood.png"},
        {"-t 0.1 0.2 wood.png", "wood.png"},
        {"-s 1 1 1 -o 0.1 0 0 wood.png", "wood.png"},
        {"-imfchan l -type sphere sky.png", "sky.png"},
        {"-colorspace sRGB diffuse.jpg", "diffuse.jpg"},
        {"-s 2 2 1 old wood.png", "old wood.png"},
        // Three numbers at most, each a whole word.
        {"-o 1 2 3 4.png", "4.png"},
        {"-o 1 2 3.png", "3.png"},
        // Names that start with "-" but are no option.
        {"-wood.png", "-wood.png"},
        {"-s 1 1 1 -wood.png", "-wood.png"},
        // Options that do not read: the whole line.
        {"-clamp maybe tex.png", "-clamp maybe tex.png"},
        {"-bm tex.png", "-bm tex.png"},
        {"-mm 0 tex.png", "-mm 0 tex.png"},
        {"-s 1 1 1", "-s 1 1 1"},
        {"-type", "-type"},
    };
    for (const auto& c : cases) {
        mScene->Clear();
        ASSERT_TRUE(Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl m\nf 1/1 2/1 3/1\n",
                         std::string("newmtl m\nKd 1 1 1\nmap_Kd ") + c.map + "\n"))
            << c.map << mErrorText;
        KRudNode* node = Node("default");
        ASSERT_TRUE(node && node->GetMaterialCount() == 1) << c.map;
        const KRudTexture* texture = DiffuseTexture(*node->GetMaterial(0));
        ASSERT_NE(texture, nullptr) << c.map;
        EXPECT_STREQ(texture->GetRelativeFileName(), c.file) << c.map;
        EXPECT_EQ(texture->GetFileName(), mFolder.Path(c.file)) << c.map;
    }
}

TEST_F(ObjReaderTest, EveryMapStatementFeedsItsChannelWithItsPlacement)
{
    using E = KRudLayerElement;
    const struct {
        const char* mMaterial;   // the library's definition
        int mChannel;            // where the map comes back; -1 for nowhere
        double mScale[2], mOffset[2];
        bool mClamp;
        const char* mLeftOut;    // what a warning names as left out ("" for none)
    } cases[] = {
        {"map_Kd -s 2 3 -o 0.25 0.5 m.png", E::eCHANNEL_DIFFUSE_COLOR, {2, 3}, {0.25, 0.5}, false, ""},
        {"map_Ka -clamp on -s 4 m.png", E::eCHANNEL_AMBIENT_COLOR, {4, 1}, {0, 0}, true, ""},
        {"map_Ks -o 0.5 0.5 1 m.png", E::eCHANNEL_SPECULAR_COLOR, {1, 1}, {0.5, 0.5}, false, ""},
        {"map_Ke m.png", E::eCHANNEL_EMISSIVE_COLOR, {1, 1}, {0, 0}, false, ""},
        {"map_Ns m.png", E::eCHANNEL_SHININESS_EXPONENT, {1, 1}, {0, 0}, false, ""},
        {"map_d -imfchan m m.png", E::eCHANNEL_TRANSPARENT_COLOR, {1, 1}, {0, 0}, false, "-imfchan"},
        {"map_Bump m.png", E::eCHANNEL_BUMP, {1, 1}, {0, 0}, false, ""},
        {"map_bump -bm 0.5 m.png", E::eCHANNEL_BUMP, {1, 1}, {0, 0}, false, ""},
        {"bump m.png", E::eCHANNEL_BUMP, {1, 1}, {0, 0}, false, ""},
        {"norm -mm 0 1 -t 1 1 m.png", E::eCHANNEL_NORMAL_MAP, {1, 1}, {0, 0}, false, "-mm, -t"},
        {"disp -bm 2 m.png", E::eCHANNEL_DISPLACEMENT_COLOR, {1, 1}, {0, 0}, false, "-bm"},
        {"refl -type sphere m.png", E::eCHANNEL_REFLECTION_COLOR, {1, 1}, {0, 0}, false, "-type"},
        {"decal m.png", -1, {1, 1}, {0, 0}, false, "\"decal\""},
        // A Lambert material has no specular channel.
        {"illum 1\nmap_Ks m.png", -1, {1, 1}, {0, 0}, false, "\"SpecularColor\""},
    };
    // The maps' image is there: the warnings name only what is left out.
    Write("m.png", imagesample::Png());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mMaterial);
        mScene->Clear();
        ASSERT_TRUE(Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl m\nf 1/1 2/1 3/1\n",
                         std::string("newmtl m\nKd 1 1 1\n") + c.mMaterial + "\n"))
            << mErrorText;
        KRudNode* node = Node("default");
        ASSERT_TRUE(node && node->GetMaterialCount() == 1);
        KRudSurfaceMaterial& material = *node->GetMaterial(0);
        // Channel by channel, the files the material's textures show.
        std::map<int, std::string> shown;
        const KRudTexture* texture = nullptr;
        for (int channel = E::eCHANNEL_DIFFUSE_COLOR; channel < E::eCHANNEL_DIFFUSE_COLOR + E::kTextureChannelCount;
             ++channel) {
            const KRudProperty property =
                material.FindProperty(E::sTextureChannelNames[channel - E::eCHANNEL_DIFFUSE_COLOR], true);
            const auto* found = property.IsValid() ? KRudCast<KRudTexture>(property.GetSrcObjectOfClass(KRudTexture::ClassId, 0))
                                                   : nullptr;
            if (found) {
                shown[channel] = found->GetFileName();
                texture = found;
            }
        }
        EXPECT_EQ(shown, (c.mChannel < 0 ? std::map<int, std::string>{}
                                         : std::map<int, std::string>{{c.mChannel, mFolder.Path("m.png")}}));
        if (texture) {
            EXPECT_EQ(texture->GetScaleU(), c.mScale[0]);
            EXPECT_EQ(texture->GetScaleV(), c.mScale[1]);
            EXPECT_EQ(texture->GetTranslationU(), c.mOffset[0]);
            EXPECT_EQ(texture->GetTranslationV(), c.mOffset[1]);
            EXPECT_EQ(texture->GetWrapModeU() == KRudTexture::eCLAMP, c.mClamp);
        }
        if (*c.mLeftOut)
            EXPECT_NE(mWarnings.find(c.mLeftOut), std::string::npos) << mWarnings;
        else
            EXPECT_EQ(mWarnings, "");
    }
    // A bump map's multiplier is its material's bump factor.
    mScene->Clear();
    ASSERT_TRUE(Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
                     "newmtl m\nmap_Bump -bm 0.25 m.png\n"));
    EXPECT_EQ(Number(*Node("default")->GetMaterial(0), "BumpFactor"), 0.25);
}

// Files written on Windows part their library and map paths with "\":
// the texture's file is the map beside its library, where a writer finds
// it to copy.
TEST_F(ObjReaderTest, WindowsSeparatorsInLibraryAndMapPathsResolve)
{
    std::filesystem::create_directories(mFolder.Path("lib/tex"));
    const std::string jpeg = imagesample::Jpeg();
    KScratchFolder::SetContent(mFolder.Path("lib/tex/engine flare1.jpg"), jpeg);
    Write("lib/scene.mtl", "newmtl flare\nKd 1 1 1\nmap_Kd .\\tex\\engine flare1.jpg\n");
    ASSERT_TRUE(ReadFile(Write("scene.obj", "mtllib lib\\scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
                                            "usemtl flare\nf 1/1 2/1 3/1\n")))
        << mErrorText;
    EXPECT_EQ(mWarnings, "");
    KRudNode* node = Node("default");
    ASSERT_TRUE(node && node->GetMaterialCount() == 1);
    const KRudTexture* texture = DiffuseTexture(*node->GetMaterial(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFileName(), mFolder.Path("lib/tex/engine flare1.jpg"));
    EXPECT_STREQ(texture->GetRelativeFileName(), "tex/engine flare1.jpg");

    KRudWriterObj writer(Manager(), 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    ASSERT_TRUE(writer.FileCreate(mFolder.Path("out/copy.obj").c_str()));
    EXPECT_TRUE(writer.Write(mScene, options));
    EXPECT_TRUE(writer.FileClose());
    options->Destroy();
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/engine flare1.jpg")), jpeg);
}

// The normals the corners name are the mesh's, one per polygon vertex in
// the mesh's order. A group that names none has no normal element; nor has
// one where only some faces name them, with a warning.
TEST_F(ObjReaderTest, NormalsAreTheFilesPerCorner)
{
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\n"
                            "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 0.6 0.8 0\n"
                            // Smoothing group 1 comes first in the mesh.
                            "g lit\ns 2\nf 1//1 2//2 3//3\ns 1\nf 1/1/4 3/1/-1 4/1/2\n"
                            "g flat\nf 1 2 3\n"
                            "g mixed\nf 1//1 2//1 3//1\nf 1 3 4\n";
    ASSERT_TRUE(Read(obj)) << mErrorText;
    EXPECT_EQ(mWarnings, "Normals not imported for 1 group whose faces name them only in part\n");
    KRudMesh* lit = Mesh("lit");
    ASSERT_NE(lit, nullptr);
    KRudLayerElementNormal* normals = lit->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(normals->GetReferenceMode(), KRudLayerElement::eDIRECT);
    std::vector<double> perCorner;
    for (int p = 0; p < lit->GetPolygonCount(); ++p) {
        for (int c = 0; c < lit->GetPolygonSize(p); ++c) {
            const KRudVector4 n = normals->GetDirectArray().GetAt(lit->GetPolygonVertexIndex(p) + c);
            perCorner.insert(perCorner.end(), {n[0], n[1], n[2]});
        }
    }
    EXPECT_EQ(perCorner, (std::vector<double>{0.6, 0.8, 0, 0.6, 0.8, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 6);
    ASSERT_NE(Mesh("flat"), nullptr);
    EXPECT_EQ(Mesh("flat")->GetLayer(0)->GetNormals(), nullptr);
    ASSERT_NE(Mesh("mixed"), nullptr);
    EXPECT_EQ(Mesh("mixed")->GetLayer(0)->GetNormals(), nullptr);
}

TEST_F(ObjReaderTest, AColorOfFewerThanThreeNumbersLeavesTheDefault)
{
    ASSERT_TRUE(Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
                     "newmtl m\nKd 0.5\n"));
    KRudNode* node = Node("default");
    ASSERT_EQ(node->GetMaterialCount(), 1);
    EXPECT_EQ(Color(*node->GetMaterial(0), "DiffuseColor"), (std::vector<double>{0.8, 0.8, 0.8}));
    EXPECT_EQ(Number(*node->GetMaterial(0), "DiffuseFactor"), 1.0);
}

TEST_F(ObjReaderTest, AMissingLibraryWarnsAndTheGeometryImports)
{
    ASSERT_TRUE(Read("mtllib nowhere.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n"
                     "usemtl m\nf 3 2 1\n"));
    EXPECT_EQ(mWarnings, "Unable to load material library\n"
                         "Unable to read material \"m\" in .mtl file\n");
    ASSERT_NE(Mesh("default"), nullptr);
    EXPECT_EQ(Mesh("default")->GetPolygonCount(), 2);
    EXPECT_EQ(Node("default")->GetMaterialCount(), 0);
}

// A library named again is not read again: a material it lacks is looked
// for, and warned of, once.
TEST_F(ObjReaderTest, ALibraryNamedTwiceIsReadOnce)
{
    ASSERT_TRUE(Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl ghost\nf 1 2 3\n"
                     "mtllib scene.mtl\nusemtl ghost\nf 3 2 1\n",
                     "newmtl m\nKd 1 0 0\n"));
    EXPECT_EQ(mWarnings, "Unable to read material \"ghost\" in .mtl file\n");
    EXPECT_EQ(Mesh("default")->GetPolygonCount(), 2);
}

TEST_F(ObjReaderTest, ALibraryThatIsNoRegularFileIsNotRead)
{
    // A device named as the library would feed the read without end, a
    // pipe stall it.
    ASSERT_TRUE(Read("mtllib /dev/zero\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(mWarnings, "Unable to load material library\n");
    ASSERT_NE(Mesh("default"), nullptr);
}

TEST_F(ObjReaderTest, LibrariesAreLookedForBesideTheFileFirst)
{
    KScratchFolder elsewhere;
    KScratchFolder::SetContent(elsewhere.Path("scene.mtl"), "newmtl m\nKd 0 0 1\n");
    const std::string previous = KPathGetCurrentDirectory().Buffer();
    ASSERT_EQ(chdir(elsewhere.Path("").c_str()), 0);
    const bool read =
        Read("mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n", "newmtl m\nKd 1 0 0\n");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(Color(*Node("default")->GetMaterial(0), "DiffuseColor"),
              (std::vector<double>{1, 0, 0}));
}

TEST_F(ObjReaderTest, RationalBSplineSurfaces)
{
    ASSERT_TRUE(Read(objtestfiles::BSplineSurface())) << mErrorText;
    KRudNode* node = Node("patch");
    ASSERT_NE(node, nullptr);
    KRudNurb* nurb = node->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetUCount(), 4);
    EXPECT_EQ(nurb->GetVCount(), 4);
    EXPECT_EQ(nurb->GetUOrder(), 4);
    EXPECT_EQ(nurb->GetVOrder(), 4);
    EXPECT_EQ(nurb->GetUKnotVector()[4], 1.0);
    // File point k goes to (k mod 4) x 4 + k div 4: file point 1 (1, 0)
    // is the NURBS's point 4.
    EXPECT_EQ(nurb->GetControlPoints()[4][0], 1.0);
    EXPECT_EQ(nurb->GetControlPoints()[4][1], 0.0);
    EXPECT_EQ(nurb->GetControlPoints()[1][1], 1.0);
    EXPECT_EQ(mWarnings, "");

    // Too few "parm" values for the degree: refused, with a warning.
    mScene->Clear();
    ASSERT_TRUE(Read(objtestfiles::BSplineSurface("0 0 0 1")));
    EXPECT_EQ(Node("patch"), nullptr);
    EXPECT_NE(mWarnings.find("Surface on line 20 not imported"), std::string::npos) << mWarnings;
}

TEST_F(ObjReaderTest, BrokenFilesAreRefusedNamingTheLine)
{
    const struct {
        const char* obj;
        const char* text;
    } cases[] = {
        {"v 0 0 0\nv 1 2\n", "A vertex of fewer than 3 coordinates on line 2"},
        {"v 0 0 0\nvn 0 1\n", "A normal of fewer than 3 coordinates on line 2"},
        {"vt\n", "A texture vertex without a coordinate on line 1"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 0 0", "A vertex of fewer than 3 coordinates on line 5"},
        {"cstype bspline\nsurf 0 1 0 1 1\n", nullptr},
        {"surf 0 1 0 1 1\n", "A surface before any curve type on line 1"},
    };
    for (const auto& c : cases) {
        mScene->Clear();
        const bool read = Read(c.obj);
        if (!c.text) {
            EXPECT_TRUE(read) << c.obj;
            continue;
        }
        EXPECT_FALSE(read) << c.obj;
        EXPECT_EQ(mError, KRudReader::eFILE_CORRUPTED) << c.obj;
        EXPECT_EQ(mErrorText, c.text);
    }
}

// A writer ends every line: a file that ends inside one may have been cut
// short there. Cut at every byte that is no line's end, the square is
// refused (a statement cut to nonsense) or read with a warning that names
// the last line; whole, it reads without one.
TEST_F(ObjReaderTest, AFileEndingInsideALineIsWarnedOfAsPossiblyCutShort)
{
    const std::string whole = objtestfiles::TexturedSquare();
    ASSERT_TRUE(Read(whole)) << mErrorText;
    EXPECT_EQ(mWarnings, "");
    size_t warned = 0;
    for (size_t kept = 1; kept < whole.size(); ++kept) {
        if (whole[kept - 1] == '\n')
            continue;
        const std::string cut = whole.substr(0, kept);
        mScene->Clear();
        if (!Read(cut))
            continue;
        const std::string line = std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1);
        EXPECT_NE(mWarnings.find(line), std::string::npos) << "kept " << kept << ": " << mWarnings;
        warned += mWarnings.empty() ? 0 : 1;
    }
    EXPECT_GT(warned, 0u);
}

// Keywords and names of a megabyte are quoted by their first 64 bytes,
// marked as cut: the warnings stay small whatever the file holds.
TEST_F(ObjReaderTest, WarningsQuoteLongKeywordsAndNamesCut)
{
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string megabyte(1 << 20, 'k');
    for (char first = 'a'; first < 'a' + 20; ++first)
        obj += first + megabyte + " 1\n";
    obj += "mtllib scene.mtl\nusemtl " + std::string(1 << 20, 'm') + "\nf 1 2 3\n";
    ASSERT_TRUE(Read(obj, "newmtl other\n")) << mErrorText;
    EXPECT_EQ(PolygonSizes(*Mesh("default")), (Sizes{3, 3}));
    EXPECT_LT(mWarnings.size(), 4096u);
    EXPECT_NE(mWarnings.find("Object not supported : t" + std::string(63, 'k') + "...\n"), std::string::npos)
        << mWarnings.substr(0, 200);
    EXPECT_NE(mWarnings.find("Unable to read material \"" + std::string(64, 'm') + "...\" in .mtl file\n"),
              std::string::npos);
}

TEST_F(ObjReaderTest, BinaryAndOverlongInput)
{
    const std::string binary("v 0 0 0\nv 1 0\0 0\n", 18);
    EXPECT_FALSE(Read(binary));
    EXPECT_EQ(mErrorText, "Binary data (a NUL byte), not OBJ text, on line 2");

    // A face of 200,000 corners on one line of over a megabyte.
    std::string obj;
    for (int i = 0; i < 200000; ++i)
        obj += "v " + std::to_string(i) + " 0 0\n";
    obj += "f";
    for (int i = 1; i <= 200000; ++i)
        obj += " " + std::to_string(i);
    ASSERT_TRUE(Read(obj));
    EXPECT_EQ(PolygonSizes(*Mesh("default")), Sizes{200000});
}

TEST_F(ObjReaderTest, NumbersDoNotFollowTheLocale)
{
    CommaDecimalLocale locale;
    if (!locale.IsSet())
        GTEST_SKIP() << "no locale with a decimal comma";
    ASSERT_TRUE(Read("v 0.5 1.25 -2.5e1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(CornerPoints(*Mesh("default")), (Points{0.5, 1.25, -25, 1, 0, 0, 0, 1, 0}));
}

TEST_F(ObjReaderTest, ReferenceNodeAndTheImporter)
{
    Settings().SetBoolProp("Import|AdvOptGrp|FileFormat|Obj|ReferenceNode", true);
    const std::string path = Write("square.obj", objtestfiles::TexturedSquare());
    ASSERT_TRUE(Import(path));
    KRudNode* reference = Node("square_root");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetParent(), mScene->GetRootNode());
    ASSERT_EQ(reference->GetChildCount(), 1);
    EXPECT_EQ(reference->GetChild(0)->GetMesh()->GetPolygonCount(), 2);

    // An empty file still gets its reference node.
    mScene->Clear();
    ASSERT_TRUE(ReadFile(Write("empty.obj", "# nothing\n")));
    EXPECT_NE(Node("empty_root"), nullptr);
}

TEST_F(ObjReaderTest, ReadRefusesWhatItCannotFill)
{
    KRudReaderObj reader(Manager(), 0);
    KRudStreamOptions* options = reader.GetReadOptions(false);
    EXPECT_FALSE(reader.Read(nullptr, options));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eINVALID_DOCUMENT_HANDLE);
    KRudDocument* document = KRudDocument::Create(mManager.get(), "");
    EXPECT_FALSE(reader.Read(document, options));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eDOCUMENT_NOT_SUPPORTED);
    KRudStreamOptions* other = KRudStreamOptionsDxfReader::Create(mManager.get(), "");
    EXPECT_FALSE(reader.Read(mScene, other));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eSTREAM_OPTIONS_NOT_SET);
    EXPECT_FALSE(reader.Read(mScene, options));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    EXPECT_FALSE(reader.FileOpen(mFolder.Path("missing.obj").c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    options->Destroy();
    other->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
