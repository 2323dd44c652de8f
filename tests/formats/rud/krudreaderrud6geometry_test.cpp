// Models, node attributes, meshes and layer elements read by the RUD 6
// reader from files written with the field-file writer.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Doubles;
using rud6test::Element;
using rud6test::Form;
using rud6test::Ints;
using rud6test::Layer;
using rud6test::Nurb;
using rud6test::Object;
using rud6test::Scene;
using rud6test::WriteMeshAndCamera;
using rud6test::Writer;

// The fixture holds one manager, one scene and the reader of the latest file. Read() writes a file
// and reads it into the scene, after which Find() looks objects up by their full names through
// that reader. A second Read() replaces the reader, so later lookups see the later file.
class KReaderRud6GeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        // The settings are one instance for the whole process, so a password set by an earlier
        // test would otherwise carry over into this one.
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString());
    }
    void TearDown() override
    {
        // The reader was built on the manager, so it goes first. A test that never called Read()
        // has a null reader, which delete accepts.
        delete mReader;
        // remove() does no harm when the file is already gone, as after the stereo test, which
        // cleans up for itself.
        for (const std::string& path : mPaths)
            remove(path.c_str());
        mManager->Destroy();
    }

    // Writes the objects as a scene file of the form and reads it back.
    // folder: where the file goes, the temporary folder by default.
    bool Read(const Writer& objects, Form form = Form::eBINARY, std::string folder = "")
    {
        // The counter is static because one test may read several files and each needs its own
        // name. The process id keeps test processes that run at the same time apart, as in
        // rud6g_1234_1.rud.
        static int counter = 0;
        if (folder.empty())
            folder = KPathGetTempDirectory().Buffer();
        const std::string path = folder + std::string("/rud6g_") + std::to_string(getpid()) +
                                 "_" + std::to_string(++counter) + ".rud";
        // The path is noted before the file is written, so it is removed even if a later step
        // fails. Right after a Read(), mPaths.back() is the file just read, which some tests below
        // rely on.
        mPaths.push_back(path);
        Writer summary;
        if (form == Form::eBINARY_SUMMARY) {
            // Only the summary form gets a writer here; in the other forms it stays empty. The
            // options object serves the summary alone and is destroyed once it is written.
            summary = [this](KRud& rud) {
                KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
                EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
                options->Destroy();
            };
        }
        // EXPECT_TRUE is used because the ASSERT macros return without a value and do not compile
        // in a function that returns bool.
        EXPECT_TRUE(rud6test::WriteFile(path, form, Scene(objects), summary));
        // The old reader is replaced but mScene is not cleared here. A test that reads the same
        // names again and wants an empty scene calls mScene->Clear() itself.
        delete mReader;
        mReader = new KRudReaderRud6(*mManager, nullptr, 0);
        if (!mReader->FileOpen(path.c_str()))
            return false;
        KRudStreamOptions* options = mReader->GetReadOptions(true);
        if (!options)
            return false;
        // The result is kept so that the options can be destroyed on success and on failure alike.
        const bool read = mReader->Read(mScene, options);
        options->Destroy();
        return read;
    }

    template <class T>
    T* Find(const char* fullName) const
    {
        // The result is null both when no object has the name and when it is of another class, so
        // a check against null covers the two.
        return KRudCast<T>(mReader->FindObject(fullName));
    }

    // The polygons of a mesh as corner lists.
    static std::vector<std::vector<int>> Polygons(const KRudMesh& mesh)
    {
        // Each polygon becomes a list of its corner indices, which lets a test compare all
        // polygons with one EXPECT_EQ and see both lists on failure.
        std::vector<std::vector<int>> polygons(mesh.GetPolygonCount());
        for (int p = 0; p < mesh.GetPolygonCount(); ++p)
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
                polygons[p].push_back(mesh.GetPolygonVertex(p, c));
        return polygons;
    }

    // A mesh model "Model::M" holding content, read back: its mesh.
    KRudMesh* ReadMesh(const Writer& content, Form form = Form::eBINARY)
    {
        // The model is given a NodeAttributeName so that the mesh can be found as Geometry::M. The
        // captures by reference hold because the writer runs before Read() returns.
        EXPECT_TRUE(Read([&](KRud& rud) {
            Object(rud, "Model", "Model::M", "Mesh", [&](KRud& m) {
                content(m);
                m.FieldWriteNamedString("NodeAttributeName", "Geometry::M");
            });
        }, form));
        return Find<KRudMesh>("Geometry::M");
    }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    // Null until the first Read(), then owned by the fixture and replaced by each further one.
    KRudReaderRud6* mReader = nullptr;
    std::vector<std::string> mPaths;
};

// Adds the file form as the parameter; the tests with TEST_F below use the base class and mostly
// the default binary form.
class KReaderRud6GeometryFormTest : public KReaderRud6GeometryTest,
                                    public ::testing::WithParamInterface<Form> {};

TEST_P(KReaderRud6GeometryFormTest, AMeshWithLayersAndACameraReadBackInEveryForm)
{
    ASSERT_TRUE(Read(WriteMeshAndCamera, GetParam()));
    KRudNode* node = Find<KRudNode>("Model::Quad");
    ASSERT_NE(node, nullptr);
    KRudMesh* mesh = KRudCast<KRudMesh>(node->GetNodeAttribute());
    ASSERT_NE(mesh, nullptr);
    // The mesh found by its own name must be the very object attached to the node, not a copy of
    // it.
    EXPECT_EQ(Find<KRudMesh>("Geometry::Quad"), mesh);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints()[2], KRudVector4(1, 1, 0, 0));
    // Two triangles over four points that share the edge from 0 to 2. The counts of the layer
    // elements below follow from these six corners.
    EXPECT_EQ(Polygons(*mesh), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 0}}));

    ASSERT_EQ(mesh->GetLayerCount(), 1);
    KRudLayer* layer = mesh->GetLayer(0);
    KRudLayerElementNormal* normals = layer->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    // By polygon vertex means one normal per corner: two triangles of three corners give 6,
    // although the mesh has only 4 points.
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 6);
    EXPECT_EQ(normals->GetDirectArray().GetAt(5), KRudVector4(0, 0, 1, 0));
    KRudLayerElementUV* uvs = layer->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetName(), "map1");
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 4);
    EXPECT_FALSE(uvs->GetDirectArray().GetAt(2) != KRudVector2(1, 1));
    // With index to direct the four UVs are shared and the six corners index them. Index entry 4
    // is the second corner of the second triangle, which is point 3.
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 6);
    EXPECT_EQ(uvs->GetIndexArray().GetAt(4), 3);
    KRudLayerElementMaterial* materials = layer->GetMaterials();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_EQ(materials->GetIndexArray().GetCount(), 1);

    KRudNode* eye = Find<KRudNode>("Model::Eye");
    ASSERT_NE(eye, nullptr);
    KRudCamera* camera = eye->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->mPosition.Get(), (rudDouble3{{1.0, 2.0, 3.0}}));
    EXPECT_DOUBLE_EQ(camera->mOrthoZoom.Get(), 2.5);
    EXPECT_EQ(camera->mAudioColor.Get(), (rudDouble3{{0.0, 1.0, 0.0}}));

    KRudNurb* sheet = Find<KRudNurb>("Geometry::Sheet");
    ASSERT_NE(sheet, nullptr);
    // The sheet is checked like the mesh, by its own name and through its node. Its fourth
    // coordinate is 1, where mesh points have 0.
    EXPECT_EQ(Find<KRudNode>("Model::Sheet")->GetNodeAttribute(), sheet);
    EXPECT_EQ(sheet->GetUCount(), 2);
    EXPECT_EQ(sheet->GetControlPointsCount(), 4);
    EXPECT_EQ(sheet->GetControlPoints()[3], KRudVector4(1, 1, 1, 1));
    ASSERT_EQ(sheet->GetUKnotCount(), 4);
    EXPECT_DOUBLE_EQ(sheet->GetUKnotVector()[3], 1.0);
}

// Lists of hundreds of items, read in runs, come back item by item: points,
// normals, colors, UVs and creases of 1 to 4 values each, every value
// distinct, a trailing partial item dropped.
TEST_P(KReaderRud6GeometryFormTest, LongItemListsReadBackItemByItem)
{
    constexpr int kItems = 300;
    // Value v of the list with tag k; colors (tag 3) stay within 0..1.
    const auto value = [](int k, int v) {
        // The tag times 10000 keeps the lists apart, since the longest list has 1200 values. The
        // fraction 0.25 is exact in binary, so the values can be compared with == after the round
        // trip.
        const double tagged = k * 10000 + v + 0.25;
        // The largest color value is 31199.25 / 65536, about 0.476, so all stay within 0 to 1.
        // Dividing by a power of two loses no digits, which keeps the comparisons exact.
        return k == 3 ? tagged / 65536 : tagged;
    };
    const auto values = [&](int k, int count) {
        std::vector<double> list;
        for (int v = 0; v < count; ++v)
            list.push_back(value(k, v));
        return list;
    };
    KRudMesh* mesh = ReadMesh([&](KRud& m) {
        Doubles(m, "Vertices", values(1, 3 * kItems));
        // This list has 901 values, one more than 300 normals of three need. The last value begins
        // an item that is never completed and must be dropped, leaving a count of 300.
        Element(m, "LayerElementNormal", "ByVertice", "Direct",
                [&](KRud& e) { Doubles(e, "Normals", values(2, 3 * kItems + 1)); });
        Element(m, "LayerElementColor", "ByVertice", "Direct",
                [&](KRud& e) { Doubles(e, "Colors", values(3, 4 * kItems)); });
        Element(m, "LayerElementUV", "ByVertice", "Direct",
                [&](KRud& e) { Doubles(e, "UV", values(4, 2 * kItems)); });
        // Creases have one value per item, the smallest item size here; colors have four, the
        // largest. Together with UVs and normals each size from 1 to 4 is covered.
        Element(m, "LayerElementEdgeCrease", "ByEdge", "Direct",
                [&](KRud& e) { Doubles(e, "EdgeCrease", values(5, kItems)); });
        Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementColor", 0}, {"LayerElementUV", 0},
                     {"LayerElementEdgeCrease", 0}});
    }, GetParam());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetControlPointsCount(), kItems);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetNormals(), nullptr);
    ASSERT_NE(layer->GetVertexColors(), nullptr);
    ASSERT_NE(layer->GetUVs(), nullptr);
    ASSERT_NE(layer->GetEdgeCrease(), nullptr);
    auto& normals = layer->GetNormals()->GetDirectArray();
    auto& colors = layer->GetVertexColors()->GetDirectArray();
    auto& uvs = layer->GetUVs()->GetDirectArray();
    auto& creases = layer->GetEdgeCrease()->GetDirectArray();
    ASSERT_EQ(normals.GetCount(), kItems);
    ASSERT_EQ(colors.GetCount(), kItems);
    ASSERT_EQ(uvs.GetCount(), kItems);
    ASSERT_EQ(creases.GetCount(), kItems);
    for (int i = 0; i < kItems; ++i) {
        // Point i starts at value 3 * i of its list, so point 1 is made of values 3, 4 and 5. An
        // item lost or doubled anywhere would shift all that follow and show here.
        const KRudVector4& point = mesh->GetControlPoints()[i];
        EXPECT_EQ(point, KRudVector4(value(1, 3 * i), value(1, 3 * i + 1), value(1, 3 * i + 2), 0))
            << i;
        EXPECT_EQ(normals.GetAt(i),
                  KRudVector4(value(2, 3 * i), value(2, 3 * i + 1), value(2, 3 * i + 2), 0))
            << i;
        // Red and alpha are the first and last of the four values of a color, at 4 * i and 4 * i +
        // 3.
        const KRudColor color = colors.GetAt(i);
        EXPECT_EQ(color.GetRed(), value(3, 4 * i)) << i;
        EXPECT_EQ(color.GetAlpha(), value(3, 4 * i + 3)) << i;
        EXPECT_FALSE(uvs.GetAt(i) != KRudVector2(value(4, 2 * i), value(4, 2 * i + 1))) << i;
        EXPECT_EQ(creases.GetAt(i), value(5, i)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6GeometryFormTest,
                         ::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                                           Form::eASCII_CRLF, Form::eBINARY_SUMMARY),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(rud6test::FormName(info.param));
                         });

TEST_F(KReaderRud6GeometryTest, PolygonListsAndVertexCounts)
{
    // Each case is checked through two routes that share these expectations: the whole reader,
    // which must not fail, and the block reader alone, whose result tells whether dataError is
    // set.
    struct Case {
        std::vector<double> vertices;
        std::vector<int> indices;
        int points;
        std::vector<std::vector<int>> polygons;
        bool dataError;
    };
    const std::vector<double> four = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // A negative index i closes a polygon with corner -i - 1, so {0, 1, -3, 2, 3, -1} gives 0, 1,
    // 2 and 2, 3, 0. A last polygon left open is still kept if its corners exist. Seven
    // coordinates make two points and the seventh is dropped. The index -10 means corner 9, past
    // the four points.
    const Case cases[] = {
        {four, {0, 1, -3, 2, 3, -1}, 4, {{0, 1, 2}, {2, 3, 0}}, false},
        {four, {0, 1, 2}, 4, {{0, 1, 2}}, false},
        {four, {}, 4, {}, false},
        {{0, 0, 0, 1, 1, 1, 2}, {0, -2}, 2, {{0, 1}}, false},
        {four, {0, 1, -10}, 4, {}, true},
        {four, {0, 9, -3}, 4, {}, true},
        // Only the polygons with a corner past the points go.
        {four, {0, 1, -3, 0, 9, -3, 2, 3, -1}, 4, {{0, 1, 2}, {2, 3, 0}}, true},
        {four, {0, 1, -3, 3, 7}, 4, {{0, 1, 2}}, true},  // an open last polygon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices.size());
        KRudMesh* mesh = ReadMesh([&](KRud& m) {
            Doubles(m, "Vertices", c.vertices);
            Ints(m, "PolygonVertexIndex", c.indices);
        });
        // Dropped polygons are a data error, not a failed read.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mReader->GetLastErrorID(), -1) << mReader->GetLastErrorString();
        EXPECT_EQ(mesh->GetControlPointsCount(), c.points);
        EXPECT_EQ(Polygons(*mesh), c.polygons);
        // The next case reads Model::M and Geometry::M again, so the scene is emptied first.
        mScene->Clear();

        // The shared block reader records the error on the field file.
        const std::string path = KPathGetTempDirectory().Buffer() + std::string("/rud6g_polygons_") +
                                 std::to_string(getpid()) + ".rud";
        mPaths.push_back(path);
        // This file holds nothing but the index field, so it is opened as a plain field file and
        // handed to the block reader without a scene around it.
        ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY,
                                        [&](KRud& r) { Ints(r, "PolygonVertexIndex", c.indices); }));
        KRud rud;
        ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
        KRudMesh* bare = KRudMesh::Create(mManager, "");
        // The points have to be there before the indices are read, because corners are checked
        // against their number: 9 is out of range with 4 points.
        bare->InitControlPoints(c.points);
        // False tells of dropped polygons, not of a mesh left empty: the comparison below expects
        // the good ones to be there all the same.
        EXPECT_EQ(KRudReadMeshPolygonIndex(rud, *bare), !c.dataError);
        EXPECT_EQ(rud.GetLastErrorID(), c.dataError ? KRud::eINVALID_DATA : -1) << rud.GetLastErrorString();
        EXPECT_EQ(Polygons(*bare), c.polygons);
        // This mesh was made apart from the scene, so it is destroyed here and not left to pile up
        // from case to case.
        bare->Destroy();
    }
}

// "PolygonGroup" gives the polygons their groups only when it holds one
// value per polygon.
TEST_F(KReaderRud6GeometryTest, PolygonGroupsNeedOneValuePerPolygon)
{
    // The mesh has two polygons, so only {7, 8} fits. With one value, with three or with no field,
    // both polygons keep -1, and the field is not used in part.
    const struct {
        std::vector<int> mField;  // empty: no field
        std::vector<int> mGroups;
    } rows[] = {{{7, 8}, {7, 8}}, {{}, {-1, -1}}, {{7}, {-1, -1}}, {{7, 8, 9}, {-1, -1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mField.size());
        KRudMesh* mesh = ReadMesh([&](KRud& m) {
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
            Ints(m, "PolygonVertexIndex", {0, 1, -3, 2, 3, -1});
            if (!row.mField.empty())
                Ints(m, "PolygonGroup", row.mField);
        });
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetPolygonCount(), 2);
        EXPECT_EQ((std::vector<int>{mesh->GetPolygonGroup(0), mesh->GetPolygonGroup(1)}), row.mGroups);
        mScene->Clear();
    }
}

TEST_F(KReaderRud6GeometryTest, ShapesMoveOnlyTheListedPointsAndIgnoreBadIndices)
{
    std::vector<double> ten;
    // Point i lies at (i, 0, 0), so every point has its own x and a moved point can be told by its
    // z.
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
        // The shape lists only the points it moves, and its vertices and normals are offsets in
        // the same order: point 5 moves by (0, 0, 1) and point 9 by (0, 0, 2).
        Ints(m, "Indexes", {5, 9});
        Doubles(m, "Vertices", {0, 0, 1, 0, 0, 2});
        Doubles(m, "Normals", {1, 0, 0, 0, 1, 0});
        m.FieldWriteBlockEnd();
        m.FieldWriteEnd();
        m.FieldWriteBegin("Shape");
        m.FieldWriteString("Shape::Broken");
        m.FieldWriteBlockBegin();
        // Neither index exists in a mesh of ten points, and there are three vertices for two
        // indices. All of it must be passed over without a write outside the lists.
        Ints(m, "Indexes", {900, -1});
        Doubles(m, "Vertices", {0, 0, 1, 0, 0, 2, 0, 0, 3});
        Doubles(m, "Normals", {1, 0, 0, 0, 1, 0, 0, 0, 1});
        m.FieldWriteBlockEnd();
        m.FieldWriteEnd();
    });
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    const KRudShape* smile = mesh->GetShape(0);
    // Although two points are listed, the shape holds all ten: it starts as a copy of the mesh's
    // points and the offsets are added.
    ASSERT_EQ(smile->GetControlPointsCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const double z = i == 5 ? 1.0 : i == 9 ? 2.0 : 0.0;
        EXPECT_EQ(smile->GetControlPoints()[i], KRudVector4(i, 0, z, 0)) << i;
    }
    KRudLayerElementNormal* normals = smile->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    // The mesh's normal (0, 0, 1) plus the offset (1, 0, 0) gives (1, 0, 1). Point 4 is not listed
    // and keeps the mesh's normal.
    EXPECT_EQ(normals->GetDirectArray().GetAt(5), KRudVector4(1, 0, 1, 0));
    EXPECT_EQ(normals->GetDirectArray().GetAt(4), KRudVector4(0, 0, 1, 0));
    const KRudShape* broken = mesh->GetShape(1);
    // With both indices ignored the shape has to equal the mesh point by point.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(broken->GetControlPoints()[i], mesh->GetControlPoints()[i]) << i;
}

TEST_F(KReaderRud6GeometryTest, ElementBlocksAndLayerPlacement)
{
    KRudMesh* mesh = ReadMesh([](KRud& m) {
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
        // Ten values make three normals and a rest of one, which is dropped: the count checked
        // below is 3.
        Element(m, "LayerElementNormal", "ByVertice", "Direct",
                [](KRud& e) { Doubles(e, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 7}); });
        // UVIndex is written, but with the reference word "Index" the index list is expected to
        // stay empty, while the two UVs are read.
        Element(m, "LayerElementUV", "ByPolygonVertex", "Index", [](KRud& e) {
            Doubles(e, "UV", {0, 0, 1, 1});
            Ints(e, "UVIndex", {0, 1, 1});
        });
        Element(m, "LayerElementTexture", "AllSame", "Direct", [](KRud& e) {
            e.FieldWriteNamedString("BlendMode", "Modulate2");
            e.FieldWriteNamedDouble("TextureAlpha", 1.7);
            Ints(e, "TextureId", {0});
        });
        // This element differs from the one before in its reference word, and so is placed with
        // its own values. An alpha of 1.7 is held to 1.0.
        Element(m, "LayerElementEmissive_Textures", "AllSame", "IndexToDirect", [](KRud& e) {
            e.FieldWriteNamedString("BlendMode", "Over");
            e.FieldWriteNamedDouble("TextureAlpha", 1.7);
            Ints(e, "TextureId", {0});
        });
        Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0},
                     {"LayerElementTexture", 0}, {"LayerElementEmissive_Textures", 0}});
        // A layer numbered 5 or -1 must not make layers in a mesh that has just layer 0, so the
        // count stays 1.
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
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 0);

    // The direct texture was read but is never placed: the slot gets a
    // fresh all-same element.
    KRudLayerElementTexture* diffuse = layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_EQ(diffuse->GetReferenceMode(), KRudLayerElement::eDIRECT);
    // The element read had the mode Modulate2. That eTRANSLUCENT is found shows that the slot
    // holds the new element and not the one from the file.
    EXPECT_EQ(diffuse->GetBlendMode(), KRudLayerElementTexture::eTRANSLUCENT);
    EXPECT_EQ(diffuse->GetIndexArray().GetCount(), 0);

    KRudLayerElementTexture* emissive =
        layer->GetTextures(KRudLayerElement::eCHANNEL_EMISSIVE_COLOR);
    ASSERT_NE(emissive, nullptr);
    EXPECT_EQ(emissive->GetBlendMode(), KRudLayerElementTexture::eOVER);
    EXPECT_DOUBLE_EQ(emissive->GetAlpha(), 1.0);
    EXPECT_EQ(emissive->GetIndexArray().GetCount(), 1);
}

// A layer owns what is placed in it: an element named again, by the same
// layer or by another, stays where it was placed first and the later entry
// is skipped (placing it twice destroyed it twice with the mesh). Materials
// go in a mesh of their own; the texture's first place is left to the steps
// after the read, which may move layer textures to materials.
TEST_F(KReaderRud6GeometryTest, AnElementNamedTwiceIsPlacedOnce)
{
    // Names the elements twice in layer 0 and once more in layer 1. From {A, B} layer 0 gets A, B,
    // A, B and layer 1 gets A, B, so both ways of repeating a name are met in one mesh.
    const auto twiceThenAgain = [](KRud& m, const std::vector<std::pair<const char*, int>>& all) {
        std::vector<std::pair<const char*, int>> twice = all;
        twice.insert(twice.end(), all.begin(), all.end());
        Layer(m, 0, twice);
        Layer(m, 1, all);
    };
    KRudMesh* mesh = ReadMesh([&](KRud& m) {
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
        Element(m, "LayerElementNormal", "ByVertice", "Direct",
                [](KRud& e) { Doubles(e, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1}); });
        Element(m, "LayerElementUV", "ByVertice", "Direct",
                [](KRud& e) { Doubles(e, "UV", {0, 0, 1, 0, 1, 1}); });
        Element(m, "LayerElementEmissive_Textures", "AllSame", "IndexToDirect",
                [](KRud& e) { Ints(e, "TextureId", {0}); });
        twiceThenAgain(m, {{"LayerElementNormal", 0}, {"LayerElementUV", 0},
                           {"LayerElementEmissive_Textures", 0}});
    });
    ASSERT_NE(mesh, nullptr);
    // Layer 1 is made although everything named in it is skipped, so it exists with empty slots,
    // as the checks on second show.
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    KRudLayer* first = mesh->GetLayer(0);
    ASSERT_NE(first->GetNormals(), nullptr);
    EXPECT_EQ(first->GetNormals()->GetDirectArray().GetCount(), 3);
    ASSERT_NE(first->GetUVs(), nullptr);
    EXPECT_EQ(first->GetUVs()->GetDirectArray().GetCount(), 3);
    KRudLayer* second = mesh->GetLayer(1);
    EXPECT_EQ(second->GetNormals(), nullptr);
    EXPECT_EQ(second->GetUVs(), nullptr);
    EXPECT_EQ(second->GetTextures(KRudLayerElement::eCHANNEL_EMISSIVE_COLOR), nullptr);

    KRudMesh* materials = ReadMesh([&](KRud& m) {
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
        Element(m, "LayerElementMaterial", "AllSame", "IndexToDirect",
                [](KRud& e) { Ints(e, "Materials", {0}); });
        twiceThenAgain(m, {{"LayerElementMaterial", 0}});
    });
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(materials->GetLayerCount(), 2);
    ASSERT_NE(materials->GetLayer(0)->GetMaterials(), nullptr);
    // The first placement must have kept the element whole, with its one index, while layer 1 gets
    // nothing.
    EXPECT_EQ(materials->GetLayer(0)->GetMaterials()->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(materials->GetLayer(1)->GetMaterials(), nullptr);
}

TEST_F(KReaderRud6GeometryTest, ModeWordsAreExact)
{
    // The converters return plain numbers, and a mode word they do not know gives 0 instead of an
    // error. Upper and lower case matter: "byvertice" and "index" are not recognized.
    EXPECT_EQ(KRudConvertMappingModeToken("ByVertice"), 1);
    EXPECT_EQ(KRudConvertMappingModeToken("ByEdge"), 4);
    EXPECT_EQ(KRudConvertMappingModeToken("AllSame"), 5);
    EXPECT_EQ(KRudConvertMappingModeToken("byvertice"), 0);
    EXPECT_EQ(KRudConvertMappingModeToken("NoMappingInformation"), 0);
    // RUD 5 files know no edge mapping.
    EXPECT_EQ(KRudConvertMappingModeToken("ByEdge", false), 0);
    EXPECT_EQ(KRudConvertMappingModeToken("AllSame", false), 5);
    EXPECT_EQ(KRudConvertReferenceModeToken("IndexToDirect"), 2);
    EXPECT_EQ(KRudConvertReferenceModeToken("Index"), 1);
    EXPECT_EQ(KRudConvertReferenceModeToken("index"), 0);
    EXPECT_EQ(KRudConvertBlendModeToken("MaxBlend"), 5);
    EXPECT_EQ(KRudConvertBlendModeToken("Translucent"), 0);
}

TEST_F(KReaderRud6GeometryTest, LegacyMarkAndSeparateAttributes)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        // The lamp is written before the model that names it. Model::New must take this very
        // object, and Model::Inline, which names none, must get a light of its own.
        Object(rud, "NodeAttribute", "NodeAttribute::Lamp", "Light", [](KRud& a) {
            Block(a, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Intensity", "Number", "A", {40.0});
            });
        });
        // Versions 231 and 232 lie on the two sides of a limit: the older model is marked with
        // mCorrectInheritType and the newer is not.
        Object(rud, "Model", "Model::Old", "Null", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 231);
        });
        Object(rud, "Model", "Model::New", "Light", [](KRud& m) {
            m.FieldWriteNamedInt("Version", 232);
            m.FieldWriteNamedString("NodeAttributeName", "NodeAttribute::Lamp");
            Block(m, "Properties60", [](KRud& p) {
                // The named attribute wins: the lamp keeps 40 from its own object, and the 75
                // given here does not reach it. In Model::Inline, which has no separate attribute,
                // the same property sets the light to 75.
                rud6test::DoubleProperty(p, "Intensity", "Number", "AN", {75.0});
            });
        });
        Object(rud, "Model", "Model::Inline", "Light", [](KRud& m) {
            Block(m, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Intensity", "Number", "AN", {75.0});
            });
        });
        Object(rud, "Model", "Model::Surface", "NurbsSurface", [](KRud&) {});
        Object(rud, "Model", "Model::Old Lamp", "Light", [](KRud& m) {
            // The fields below are the old way to store a light. The version decides which of them
            // count: at 201 the intensity 5.0 is passed over and the light keeps 100.
            m.FieldWriteNamedInt("LightTypeVersion", 201);
            m.FieldWriteNamedDouble("Intensity", 5.0);
            m.FieldWriteNamedInt("LightType", 2);
            m.FieldWriteNamedInt("CastLight", 0);
        });
        // The old size is scaled by 100 on reading: 0.05 becomes 5.0 in the skeleton.
        Object(rud, "Model", "Model::Bone", "LimbNode",
               [](KRud& m) { m.FieldWriteNamedDouble("Size", 0.05); });
    }));
    EXPECT_TRUE(Find<KRudNode>("Model::Old")->mCorrectInheritType);
    EXPECT_FALSE(Find<KRudNode>("Model::New")->mCorrectInheritType);
    KRudLight* lamp = Find<KRudLight>("NodeAttribute::Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(Find<KRudNode>("Model::New")->GetLight(), lamp);
    double intensity = 0.0;
    lamp->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_DOUBLE_EQ(intensity, 40.0);
    KRudLight* inlineLight = Find<KRudNode>("Model::Inline")->GetLight();
    ASSERT_NE(inlineLight, nullptr);
    inlineLight->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_DOUBLE_EQ(intensity, 75.0);
    // The node is there but has no attribute, because the object holds none of the data of a
    // surface.
    EXPECT_EQ(Find<KRudNode>("Model::Surface")->GetNodeAttribute(), nullptr);
    // Version 201 keeps the light's own intensity; type and shadows are read.
    KRudLight* oldLamp = Find<KRudNode>("Model::Old Lamp")->GetLight();
    ASSERT_NE(oldLamp, nullptr);
    oldLamp->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_DOUBLE_EQ(intensity, 100.0);
    int type = 0;
    oldLamp->FindProperty("LightType").Get(&type, eRUD_ENUM);
    EXPECT_EQ(type, 2);
    // It starts as true, so the check proves that the value was fetched. The file's field is
    // CastLight while the property is called CastLightOnObject.
    bool cast = true;
    oldLamp->FindProperty("CastLightOnObject").Get(&cast, eRUD_BOOL);
    EXPECT_FALSE(cast);
    KRudSkeleton* bone = Find<KRudNode>("Model::Bone")->GetSkeleton();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetSkeletonType(), KRudSkeleton::eLIMB_NODE);
    EXPECT_DOUBLE_EQ(bone->mSize.Get(), 5.0);
}

TEST_F(KReaderRud6GeometryTest, SurfaceFormsCountsAndCurves)
{
    // Counts the file's values do not back allocate nothing large.
    size_t largest = 0;
    {
        // The largest single request for memory is recorded during this read alone, and Largest()
        // is called while hooks still exists. The inner block ends the recording before the
        // checks.
        KLargestRequest hooks;
        ASSERT_TRUE(Read([](KRud& rud) {
            // The first argument is the number of points in each direction. 100000 squared
            // overflows a 32-bit int; 30000 squared is 900000000 and fits, but asks for far more
            // than the 16 values present. Both kinds must be refused.
            Object(rud, "Geometry", "Geometry::Huge2", "Nurb", Nurb(100000, 16));
            Object(rud, "Geometry", "Geometry::Large", "Nurb", Nurb(30000, 16));
            Object(rud, "Geometry", "Geometry::Patch2", "Patch", [](KRud& p) {
                Ints(p, "Dimensions", {30000, 30000});
                Doubles(p, "Points", {1, 2, 3});
            });
            Object(rud, "Geometry", "Geometry::Greedy", "NurbsCurve", [](KRud& c) {
                // The order alone is absurd here; the file has one point and two knots. The curve
                // must end up without points and the read must still succeed.
                c.FieldWriteNamedInt("Order", 2000000000);
                Doubles(c, "Points", {0, 0, 0, 1});
                Doubles(c, "KnotVector", {0, 1});
            });
            Object(rud, "Geometry", "Geometry::Levels", "Subdiv",
                   [](KRud& d) { d.FieldWriteNamedInt("LevelCount", 2000000000); });
        }));
        largest = KLargestRequest::Largest();
    }
    // The limit is 1048576 bytes. Sizing any list by the counts in the file would go far beyond
    // it.
    EXPECT_LT(largest, size_t{1} << 20);

    // The objects themselves are still made, only empty: a refused count does not fail the read or
    // remove the object.
    EXPECT_EQ(Find<KRudNurb>("Geometry::Huge2")->GetControlPointsCount(), 0);
    EXPECT_EQ(Find<KRudNurb>("Geometry::Large")->GetControlPointsCount(), 0);
    EXPECT_EQ(Find<KRudPatch>("Geometry::Patch2")->GetControlPointsCount(), 0);
    EXPECT_EQ(Find<KRudNurbsCurve>("Geometry::Greedy")->GetControlPointsCount(), 0);

    ASSERT_TRUE(Read([](KRud& rud) {
        // 2 by 2 points of four values each need 16, which is just what there is. The next surface
        // has 4 by 4 points and needs 64 values; it has 63 and gets no points at all, not 15 of
        // them.
        Object(rud, "Geometry", "Geometry::Periodic", "Nurb", Nurb(2, 16, "PERIODIC"));
        Object(rud, "Geometry", "Geometry::Short", "Nurb", Nurb(4, 63));
        Object(rud, "Geometry", "Geometry::Bent", "NurbsCurve", [](KRud& c) {
            c.FieldWriteNamedInt("Order", 2);
            // The form is in small letters here and in capitals in the surface above, and both are
            // read as periodic. The eight values make two points of four.
            c.FieldWriteNamedString("Form", "periodic");
            Doubles(c, "Points", {0, 0, 0, 1, 1, 0, 0, 1});
            Doubles(c, "KnotVector", {0, 1, 2, 3, 4});
        });
        Object(rud, "Geometry", "Geometry::Grid", "Patch", [](KRud& p) {
            // PatchType is one field with two words, the type along U and then along V. They
            // differ, and one begins with a small letter, so a swap or a comparison by case would
            // show.
            p.FieldWriteBegin("PatchType");
            p.FieldWriteString("Linear");
            p.FieldWriteString("bezier");
            p.FieldWriteEnd();
            Ints(p, "Dimensions", {2, 1});
            // Patch points have three values each in the file, so 2 by 1 points need six. The
            // fourth coordinate is set to 1: the second point is (4, 5, 6, 1).
            Doubles(p, "Points", {1, 2, 3, 4, 5, 6});
        });
        Object(rud, "Geometry", "Geometry::Levels", "Subdiv", [](KRud& d) {
            d.FieldWriteNamedInt("LevelCount", 2000000000);
            d.FieldWriteNamedInt("CurrentLevel", 1);
        });
    }));
    EXPECT_EQ(Find<KRudNurb>("Geometry::Periodic")->GetUType(), KRudNurbsParameters::ePERIODIC);
    EXPECT_EQ(Find<KRudNurb>("Geometry::Periodic")->GetControlPointsCount(), 4);
    EXPECT_EQ(Find<KRudNurb>("Geometry::Short")->GetControlPointsCount(), 0);
    KRudNurbsCurve* bent = Find<KRudNurbsCurve>("Geometry::Bent");
    ASSERT_NE(bent, nullptr);
    EXPECT_EQ(bent->GetForm(), KRudNurbsCurve::ePERIODIC);
    EXPECT_EQ(bent->GetControlPointsCount(), 2);
    ASSERT_EQ(bent->GetKnotCount(), 5);
    EXPECT_DOUBLE_EQ(bent->GetKnotVector()[4], 4.0);
    KRudPatch* grid = Find<KRudPatch>("Geometry::Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetUType(), KRudPatch::eLINEAR);
    EXPECT_EQ(grid->GetVType(), KRudPatch::eBEZIER);
    EXPECT_EQ(grid->GetControlPoints()[1], KRudVector4(4, 5, 6, 1));
    KRudSubdiv* levels = Find<KRudSubdiv>("Geometry::Levels");
    ASSERT_NE(levels, nullptr);
    // The stated number of levels is not taken over when no levels back it, while the current
    // level is still read as given.
    EXPECT_EQ(levels->GetLevelCount(), 0);
    EXPECT_EQ(levels->GetCurrentLevel(), 1);
}

// The switchers take turns in the order of their model names, letters
// compared without regard to case and equal names the later read first: the
// last in that order stays the scene's, whatever the order in the file.
TEST_F(KReaderRud6GeometryTest, SwitcherModelsTakeTurnsInNameOrder)
{
    // stays names the model that must survive; the test works out the other one from it.
    struct Case {
        const char* first;
        const char* second;
        const char* stays;
    };
    // In byte order Z comes before a, which would leave alpha last; without regard to case Zed is
    // last and stays. For sw and SW the names are equal, so the later SW takes its turn first and
    // sw stays.
    const Case cases[] = {
        {"Model::Zed", "Model::alpha", "Model::Zed"},    // not the file's or byte order
        {"Model::alpha", "Model::Zed", "Model::Zed"},
        {"Model::sw", "Model::SW", "Model::sw"},          // equal names: the later first
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read([&](KRud& rud) {
            Object(rud, "Model", c.first, "CameraSwitcher", [](KRud&) {});
            Object(rud, "Model", c.second, "CameraSwitcher", [](KRud&) {});
        })) << c.first;
        // The names are compared by their text, since equal literals need not share an address.
        const char* gone = std::strcmp(c.stays, c.first) == 0 ? c.second : c.first;
        KRudNode* node = Find<KRudNode>(c.stays);
        ASSERT_NE(node, nullptr) << c.first;
        // The scene's switcher must be the one attached to the surviving node. The other model
        // must no longer be found, so lookups cannot return a destroyed object.
        EXPECT_EQ(mScene->GetGlobalCameraSettings().GetCameraSwitcher(), node->GetCameraSwitcher())
            << c.first;
        EXPECT_EQ(Find<KRudObject>(gone), nullptr) << c.first;
    }
}

TEST_F(KReaderRud6GeometryTest, TwoSwitcherModelsLeaveTheSecondLiveAndTheFirstDestroyedOnce)
{
    // Counted before the read so that the check below depends only on the nodes the file adds.
    const int nodesBefore = KRudSdkManager::GetNodeCount(mManager);
    ASSERT_TRUE(Read([](KRud& rud) {
        // Camera Switcher sorts before Switch B, so it takes the first turn and is then displaced.
        // Its type word is empty, and it is expected to be gone after the read.
        Object(rud, "Model", "Model::Camera Switcher", "", [](KRud&) {});
        Object(rud, "Model", "Model::Switch B", "CameraSwitcher", [](KRud& m) {
            m.FieldWriteNamedString("NodeAttributeName", "NodeAttribute::B");
        });
        Object(rud, "Model", "Model::Producer Top", "Camera", [](KRud& m) {
            const double position[3] = {0.0, 4000.0, 0.0};
            m.FieldWriteNamed3Doubles("Position", position);
        });
    }));
    KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
    KRudNode* second = Find<KRudNode>("Model::Switch B");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cameras.GetCameraSwitcher(), second->GetCameraSwitcher());
    // The attribute's own name must lead to the switcher that is still alive, the same one the
    // node and the settings hold.
    EXPECT_EQ(Find<KRudObject>("NodeAttribute::B"), second->GetCameraSwitcher());
    EXPECT_EQ(Find<KRudObject>("Model::Camera Switcher"), nullptr);
    // Of the file's nodes Switch B is left: Producer Top, outside the tree,
    // was the file's copy of the producer camera the settings hold.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodesBefore + 1);
    EXPECT_EQ(Find<KRudObject>("Model::Producer Top"), nullptr);
    ASSERT_NE(cameras.GetCameraProducerTop(), nullptr);
    // The position was handed to the settings' camera before the model from the file went, so the
    // value outlives its node.
    EXPECT_EQ(cameras.GetCameraProducerTop()->mPosition.Get(), (rudDouble3{{0.0, 4000.0, 0.0}}));
}

TEST_F(KReaderRud6GeometryTest, AProducerCameraGetsItsLegacyVectorsBackAndMarkersTheirColour)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Object(rud, "Model", "Model::Producer Front", "Camera", [](KRud& m) {
            const double position[3] = {1.0, 2.0, 3.0};
            const double up[3] = {0.0, 0.0, 1.0};
            m.FieldWriteNamed3Doubles("Position", position);
            m.FieldWriteNamed3Doubles("Up", up);
            // The same vectors are given twice, as old fields and as properties. The fields count
            // in the end: position 1, 2, 3 and not 9, 9, 9, and the Up field goes to mUpVector.
            Block(m, "Properties60", [](KRud& p) {
                rud6test::DoubleProperty(p, "Position", "Vector", "N", {9.0, 9.0, 9.0});
                rud6test::DoubleProperty(p, "UpVector", "Vector", "N", {1.0, 0.0, 0.0});
            });
        });
        Object(rud, "Model", "Model::Dot", "IKEffector", [](KRud& m) {
            // The old way to store a color: a channel named Color that holds a channel per
            // component, each with its value in Default. X, Y and Z become red, green and blue.
            m.FieldWriteBegin("Channel");
            m.FieldWriteString("Channel::Color");
            m.FieldWriteBlockBegin();
            for (const char* component : {"X", "Y", "Z"}) {
                m.FieldWriteBegin("Channel");
                m.FieldWriteString(component);
                m.FieldWriteBlockBegin();
                // Y gets a value of its own, 0.5, so components in the wrong order would show.
                m.FieldWriteNamedDouble("Default", component[0] == 'Y' ? 0.5 : 0.25);
                m.FieldWriteBlockEnd();
                m.FieldWriteEnd();
            }
            m.FieldWriteBlockEnd();
            m.FieldWriteEnd();
            m.FieldWriteNamedDouble("IKReachTranslation", 30.0);
        });
    }));
    EXPECT_EQ(Find<KRudObject>("Model::Producer Front"), nullptr);
    KRudCamera* front = mScene->GetGlobalCameraSettings().GetCameraProducerFront();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->mPosition.Get(), (rudDouble3{{1.0, 2.0, 3.0}}));
    EXPECT_EQ(front->mUpVector.Get(), (rudDouble3{{0.0, 0.0, 1.0}}));
    KRudMarker* dot = Find<KRudNode>("Model::Dot")->GetMarker();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetType(), KRudMarker::eIK_EFFECTOR);
    rudDouble3 color;
    dot->FindProperty("Color").Get(&color, eRUD_VECTOR);
    EXPECT_EQ(color, (rudDouble3{{0.25, 0.5, 0.25}}));
    EXPECT_DOUBLE_EQ(dot->GetIKReachTranslation(), 30.0);
}

TEST_F(KReaderRud6GeometryTest, UserDataChannelsAreCountedAlikeInBothPasses)
{
    // Writes one channel: its type word, its name and its values. The type decides whether the
    // channel can be kept, as the second element below shows.
    const auto channel = [](KRud& e, const char* type, const std::vector<double>& values) {
        Block(e, "UserDataArray", [&](KRud& a) {
            a.FieldWriteNamedString("UserDataType", type);
            a.FieldWriteNamedString("UserDataName", "heat");
            Doubles(a, "UserData", values);
        });
    };
    KRudMesh* mesh = ReadMesh([&](KRud& m) {
        Element(m, "LayerElementUserData", "ByVertice", "Direct", [&](KRud& e) {
            e.FieldWriteNamedInt("UserDataId", 7);
            // A field with the name of a channel but without a block. If the pass that counts the
            // channels took it in and the pass that fills them did not, the two would disagree;
            // the count checked below is 1.
            e.FieldWriteNamedInt("UserDataArray", 0);  // no block: no channel
            channel(e, "Number", {1.5, 2.5});
        });
        Element(m, "LayerElementUserData", "ByVertice", "Direct",
                [&](KRud& e) { channel(e, "KString", {1.0}); });
        // The second number of an entry tells elements of the same type apart: 0 is the element
        // with numbers, 1 the one with the string channel.
        Layer(m, 0, {{"LayerElementUserData", 0}});
        Layer(m, 1, {{"LayerElementUserData", 1}});
    });
    ASSERT_NE(mesh, nullptr);
    KRudLayerElementUserData* data = mesh->GetLayer(0)->GetUserData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetId(), 7);
    ASSERT_EQ(data->GetDataCount(), 1);
    EXPECT_STREQ(data->GetDataName(0), "heat");
    // The direct array holds one list per channel without its type, so the cast has to match the
    // channel's type word: Number means double.
    auto* values = static_cast<KRudLayerElementArrayTemplate<double>*>(
        data->GetDirectArray().GetAt(0));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->GetCount(), 2);
    EXPECT_DOUBLE_EQ(values->GetAt(1), 2.5);
    // A string channel makes no element, so the second layer has none.
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    EXPECT_EQ(mesh->GetLayer(1)->GetUserData(), nullptr);
}

TEST_F(KReaderRud6GeometryTest, AStereoPrecompNameCannotLeaveTheMediaFolder)
{
    // The test works in a folder of its own, so that it can look for the file in the one place a
    // step up from the media folder would lead to.
    const std::string folder = KPathGetTempDirectory().Buffer() + std::string("/rud6g_stereo_") +
                               std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(Read(
        [](KRud& rud) {
            Object(rud, "Model", "Model::Rig", "CameraStereo", [](KRud& m) {
                Block(m, "Properties60", [](KRud& p) {
                    // The name is given in both properties, so the check holds whichever of the
                    // two the reader takes.
                    for (const char* name : {"PrecompFileName", "RelativePrecompFileName"}) {
                        rud6test::BeginProperty(p, name, "KString", "N");
                        p.FieldWriteString("../x");
                        p.FieldWriteEnd();
                    }
                });
                m.FieldWriteBegin("PrecompFileContent");
                m.FieldWriteRaw("secret", 6);
                m.FieldWriteEnd();
            });
        },
        Form::eBINARY, folder));
    ASSERT_NE(Find<KRudNode>("Model::Rig")->GetNodeAttribute(), nullptr);
    // The media folder stands beside the scene file: the last four characters, .rud, are cut off
    // and .rdm is put in their place.
    const std::string media = mPaths.back().substr(0, mPaths.back().size() - 4) + ".rdm";
    struct stat info;
    // "../x" taken as written would land in folder. The content must instead be at x inside the
    // media folder, with the leading step dropped.
    EXPECT_NE(stat((folder + "/x").c_str(), &info), 0);
    EXPECT_EQ(stat((media + "/x").c_str(), &info), 0);
    // The order matters: rmdir() removes only empty folders, so the files go before the folders
    // that hold them.
    remove((media + "/x").c_str());
    rmdir(media.c_str());
    remove(mPaths.back().c_str());
    rmdir(folder.c_str());
}

TEST_F(KReaderRud6GeometryTest, DamagedGeometryBlocksReadWithoutHarm)
{
    // Blocks and fields of the wrong shape: a "Layer" and element blocks
    // without blocks, values of the wrong type, indices past every list.
    ASSERT_TRUE(Read([](KRud& rud) {
        Object(rud, "Model", "Model::M", "Mesh", [](KRud& m) {
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
            Ints(m, "PolygonVertexIndex", {0, 1, -3});
            // An element field without a block, so there is nothing to read. The entry for normals
            // in the layer below therefore finds no element.
            m.FieldWriteNamedInt("LayerElementNormal", 0);
            Element(m, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [](KRud& e) {
                // UV holds text instead of numbers and the indices match nothing. The element is
                // still made and placed, as the check for UVs below shows.
                e.FieldWriteNamedString("UV", "not numbers");
                Ints(e, "UVIndex", {5, -7, 1000000});
            });
            m.FieldWriteNamedInt("Layer", 0);
            // One entry is valid, UV number 0. The others name an element number that does not
            // exist, a negative one or an unknown type, and each is passed over without stopping
            // the rest.
            Layer(m, 0, {{"LayerElementUV", 3}, {"LayerElementUV", -1}, {"LayerElementNormal", 9},
                         {"LayerElementUV", 0}, {"Unknown", 0}});
            Layer(m, 2, {{"LayerElementUV", 0}});
            m.FieldWriteBegin("Shape");
            m.FieldWriteString("Shape::Empty");
            m.FieldWriteEnd();
            m.FieldWriteNamedString("NodeAttributeName", "Geometry::M");
        });
    }));
    KRudMesh* mesh = Find<KRudMesh>("Geometry::M");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPolygonCount(), 1);
    ASSERT_EQ(mesh->GetLayerCount(), 1);
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals(), nullptr);
    ASSERT_NE(mesh->GetLayer(0)->GetUVs(), nullptr);
    // The shape had no block, yet it counts as a shape of the mesh.
    EXPECT_EQ(mesh->GetShapeCount(), 1);
}

TEST_F(KReaderRud6GeometryTest, TruncatedAndFlippedGeometryFilesFailCleanly)
{
    // The good scene must read first: this proves that later failures come from the damage, and it
    // leaves the file whose bytes are copied below.
    ASSERT_TRUE(Read([](KRud& rud) {
        WriteMeshAndCamera(rud);
        Object(rud, "Model", "Model::Loose", "Mesh", [](KRud& m) {
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
            Ints(m, "PolygonVertexIndex", {0, 1, -3});
            m.FieldWriteNamedInt("Layer", 0);
        });
    }));
    std::vector<char> whole;
    if (FILE* file = fopen(mPaths.back().c_str(), "rb")) {
        // c is an int because fgetc() returns EOF outside the range of a byte; stored in a char, a
        // byte of 0xFF could pass for the end.
        for (int c; (c = fgetc(file)) != EOF;)
            whole.push_back(static_cast<char>(c));
        fclose(file);
    }
    // The size has to be well past 200, where the first byte is changed, and large enough that the
    // step of a ninth is not 0.
    ASSERT_GT(whole.size(), 1000u);
    std::vector<std::vector<char>> damaged;
    // Four cuts: a third, a half, three quarters, and all but the last byte, where only the very
    // end of the file is lost.
    for (size_t length : {whole.size() / 3, whole.size() / 2, whole.size() * 3 / 4, whole.size() - 1})
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    // One byte is changed in each copy. With 1800 bytes the step is 200 and the changes fall at
    // 200, 400 and so on to 1600. XOR with a value other than 0 always changes the byte.
    for (size_t at = 200; at < whole.size(); at += whole.size() / 9) {
        std::vector<char> flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    const std::string path = mPaths.back() + ".damaged.rud";
    // All damaged copies use this one path in turn, so it is noted once for removal.
    mPaths.push_back(path);
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(damaged[i].data(), 1, damaged[i].size(), file);
        fclose(file);
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        bool read = reader.FileOpen(path.c_str());
        if (read) {
            KRudStreamOptions* options = reader.GetReadOptions(true);
            // Read() is called only when there are options; without them the file counts as not
            // read and must have left an error.
            read = options && reader.Read(mScene, options);
            if (options)
                options->Destroy();
        }
        // Damage that still reads is accepted, as a changed byte may fall in a plain value. A
        // failure must give both an error number and a text.
        if (!read) {
            EXPECT_NE(reader.GetLastErrorID(), -1);
            EXPECT_STRNE(reader.GetLastErrorString(), "");
        }
    }
}

// Ten good polygons and a bad one among them: the ten are kept, and the
// data error counts the one dropped.
TEST_F(KReaderRud6GeometryTest, APolygonWithACornerPastThePointsIsDroppedWithADataError)
{
    const std::string path = KPathGetTempDirectory().Buffer() + std::string("/rud6g_corners_") +
                             std::to_string(getpid()) + ".rud";
    mPaths.push_back(path);
    std::vector<int> indices;
    for (int polygon = 0; polygon < 11; ++polygon) {
        // Polygon 5 gets corner 9, which does not exist among the four points. It stands in the
        // middle, so the test also shows that the polygons after it are still read.
        const int second = polygon == 5 ? 9 : 1;
        indices.insert(indices.end(), {0, second, -3});
    }
    ASSERT_TRUE(rud6test::WriteFile(path, Form::eBINARY, [&](KRud& rud) {
        Ints(rud, "PolygonVertexIndex", indices);
    }));
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str()));
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    mesh->InitControlPoints(4);
    EXPECT_FALSE(KRudReadMeshPolygonIndex(rud, *mesh));
    EXPECT_EQ(rud.GetLastErrorID(), KRud::eINVALID_DATA);
    // The text is compared in full because its number is the point: one polygon was dropped,
    // although the result is false for the whole field.
    EXPECT_STREQ(rud.GetLastErrorString(),
                 "Polygons with a vertex index out of range dropped: 1 (invalid data).");
    EXPECT_EQ(Polygons(*mesh), std::vector<std::vector<int>>(10, std::vector<int>{0, 1, 2}));
    // The file is closed here, before TearDown() removes it.
    rud.ProjectClose();
}

}  // namespace
}  // namespace rudsdk_20102
