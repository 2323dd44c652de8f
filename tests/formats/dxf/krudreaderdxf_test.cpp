#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "rudfilesdk/formats/dxf/krudreaderdxf.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/dxf/kruddxftestfiles.h"
#include "tests/formats/support/khostileoptionvalues.h"
#include "tests/formats/support/krudtextscenefixture.h"

namespace rudsdk_20102 {
namespace {

using Points = std::vector<double>;
using Sizes = std::vector<int>;
using dxftestfiles::kSquare;
using Point = DxfBuilder::Point;

class DxfReaderTest : public KTextSceneTest<KRudReaderDxf> {
protected:
    void SetUp() override
    {
        KTextSceneTest::SetUp();
        Settings().SetBoolProp("Import|AdvOptGrp|Dxf|ReferenceNode", false);
    }

    void Derive(int derivation)
    {
        Settings().SetIntProp("Import|AdvOptGrp|Dxf|ObjectDerivation", derivation);
    }
    bool Read(const std::string& dxf) { return ReadFile(Write("scene.dxf", dxf)); }

    static std::vector<double> Diffuse(KRudNode& node, int polygon)
    {
        KRudLayerElementArrayTemplate<int>* indices = nullptr;
        if (!node.GetMesh()->GetMaterialIndices(&indices))
            return {};
        KRudSurfaceMaterial* material = node.GetMaterial(indices->GetAt(polygon));
        if (!material)
            return {};
        rudDouble3 color;
        material->FindProperty("DiffuseColor", true).Get(&color, eRUD_VECTOR);
        return {color[0], color[1], color[2]};
    }
    static std::vector<double> Vector(const KRudVector4& v) { return {v[0], v[1], v[2]}; }
    // The nodes under node, depth first, with their placement and geometry.
    static std::string Summary(KRudNode& node)
    {
        std::string text = std::string(node.GetName()) + (node.GetVisibility() ? "" : " hidden");
        for (const KRudVector4& v :
             {node.GetDefaultTranslation(), node.GetDefaultRotation(), node.GetDefaultScaling()})
            text += " (" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + ")";
        if (const KRudMesh* mesh = node.GetMesh()) {
            for (const int size : PolygonSizes(*mesh))
                text += " " + std::to_string(size);
            for (const double coordinate : CornerPoints(*mesh))
                text += " " + std::to_string(coordinate);
        }
        text += "\n";
        for (int i = 0; i < node.GetChildCount(); ++i)
            text += Summary(*node.GetChild(i));
        return text;
    }
};

TEST_F(DxfReaderTest, FacesByEntityKeepTheirCornersInTheSceneAxes)
{
    Derive(1);
    DxfBuilder dxf;
    dxf.Section("ENTITIES")
        .Face("0", kSquare)
        .Face("0", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}})  // corner 4 on 3
        .Face("0", {{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}})  // two points only
        .Pair(0, "LINE").Pair(8, "0").Pair(10, 0.0).Pair(11, 1.0)
        .Face("0", kSquare)
        .EndSection()
        .End();
    ASSERT_TRUE(Read(dxf.Text())) << mErrorText;
    ASSERT_NE(Mesh("3DFACE"), nullptr);
    EXPECT_EQ(CornerPoints(*Mesh("3DFACE")), (Points{0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1}));
    EXPECT_EQ(PolygonSizes(*Mesh("3DFACE1")), Sizes{3});
    EXPECT_EQ(Node("3DFACE2"), nullptr);
    EXPECT_NE(Mesh("3DFACE3"), nullptr);
    EXPECT_EQ(mWarnings, "Not imported: 1 face of fewer than 3 distinct corners\n"
                         "Not imported: 1 LINE entities\n");
}

// A 3DFACE marks a triangle by repeating any one of its corners; its
// distinct corners keep the file's order, whatever the pattern.
TEST_F(DxfReaderTest, EveryPatternOfRepeatedCornersReads)
{
    const Point a = {0, 0, 0}, b = {1, 0, 0}, c = {1, 1, 0}, d = {0, 1, 0};
    // The scene's points (x, z, -y) of the file's.
    const Points sa = {0, 0, 0}, sb = {1, 0, 0}, sc = {1, 0, -1}, sd = {0, 0, -1};
    const auto join = [](std::initializer_list<Points> points) {
        Points joined;
        for (const Points& p : points)
            joined.insert(joined.end(), p.begin(), p.end());
        return joined;
    };
    const struct {
        std::array<Point, 4> corners;
        Points polygon;  // empty: no face
    } cases[] = {
        {{a, b, c, d}, join({sa, sb, sc, sd})},
        {{a, b, c, c}, join({sa, sb, sc})},
        {{a, b, b, c}, join({sa, sb, sc})},
        {{a, a, b, c}, join({sa, sb, sc})},
        {{a, b, c, a}, join({sa, sb, sc})},
        {{c, a, b, a}, join({sc, sa, sb})},
        {{a, {1e-7, 0, 0}, b, c}, join({sa, sb, sc})},  // equal within the tolerance
        {{a, a, b, b}, {}},
        {{a, b, a, b}, {}},
        {{a, a, a, a}, {}},
    };
    DxfBuilder dxf;
    dxf.Section("ENTITIES");
    for (size_t i = 0; i < std::size(cases); ++i)
        dxf.Face("case" + std::to_string(i), cases[i].corners);
    ASSERT_TRUE(Read(dxf.EndSection().End().Text())) << mErrorText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string layer = "case" + std::to_string(i);
        // A layer whose one face is dropped gives no node.
        if (cases[i].polygon.empty()) {
            EXPECT_EQ(Node(layer.c_str()), nullptr) << i;
            continue;
        }
        const KRudMesh* mesh = Mesh(layer.c_str());
        ASSERT_NE(mesh, nullptr) << i;
        EXPECT_EQ(CornerPoints(*mesh), cases[i].polygon) << i;
        EXPECT_EQ(mesh->GetPolygonCount(), 1) << i;
    }
    EXPECT_EQ(mWarnings, "Not imported: 3 faces of fewer than 3 distinct corners\n");
}

TEST_F(DxfReaderTest, LayersWeldColourAndHide)
{
    ASSERT_TRUE(Read(dxftestfiles::LayeredFaces())) << mErrorText;
    KRudNode* a = Node("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetMesh()->GetControlPointsCount(), 6);  // the shared edge welded
    EXPECT_EQ(PolygonSizes(*a->GetMesh()), (Sizes{4, 4}));
    EXPECT_TRUE(a->GetVisibility());
    // Colour 11 from the layer, 12 of its own; materials numbered by use.
    EXPECT_EQ(Diffuse(*a, 0), (Points{1, 0.5, 0.5}));
    EXPECT_EQ(Diffuse(*a, 1), (Points{0.65, 0, 0}));
    EXPECT_STREQ(a->GetMaterial(0)->GetName(), "Material0");

    // The layer that is off: its node is hidden, its faces keep the colour.
    KRudNode* b = Node("B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->GetVisibility());
    EXPECT_EQ(Diffuse(*b, 0), (Points{0.65, 0, 0}));
    EXPECT_EQ(b->GetMaterial(0), a->GetMaterial(1));  // one material per colour

    // A layer name with a blank, and colour 256: the layer's colour.
    ASSERT_NE(Node("Wall A"), nullptr);
    EXPECT_EQ(Diffuse(*Node("Wall A"), 0), (Points{0, 0, 1}));

    Settings().SetBoolProp("Import|AdvOptGrp|Dxf|WeldVertices", false);
    mScene->Clear();
    ASSERT_TRUE(Read(dxftestfiles::LayeredFaces()));
    ASSERT_NE(Mesh("A"), nullptr);
    EXPECT_EQ(Mesh("A")->GetControlPointsCount(), 8);
}

// The object derivation set to what no Enum option holds: an index that
// names none of its items is refused for "By layer", with a warning naming
// the option (NaN reaches the option as 0, "By layer" itself).
TEST_F(DxfReaderTest, AnObjectDerivationOfNoItemIsRefused)
{
    for (const KHostileOptionValue& hostile : kHostileOptionValues) {
        SCOPED_TRACE(hostile.mName);
        ASSERT_TRUE(Settings().GetProperty("Import|AdvOptGrp|Dxf|ObjectDerivation").Set(&hostile.mValue, eRUD_NUMBER));
        mScene->Clear();
        ASSERT_TRUE(Read(dxftestfiles::LayeredFaces())) << mErrorText;
        EXPECT_NE(Node("A"), nullptr);
        EXPECT_NE(Node("Wall A"), nullptr);
        const std::string refusal =
            "The option \"Import|AdvOptGrp|Dxf|ObjectDerivation\" holds a value it cannot take; 0 is used.\n";
        EXPECT_EQ(mWarnings.find(refusal) != std::string::npos, !std::isnan(hostile.mValue)) << mWarnings;
    }
    Derive(0);
}

// Welding gives each corner the first vertex within 1e-6 on every axis,
// the answer of a search of the whole list, through thousands of vertices
// (the weld's table regrown twice), points off by less than the tolerance
// on either side of a cell's edge, and points at infinity, never welded.
TEST_F(DxfReaderTest, WeldingFindsTheFirstPointWithinTheTolerance)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kCellEdge = 0.5 / 65536;
    std::vector<std::array<Point, 4>> faces = {
        {{{kInf, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {{{kCellEdge - 3e-7, 100, 0}, {1, 100, 0}, {1, 101, 0}, {kCellEdge - 3e-7, 101, 0}}}};
    for (int y = 0; y < 43; ++y) {
        for (int x = 0; x < 50; ++x) {
            std::array<Point, 4> face;
            for (int c = 0; c < 4; ++c) {
                const double jitter = ((int(faces.size()) * 7 + c * 3) % 9 - 4) * 1e-7;
                face[c] = {(x + (c == 1 || c == 2)) * 0.5 + jitter, (y + (c >= 2)) * 0.5 - jitter, jitter};
            }
            faces.push_back(face);
        }
    }
    faces.push_back({{{kCellEdge + 3e-7, 100, 0}, {-1, 100, 0}, {-1, 101, 0}, {kCellEdge + 3e-7, 101, 0}}});
    faces.push_back(faces.front());

    DxfBuilder dxf;
    dxf.Section("ENTITIES");
    for (const auto& face : faces)
        dxf.Face("G", face);
    ASSERT_TRUE(Read(dxf.EndSection().End().Text())) << mErrorText;
    ASSERT_NE(Mesh("G"), nullptr);

    // The same welding by a search of the list, corners taken in order in
    // the scene's axes.
    Points points;
    std::vector<int> corners;
    for (const auto& face : faces) {
        for (int c = 0; c < 4; ++c) {
            const Points p = {face[c][0], face[c][2], -face[c][1]};
            const bool finite = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
            int vertex = 0;
            while (vertex < int(points.size() / 3) &&
                   !(finite && std::fabs(points[3 * vertex] - p[0]) <= 1e-6 &&
                     std::fabs(points[3 * vertex + 1] - p[1]) <= 1e-6 &&
                     std::fabs(points[3 * vertex + 2] - p[2]) <= 1e-6))
                ++vertex;
            if (vertex == int(points.size() / 3))
                points.insert(points.end(), p.begin(), p.end());
            corners.push_back(vertex);
        }
    }
    const KRudMesh& mesh = *Mesh("G");
    Points meshPoints;
    int pointsNotW1 = 0;  // every point is one, with w 1
    for (int i = 0; i < mesh.GetControlPointsCount(); ++i) {
        meshPoints.insert(meshPoints.end(), {mesh.GetControlPoints()[i][0], mesh.GetControlPoints()[i][1],
                                             mesh.GetControlPoints()[i][2]});
        pointsNotW1 += mesh.GetControlPoints()[i][3] != 1.0;
    }
    EXPECT_EQ(meshPoints, points);
    EXPECT_EQ(pointsNotW1, 0);
    std::vector<int> meshCorners;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p)
        for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
            meshCorners.push_back(mesh.GetPolygonVertex(p, c));
    EXPECT_EQ(meshCorners, corners);
}

// Layers read in turns: each run of one layer welds to the points of its
// earlier runs, with the weld's working memory passed between the layers
// (a large layer's to a small one and back), also past the runs after
// which a layer keeps it.
TEST_F(DxfReaderTest, WeldingAcrossRunsOfLayers)
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES");
    const auto run = [&dxf](const char* layer, int firstRow, int rows) {
        for (int y = firstRow; y < firstRow + rows; ++y)
            for (int x = 0; x < 40; ++x)
                dxf.Face(layer, {{{double(x), double(y), 0},
                                  {x + 1.0, double(y), 0},
                                  {x + 1.0, y + 1.0, 0},
                                  {double(x), y + 1.0, 0}}});
    };
    run("P", 0, 30);  // 1,271 points: more than the first table holds
    for (int turn = 0; turn < 3; ++turn) {
        run("Q", 100 + turn, 1);
        run("P", 30 + turn, 1);
    }
    ASSERT_TRUE(Read(dxf.EndSection().End().Text())) << mErrorText;
    ASSERT_NE(Mesh("P"), nullptr);
    EXPECT_EQ(Mesh("P")->GetControlPointsCount(), 41 * 34);
    EXPECT_EQ(Mesh("P")->GetPolygonCount(), 40 * 33);
    ASSERT_NE(Mesh("Q"), nullptr);
    EXPECT_EQ(Mesh("Q")->GetControlPointsCount(), 41 * 4);
    EXPECT_EQ(Mesh("Q")->GetPolygonCount(), 40 * 3);
}

TEST_F(DxfReaderTest, IndexColors)
{
    const struct {
        int index;
        Points rgb;
    } cases[] = {{1, {1, 0, 0}},    {7, {1, 1, 1}},     {11, {1, 0.5, 0.5}},  {12, {0.65, 0, 0}},
                 {90, {0, 1, 0}},   {170, {0, 0, 1}},   {250, {0.33, 0.33, 0.33}},
                 {255, {1.0, 1.0, 1.0}}, {0, {9, 9, 9}}, {256, {9, 9, 9}}};
    for (const auto& c : cases) {
        KRudVector4 color(9, 9, 9, 1);
        KRudReaderDxf::GetIndexColor(c.index, color);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(color[i], c.rgb[i], 1e-12) << c.index;
    }
}

TEST_F(DxfReaderTest, PolyfaceFacesKeepTheirOrderAndDropThoseOfMissingVertices)
{
    ASSERT_TRUE(Read(dxftestfiles::PolyfaceMesh())) << mErrorText;
    KRudMesh* mesh = Mesh("0");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 4);
    // The quad, the triangle with an invisible edge (its vertex by its
    // absolute number), and the quad record with a repeated vertex.
    EXPECT_EQ(PolygonSizes(*mesh), (Sizes{4, 3, 3}));
    std::vector<int> corners;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c)
            corners.push_back(mesh->GetPolygonVertex(p, c));
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(mWarnings, "Not imported: 2 faces (1 of fewer than 3 distinct corners, 1 with a "
                         "corner past its polyface's vertices)\n");
}

// Whatever the derivation, a layer, entity or block that gives no polygon
// (a light polyline, a polyface whose faces are all dropped or that lists
// vertices only, a degenerate face) gives no node; the faces left out are
// counted by why in one warning.
TEST_F(DxfReaderTest, WhatGivesNoPolygonGivesNoNode)
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES");
    // A 2D polyline: its vertices are points of a line, not of a mesh.
    dxf.Pair(0, "POLYLINE").Pair(8, "outline").Pair(66, 1).Pair(70, 0);
    for (const double x : {0.0, 1.0, 1.0})
        dxf.Pair(0, "VERTEX").Pair(8, "outline").Pair(10, x).Pair(20, x == 0.0 ? 0.0 : 1.0).Pair(70, 0);
    dxf.Pair(0, "SEQEND");
    dxf.Face("faces", kSquare);
    dxf.Face("faces", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}});
    dxf.Polyface("broken", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 2, 0, 0}, {1, 2, 7, 0}, {3, 3, 3, 0}});
    dxf.Insert("points", {0, 0, 0});
    dxf.EndSection();
    dxf.Section("BLOCKS").Block("points").Polyface("0", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}).EndBlock();
    const std::string file = dxf.EndSection().End().Text();

    const struct {
        int derivation;
        std::vector<std::string> nodes;  // with their polygon counts
    } cases[] = {{0, {"faces 1"}}, {1, {"3DFACE 1"}}, {2, {"ENTITIES 1"}}};
    for (const auto& c : cases) {
        Derive(c.derivation);
        mScene->Clear();
        ASSERT_TRUE(Read(file)) << c.derivation << mErrorText;
        EXPECT_EQ(RootChildren(), c.nodes) << c.derivation;
        EXPECT_EQ(mWarnings, "Not imported: 4 faces (2 of fewer than 3 distinct corners, 1 with a "
                             "corner 0, 1 with a corner past its polyface's vertices)\n"
                             "Not imported: 1 POLYLINE entities\n")
            << c.derivation;
    }
}

TEST_F(DxfReaderTest, ABlockThatInsertsItselfIsWarnedOfOnce)
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES").Insert("loop", {0, 0, 0}).Insert("loop", {1, 0, 0}).EndSection();
    dxf.Section("BLOCKS").Block("loop").Insert("loop", {0, 1, 0}).Face("0", kSquare).EndBlock();
    ASSERT_TRUE(Read(dxf.EndSection().End().Text())) << mErrorText;
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
    EXPECT_EQ(mWarnings, "Block \"loop\" inserts itself; it was not inserted again\n");
}

TEST_F(DxfReaderTest, BlocksLandTheirBasePointOnTheInsertionPoint)
{
    ASSERT_TRUE(Read(dxftestfiles::BlocksAfterEntities())) << mErrorText;
    KRudNode* tile = Node("tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(Vector(tile->GetDefaultScaling()), (Points{2, 1, 1}));
    EXPECT_EQ(Vector(tile->GetDefaultRotation()), (Points{0, 90, 0}));
    // Base (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0): the block
    // moves by (5, -2, 0), (5, 0, 2) in the scene's axes.
    const Points translation = Vector(tile->GetDefaultTranslation());
    EXPECT_NEAR(translation[0], 5, 1e-12);
    EXPECT_NEAR(translation[1], 0, 1e-12);
    EXPECT_NEAR(translation[2], 2, 1e-12);
    EXPECT_EQ(tile->GetMesh()->GetPolygonCount(), 1);

    // The block that inserts itself through another is inserted once.
    KRudNode* loop = Node("loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetChildCount(), 0);
    EXPECT_EQ(Node("knot"), nullptr);
    EXPECT_EQ(mWarnings, "Block \"loop\" inserts itself; it was not inserted again\n");
    // The entity after the inserts is read where it stands.
    ASSERT_NE(Mesh("0"), nullptr);
    EXPECT_EQ(Mesh("0")->GetPolygonCount(), 1);
}

TEST_F(DxfReaderTest, ByBlockTheSectionIsOneNode)
{
    Derive(2);
    ASSERT_TRUE(Read(dxftestfiles::BlocksAfterEntities()));
    KRudNode* entities = Node("ENTITIES");
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(entities->GetMesh()->GetPolygonCount(), 1);
    // Inserts go beside it.
    EXPECT_EQ(Node("tile")->GetParent(), mScene->GetRootNode());
}

TEST_F(DxfReaderTest, OtherEntitiesAreCountedInAWarning)
{
    DxfBuilder dxf;
    dxf.Section("ENTITIES");
    for (int i = 0; i < 2; ++i)
        dxf.Pair(0, "LWPOLYLINE").Pair(8, "0").Pair(90, 2).Pair(10, 0.0).Pair(20, 0.0);
    dxf.Pair(0, "MESH").Pair(8, "0").Face("0", kSquare);
    // An entity without a name is not the one before it again.
    dxf.Pair(0, "").Pair(8, "0").Pair(10, 0.0).Pair(11, 1.0).Pair(12, 1.0).Pair(21, 1.0);
    dxf.Pair(0, "POLYLINE").Pair(8, "0").Pair(70, 8);  // a 3D polyline
    dxf.Pair(0, "VERTEX").Pair(10, 1.0).Pair(70, 32).Pair(0, "SEQEND");
    ASSERT_TRUE(Read(dxf.EndSection().End().Text()));
    EXPECT_EQ(Mesh("0")->GetPolygonCount(), 1);
    EXPECT_EQ(mWarnings, "Not imported: 1 (unnamed) entities\n"
                         "Not imported: 2 LWPOLYLINE entities\n"
                         "Not imported: 1 MESH entities\n"
                         "Not imported: 1 POLYLINE entities\n");
}

TEST_F(DxfReaderTest, BrokenFilesAreRefusedWithTheirCause)
{
    DxfBuilder truncated;
    truncated.Section("ENTITIES").Face("0", kSquare);
    const std::string overlong = "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n" + std::string(70000, 'x');
    const struct {
        std::string dxf;
        const char* text;
    } cases[] = {
        {truncated.Text(), "The file ends inside the ENTITIES section (line 32)"},
        {std::string("binary form\r\n\x1a\0", 15) + truncated.Text(),
         "Binary DXF data: only text DXF files are read"},
        {"0\nSECTION\n2\nENTITIES\n0\n3DFACE\nten\n1.0\n", "A group code was expected (line 7)"},
        {overlong, "A line longer than any of a DXF file (line 7)"},
        {"0\nSECTION\n2\nHEADER\n0\nENDSEC\n", "The file ends without an ENTITIES section or an EOF marker (line 6)"},
    };
    for (const auto& c : cases) {
        mScene->Clear();
        EXPECT_FALSE(Read(c.dxf));
        EXPECT_EQ(mError, KRudReader::eFILE_CORRUPTED);
        EXPECT_EQ(mErrorText, c.text);
    }
    // Nothing but an end: an empty scene.
    EXPECT_TRUE(Read("0\nEOF\n"));
}

TEST_F(DxfReaderTest, NumbersDoNotFollowTheLocale)
{
    CommaDecimalLocale locale;
    if (!locale.IsSet())
        GTEST_SKIP() << "no locale with a decimal comma";
    DxfBuilder dxf;
    dxf.Section("ENTITIES").Face("0", {{{0.5, 0, 0}, {1.5, 0, 0}, {1, 0.25, 0}, {1, 0.25, 0}}});
    ASSERT_TRUE(Read(dxf.EndSection().End().Text()));
    EXPECT_EQ(CornerPoints(*Mesh("0")), (Points{0.5, 0, 0, 1.5, 0, 0, 1, 0, -0.25}));
}

// Files of other line forms read alike: line ends "\r\n" and "\r", codes
// aligned by spaces, values with blanks around them, and pairs lying across
// the blocks in which the file is read, before and after a block's place.
TEST_F(DxfReaderTest, LineFormsReadAlike)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        return result;
    };
    const std::string padding = "999\n" + std::string(65519, 'c') + "\n";
    const std::string files[] = {dxftestfiles::LayeredFaces(), dxftestfiles::BlocksAfterEntities(),
                                 dxftestfiles::PolyfaceMesh(),
                                 padding + dxftestfiles::BlocksAfterEntities()};
    for (const std::string& plain : files) {
        mScene->Clear();
        ASSERT_TRUE(Read(plain)) << mErrorText;
        const std::string expected = Summary(*mScene->GetRootNode());
        const std::string expectedWarnings = mWarnings;
        const std::vector<std::string> pairs = lines(plain);
        for (int form = 0; form < 4; ++form) {
            std::string text;
            for (size_t i = 0; i < pairs.size(); ++i) {
                const bool code = i % 2 == 0;
                const std::string& line = pairs[i];
                if (form == 0)
                    text += line + "\r\n";
                else if (form == 1)
                    text += (code ? std::string(3 - std::min<size_t>(line.size(), 3), ' ') : "  ") + line + "\n";
                else if (form == 2)
                    text += (code ? line : "\t" + line + " \t") + "\r";
                else
                    text += line + (i % 3 ? " \n" : "\r\n");
            }
            mScene->Clear();
            ASSERT_TRUE(Read(text)) << form << ": " << mErrorText;
            EXPECT_EQ(Summary(*mScene->GetRootNode()), expected) << form;
            EXPECT_EQ(mWarnings, expectedWarnings) << form;
        }
    }
}

// A file of another tool, Z-up, reads Y-up in the world: its height goes
// up the scene's Y axis, also under the reference node.
TEST_F(DxfReaderTest, TheImporterReadsAZUpFileYUpUnderTheReferenceNode)
{
    Settings().SetBoolProp("Import|AdvOptGrp|Dxf|ReferenceNode", true);
    DxfBuilder dxf;
    dxf.Section("ENTITIES").Face("Wall", {{{0, 0, 0}, {2, 0, 0}, {2, 0, 5}, {0, 0, 5}}});
    dxf.Face("Floor", {{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}});
    ASSERT_TRUE(Import(Write("tower.dxf", dxf.EndSection().End().Text())));
    KRudNode* reference = Node("Rud_Root");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetChildCount(), 2);
    const auto world = [this](const char* name) {
        KRudNode* node = Node(name);
        Points points;
        if (!node || !node->GetMesh())
            return points;
        const KRudAffineMatrix global = node->EvaluateDefaultGlobalTransform();
        for (int p = 0; p < node->GetMesh()->GetPolygonCount(); ++p) {
            for (int c = 0; c < node->GetMesh()->GetPolygonSize(p); ++c) {
                const KRudVector4 q = global.MultT(node->GetMesh()->GetControlPoints()[node->GetMesh()->GetPolygonVertex(p, c)]);
                for (int axis = 0; axis < 3; ++axis)
                    points.push_back(q[axis] + 0.0);  // -0 is 0
            }
        }
        return points;
    };
    EXPECT_EQ(world("Wall"), (Points{0, 0, 0, 2, 0, 0, 2, 5, 0, 0, 5, 0}));
    // The floor lies in the scene's XZ plane; its face looks up (+Y), as
    // it looks up (+Z) in the file.
    const Points floor = world("Floor");
    EXPECT_EQ(floor, (Points{0, 0, 0, 2, 0, 0, 2, 0, -3, 0, 0, -3}));
    ASSERT_EQ(floor.size(), 12u);
    const double ux = floor[3] - floor[0], uz = floor[5] - floor[2];
    const double vx = floor[6] - floor[0], vz = floor[8] - floor[2];
    EXPECT_GT(uz * vx - ux * vz, 0.0);  // the normal's Y
}

}  // namespace
}  // namespace rudsdk_20102
