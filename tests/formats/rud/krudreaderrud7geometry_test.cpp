// Geometry objects of RUD 7 files: the mesh blocks with their layers and
// shapes where RUD 7 files differ from RUD 6 ones, and the other geometry
// types with their property blocks first.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Doubles;
using rud6test::Element;
using rud6test::Ints;
using rud6test::Layer;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using rud6test::Writer;

// Shared by the writing and the lookup in ReadGeometry, which puts a single geometry in each file.
constexpr int64_t kGeometryId = 10;

// The tests here describe the content of one geometry object. ReadGeometry wraps it in a minimal
// file, has the fixture read that file, and hands back the object the reader built.
class KReaderRud7GeometryTest : public rud6test::KRudReadFixture<KRudReaderRud7, 7100> {
protected:
    // A "Geometry" of the sub-type holding content, read back.
    template <class Geometry>
    Geometry* ReadGeometry(const char* subType, const Writer& content)
    {
        // An ASSERT macro can't be used in a function that returns a value, so a failed read is
        // recorded and the lookup still runs. Callers therefore check the returned pointer before
        // using it.
        EXPECT_TRUE(Read([&](KRud& rud) {
            Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Geometry", 1); });
            Block(rud, "Objects", [&](KRud& r) {
                Object7(r, "Geometry", kGeometryId, "Geometry::G", subType, content);
            });
        }));
        return KRudCast<Geometry>(mReader->FindObjectById(kGeometryId));
    }
    KRudMesh* ReadMesh(const Writer& content) { return ReadGeometry<KRudMesh>("Mesh", content); }

    // Collects the control point indices polygon by polygon in corner order, so that an expected
    // mesh can be written as nested lists.
    static std::vector<std::vector<int>> Polygons(const KRudMesh& mesh)
    {
        std::vector<std::vector<int>> polygons(mesh.GetPolygonCount());
        for (int p = 0; p < mesh.GetPolygonCount(); ++p)
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
                polygons[p].push_back(mesh.GetPolygonVertex(p, c));
        return polygons;
    }
};

// The property block first, tagged so that each geometry shows it was read.
Writer Tag(const char* tag)
{
    // The tag is captured by value because the writer runs after this function has returned. The
    // text it points to must live until then, as the string literals passed here do.
    return [tag](KRud& g) { Block(g, "Properties70", [tag](KRud& p) { TextP(p, "Tag", "U", tag); }); };
}

std::string TagOf(const KRudObject& object)
{
    KString tag;
    object.FindProperty("Tag").Get(&tag, eRUD_KSTRING);
    return tag.Buffer();
}

TEST_F(KReaderRud7GeometryTest, MeshPointsPolygonsAndEdges)
{
    KRudMesh* mesh = ReadMesh([](KRud& m) {
        m.FieldWriteNamedInt("GeometryVersion", 124);
        Tag("ball")(m);
        // Ignored here: RUD 7 meshes keep no smoothness fields.
        m.FieldWriteNamedInt("Smoothness", 2);
        // These are 13 numbers: four points of three coordinates and a lone 7 that fills no point,
        // so four control points are expected.
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 7});
        // The polygon with corner 9 goes; the others stay.
        Ints(m, "PolygonVertexIndex", {0, 1, -3, 0, 9, -3, 2, 3, -1});
        Ints(m, "Edges", {0, 1, 2});
    });
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(TagOf(*mesh), "ball");
    EXPECT_NE(mesh->GetMeshSmoothness(), 2);
    EXPECT_EQ(mesh->GetControlPointsCount(), 4);
    // A negative entry closes a polygon and stands for the corner -entry - 1, so -3 is corner 2
    // and -1 is corner 0. Thus 0, 1, -3 gives {0, 1, 2} and 2, 3, -1 gives {2, 3, 0}. The run 0,
    // 9, -3 is dropped, as the points end at index 3.
    EXPECT_EQ(Polygons(*mesh), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 0}}));
    // Dropping a polygon must not shorten the edge list: all three entries remain, and the last
    // still holds the 2 that was written.
    ASSERT_EQ(mesh->GetEdgeCount(), 3);
    EXPECT_EQ(mesh->GetEdges()[2], 2);
}

// A "Layer" past the layers appends one layer per entry until its own
// exists; the entries before it place nothing.
TEST_F(KReaderRud7GeometryTest, ALayerPastTheLastAppendsLayersEntryByEntry)
{
    KRudMesh* mesh = ReadMesh([](KRud& m) {
        // Each element carries its own index as the z of its normal, so the test can tell which of
        // the three was placed.
        for (int i = 0; i < 3; ++i)
            Element(m, "LayerElementNormal", "ByVertice", "Direct",
                    [i](KRud& e) { Doubles(e, "Normals", {0, 0, double(i)}); });
        // The mesh starts without layers and this block is for layer 2. The first entry appends
        // layer 0, the second layer 1 and the third layer 2. Just the third then has a layer to go
        // to, so layer 2 gets element 2 with the normal (0, 0, 2), and layers 0 and 1 stay without
        // normals.
        Layer(m, 2, {{"LayerElementNormal", 0}, {"LayerElementNormal", 1},
                     {"LayerElementNormal", 2}});
    });
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetLayerCount(), 3);
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetNormals(), nullptr);
    KRudLayerElementNormal* normals = mesh->GetLayer(2)->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetDirectArray().GetAt(0), KRudVector4(0, 0, 2, 0));
}

// Binormal, tangent and crease blocks are not RUD 7 elements; a direct
// texture element, without texture ids, is listed and placed; the other
// element types read as in RUD 6 files.
TEST_F(KReaderRud7GeometryTest, ElementTypesOfRud7Files)
{
    KRudMesh* mesh = ReadMesh([](KRud& m) {
        Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
        Ints(m, "PolygonVertexIndex", {0, 1, -3});
        Element(m, "LayerElementBinormal", "ByVertice", "Direct",
                [](KRud& e) { Doubles(e, "Binormals", {1, 0, 0, 1, 0, 0, 1, 0, 0}); });
        Element(m, "LayerElementEdgeCrease", "ByEdge", "Direct",
                [](KRud& e) { Doubles(e, "EdgeCrease", {0.5}); });
        // The two texture elements differ in their blend mode alone. The layer asks for index 1,
        // so finding eADD proves that both were listed, in the order of the file.
        Element(m, "LayerElementTexture", "AllSame", "Direct",
                [](KRud& e) { e.FieldWriteNamedString("BlendMode", "Modulate"); });
        Element(m, "LayerElementTexture", "AllSame", "Direct",
                [](KRud& e) { e.FieldWriteNamedString("BlendMode", "Add"); });
        Element(m, "LayerElementSmoothing", "ByPolygon", "Direct",
                [](KRud& e) { Ints(e, "Smoothing", {1}); });
        // The binormal and crease entries refer to blocks that yield no element. They must place
        // nothing and must not keep the texture and smoothing entries after them from being
        // placed.
        Layer(m, 0, {{"LayerElementBinormal", 0}, {"LayerElementEdgeCrease", 0},
                     {"LayerElementTexture", 1}, {"LayerElementSmoothing", 0}});
    });
    ASSERT_NE(mesh, nullptr);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetBinormals(), nullptr);
    EXPECT_EQ(layer->GetEdgeCrease(), nullptr);
    // A "LayerElementTexture" is expected on the diffuse colour channel of its layer.
    KRudLayerElementTexture* texture = layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetBlendMode(), KRudLayerElementTexture::eADD);
    ASSERT_NE(layer->GetSmoothing(), nullptr);
    EXPECT_EQ(layer->GetSmoothing()->GetDirectArray().GetAt(0), 1);
}

// Shape "Vertices" are where the listed points go; "Normals" are added to
// the base normals. Indices outside the points or normals are ignored.
TEST_F(KReaderRud7GeometryTest, ShapeVerticesAreAbsoluteAndNormalsDifferences)
{
    std::vector<double> points, normals;
    // Point i lies at (i, 0, 0) with the normal (0, 0, 1), so an untouched point, a replaced one
    // and an added normal all give different values.
    for (int i = 0; i < 10; ++i) {
        points.insert(points.end(), {double(i), 0.0, 0.0});
        normals.insert(normals.end(), {0.0, 0.0, 1.0});
    }
    // The two triples of vertices and normals belong to the two indices in the same order: with
    // {2, 5}, point 2 takes the sevens and point 5 the eights.
    const auto shape = [](KRud& m, const char* name, const std::vector<int>& indices) {
        m.FieldWriteBegin("Shape");
        m.FieldWriteString(name);
        m.FieldWriteBlockBegin();
        Ints(m, "Indexes", indices);
        Doubles(m, "Vertices", {7, 7, 7, 8, 8, 8});
        Doubles(m, "Normals", {1, 0, 0, 0, 1, 0});
        m.FieldWriteBlockEnd();
        m.FieldWriteEnd();
    };
    KRudMesh* mesh = ReadMesh([&](KRud& m) {
        Doubles(m, "Vertices", points);
        Element(m, "LayerElementNormal", "ByVertice", "Direct",
                [&](KRud& e) { Doubles(e, "Normals", normals); });
        Layer(m, 0, {{"LayerElementNormal", 0}});
        shape(m, "Shape::Smile", {2, 5});
        // The valid indices are 0 to 9, so this shape tries one index past the end and one before
        // the start.
        shape(m, "Shape::Wild", {900, -1});
    });
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    const KRudShape* smile = mesh->GetShape(0);
    ASSERT_EQ(smile->GetControlPointsCount(), 10);
    for (int i = 0; i < 10; ++i) {
        // Point 2 ends at (7, 7, 7). Were the vertices offsets, it would be at (9, 7, 7), because
        // its base x is 2.
        const KRudVector4 expected = i == 2   ? KRudVector4(7, 7, 7, 0)
                                     : i == 5 ? KRudVector4(8, 8, 8, 0)
                                              : KRudVector4(i, 0, 0, 0);
        EXPECT_EQ(smile->GetControlPoints()[i], expected) << i;
    }
    KRudLayerElementNormal* shapeNormals = smile->GetLayer(0)->GetNormals();
    ASSERT_NE(shapeNormals, nullptr);
    // Here the written (1, 0, 0) is added to the base (0, 0, 1), which gives (1, 0, 1); replacing
    // the base would lose its z. Point 3 is not listed by the shape and keeps the base normal.
    EXPECT_EQ(shapeNormals->GetDirectArray().GetAt(2), KRudVector4(1, 0, 1, 0));
    EXPECT_EQ(shapeNormals->GetDirectArray().GetAt(5), KRudVector4(0, 1, 1, 0));
    EXPECT_EQ(shapeNormals->GetDirectArray().GetAt(3), KRudVector4(0, 0, 1, 0));
    // With both of its indices ignored, this shape still exists but matches the mesh point for
    // point.
    const KRudShape* wild = mesh->GetShape(1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(wild->GetControlPoints()[i], mesh->GetControlPoints()[i]) << i;
}

// Every other geometry type reads its property block and then the RUD 6
// fields of its type.
TEST_F(KReaderRud7GeometryTest, OtherGeometryTypesReadTheirPropertiesAndFields)
{
    // The numbers have to agree with each other: dimensions of 2 by 2 call for four points, and
    // each knot vector holds dimension plus order, 2 + 2 = 4 values.
    const auto grid = [](KRud& g, const char* orderName) {
        g.FieldWriteBegin(orderName);
        g.FieldWriteInt(2);
        g.FieldWriteInt(2);
        g.FieldWriteEnd();
        g.FieldWriteBegin("Form");
        g.FieldWriteString("Open");
        g.FieldWriteString("Open");
        g.FieldWriteEnd();
        g.FieldWriteBegin("Dimensions");
        g.FieldWriteInt(2);
        g.FieldWriteInt(2);
        g.FieldWriteEnd();
        std::vector<double> points;
        // Surface points take four numbers each, so point 3 is written as (3, 0, 0, 1), the value
        // checked after the read.
        for (int i = 0; i < 4; ++i)
            points.insert(points.end(), {double(i), 0.0, 0.0, 1.0});
        Doubles(g, "Points", points);
        Doubles(g, "KnotVectorU", {0, 0, 1, 1});
        Doubles(g, "KnotVectorV", {0, 0, 1, 1});
    };
    // The tag comes before the type's fields, and both are checked, so a reader that handles the
    // one and loses its place for the other fails here.
    KRudNurb* nurb = ReadGeometry<KRudNurb>("Nurb", [&](KRud& g) {
        Tag("hull")(g);
        grid(g, "NurbOrder");
        Ints(g, "MultiplicityU", {2, 2});
        Ints(g, "MultiplicityV", {2, 2});
    });
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(TagOf(*nurb), "hull");
    EXPECT_EQ(nurb->GetControlPointsCount(), 4);
    EXPECT_EQ(nurb->GetControlPoints()[3], KRudVector4(3, 0, 0, 1));

    KRudNurbsCurve* curve = ReadGeometry<KRudNurbsCurve>("NurbsCurve", [](KRud& g) {
        Tag("orbit")(g);
        g.FieldWriteNamedInt("Order", 2);
        g.FieldWriteNamedString("Form", "Open");
        // Curve points take four numbers as well: these eight make two points, and with an order
        // of 2 they need the four knots on the next line.
        Doubles(g, "Points", {0, 0, 0, 1, 1, 0, 0, 1});
        Doubles(g, "KnotVector", {0, 0, 1, 1});
    });
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(TagOf(*curve), "orbit");
    EXPECT_EQ(curve->GetControlPointsCount(), 2);

    KRudPatch* patch = ReadGeometry<KRudPatch>("Patch", [](KRud& g) {
        Tag("quilt")(g);
        g.FieldWriteBegin("Dimensions");
        g.FieldWriteInt(2);
        g.FieldWriteInt(2);
        g.FieldWriteEnd();
        // Patch points have three numbers instead of four, so twelve fill the 2 by 2 grid. The
        // fourth component is not in the file and is expected to come out as 1.
        Doubles(g, "Points", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    });
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(TagOf(*patch), "quilt");
    EXPECT_EQ(patch->GetControlPoints()[3], KRudVector4(1, 1, 0, 1));

    KRudTrimNurbsSurface* trim = ReadGeometry<KRudTrimNurbsSurface>("TrimNurbsSurface", [](KRud& g) {
        Tag("cutout")(g);
        // This surface is written without any boundary or inner surface, which leaves the flag as
        // the one field of its type to check.
        g.FieldWriteNamedInt("FlipNormals", 1);
    });
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(TagOf(*trim), "cutout");
    EXPECT_TRUE(trim->GetFlipNormals());

    // Tag already returns a writer, so the property block is the whole content here, and a
    // boundary without further fields must still be read.
    KRudBoundary* boundary = ReadGeometry<KRudBoundary>("Boundary", Tag("rim"));
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(TagOf(*boundary), "rim");
}

}  // namespace
}  // namespace rudsdk_20102
