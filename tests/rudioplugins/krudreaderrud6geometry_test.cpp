// Models, node attributes, meshes and layer elements read by the RUD 6
// reader from files written with the field-file writer.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "krudrud6testscene.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudshape.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsummary.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Form;
using rud6test::Object;
using rud6test::Writer;

// All values go into one field. An empty list still writes the field, just without values, which
// the polygon cases below rely on.
void Ints(KRud& rud, const char* name, const std::vector<int>& values)
{
    rud.FieldWriteBegin(name);
    for (int value : values)
        rud.FieldWriteInt(value);
    rud.FieldWriteEnd();
}

// Points and normals are passed flat, three numbers each, and UVs two each; nothing here checks
// that the count fits.
void Doubles(KRud& rud, const char* name, const std::vector<double>& values)
{
    rud.FieldWriteBegin(name);
    for (double value : values)
        rud.FieldWriteDouble(value);
    rud.FieldWriteEnd();
}

// An element block: "name: 0 { Version 101, Name, mapping, reference, ... }".
void Element(KRud& rud, const char* name, const char* mapping, const char* reference,
             const Writer& data)
{
    rud.FieldWriteBegin(name);
    // Elements are written with index 0, the number that the TypedIndex of a layer entry refers
    // to.
    rud.FieldWriteInt(0);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedString("Name", "map1");
    rud.FieldWriteNamedString("MappingInformationType", mapping);
    rud.FieldWriteNamedString("ReferenceInformationType", reference);
    // The data goes inside the block, after the two modes that say how it is to be understood, so
    // it must run before the block is closed.
    data(rud);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// "Layer: index { LayerElement { Type, TypedIndex } ... }".
void Layer(KRud& rud, int index, const std::vector<std::pair<const char*, int>>& entries)
{
    // A layer holds no data of its own: its entries point to element blocks by type and index. The
    // tests write those elements ahead of the layers that use them.
    rud.FieldWriteBegin("Layer");
    rud.FieldWriteInt(index);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    for (const auto& entry : entries) {
        Block(rud, "LayerElement", [&](KRud& r) {
            r.FieldWriteNamedString("Type", entry.first);
            r.FieldWriteNamedInt("TypedIndex", entry.second);
        });
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// A scene whose "Objects" hold what objects writes.
Writer Scene(const Writer& objects)
{
    // The writer is captured by value because it runs after Scene has returned.
    return [objects](KRud& rud) {
        Block(rud, "Document", [](KRud& r) { r.FieldWriteNamedString("Name", "Test"); });
        // The counts are fixed at 1, although some tests write several models; the expected
        // results do not depend on them.
        Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "NodeAttribute", 1);
            rud6test::ObjectType(r, "Geometry", 1);
            rud6test::ObjectType(r, "Model", 1);
        });
        Block(rud, "Objects", objects);
    };
}

// A quad of two triangles with per-corner normals, index-to-direct UVs and
// one material for all, on a mesh model; a NURBS-free camera next to it.
void WriteMeshAndCamera(KRud& rud)
{
    Object(rud, "Model", "Model::Quad", "Mesh", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        // A negative number closes a polygon and holds the last corner as -index - 1. So -3 stands
        // for corner 2 and -1 for corner 0, giving the triangles 0 1 2 and 2 3 0.
        Ints(m, "PolygonVertexIndex", {0, 1, -3, 2, 3, -1});
        Element(m, "LayerElementNormal", "ByPolygonVertex", "Direct", [](KRud& e) {
            std::vector<double> normals;
            // Two triangles have six corners, and "ByPolygonVertex" with "Direct" needs one normal
            // for each of them.
            for (int i = 0; i < 6; ++i)
                normals.insert(normals.end(), {0.0, 0.0, 1.0});
            Doubles(e, "Normals", normals);
        });
        Element(m, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [](KRud& e) {
            // Four UVs serve six corners through the index list. The corners on the shared edge
            // use the same UVs, so 0 and 2 appear twice in it.
            Doubles(e, "UV", {0, 0, 1, 0, 1, 1, 0, 1});
            Ints(e, "UVIndex", {0, 1, 2, 2, 3, 0});
        });
        Element(m, "LayerElementMaterial", "AllSame", "IndexToDirect",
                [](KRud& e) { Ints(e, "Materials", {0}); });
        Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementMaterial", 0}, {"LayerElementUV", 0}});
        // This gives the mesh stored within the model a full name of its own, under which the
        // tests find it apart from its node.
        m.FieldWriteNamedString("NodeAttributeName", "Geometry::Quad");
    });
    Object(rud, "Model", "Model::Eye", "Camera", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
        const double position[3] = {1.0, 2.0, 3.0};
        m.FieldWriteNamed3Doubles("Position", position);
        m.FieldWriteNamedDouble("CameraOrthoZoom", 2.5);
    });
}

class KReaderRud6GeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString());
    }
    void TearDown() override
    {
        // The reader was built on the manager, so it is deleted first. Deleting null is harmless
        // when a test never called Read.
        delete mReader;
        for (const std::string& path : mPaths)
            remove(path.c_str());
        mManager->Destroy();
    }

    // Writes the objects as a scene file of the form and reads it back.
    bool Read(const Writer& objects, Form form = Form::eBINARY)
    {
        // Counter and process id together give each call a file of its own, so a test may read
        // several times and parallel runs do not collide.
        static int counter = 0;
        const std::string path = KPathGetTempDirectory().Buffer() + std::string("/rud6g_") +
                                 std::to_string(getpid()) + "_" + std::to_string(++counter) + ".rud";
        // The path is noted before the file is written, so that TearDown also removes what a
        // failed write left behind.
        mPaths.push_back(path);
        // Stays empty except for the summary form, the one form that gets a summary section.
        Writer summary;
        if (form == Form::eBINARY_SUMMARY) {
            summary = [this](KRud& rud) {
                KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
                EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
                options->Destroy();
            };
        }
        EXPECT_TRUE(rud6test::WriteFile(path, form, Scene(objects), summary));
        delete mReader;
        // Each call gets a new reader, so Find sees the objects of the latest file. mScene,
        // however, is the same for all calls and keeps earlier content until it is cleared.
        mReader = new KRudReaderRud6(*mManager, nullptr, 0);
        if (!mReader->FileOpen(path.c_str()))
            return false;
        KRudStreamOptions* options = mReader->GetReadOptions(true);
        if (!options)
            return false;
        // The result is kept so that the options can be destroyed before returning, whether the
        // read worked or not.
        const bool read = mReader->Read(mScene, options);
        options->Destroy();
        return read;
    }

    template <class T>
    T* Find(const char* fullName) const
    {
        return KRudCast<T>(mReader->FindObject(fullName));
    }

    // The polygons of a mesh as corner lists.
    static std::vector<std::vector<int>> Polygons(const KRudMesh& mesh)
    {
        // There is one list for each polygon, so polygons may differ in size. A mesh without
        // polygons gives an empty list.
        std::vector<std::vector<int>> polygons(mesh.GetPolygonCount());
        for (int p = 0; p < mesh.GetPolygonCount(); ++p)
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
                polygons[p].push_back(mesh.GetPolygonVertex(p, c));
        return polygons;
    }

    // A mesh model "Model::M" holding content, read back: its mesh.
    KRudMesh* ReadMesh(const Writer& content)
    {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        // Capturing by reference works since Read runs the writer before it returns.
        EXPECT_TRUE(Read([&](KRud& rud) {
            Object(rud, "Model", "Model::M", "Mesh", [&](KRud& m) {
                content(m);
                m.FieldWriteNamedString("NodeAttributeName", "Geometry::M");
            });
        }));
        // The look-up uses the name written after the content, so it returns the mesh and not the
        // model's node.
        return Find<KRudMesh>("Geometry::M");
    }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    // Owned here: Read replaces it and TearDown deletes it.
    KRudReaderRud6* mReader = nullptr;
    std::vector<std::string> mPaths;
};

class KReaderRud6GeometryFormTest : public KReaderRud6GeometryTest,
                                    public ::testing::WithParamInterface<Form> {};

TEST_P(KReaderRud6GeometryFormTest, AMeshWithLayersAndACameraReadBackInEveryForm)
{
    ASSERT_TRUE(Read(WriteMeshAndCamera, GetParam()));
    KRudNode* node = Find<KRudNode>("Model::Quad");
    ASSERT_NE(node, nullptr);
    KRudMesh* mesh = KRudCast<KRudMesh>(node->GetNodeAttribute());
    ASSERT_NE(mesh, nullptr);
    // Both ways to the mesh, through its node and by its full name, must lead to the same object.
    EXPECT_EQ(Find<KRudMesh>("Geometry::Quad"), mesh);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    // Control point 2 is the third triple of "Vertices". The file gives three numbers a point, and
    // the fourth component is expected to be 0, not 1.
    EXPECT_EQ(mesh->GetControlPoints()[2], KRudVector4(1, 1, 0, 0));
    EXPECT_EQ(Polygons(*mesh), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 0}}));

    ASSERT_EQ(mesh->GetLayerCount(), 1);
    KRudLayer* layer = mesh->GetLayer(0);
    KRudLayerElementNormal* normals = layer->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 6);
    EXPECT_EQ(normals->GetDirectArray().GetAt(5), KRudVector4(0, 0, 1, 0));
    KRudLayerElementUV* uvs = layer->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetName(), "map1");
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 4);
    EXPECT_FALSE(uvs->GetDirectArray().GetAt(2) != KRudVector2(1, 1));
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 6);
    // Index 4 belongs to the second corner of the second triangle, 2 3 0, which uses UV 3.
    EXPECT_EQ(uvs->GetIndexArray().GetAt(4), 3);
    KRudLayerElementMaterial* materials = layer->GetMaterials();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), KRudLayerElement::eALL_SAME);
    // One material covers the whole mesh, so a single index is enough for both triangles.
    EXPECT_EQ(materials->GetIndexArray().GetCount(), 1);

    KRudNode* eye = Find<KRudNode>("Model::Eye");
    ASSERT_NE(eye, nullptr);
    KRudCamera* camera = eye->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->mPosition.Get(), (rudDouble3{{1.0, 2.0, 3.0}}));
    EXPECT_DOUBLE_EQ(camera->mOrthoZoom.Get(), 2.5);
    // The file does not mention this colour, so the camera must still have its default.
    EXPECT_EQ(camera->mAudioColor.Get(), (rudDouble3{{0.0, 1.0, 0.0}}));
}

// The same content and checks run in five forms, so a difference between them points to the
// encoding and not to the geometry. The summary form also makes Read write an extra section.
INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6GeometryFormTest,
                         ::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                                           Form::eASCII_CRLF, Form::eBINARY_SUMMARY),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(rud6test::FormName(info.param));
                         });

TEST_F(KReaderRud6GeometryTest, PolygonListsAndVertexCounts)
{
    struct Case {
        std::vector<double> vertices;
        std::vector<int> indices;
        int points;
        std::vector<std::vector<int>> polygons;
        bool dataError;
    };
    // Twelve numbers, three to a point, are the four corners of a unit square.
    const std::vector<double> four = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The first row is the normal case, and the second lacks the closing negative number but still
    // gives one triangle. An empty list gives no polygons. In the fourth, -2 stands for corner 1,
    // which makes a polygon of two corners. In the last two, -10 stands for 9 and 9 is written
    // outright, and both lie beyond the four points.
    const Case cases[] = {
        {four, {0, 1, -3, 2, 3, -1}, 4, {{0, 1, 2}, {2, 3, 0}}, false},
        {four, {0, 1, 2}, 4, {{0, 1, 2}}, false},
        {four, {}, 4, {}, false},
        {{0, 0, 0, 1, 1, 1, 2}, {0, -2}, 2, {{0, 1}}, false},
        {four, {0, 1, -10}, 4, {}, true},
        {four, {0, 9, -3}, 4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices.size());
        KRudMesh* mesh = ReadMesh([&](KRud& m) {
            Doubles(m, "Vertices", c.vertices);
            Ints(m, "PolygonVertexIndex", c.indices);
        });
        ASSERT_NE(mesh, nullptr);
        // Seven numbers make two points, and the odd one left over is dropped. A bad polygon list
        // does not cost the mesh its points.
        EXPECT_EQ(mesh->GetControlPointsCount(), c.points);
        // One corner out of range leaves the mesh with no polygons at all, even when it stands in
        // the middle of the list.
        EXPECT_EQ(Polygons(*mesh), c.polygons);
        // Every round reads the same names into the same scene, so it is emptied before the next
        // file.
        mScene->Clear();
    }
}

TEST_F(KReaderRud6GeometryTest, ShapesMoveOnlyTheListedPointsAndIgnoreBadIndices)
{
    std::vector<double> ten;
    // Point i lies at (i, 0, 0), so any shift made by a shape shows up in the other two
    // components.
    for (int i = 0; i < 10; ++i)
        ten.insert(ten.end(), {double(i), 0.0, 0.0});
    KRudMesh* mesh = ReadMesh([&](KRud& m) {
        Doubles(m, "Vertices", ten);
        Element(m, "LayerElementNormal", "ByVertice", "Direct", [&](KRud& e) {
            std::vector<double> normals;
            for (int i = 0; i < 10; ++i)
                normals.insert(normals.end(), {0.0, 0.0, 1.0});
            Doubles(e, "Normals", normals);
        });
        Layer(m, 0, {{"LayerElementNormal", 0}});
        m.FieldWriteBegin("Shape");
        m.FieldWriteString("Shape::Smile");
        m.FieldWriteBlockBegin();
        // The list names the points that move, and the vertices and normals that follow are
        // offsets for them in the same order. Point 5 goes from (5, 0, 0) to (5, 0, 1) and point 9
        // to (9, 0, 2).
        Ints(m, "Indexes", {5, 9});
        Doubles(m, "Vertices", {0, 0, 1, 0, 0, 2});
        Doubles(m, "Normals", {1, 0, 0, 0, 1, 0});
        m.FieldWriteBlockEnd();
        m.FieldWriteEnd();
        m.FieldWriteBegin("Shape");
        m.FieldWriteString("Shape::Broken");
        m.FieldWriteBlockBegin();
        // 900 lies past the ten points and -1 before them, and the third vertex below has no index
        // at all. None of the three may move a point.
        Ints(m, "Indexes", {900, -1});
        Doubles(m, "Vertices", {0, 0, 1, 0, 0, 2, 0, 0, 3});
        Doubles(m, "Normals", {1, 0, 0, 0, 1, 0, 0, 0, 1});
        m.FieldWriteBlockEnd();
        m.FieldWriteEnd();
    });
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    const KRudShape* smile = mesh->GetShape(0);
    // The shape holds all the points of its mesh, not just the two that were listed.
    ASSERT_EQ(smile->GetControlPointsCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const double z = i == 5 ? 1.0 : i == 9 ? 2.0 : 0.0;
        EXPECT_EQ(smile->GetControlPoints()[i], KRudVector4(i, 0, z, 0)) << i;
    }
    KRudLayerElementNormal* normals = smile->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    // Normals are offsets too: the mesh's (0, 0, 1) plus (1, 0, 0) gives (1, 0, 1). Point 4 is not
    // listed and keeps the mesh's normal.
    EXPECT_EQ(normals->GetDirectArray().GetAt(5), KRudVector4(1, 0, 1, 0));
    EXPECT_EQ(normals->GetDirectArray().GetAt(4), KRudVector4(0, 0, 1, 0));
    const KRudShape* broken = mesh->GetShape(1);
    // With each of its indices ignored, the shape must equal the mesh at every point.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(broken->GetControlPoints()[i], mesh->GetControlPoints()[i]) << i;
}

TEST_F(KReaderRud6GeometryTest, ElementBlocksAndLayerPlacement)
{
    KRudMesh* mesh = ReadMesh([](KRud& m) {
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
        // Ten numbers make three normals; the 7 at the end is left over and must be dropped.
        Element(m, "LayerElementNormal", "ByVertice", "Direct",
                [](KRud& e) { Doubles(e, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 7}); });
        // "Index" is used here in place of "IndexToDirect". The indices are written all the same,
        // to show below that they are not taken over in this mode.
        Element(m, "LayerElementUV", "ByPolygonVertex", "Index", [](KRud& e) {
            Doubles(e, "UV", {0, 0, 1, 1});
            Ints(e, "UVIndex", {0, 1, 1});
        });
        Element(m, "LayerElementTexture", "AllSame", "Direct", [](KRud& e) {
            e.FieldWriteNamedString("BlendMode", "Modulate2");
            e.FieldWriteNamedDouble("TextureAlpha", 1.7);
            Ints(e, "TextureId", {0});
        });
        // The same kind of block as the one before, but with "IndexToDirect", which is what gets
        // it placed in its layer.
        Element(m, "LayerElementEmissive_Textures", "AllSame", "IndexToDirect", [](KRud& e) {
            e.FieldWriteNamedString("BlendMode", "Over");
            e.FieldWriteNamedDouble("TextureAlpha", 1.7);
            Ints(e, "TextureId", {0});
        });
        Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0},
                     {"LayerElementTexture", 0}, {"LayerElementEmissive_Textures", 0}});
        // Neither layer 5 nor layer -1 is created: the mesh has just layer 0 when they arrive, and
        // it must still have one layer at the end.
        Layer(m, 5, {{"LayerElementNormal", 0}});
        Layer(m, -1, {{"LayerElementNormal", 0}});
        m.FieldWriteNamedInt("Layer", 1);  // no block: nothing to place
    });
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetLayerCount(), 1);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer->GetNormals(), nullptr);
    EXPECT_EQ(layer->GetNormals()->GetDirectArray().GetCount(), 3);

    KRudLayerElementUV* uvs = layer->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 2);
    // Three indices were in the file, yet none are kept, while the two UVs themselves are.
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 0);

    // The direct texture was read but is never placed: the slot gets a
    // fresh all-same element.
    KRudLayerElementTexture* diffuse = layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_EQ(diffuse->GetReferenceMode(), KRudLayerElement::eDIRECT);
    // "Modulate2" from the file does not show up here, which tells the fresh element from the one
    // that was read.
    EXPECT_EQ(diffuse->GetBlendMode(), KRudLayerElementTexture::eTRANSLUCENT);
    EXPECT_EQ(diffuse->GetIndexArray().GetCount(), 0);

    KRudLayerElementTexture* emissive =
        layer->GetTextures(KRudLayerElement::eCHANNEL_EMISSIVE_COLOR);
    ASSERT_NE(emissive, nullptr);
    EXPECT_EQ(emissive->GetBlendMode(), KRudLayerElementTexture::eOVER);
    // The file says 1.7, and the value is limited to 1.
    EXPECT_DOUBLE_EQ(emissive->GetAlpha(), 1.0);
    // The one TextureId is kept as an index, whereas the diffuse element above has none.
    EXPECT_EQ(emissive->GetIndexArray().GetCount(), 1);
}

TEST_F(KReaderRud6GeometryTest, ModeWordsAreExact)
{
    EXPECT_EQ(KRudReaderRud6::ConvertMappingModeToken("ByVertice"), 1);
    EXPECT_EQ(KRudReaderRud6::ConvertMappingModeToken("ByEdge"), 4);
    EXPECT_EQ(KRudReaderRud6::ConvertMappingModeToken("AllSame"), 5);
    // Case matters, and an unknown word gives 0. "NoMappingInformation" gives 0 as well, so the
    // result alone does not tell a misspelt word from a mesh that asks for no mapping.
    EXPECT_EQ(KRudReaderRud6::ConvertMappingModeToken("byvertice"), 0);
    EXPECT_EQ(KRudReaderRud6::ConvertMappingModeToken("NoMappingInformation"), 0);
    EXPECT_EQ(KRudReaderRud6::ConvertReferenceModeToken("IndexToDirect"), 2);
    EXPECT_EQ(KRudReaderRud6::ConvertReferenceModeToken("Index"), 1);
    // An unknown reference word gives 0 too, without any error to notice it by.
    EXPECT_EQ(KRudReaderRud6::ConvertReferenceModeToken("index"), 0);
    EXPECT_EQ(KRudReaderRud6::ConvertBlendModeToken("MaxBlend"), 5);
    EXPECT_EQ(KRudReaderRud6::ConvertBlendModeToken("Translucent"), 0);
}

TEST_F(KReaderRud6GeometryTest, LegacyMarkAndSeparateAttributes)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        // The lamp stands on its own, with an intensity of 40 that differs from the 75 on the
        // models, so the checks can tell where a value came from.
        Object(rud, "NodeAttribute", "NodeAttribute::Lamp", "Light", [](KRud& a) {
            Block(a, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Intensity", "Number", "A", {40.0});
            });
        });
        // The model version decides the inherit mark: 231 sets it and 232, in the next model, does
        // not.
        Object(rud, "Model", "Model::Old", "Null", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 231);
        });
        Object(rud, "Model", "Model::New", "Light", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 232);
            // The model names a separate attribute, so that light is used as it is and the model's
            // own 75 must not overwrite its 40.
            m.FieldWriteNamedString("NodeAttributeName", "NodeAttribute::Lamp");
            Block(m, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Intensity", "Number", "AN", {75.0});
            });
        });
        // With no attribute named, the light has to be made from the model itself, and here its 75
        // does count.
        Object(rud, "Model", "Model::Inline", "Light", [](KRud& m) {
            Block(m, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Intensity", "Number", "AN", {75.0});
            });
        });
        Object(rud, "Model", "Model::Surface", "NurbsSurface", [](KRud&) {});
    }));
    EXPECT_TRUE(Find<KRudNode>("Model::Old")->mCorrectInheritType);
    EXPECT_FALSE(Find<KRudNode>("Model::New")->mCorrectInheritType);
    KRudLight* lamp = Find<KRudLight>("NodeAttribute::Lamp");
    ASSERT_NE(lamp, nullptr);
    // The very same light object is expected on the node, not a copy of it.
    EXPECT_EQ(Find<KRudNode>("Model::New")->GetLight(), lamp);
    double intensity = 0.0;
    lamp->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_DOUBLE_EQ(intensity, 40.0);
    KRudLight* inlineLight = Find<KRudNode>("Model::Inline")->GetLight();
    ASSERT_NE(inlineLight, nullptr);
    // intensity still holds the 40 of the lamp, so the check for 75 also fails if this call writes
    // nothing.
    inlineLight->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_DOUBLE_EQ(intensity, 75.0);
    // The model is read as a node, but this sub-type gives it no attribute.
    EXPECT_EQ(Find<KRudNode>("Model::Surface")->GetNodeAttribute(), nullptr);
}

}  // namespace
}  // namespace rudsdk_20102
