// The OBJ writer: the text of the file and its material library, what our
// reader makes of it, texture copies, deformation, and failures that keep
// the files there were.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudprocessorxrefcopy.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/formats/support/krudwritertestscene.h"

#include <tiny_obj_loader.h>

namespace rudsdk_20102 {
namespace {

// Drives the OBJ writer over small scenes built in a scratch folder and judges the result three
// ways: by the text of the files, by our own reader and by tinyobjloader. A test fills mScene
// through the base class's helpers or BuildTwoMeshes, calls WriteScene, then looks at mError,
// mWarnings and the files left on disk. ReadBack and LoadTinyObj turn a written path into
// something that can be compared with the scene. Expected numbers are worked out by hand from the
// meshes built here, so a change to BuildTwoMeshes also changes the expectations of the tests that
// call it.
class ObjWriterTest : public KWriterSceneTest {
protected:
    // Two meshes: a strip of four triangles (normals by polygon vertex, UVs
    // index to direct, materials A, A, B, A, where A has a texture) at x + 10,
    // and a triangle of material B scaled by 2 and raised by 5.
    void BuildTwoMeshes()
    {
        // The image has to exist before a scene that uses it is written, since the writer copies
        // it beside the OBJ file and warns when it cannot find it.
        KScratchFolder::SetContent(mFolder.Path("wood.png"), ImageBytes("grain"));
        KRudMesh* strip = MeshNode("Strip", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                                   {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}});
        strip->GetNode()->SetDefaultTranslation(KRudVector4(10, 0, 0));
        Normals(strip, KRudLayerElement::eBY_POLYGON_VERTEX, KPoints(12, {0, 0, 1}));
        // Four distinct UVs serve twelve corners through the index list. The writer is expected to
        // flatten this, so the file holds twelve texture vertices, not four.
        UVs(strip, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3});
        mA = Material("A", {1, 0.5, 0});
        // The last argument shows up in the library as one minus its value: 0.25 here becomes "d
        // 0.75". Material B is also the one without highlights, which gives it "illum 1" and
        // neither "Ks" nor "Ns".
        mB = Material("B", {0, 0, 1}, false, {1, 1, 1}, 0.25);
        mTexture = DiffuseTexture(mA, mFolder.Path("wood.png"));
        // Returning to A after B makes the writer switch materials twice within one group, so a
        // writer that merely emitted a material when first met would put the last face under B.
        Materials(strip, {mA, mB}, {0, 0, 1, 0});

        KRudMesh* triangle = MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        triangle->GetNode()->SetDefaultTranslation(KRudVector4(0, 0, 5));
        // The scale acts before the translation, so point (1, 0, 0) lands on (2, 0, 5). It also
        // tests the normals, which must stay of unit length although the positions double.
        triangle->GetNode()->SetDefaultScaling(KRudVector4(2, 2, 2));
        Normals(triangle, KRudLayerElement::eBY_CONTROL_POINT, KPoints(3, {0, 0, 1}));
        Materials(triangle, {mB}, {0});
    }

    // The file at path as our reader reads it into a new scene, groups
    // under the root.
    KRudScene* ReadBack(const std::string& path)
    {
        KRudScene* back = KRudScene::Create(mManager.get(), "Back");
        Settings().SetBoolProp("Import|AdvOptGrp|FileFormat|Obj|ReferenceNode", false);
        KRudReaderObj reader(*mManager, 0);
        // These are EXPECT and not ASSERT checks because gtest's fatal assertions need a function
        // returning void, and this one returns the scene. A failed open is recorded and the code
        // still goes on to Read.
        EXPECT_TRUE(reader.FileOpen(path.c_str()));
        KRudStreamOptions* options = reader.GetReadOptions(false);
        EXPECT_TRUE(reader.Read(back, options));
        // The caller of GetReadOptions disposes of the options here, once Read has finished with
        // them.
        options->Destroy();
        return back;
    }

    // The file at path as tinyobjloader reads it, with the library beside
    // it.
    struct KTinyObj {
        bool mRead = false;
        std::string mErrors;
        // tinyobjloader keeps these as flat number arrays: three numbers for a position or normal,
        // two for a texture vertex. Entry i therefore starts at 3 * i or 2 * i, and a count in a
        // test is the number of entries times that width.
        tinyobj::attrib_t mAttrib;
        std::vector<tinyobj::shape_t> mShapes;
        std::vector<tinyobj::material_t> mMaterials;
    };
    // Errors travel back in the result so that a test can print them, while warnings are dropped.
    // The final false turns off tinyobjloader's own triangulation, so faces keep the corner counts
    // that our writer gave them. The folder ends in a slash because it is put in front of the
    // library's file name.
    static KTinyObj LoadTinyObj(const std::string& path)
    {
        KTinyObj loaded;
        std::string warnings;
        const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
        loaded.mRead = tinyobj::LoadObj(&loaded.mAttrib, &loaded.mShapes, &loaded.mMaterials, &warnings,
                                        &loaded.mErrors, path.c_str(), folder.c_str(), false);
        return loaded;
    }

    // These stay null in a test that does not call BuildTwoMeshes.
    KRudSurfaceMaterial* mA = nullptr;
    KRudSurfaceMaterial* mB = nullptr;
    KRudTexture* mTexture = nullptr;
};

TEST_F(ObjWriterTest, TwoMeshesWriteTheirGroupsAndLibraryLineForLine)
{
    BuildTwoMeshes();
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path)) << mError << mWarnings;
    EXPECT_EQ(mWarnings, "");

    // Positions are written in world space, so the strip's x values run from 10 to 12. The node's
    // translation has no other place in the file.
    std::vector<std::string> obj = {"# ", "# Wavefront OBJ file", "# Created with Durider RUD", "# ",
                                    "mtllib scene.mtl", "", "g Strip", "v 10 0 0", "v 11 0 0", "v 11 1 0",
                                    "v 10 1 0", "v 12 0 0", "v 12 1 0"};
    // The texture maps by polygon: a texture vertex per corner, through the
    // UV indices.
    for (int polygon = 0; polygon < 2; ++polygon) {
        for (const char* uv : {"vt 0 0", "vt 1 0", "vt 1 1", "vt 0 0", "vt 1 1", "vt 0 1"})
            obj.push_back(uv);
    }
    // The twelve normals are equal and yet written one for each corner, in corner order, which is
    // what lets the faces below number them 1 to 12 in step with the texture vertices.
    for (int i = 0; i < 12; ++i)
        obj.push_back("vn 0 0 1");
    // Face numbers count from 1 and run on through the whole file, not afresh for each group. The
    // strip uses positions 1 to 6 and normals 1 to 12, so the triangle starts at position 7 and
    // normal 13. Having no UVs, it leaves the middle field empty, as in "7//13".
    for (const char* line : {"usemtl A", "f 1/1/1 2/2/2 3/3/3", "f 1/4/4 3/5/5 4/6/6", "usemtl B",
                             "f 2/7/7 5/8/8 6/9/9", "usemtl A", "f 2/10/10 6/11/11 3/12/12", "g Tri", "v 0 0 5",
                             "v 2 0 5", "v 0 2 5", "vn 0 0 1", "vn 0 0 1", "vn 0 0 1", "usemtl B",
                             "f 7//13 8//14 9//15"})
        obj.push_back(line);
    EXPECT_EQ(Lines(KScratchFolder::Content(path)), obj);

    // The texture line comes straight after "newmtl", ahead of the colours; other tests search for
    // that pair of lines. The map names a bare file, relative to the library, because the image is
    // copied into the same folder.
    const std::vector<std::string> mtl = {"# ", "# Wavefront material file", "# Created with Durider RUD", "# ",
                                          "", "newmtl A", "map_Kd wood.png", "Ka 0 0 0", "Kd 1 0.5 0",
                                          "Ks 0.5 0.5 0.5", "illum 2", "Ns 20", "d 1", "", "newmtl B", "Ka 0 0 0",
                                          "Kd 0 0 1", "illum 1", "d 0.75"};
    EXPECT_EQ(Lines(KScratchFolder::Content(mFolder.Path("out/scene.mtl"))), mtl);
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("grain"));
    // Comparing the whole listing also catches stray files, such as a temporary one left behind by
    // the write.
    EXPECT_EQ(FolderNames("out"), (std::vector<std::string>{"scene.mtl", "scene.obj", "wood.png"}));
}

TEST_F(ObjWriterTest, OurReaderReadsBackGroupsPositionsUVsMaterialsAndTheTexture)
{
    BuildTwoMeshes();
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));

    KRudScene* back = ReadBack(path);

    KRudNode* strip = back->FindNodeByName(KString("Strip"));
    KRudNode* triangle = back->FindNodeByName(KString("Tri"));
    ASSERT_TRUE(strip && strip->GetMesh() && triangle && triangle->GetMesh());
    KRudMesh& stripMesh = *strip->GetMesh();
    ASSERT_EQ(stripMesh.GetPolygonCount(), 4);
    // Polygon 2 of the strip is {1, 4, 5}, so its corner 1 is point 4, which sits at x = 2 before
    // the node's translation. Going through the polygon rather than indexing the points directly
    // keeps the check independent of how the reader orders control points.
    const KRudVector4& corner = stripMesh.GetControlPoints()[stripMesh.GetPolygonVertex(2, 1)];
    EXPECT_EQ(corner[0], 12);  // point 4 at x + 10
    // Corner 2 is point (0, 1, 0): doubled to y = 2, then raised to z = 5. The read node's own
    // transform is not applied, so this shows that the file's world positions became control
    // points unchanged.
    const KRudVector4& raised = triangle->GetMesh()->GetControlPoints()[triangle->GetMesh()->GetPolygonVertex(0, 2)];
    EXPECT_EQ(raised[1], 2);
    EXPECT_EQ(raised[2], 5);
    KRudLayerElementArrayTemplate<KRudVector2>* uvs = nullptr;
    ASSERT_TRUE(stripMesh.GetTextureUV(&uvs) && uvs);
    // Polygon 1, corner 2 is the sixth entry of the strip's UV index list. That entry is 3, the UV
    // (0, 1).
    const KRudVector2 uv = uvs->GetAt(stripMesh.GetTextureUVIndex(1, 2));
    EXPECT_EQ(uv[0], 0);
    EXPECT_EQ(uv[1], 1);
    // The normals come back one per corner; the scaled triangle's as unit
    // vectors.
    for (KRudMesh* mesh : {&stripMesh, triangle->GetMesh()}) {
        KRudLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
        ASSERT_NE(normals, nullptr);
        // Twelve for the strip and three for the triangle, although the triangle's normals were by
        // control point in the source scene. The mapping mode is not kept, just the value at each
        // corner.
        ASSERT_EQ(normals->GetDirectArray().GetCount(), mesh->GetPolygonVertexCount());
        for (int i = 0; i < mesh->GetPolygonVertexCount(); ++i) {
            const KRudVector4 n = normals->GetDirectArray().GetAt(i);
            EXPECT_EQ(std::vector<double>({n[0], n[1], n[2]}), std::vector<double>({0, 0, 1})) << i;
        }
    }

    KRudSurfaceMaterial* a = nullptr;
    // The name is matched by its beginning, so a suffix added by the reader does not hide the
    // material. No other material of this scene starts with "A".
    for (int m = 0; m < strip->GetMaterialCount(); ++m) {
        if (std::string(strip->GetMaterial(m)->GetName()).rfind("A", 0) == 0)
            a = strip->GetMaterial(m);
    }
    ASSERT_NE(a, nullptr);
    double diffuse[3] = {};
    a->FindProperty("DiffuseColor").Get(diffuse, eRUD_VECTOR);
    EXPECT_EQ(diffuse[1], 0.5);
    // A texture is attached to a material as a source object of the colour property it drives,
    // hence the lookup through DiffuseColor.
    auto* texture = static_cast<KRudTexture*>(a->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::filesystem::path(texture->GetFileName()).filename(), "wood.png");
}

// An independent reader finds in our file what the scene holds: its
// points, texture vertices, normals, groups, faces and materials.
TEST_F(ObjWriterTest, AnotherReaderCountsWhatTheSceneHolds)
{
    BuildTwoMeshes();
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
    const KTinyObj loaded = LoadTinyObj(path);
    ASSERT_TRUE(loaded.mRead) << loaded.mErrors;
    // Nine positions are the strip's six plus the triangle's three. Below, the twelve texture
    // vertices all belong to the strip, and the fifteen normals are twelve plus three.
    EXPECT_EQ(loaded.mAttrib.vertices.size(), 3u * 9);
    EXPECT_EQ(loaded.mAttrib.texcoords.size(), 2u * 12);
    EXPECT_EQ(loaded.mAttrib.normals.size(), 3u * 15);
    ASSERT_EQ(loaded.mShapes.size(), 2u);
    EXPECT_EQ(loaded.mShapes[0].name, "Strip");
    EXPECT_EQ(loaded.mShapes[0].mesh.num_face_vertices.size(), 4u);
    EXPECT_EQ(loaded.mShapes[1].mesh.num_face_vertices.size(), 1u);
    std::vector<std::string> names;
    for (const tinyobj::material_t& material : loaded.mMaterials)
        names.push_back(material.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(loaded.mMaterials[0].diffuse_texname, "wood.png");
    // Every corner names a normal, and the triangle's is (0, 0, 1).
    const tinyobj::index_t corner = loaded.mShapes[1].mesh.indices[2];
    // tinyobjloader counts from 0 and gives -1 for a part that a corner leaves out. The last
    // corner, "9//15", gives 14 here, and its z is number 3 * 14 + 2 = 44 of the flat array.
    ASSERT_GE(corner.normal_index, 0);
    EXPECT_EQ(loaded.mAttrib.normals[3 * corner.normal_index + 2], 1.0);
}

// A node's geometric transform places its points, under its parents'
// transforms: our reader and another find them where the scene has them.
TEST_F(ObjWriterTest, TheGeometricTransformPlacesThePoints)
{
    KRudMesh* part = GeometricChild();
    // The expected corners are taken from the scene before anything is written, and later compared
    // with both readers' results in the same corner order.
    const KPoints world = WorldCorners(*part->GetNode());
    const std::string path = mFolder.Path("scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));

    KRudScene* back = ReadBack(path);
    KRudNode* read = back->FindNodeByName(KString("Part"));
    ASSERT_TRUE(read && read->GetMesh());
    ExpectNear(WorldCorners(*read), world, 1e-6);

    const KTinyObj loaded = LoadTinyObj(path);
    ASSERT_TRUE(loaded.mRead) << loaded.mErrors;
    ASSERT_EQ(loaded.mShapes.size(), 1u);
    KPoints corners;
    // Walking the indices instead of the vertex array gives one point for each corner, the same
    // shape of list that WorldCorners gives.
    for (const tinyobj::index_t& corner : loaded.mShapes[0].mesh.indices) {
        const auto* v = &loaded.mAttrib.vertices[3 * size_t(corner.vertex_index)];
        corners.push_back({v[0], v[1], v[2]});
    }
    ExpectNear(corners, world, 1e-6);
}

// A face takes the UVs of its texture's layer, the set the texture was
// made for; a face that shows textures of two sets takes its first
// texture's, and a warning names its material.
TEST_F(ObjWriterTest, FacesTakeTheUVSetOfTheirTexture)
{
    using E = KRudLayerElement;
    KRudMesh* mesh = MeshNode("Quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    // Adds the second layer, which the lambda below looks up by index 1. It has to exist before
    // that call.
    mesh->CreateLayer();
    // Gives one layer both a UV set and a texture element, so that the two belong together. The
    // UVs are made to identify themselves: U is 10 * (index + 1) + corner, so layer 0 holds 10 to
    // 15 and layer 1 holds 20 to 25, while V is one constant for the set. Any corner read back
    // then tells which set and which corner it came from.
    const auto layer = [&](int index, const char* set, double v, KRudTexture* texture, std::initializer_list<int> shown) {
        KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, set);
        uvs->SetMappingMode(E::eBY_POLYGON_VERTEX);
        uvs->SetReferenceMode(E::eDIRECT);
        for (int k = 0; k < 6; ++k)
            uvs->GetDirectArray().Add(KRudVector2(10 * (index + 1) + k, v));
        mesh->GetLayer(index)->SetUVs(uvs, E::eCHANNEL_DIFFUSE_COLOR);
        KRudLayerElementTexture* textures = KRudLayerElementTexture::Create(mesh, "");
        textures->SetMappingMode(E::eBY_POLYGON);
        textures->SetReferenceMode(E::eINDEX_TO_DIRECT);
        textures->GetDirectArray().Add(texture);
        // The loop's index is a texture index, one for each polygon, and hides the lambda's layer
        // index until the loop ends. A value of -1 means that the polygon shows no texture of this
        // layer.
        for (int index : shown)
            textures->GetIndexArray().Add(index);
        mesh->GetLayer(index)->SetTextures(E::eCHANNEL_DIFFUSE_COLOR, textures);
    };
    // The image's content is made from its own file name, so the two textures differ in bytes as
    // well as in name.
    const auto texture = [&](const char* file) {
        KScratchFolder::SetContent(mFolder.Path(file), ImageBytes(file));
        KRudTexture* made = KRudTexture::Create(mManager.get(), file);
        mScene->AddMember(made);
        made->SetFileName(mFolder.Path(file).c_str());
        return made;
    };
    // The first set, "uvB", shows a texture on the second face only; the
    // second set, "uvA", shows one on both.
    layer(0, "uvB", 0.0, texture("grain.png"), {-1, 0});
    layer(1, "uvA", 1.0, texture("rust.png"), {0, 0});
    // One material for each face, so that the two cases can be told apart by material: A shows a
    // single texture, B shows both.
    Materials(mesh, {Material("A", {1, 0, 0}), Material("B", {0, 1, 0})}, {0, 1});
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
    EXPECT_EQ(mWarnings, "Faces of material \"B\" show textures of two UV sets; OBJ holds one: they take \"uvB\", "
                         "that of their first texture.\n");

    const KTinyObj loaded = LoadTinyObj(path);
    ASSERT_TRUE(loaded.mRead) << loaded.mErrors;
    ASSERT_EQ(loaded.mShapes.size(), 1u);
    std::vector<double> uvs;
    for (const tinyobj::index_t& corner : loaded.mShapes[0].mesh.indices) {
        ASSERT_GE(corner.texcoord_index, 0);
        uvs.push_back(loaded.mAttrib.texcoords[2 * size_t(corner.texcoord_index)]);
        uvs.push_back(loaded.mAttrib.texcoords[2 * size_t(corner.texcoord_index) + 1]);
    }
    // Face 0 shows just the texture of "uvA", so it takes 20, 21, 22 with V = 1. Face 1 shows
    // textures of both layers and takes those of the lower one, "uvB": corners 3 to 5, which are
    // 13, 14, 15 with V = 0.
    EXPECT_EQ(uvs, (std::vector<double>{20, 1, 21, 1, 22, 1, 13, 0, 14, 0, 15, 0}));
    std::vector<std::string> maps;
    for (const tinyobj::material_t& material : loaded.mMaterials)
        maps.push_back(material.diffuse_texname);
    // The map written for a material agrees with the UVs its faces took: A gets the image of
    // "uvA", B that of "uvB". The other texture of B is not written as its diffuse map.
    EXPECT_EQ(maps, (std::vector<std::string>{"rust.png", "grain.png"}));
}

TEST_F(ObjWriterTest, LibraryPathsDefaultEntriesAndFacesOfTheTriangulateOption)
{
    // The library takes the name's own extension only, case kept.
    MeshNode("Plain", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Materials(MeshNode("Painted", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {Material("Red", {1, 0, 0})}, {0});
    // The folder name contains ".obj" too, and the file's extension is in capitals. Cutting at the
    // first match, or matching lower case alone, would give a wrong library path.
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("Out.objects/Scene.OBJ")));
    const std::vector<std::string> obj = Lines(KScratchFolder::Content(mFolder.Path("Out.objects/Scene.OBJ")));
    EXPECT_EQ(obj[4], "mtllib Scene.mtl");
    EXPECT_EQ(FolderNames("Out.objects"), (std::vector<std::string>{"Scene.OBJ", "Scene.mtl"}));
    // A mesh without a material uses the default entry, which has no
    // colours.
    EXPECT_EQ(obj[10], "usemtl default1");
    // The four header lines are skipped. The default entry comes first because the mesh that needs
    // it is the first one written.
    const std::vector<std::string> mtl = Lines(KScratchFolder::Content(mFolder.Path("Out.objects/Scene.mtl")));
    EXPECT_EQ(std::vector<std::string>(mtl.begin() + 4, mtl.begin() + 7),
              (std::vector<std::string>{"", "newmtl default1", "illum 2"}));

    // A library that cannot be made is not named, nor are its entries.
    std::filesystem::create_directories(mFolder.Path("blocked/scene.mtl"));
    // A directory occupying the library's path makes it impossible to create the file. The write
    // still succeeds, since geometry without materials is a usable result, and the loss is
    // reported as a warning.
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("blocked/scene.obj")));
    EXPECT_EQ(mWarnings, "Unable to create material library \"" + mFolder.Path("blocked/scene.mtl") +
                             "\"; no materials are written.\n");
    const std::string blocked = KScratchFolder::Content(mFolder.Path("blocked/scene.obj"));
    EXPECT_EQ(blocked.find("mtllib"), std::string::npos);
    EXPECT_EQ(blocked.find("usemtl"), std::string::npos);

    // Without materials: no library, no "mtllib" or "usemtl".
    mScene = KRudScene::Create(mManager.get(), "Plain");
    MeshNode("Plain", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    MeshNode("Hexagon", {{1, 0, 0}, {0.5, 1, 0}, {-0.5, 1, 0}, {-1, 0, 0}, {-0.5, -1, 0}, {0.5, -1, 0}},
             {{0, 1, 2, 3, 4, 5}});
    // With neither UVs nor normals a face is bare position numbers. The first mesh uses 1 to 3, so
    // the hexagon is "f 4 5 6 7 8 9" when kept whole. Triangulated, its six corners give 6 - 2 = 4
    // triangles, five faces with the other mesh.
    for (const bool triangulate : {true, false}) {
        SCOPED_TRACE(triangulate);
        Settings().SetBoolProp("Export|AdvOptGrp|FileFormat|Obj|Triangulate", triangulate);
        const std::string path = mFolder.Path(triangulate ? "tri/plain.obj" : "poly/plain.obj");
        ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
        // Each pass has its own folder, so the listing shows that no library was made and is not
        // disturbed by the other pass.
        EXPECT_EQ(FolderNames(triangulate ? "tri" : "poly"), std::vector<std::string>{"plain.obj"});
        const std::string text = KScratchFolder::Content(path);
        EXPECT_EQ(text.find("mtllib"), std::string::npos);
        EXPECT_EQ(text.find("usemtl"), std::string::npos);
        std::vector<std::string> faces;
        for (const std::string& line : Lines(text)) {
            if (line.rfind("f ", 0) == 0)
                faces.push_back(line);
        }
        if (triangulate)
            EXPECT_EQ(faces.size(), 5u);  // 1 + 4
        else
            EXPECT_EQ(faces.back(), "f 4 5 6 7 8 9");
    }
}

TEST_F(ObjWriterTest, TexturesOfOneNameKeepTheirOwnBytesAndTheSourcesStay)
{
    std::filesystem::create_directories(mFolder.Path("a"));
    std::filesystem::create_directories(mFolder.Path("b"));
    std::filesystem::create_directories(mFolder.Path("out"));
    KScratchFolder::SetContent(mFolder.Path("a/wood.png"), ImageBytes("oak"));
    KScratchFolder::SetContent(mFolder.Path("b/wood.png"), ImageBytes("pine"));
    // Tests reuse by content. If the writer looked at the name alone, it would have to give the
    // oak image a new name here, or overwrite a file that might be someone else's.
    KScratchFolder::SetContent(mFolder.Path("out/wood.png"), ImageBytes("oak"));  // the same bytes: reused
    KRudSurfaceMaterial* oak = Material("Oak", {1, 1, 1});
    KRudSurfaceMaterial* pine = Material("Pine", {1, 1, 1});
    DiffuseTexture(oak, mFolder.Path("a/wood.png"));
    DiffuseTexture(pine, mFolder.Path("b/wood.png"));
    // Two triangles on the same points, one for each material, so that both textures are in use.
    Materials(MeshNode("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}), {oak, pine}, {0, 1});
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj"))) << mWarnings;

    const std::string mtl = KScratchFolder::Content(mFolder.Path("out/scene.mtl"));
    // The two sources share a file name but not their bytes. The first finds an identical file in
    // place and keeps the plain name; the second finds the name taken by different bytes and gets
    // the suffix "_1".
    EXPECT_NE(mtl.find("newmtl Oak\nmap_Kd wood.png\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl Pine\nmap_Kd wood_1.png\n"), std::string::npos) << mtl;
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("oak"));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood_1.png")), ImageBytes("pine"));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("b/wood.png")), ImageBytes("pine"));

    // A texture file that is missing is named all the same, with a warning.
    std::filesystem::remove(mFolder.Path("b/wood.png"));
    // The earlier copy goes too, so that the image is nowhere to be found, neither at its source
    // nor in the output folder.
    std::filesystem::remove(mFolder.Path("out/wood_1.png"));
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj")));
    EXPECT_EQ(mWarnings, "Unable to locate texture file \"" + mFolder.Path("b/wood.png") + "\".\n");
}

TEST_F(ObjWriterTest, CollectedTexturesAreTheFilesTheLibraryNames)
{
    // Two images of one name, each shown through a video, collected into
    // one folder, then the scene written there.
    std::filesystem::create_directories(mFolder.Path("a"));
    std::filesystem::create_directories(mFolder.Path("b"));
    KScratchFolder::SetContent(mFolder.Path("a/wood.png"), ImageBytes("oak"));
    KScratchFolder::SetContent(mFolder.Path("b/wood.png"), ImageBytes("pine"));
    KRudSurfaceMaterial* oak = Material("Oak", {1, 1, 1});
    KRudSurfaceMaterial* pine = Material("Pine", {1, 1, 1});
    for (KRudSurfaceMaterial* material : {oak, pine}) {
        const std::string file = mFolder.Path(material == oak ? "a/wood.png" : "b/wood.png");
        KRudTexture* texture = DiffuseTexture(material, file);
        KRudVideo* video = KRudVideo::Create(mManager.get(), material->GetName());
        mScene->AddMember(video);
        video->SetFileName(file.c_str());
        // The video is connected as a source of the texture's root property, which gives the scene
        // two objects that name the same image. Collecting must keep both in agreement with the
        // copied file.
        ASSERT_TRUE(KRudProperty(texture->GetRootProperty()).ConnectSrcObject(video));
    }
    Materials(MeshNode("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}), {oak, pine}, {0, 1});
    auto* collect = KRudProcessorXRefCopy::Create(mManager.get(), "Collect");
    const KString out(mFolder.Path("out").c_str());
    collect->mOutputDirectory.Set(&out, eRUD_KSTRING);
    // The output directory is set before this call, and the collection itself runs after it.
    ASSERT_TRUE(collect->ProcessCollectionBegin(mScene));
    collect->ProcessCollection(mScene);
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("oak"));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood_1.png")), ImageBytes("pine"));

    // The images already lie where the writer would copy them. It must use them under the names
    // they were collected as, with no second round of copies or renaming.
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj"))) << mWarnings;
    EXPECT_EQ(mWarnings, "");
    const std::string mtl = KScratchFolder::Content(mFolder.Path("out/scene.mtl"));
    EXPECT_NE(mtl.find("newmtl Oak\nmap_Kd wood.png\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl Pine\nmap_Kd wood_1.png\n"), std::string::npos) << mtl;
    // Exactly two images show that the writer reused the collected files: a needless copy would
    // appear here as a further name.
    EXPECT_EQ(FolderNames("out"), (std::vector<std::string>{"scene.mtl", "scene.obj", "wood.png", "wood_1.png"}));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("oak"));
}

TEST_F(ObjWriterTest, MapsHoldTheTexturesPlacementAndNamesThatReadAsNames)
{
    std::filesystem::create_directories(mFolder.Path("src"));
    KScratchFolder::SetContent(mFolder.Path("src/-dash.png"), ImageBytes("dash"));
    KRudSurfaceMaterial* dashed = Material("Dashed", {1, 1, 1});
    KRudTexture* texture = DiffuseTexture(dashed, mFolder.Path("src/-dash.png"));
    // These three settings become options of the map line: "-s" for the scale, "-o" for the
    // translation and "-clamp on" for the wrap mode. OBJ takes three numbers for the first two, so
    // the missing third is filled with 1 for the scale and 0 for the offset.
    texture->SetScale(2, 3);
    texture->SetTranslation(0.25, 0.5);
    texture->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eCLAMP);
    KRudMesh* mesh = MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    UVs(mesh, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
    Materials(mesh, {dashed}, {0});
    const std::string path = mFolder.Path("out/scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path)) << mWarnings;
    const std::string mtl = KScratchFolder::Content(mFolder.Path("out/scene.mtl"));
    // Options start with a dash, so a file called "-dash.png" could be taken for one. Writing it
    // as "./-dash.png" names the same file and reads as a name.
    EXPECT_NE(mtl.find("\nmap_Kd -s 2 3 1 -o 0.25 0.5 0 -clamp on ./-dash.png\n"), std::string::npos) << mtl;

    const KTinyObj tiny = LoadTinyObj(path);
    ASSERT_TRUE(tiny.mRead) << tiny.mErrors;
    ASSERT_EQ(tiny.mMaterials.size(), 1u);
    EXPECT_EQ(tiny.mMaterials[0].diffuse_texname, "./-dash.png");
    EXPECT_EQ(tiny.mMaterials[0].diffuse_texopt.scale[1], 3);
    EXPECT_EQ(tiny.mMaterials[0].diffuse_texopt.origin_offset[0], 0.25);

    KRudScene* back = ReadBack(path);
    KRudNode* node = back->FindNodeByName("Tri");
    ASSERT_TRUE(node && node->GetMaterialCount() == 1);
    const auto* read = static_cast<KRudTexture*>(
        node->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
    ASSERT_NE(read, nullptr);
    // Compares the image's bytes, not its path, because the reader may spell the path in its own
    // way. It still proves that the "./" form leads to the copied file.
    EXPECT_EQ(KScratchFolder::Content(read->GetFileName()), ImageBytes("dash"));
    EXPECT_EQ(read->GetScaleU(), 2);
    EXPECT_EQ(read->GetScaleV(), 3);
    EXPECT_EQ(read->GetTranslationU(), 0.25);
    EXPECT_EQ(read->GetTranslationV(), 0.5);
    EXPECT_EQ(read->GetWrapModeV(), KRudTexture::eCLAMP);
}

TEST_F(ObjWriterTest, EveryMapOfALibraryReadComesBackFromItsWrite)
{
    // The order matters: the written library is compared with this list as a sequence, so it
    // follows the order in which the writer emits its maps. The texts must also be spelled exactly
    // as the writer spells them, options included.
    const std::vector<std::string> maps = {"map_Kd -s 2 2 1 kd.png", "map_Ke ke.png", "map_Ka ka.png",
                                           "map_Ks ks.png", "map_Ns ns.png", "norm norm.png",
                                           "map_Bump -bm 0.5 bump.png", "map_d d.png", "refl refl.png",
                                           "disp disp.png"};
    std::filesystem::create_directories(mFolder.Path("src"));
    std::string mtl = "newmtl all\nKd 1 1 1\n";
    for (const std::string& map : maps) {
        // The file name is what follows the last space, so options are skipped: "map_Bump -bm 0.5
        // bump.png" gives "bump.png". The image's bytes are made from that name, so an image that
        // ends up on the wrong channel can be recognised.
        const std::string file = map.substr(map.rfind(' ') + 1);
        KScratchFolder::SetContent(mFolder.Path("src/" + file), ImageBytes(file));
        mtl += map + "\n";
    }
    KScratchFolder::SetContent(mFolder.Path("src/scene.mtl"), mtl);
    KScratchFolder::SetContent(mFolder.Path("src/scene.obj"),
                               "mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                               "usemtl all\nf 1/1 2/2 3/3\n");
    // Channel by channel, the image the scene's one material shows.
    const auto images = [](KRudScene& scene) {
        std::map<std::string, std::string> shown;
        KArrayTemplate<KRudSurfaceMaterial*> materials;
        scene.FillMaterialArray(materials);
        for (int m = 0; m < materials.GetCount(); ++m) {
            for (const char* channel : KRudLayerElement::sTextureChannelNames) {
                const auto* texture = static_cast<KRudTexture*>(
                    materials[m]->FindProperty(channel).GetSrcObjectOfClass(KRudTexture::ClassId, 0));
                // Keys join the material's name and the channel, so two maps read into one channel
                // would count once. Channels without a texture add no entry.
                if (texture)
                    shown[std::string(materials[m]->GetName()) + " " + channel] =
                        KScratchFolder::Content(texture->GetFileName());
            }
        }
        return shown;
    };
    KRudScene* read = ReadBack(mFolder.Path("src/scene.obj"));
    const std::map<std::string, std::string> first = images(*read);
    // Ten maps must give ten entries. Fewer would mean that the reader dropped one or put two on
    // the same channel, and the round trip below would then prove less than it seems to.
    EXPECT_EQ(first.size(), maps.size());

    // Writes the scene that was read, passed as the last argument, instead of mScene.
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj"), nullptr, read)) << mWarnings;
    EXPECT_EQ(mWarnings, "");
    std::vector<std::string> written;
    for (const std::string& line : Lines(KScratchFolder::Content(mFolder.Path("out/scene.mtl")))) {
        // Lines such as colours are skipped. A map whose text changed in any way is skipped as
        // well, and then shows up as missing in the comparison below.
        if (std::find(maps.begin(), maps.end(), line) != maps.end())
            written.push_back(line);
    }
    EXPECT_EQ(written, maps);
    KRudScene* again = ReadBack(mFolder.Path("out/scene.obj"));
    EXPECT_EQ(images(*again), first);
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    again->FillMaterialArray(materials);
    ASSERT_EQ(materials.GetCount(), 1);
    double bumpFactor = 0.0;
    // The bump strength is not part of the image comparison, so it is checked by itself: "-bm 0.5"
    // must survive a read, a write and a second read.
    materials[0]->FindProperty("BumpFactor").Get(&bumpFactor, eRUD_NUMBER);
    EXPECT_EQ(bumpFactor, 0.5);
}

TEST_F(ObjWriterTest, DeformedTwiceWritesTheSameFileAndLeavesTheSceneAsItWas)
{
    KRudNode* bone = KRudNode::CreateInScene(mScene, "Bone");
    mScene->GetRootNode()->AddChild(bone);
    bone->SetDefaultTranslation(KRudVector4(2, 0, 0));
    KRudMesh* mesh = MeshNode("Skinned Mesh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Normals(mesh, KRudLayerElement::eBY_CONTROL_POINT, KPoints(3, {0, 0, 1}));
    KRudShape* shape = KRudShape::Create(mManager.get(), "Up");
    shape->InitControlPoints(3);
    // The target lies one unit above the mesh in z. At the weight of 0.5 set below it raises the
    // points by 0.5.
    for (int i = 0; i < 3; ++i)
        shape->GetControlPoints()[i] = mesh->GetControlPoints()[i] + KRudVector4(0, 0, 1, 0);
    ASSERT_GE(mesh->AddShape(shape, "Up"), 0);
    SetNumber(mesh, "Up", 0.5);
    KRudSkin* skin = KRudSkin::Create(mManager.get(), "Skin");
    mesh->AddDeformer(skin);
    KRudCluster* cluster = KRudCluster::Create(mManager.get(), "Cluster");
    // In this mode the weights of a point are divided by their sum. With a single cluster, weights
    // 1.0 and 0.5 both come to 1, so points 0 and 1 move the full 2 units with the bone. Point 2
    // is in no cluster and stays.
    cluster->SetLinkMode(KRudCluster::eNORMALIZE);
    cluster->SetLink(bone);
    cluster->AddControlPointIndex(0, 1.0);
    cluster->AddControlPointIndex(1, 0.5);
    KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
    KRudSurfaceMaterial* wood = Material("Wood", {1, 1, 1});
    KRudTexture* texture = DiffuseTexture(wood, mFolder.Path("missing.png"));
    Materials(mesh, {wood}, {0});

    const std::string path = mFolder.Path("scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
    const std::string first = KScratchFolder::Content(path);
    // The second write starts from the scene as the first one left it. Had the first stored
    // deformed points in the mesh, the shape and the bone would act twice and the text would
    // differ.
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
    EXPECT_EQ(first, KScratchFolder::Content(path));

    // Half the shape, then the bone's move: whole for the points it holds
    // (normalized by their weight), none for the last.
    std::vector<std::string> vertices;
    for (const std::string& line : Lines(first)) {
        if (line[0] == 'v')
            vertices.push_back(line);
    }
    // Point 1 shows both steps: (1, 0, 0) is raised to (1, 0, 0.5) by the shape, then moved to (3,
    // 0, 0.5) by the bone. Point 2 gets the shape's half unit alone.
    EXPECT_EQ(vertices, (std::vector<std::string>{"v 2 0 0.5", "v 3 0 0.5", "v 0 1 0.5", "vn 0 0 1", "vn 0 0 1",
                                                  "vn 0 0 1"}));

    // The remaining checks look at the source scene: its points, normals, name, attribute and
    // texture connection must be those set up above, since deformation is meant for the output
    // alone.
    EXPECT_EQ(mesh->GetControlPoints()[1][0], 1);
    EXPECT_EQ(mesh->GetControlPoints()[1][2], 0);
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    ASSERT_TRUE(mesh->GetNormals(&normals) && normals);
    EXPECT_EQ(normals->GetCount(), 3);
    EXPECT_STREQ(mesh->GetNode()->GetName(), "Skinned Mesh");
    EXPECT_EQ(mesh->GetNode()->GetMesh(), mesh);
    EXPECT_EQ(wood->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0), texture);
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(13), nullptr);
    // Only the scene's own cluster links the bone: the copies are gone.
    EXPECT_EQ(KRudProperty(bone->GetRootProperty()).GetDstObjectCountOfClass(KRudCluster::ClassId), 1);
}

// A face names its vertices by number, a negative one counting back from
// the last: a corner naming no control point cannot be written. Its
// polygon is left out, with a warning; the others read back whole.
TEST_F(ObjWriterTest, PolygonsNamingMissingControlPointsAreLeftOutWithAWarning)
{
    // Two of the four polygons are bad in different ways. Index 9 lies past the four points. Index
    // -2 would be written as -1 after adding 1, which OBJ reads as the last vertex, so the face
    // would quietly use a wrong point instead of failing.
    MeshNode("Fan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 9}, {-2, 2, 3}, {0, 2, 3}});
    const std::string path = mFolder.Path("scene.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(path));
    EXPECT_EQ(mWarnings, "Polygons of \"Fan\" naming missing control points are not written.\n");
    const KTinyObj loaded = LoadTinyObj(path);
    ASSERT_TRUE(loaded.mRead) << loaded.mErrors;
    ASSERT_EQ(loaded.mShapes.size(), 1u);
    std::vector<int> corners;
    for (const tinyobj::index_t& corner : loaded.mShapes[0].mesh.indices)
        corners.push_back(corner.vertex_index);
    // Polygons 0 and 3 remain, in their old order and with unshifted indices, for the points
    // themselves are still written in full.
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ObjWriterTest, NumbersReadBackBitForBitUnderACommaDecimalLocale)
{
    // The sum is not the double nearest to 0.3, so it needs 17 significant digits to survive as
    // text. Output rounded to fewer would read back as a different number.
    const double sum = 0.1 + 0.2;
    MeshNode("Point", {{sum, 1e-7, -2.5}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const CommaDecimalLocale comma;
    if (!comma.IsSet())
        GTEST_SKIP() << "no comma-decimal locale installed";
    // The comma locale is active for the write alone. Switching back to C before the file is
    // examined keeps the locale from affecting the test's own reading.
    comma.UseComma();
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("scene.obj")));
    comma.UseC();
    const std::vector<std::string> lines = Lines(KScratchFolder::Content(mFolder.Path("scene.obj")));
    const std::string& line = lines[5];
    ASSERT_EQ(line.substr(0, 2), "v ");
    const char* next = line.c_str() + 2;
    const char* end = line.c_str() + line.size();
    // The third argument receives the place where reading stopped. Passing next there makes the
    // second call go on with y.
    const double x = krudnumbertext::ReadDouble(next, end, next);
    const double y = krudnumbertext::ReadDouble(next, end, next);
    EXPECT_EQ(x, sum);
    EXPECT_EQ(y, 1e-7);
}

TEST_F(ObjWriterTest, FailedWritesKeepTheOldFilesAndLeaveNoTemporaryFile)
{
    const std::string obj = mFolder.Path("scene.obj");
    KScratchFolder::SetContent(obj, "old obj");
    KScratchFolder::SetContent(mFolder.Path("scene.mtl"), "old mtl");
    KPoints points;
    // A point line takes at least 8 bytes, so 20000 of them exceed 160000 bytes and are sure to
    // pass the limit of 100000 set below. The uneven values only make the lines longer.
    for (int i = 0; i < 20000; ++i)
        points.push_back({i * 0.123456789, 1.0 / (i + 3), 0.5});
    Materials(MeshNode("Big", points, {{0, 1, 2}}), {Material("Red", {1, 0, 0})}, {0});

    bool written;
    {
        // The inner block ends the limit's lifetime right after the write, so the later steps do
        // not run under it. That is why written is declared outside.
        KFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.IsSet());
        written = WriteScene<KRudWriterObj>(obj);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(mError, KRudWriter::eOUT_OF_DISK_SPACE);

    // Options of another format: refused before anything is written.
    KRudStreamOptions* foreign = KRudStreamOptionsDxfWriter::Create(mManager.get(), "");
    EXPECT_FALSE(WriteScene<KRudWriterObj>(obj, foreign));
    EXPECT_EQ(mError, KRudWriter::eSTREAM_OPTIONS_NOT_SET);
    foreign->Destroy();

    EXPECT_EQ(KScratchFolder::Content(obj), "old obj");
    // The library is tiny and would fit under the limit, yet the old one must stay: a new library
    // beside an old OBJ file would be a mismatched pair. Neither file may be replaced until both
    // are complete.
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("scene.mtl")), "old mtl");
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"scene.mtl", "scene.obj"}));
}

TEST_F(ObjWriterTest, NurbsAreWrittenAsTrianglesWhateverTheOption)
{
    KRudNurb* nurb = NurbsSheet("Sheet");
    KRudNode* node = nurb->GetNode();
    // Asks for polygons to be kept, which a surface without polygons cannot follow; its faces must
    // come out as triangles all the same.
    Settings().SetBoolProp("Export|AdvOptGrp|FileFormat|Obj|Triangulate", false);
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("sheet.obj"))) << mWarnings;
    size_t faces = 0;
    for (const std::string& line : Lines(KScratchFolder::Content(mFolder.Path("sheet.obj")))) {
        if (line[0] == 'f') {
            ++faces;
            // A corner's numbers are joined by slashes without spaces, so three spaces mean three
            // corners.
            EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 3) << line;
        }
    }
    // Without this the loop could pass by finding no face at all.
    EXPECT_GT(faces, 0u);
    EXPECT_EQ(node->GetNodeAttribute(), nurb);  // the scene keeps its surface
}

}  // namespace
}  // namespace rudsdk_20102
