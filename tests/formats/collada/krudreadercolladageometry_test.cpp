// KRudReaderCollada: geometries read into meshes: polygons in group order,
// materials, normals, colours and UV sets, and what is dropped of groups
// whose indices their lists and sources do not back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// Expected as the last message, after the specific error, where a read fails. The line break at
// its end is part of the text compared.
const char* const kReadFailure = "ERROR: Unable to parse xml/dae file\n";
// Six points: a unit square at the origin and the one to its right.
const char* const kPoints = "0 0 0  1 0 0  1 1 0  0 1 0  2 0 0  2 1 0";

// A document whose node "n" instances the geometry "g"; build the mesh
// first, then read.
class KColladaGeometryTest : public KColladaReadFixture {
protected:
    // The base class sets up first. StartDocument then gives each test a document, so a test with
    // a single read never calls Again.
    void SetUp() override
    {
        KColladaReadFixture::SetUp();
        StartDocument();
    }
    // Assigning the new document destroys the former one, so a mesh element got from Mesh() has to
    // be fetched anew after this call.
    void StartDocument()
    {
        mDocument = std::make_unique<KColladaDocument>();
        mDocument->Asset();
    }
    // The id "g" given here is the one that the url "#g" in ReadMesh and the text of
    // DroppedWarning rely on.
    xmlNode* Mesh(const char* points = kPoints)
    {
        return AddMesh(mDocument->Library("library_geometries"), "g", points);
    }
    // The instancing node's mesh; null when the read failed. The node binds
    // no symbol of the mesh, so that its materials are the mesh's
    // placeholders, which the layer-0 material indices number.
    const KRudMesh* ReadMesh()
    {
        // These calls add the node and the scene to the document, so a test calls this once per
        // document and uses Again before the next read. Groups and sources must be in the mesh by
        // now, since the read happens below.
        xmlNode* element = Add(mDocument->VisualScene("scene"), "node", {{"id", "n"}});
        Add(Add(Add(Add(element, "instance_geometry", {{"url", "#g"}}), "bind_material"),
                "technique_common"),
            "instance_material", {{"symbol", "none"}, {"target", "#none"}});
        mDocument->Scene({"#scene"});
        if (!Read(*mDocument))
            return nullptr;
        // A null result can thus also mean that the read passed but no node "n", or no mesh on it,
        // came out. Tests of failed reads therefore compare the messages too.
        const KRudNode* node = mScene->FindNodeByName("n");
        return node ? node->GetMesh() : nullptr;
    }
    // Restart and StartDocument.
    void Again()
    {
        Restart();
        StartDocument();
    }

    // The warning of geometry "g" that counts the polygons dropped and the
    // values its corners lost.
    static std::string DroppedWarning(int polygons, int values)
    {
        // Joins up to two counts into one line: (1, 0) gives the polygon part alone, (0, 6) the
        // corner part alone, and two counts above 0 stand with a semicolon between them. With (0,
        // 0) the bare prefix is left, which matches no warning that the tests expect.
        std::string text = "Warning: geometry g:";
        if (polygons > 0)
            text += " polygons dropped: " + std::to_string(polygons) +
                    " (fewer than 3 corners, or positions outside their <p> or <vertices>)";
        if (polygons > 0 && values > 0)
            text += ";";
        if (values > 0)
            text += " corner values dropped: " + std::to_string(values) +
                    " (indices outside their <p> or source; the corners take what corners without them do)";
        return text;
    }

    // Copies the array into a vector, so that one EXPECT_EQ compares the length and every index
    // and prints both lists when they differ.
    static std::vector<int> Indices(KRudLayerElementArrayTemplate<int>& array)
    {
        std::vector<int> indices;
        for (int i = 0; i < array.GetCount(); ++i)
            indices.push_back(array.GetAt(i));
        return indices;
    }

    std::unique_ptr<KColladaDocument> mDocument;
};

// An unknown element beside the mesh is reported but the mesh is still read, whereas a second mesh
// makes the whole read fail.
TEST_F(KColladaGeometryTest, OtherGeometryElementsAreReportedAndASecondMeshFails)
{
    xmlNode* mesh = Mesh();
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"});
    // The schema allows extras after the mesh, which are read over.
    xmlAddPrevSibling(mesh, xmlNewNode(nullptr, BAD_CAST "spline"));
    // No message is expected for this element, unlike for the spline, which stands before the
    // mesh.
    xmlAddNextSibling(mesh, xmlNewNode(nullptr, BAD_CAST "extra"));
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(PolygonsOf(*read), (Polygons{{0, 1, 2}}));
    // The prefix "ERROR" does not mean that the read failed: the mesh was returned above, and
    // kReadFailure is absent here.
    EXPECT_EQ(Messages(), Strings{"ERROR: Unrecognized geometry element: spline"});

    Again();
    mesh = Mesh();
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"});
    // The copy is recursive and taken after the group was added, so the geometry holds two
    // complete meshes and not one mesh and an empty element.
    xmlAddNextSibling(mesh, xmlCopyNode(mesh, 1));
    EXPECT_EQ(ReadMesh(), nullptr);
    EXPECT_EQ(Messages(), (Strings{"ERROR: more than one mesh defined for library g", kReadFailure}));
}

TEST_F(KColladaGeometryTest, GroupsByKindMaterialsBySymbol)
{
    // In the document: triangles, polylist, polygons; read: polygons,
    // polylist, triangles.
    xmlNode* mesh = Mesh();
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"material", "a"}});
    // The counts cut the ten indices into a quad, 0 1 2 3, and a hexagon, 0 1 4 5 2 3.
    Add(AddGroup(mesh, "polylist", {Vertex()}, {"0 1 2 3  0 1 4 5 2 3"}, {{"material", "b"}}),
        "vcount", {}, "4 6");
    AddGroup(mesh, "polygons", {Vertex()}, {"1 4 5 2"}, {{"material", "a"}});
    const KRudMesh* result = ReadMesh();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(PolygonsOf(*result), (Polygons{{1, 4, 5, 2}, {0, 1, 2, 3}, {0, 1, 4, 5, 2, 3}, {0, 1, 2}}));
    KRudLayerElementMaterial& materials = *result->GetLayer(0)->GetMaterials();
    EXPECT_EQ(materials.GetMappingMode(), KRudLayerElement::eBY_POLYGON);
    EXPECT_EQ(materials.GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // One index a polygon, in the order read: the polygons group has "a" (0), the two polylist
    // polygons "b" (1, 1) and the triangle "a" again (0).
    EXPECT_EQ(Indices(materials.GetIndexArray()), (std::vector<int>{0, 1, 1, 0}));
    const KRudNode& node = *mScene->FindNodeByName("n");
    // Three groups give two materials, because the first and the last group share the symbol "a".
    ASSERT_EQ(node.GetMaterialCount(), 2);
    EXPECT_STREQ(node.GetMaterial(0)->GetName(), "a");
    EXPECT_STREQ(node.GetMaterial(1)->GetName(), "b");

    // A lone group: one index for all.
    Again();
    // The group holds two triangles, so the single index expected below shows that the mapping
    // depends on the one material and not on there being one polygon.
    AddGroup(Mesh(), "triangles", {Vertex()}, {"0 1 2  2 3 0"}, {{"material", "a"}});
    const KRudMesh* lone = ReadMesh();
    ASSERT_NE(lone, nullptr);
    KRudLayerElementMaterial& all = *lone->GetLayer(0)->GetMaterials();
    EXPECT_EQ(all.GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_EQ(Indices(all.GetIndexArray()), std::vector<int>{0});

    // Groups of one kind keep their document order.
    Again();
    xmlNode* mixed = Mesh();
    AddGroup(mixed, "triangles", {Vertex()}, {"0 1 2"}, {{"material", "a"}});
    AddGroup(mixed, "polygons", {Vertex()}, {"1 4 5 2"}, {{"material", "a"}});
    AddGroup(mixed, "triangles", {Vertex()}, {"3 4 5"}, {{"material", "a"}});
    const KRudMesh* kept = ReadMesh();
    ASSERT_NE(kept, nullptr);
    // The polygons group moves ahead of both triangle groups, which stay in the order 0 1 2, then
    // 3 4 5.
    EXPECT_EQ(PolygonsOf(*kept), (Polygons{{1, 4, 5, 2}, {0, 1, 2}, {3, 4, 5}}));
}

// Every input has an offset of its own, so each column of the <p> can be followed into its layer
// element. The two groups use the same sources, which shows how their corners are joined.
TEST_F(KColladaGeometryTest, NormalsColoursAndUVSetsByCorner)
{
    xmlNode* mesh = Mesh();
    AddSource(mesh, "normals", "0 0 1  0 0 -1", 3);
    AddSource(mesh, "colours", "1 0 0  0 1 0  0 0 1", 3);
    AddSource(mesh, "uv0", "0 0  1 0  1 1", 2);
    AddSource(mesh, "uv1", "0.5 0.5  0.25 0.25", 2);
    // The third value is the offset and the fourth the set. With offsets from 0 to 4 a corner
    // takes five numbers of the <p>.
    const std::initializer_list<KInput> inputs = {
        Vertex(), {"NORMAL", "#normals", 1}, {"COLOR", "#colours", 2},
        {"TEXCOORD", "#uv0", 3, "0"}, {"TEXCOORD", "#uv1", 4, "1"}};
    // Corners: point, normal, colour, uv0, uv1.
    AddGroup(mesh, "triangles", inputs, {"0 0 0 0 0  1 0 1 1 1  2 1 2 2 0"}, {{"material", "a"}});
    AddGroup(mesh, "triangles", inputs, {"2 1 2 2 1  3 1 1 0 0  0 0 0 0 1"}, {{"material", "b"}});
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Messages(), Strings{});

    KRudLayerElementNormal& normals = *read->GetLayer(0)->GetNormals();
    EXPECT_EQ(normals.GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(normals.GetReferenceMode(), KRudLayerElement::eDIRECT);
    ASSERT_EQ(normals.GetDirectArray().GetCount(), 6);
    // The second column of the two lists reads 0 0 1 and 1 1 0. Item 0 points to +z and item 1 to
    // -z, which gives these signs corner by corner.
    const double z[] = {1, 1, -1, -1, -1, 1};
    for (int corner = 0; corner < 6; ++corner)
        EXPECT_EQ(normals.GetDirectArray().GetAt(corner), KRudVector4(0, 0, z[corner], 0)) << corner;

    // The colours and UVs of a source join an element once.
    KRudLayerElementVertexColor& colours = *read->GetLayer(0)->GetVertexColors();
    EXPECT_EQ(colours.GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(colours.GetDirectArray().GetCount(), 3);
    // The third column of the lists, unchanged: 0 1 2 from the first group and 2 1 0 from the
    // second.
    EXPECT_EQ(Indices(colours.GetIndexArray()), (std::vector<int>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(colours.GetDirectArray().GetAt(1).GetGreen(), 1.0);

    // Set 0 lands on layer 0 and set 1 on layer 1, so two sets need two layers.
    ASSERT_EQ(read->GetLayerCount(), 2);
    KRudLayerElementUV& uv0 = *read->GetLayer(0)->GetUVs();
    KRudLayerElementUV& uv1 = *read->GetLayer(1)->GetUVs();
    EXPECT_EQ(uv0.GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uv0.GetDirectArray().GetCount(), 3);
    EXPECT_EQ(Indices(uv0.GetIndexArray()), (std::vector<int>{0, 1, 2, 2, 0, 0}));
    EXPECT_EQ(uv1.GetDirectArray().GetCount(), 2);
    EXPECT_EQ(Indices(uv1.GetIndexArray()), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(uv1.GetDirectArray().GetAt(1)[0], 0.25);
    // Polygon 1, corner 0 is the fourth corner of the mesh. Its uv0 column holds 2, the fourth
    // entry of the indices above.
    EXPECT_EQ(read->GetTextureUVIndex(1, 0), 2);
}

// Normals a document keys by point, each corner naming its control
// point's item of one source of an item a point, come back by control
// point, the source's items as they are; any other normals by corner.
TEST_F(KColladaGeometryTest, NormalsEveryCornerTakesByItsPointComeBackByControlPoint)
{
    // One normal for each of the six points, all different, so that a normal put at the wrong
    // point shows.
    const char* const kSixNormals = "0 0 1  0 1 0  1 0 0  0 0 -1  0 -1 0  -1 0 0";
    struct Case {
        const char* mWhat;
        const char* mNormals;
        // The corners (point, normal) of the two groups; the second group
        // names the source "other" when its normals are not null.
        const char* mFirst;
        const char* mSecond;
        const char* mOtherNormals;
        bool mByPoint;
    };
    // Each case after the first breaks one condition of the mapping by point. In the second, the
    // corner "2 3" takes item 3 at point 2. In the third the corners match, but there are seven
    // items for six points. In the last, item 9 does not exist.
    const Case cases[] = {
        {"every corner names its point's", kSixNormals, "0 0 1 1 2 2", "1 1 4 4 5 5", nullptr, true},
        {"a corner names another point's", kSixNormals, "0 0 1 1 2 3", "1 1 4 4 5 5", nullptr, false},
        {"the source holds more items than points", "0 0 1  0 1 0  1 0 0  0 0 -1  0 -1 0  -1 0 0  1 1 0",
         "0 0 1 1 2 2", "1 1 4 4 5 5", nullptr, false},
        {"the groups name two sources", kSixNormals, "0 0 1 1 2 2", "1 1 4 4 5 5", kSixNormals, false},
        {"a corner names no item", kSixNormals, "0 0 1 1 2 2", "1 1 4 9 5 5", nullptr, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.mWhat);
        Again();
        xmlNode* mesh = Mesh();
        AddSource(mesh, "normals", each.mNormals, 3);
        if (each.mOtherNormals)
            AddSource(mesh, "other", each.mOtherNormals, 3);
        AddGroup(mesh, "triangles", {Vertex(), {"NORMAL", "#normals", 1}}, {each.mFirst});
        AddGroup(mesh, "triangles", {Vertex(), {"NORMAL", each.mOtherNormals ? "#other" : "#normals", 1}},
                 {each.mSecond});
        const KRudMesh* read = ReadMesh();
        ASSERT_NE(read, nullptr);
        KRudLayerElementNormal& normals = *read->GetLayer(0)->GetNormals();
        EXPECT_EQ(normals.GetReferenceMode(), KRudLayerElement::eDIRECT);
        if (!each.mByPoint) {
            EXPECT_EQ(normals.GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
            // Two triangles have six corners and the mesh has six points, so this count is the
            // same under either mapping. It is the mapping mode that tells the cases apart.
            EXPECT_EQ(normals.GetDirectArray().GetCount(), 6);
            continue;
        }
        EXPECT_EQ(normals.GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
        const double items[6][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};
        // The corners name the points 0, 1, 2, 4 and 5. Point 3 is on no polygon, yet its normal
        // is expected too, since the source's items come over whole.
        ASSERT_EQ(normals.GetDirectArray().GetCount(), 6);
        for (int point = 0; point < 6; ++point)
            EXPECT_EQ(normals.GetDirectArray().GetAt(point),
                      KRudVector4(items[point][0], items[point][1], items[point][2], 0))
                << point;
    }
}

TEST_F(KColladaGeometryTest, ASecondSourceOfAnElementIsIndexedWhereItStarts)
{
    xmlNode* mesh = Mesh();
    AddSource(mesh, "uvA", "0 0  1 0", 2);
    AddSource(mesh, "uvB", "5 5  6 6  7 7", 2);
    AddSource(mesh, "red", "1 0 0", 3);
    AddSource(mesh, "blue", "0 0 1", 3);
    AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uvA", 1}, {"COLOR", "#red", 2}},
             {"0 0 0  1 1 0  2 0 0"});
    AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uvB", 1}, {"COLOR", "#blue", 2}},
             {"0 2 0  2 1 0  3 0 0"});
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    KRudLayerElementUV& uvs = *read->GetLayer(0)->GetUVs();
    // uvA fills entries 0 and 1, so uvB starts at 2 and its items 2, 1, 0 become 4, 3, 2. Without
    // that shift the second group would point into uvA.
    EXPECT_EQ(Indices(uvs.GetIndexArray()), (std::vector<int>{0, 1, 0, 4, 3, 2}));
    EXPECT_EQ(uvs.GetDirectArray().GetAt(4)[0], 7.0);
    KRudLayerElementVertexColor& colours = *read->GetLayer(0)->GetVertexColors();
    // Each source has a single item: red is entry 0, and blue, named as item 0 by its group,
    // becomes entry 1.
    EXPECT_EQ(Indices(colours.GetIndexArray()), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(colours.GetDirectArray().GetAt(1).GetBlue(), 1.0);
}

// As soon as one group has normals, the mesh holds them by corner, and the corners of the other
// groups need values as well: a normal computed from the polygon, white, and the UV (0, 0).
TEST_F(KColladaGeometryTest, CornersThatNoGroupGivesDataGetNormalsComputedOrDefaults)
{
    // Only the second group has normals, colours and UVs.
    xmlNode* mesh = Mesh();
    // Along x on purpose: the triangles lie in the xy plane, so their computed normals are along z
    // and cannot be mistaken for this one.
    AddSource(mesh, "up", "1 0 0", 3);
    AddSource(mesh, "red", "1 0 0", 3);
    AddSource(mesh, "uv", "0.5 0.5", 2);
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"});
    // The three inputs share offset 1, so a corner is two numbers, its point and a 0 that serves
    // normal, colour and UV alike.
    AddGroup(mesh, "triangles",
             {Vertex(), {"NORMAL", "#up", 1}, {"COLOR", "#red", 1}, {"TEXCOORD", "#uv", 1}},
             {"1 0 4 0 5 0"});
    AddGroup(mesh, "triangles", {Vertex()}, {"0 2 3"});
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    KRudLayerElementArrayTemplate<KRudVector4>& normals = read->GetLayer(0)->GetNormals()->GetDirectArray();
    ASSERT_EQ(normals.GetCount(), 9);
    for (int corner = 0; corner < 9; ++corner) {
        // Corners 3 to 5 belong to the second group. The others have computed normals: for 0 1 2
        // the edges (1, 0, 0) and (1, 1, 0) have the cross product (0, 0, 1).
        const bool given = corner >= 3 && corner < 6;
        EXPECT_EQ(normals.GetAt(corner), given ? KRudVector4(1, 0, 0, 0) : KRudVector4(0, 0, 1))
            << corner;
    }
    // White and (0, 0) come first, as the first corners need them first.
    KRudLayerElementVertexColor& colours = *read->GetLayer(0)->GetVertexColors();
    EXPECT_EQ(Indices(colours.GetIndexArray()), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
    // Green tells the two entries apart: white has 1 and red has 0, while both have full red.
    EXPECT_EQ(colours.GetDirectArray().GetAt(0).GetGreen(), 1.0);
    EXPECT_EQ(colours.GetDirectArray().GetAt(1).GetGreen(), 0.0);
    KRudLayerElementUV& uvs = *read->GetLayer(0)->GetUVs();
    EXPECT_EQ(Indices(uvs.GetIndexArray()), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(uvs.GetDirectArray().GetAt(0)[0], 0.0);
    EXPECT_EQ(uvs.GetDirectArray().GetAt(1)[0], 0.5);

    // No group with normals: those of the vertices, one a control point.
    Again();
    mesh = Mesh();
    AddSource(mesh, "down", "0 0 -1  0 0 -1  0 0 -1  0 0 -1  0 0 -1  0 0 -1", 3);
    // The input goes into the <vertices> element that Mesh made, so it has no offset and its items
    // go by the index of the point.
    Add(ColladaXml::FindChild(mesh, "vertices"), "input",
        {{"semantic", "NORMAL"}, {"source", "#down"}});
    AddGroup(mesh, "polygons", {Vertex()}, {"0 1 2 3"});
    read = ReadMesh();
    ASSERT_NE(read, nullptr);
    KRudLayerElementNormal& byPoint = *read->GetLayer(0)->GetNormals();
    EXPECT_EQ(byPoint.GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    // Six normals for six points, although the one polygon uses four of them.
    ASSERT_EQ(byPoint.GetDirectArray().GetCount(), 6);
    EXPECT_EQ(byPoint.GetDirectArray().GetAt(2), KRudVector4(0, 0, -1, 0));
}

// Each case is a single group with its flaw, read into a mesh where the sound polygons remain. A
// bad position costs the whole polygon, while a bad normal costs that corner its value and the
// polygon stays.
TEST_F(KColladaGeometryTest, PolygonsThatTheirListsAndPointsDoNotBackAreDroppedAndCornersLoseWhatNoSourceBacks)
{
    struct Case {
        const char* what;
        const char* kind;
        std::initializer_list<KInput> inputs;
        std::initializer_list<const char*> ps;
        const char* counts;  // polylist vcount; null: none
        Polygons polygons;
        int dropped;
        int lost = 0;  // corner values
    };
    // The source holds one item, so index 0 is the one valid normal.
    const KInput normal{"NORMAL", "#normal", 1};
    // In "corner past the p" a corner is two numbers: the third has its point, 2, but the list
    // ends before its normal, so one value is lost. In "count below 0" the -5 takes no index and
    // the 3 after it still starts at 0. In "counts left" one of three counts finds indices, so two
    // polygons are dropped. In "offset below 0" all six corners lose their normal.
    const Case cases[] = {
        {"point below 0", "triangles", {Vertex()}, {"0 1 2  0 -1 2"}, nullptr, {{0, 1, 2}}, 1},
        {"point past the points", "triangles", {Vertex()}, {"0 1 6  0 1 2"}, nullptr, {{0, 1, 2}}, 1},
        {"normal past its source", "triangles", {Vertex(), normal}, {"0 0 1 0 2 0  0 0 1 1 2 0"},
         nullptr, {{0, 1, 2}, {0, 1, 2}}, 0, 1},
        {"offset below 0", "triangles", {Vertex(), {"NORMAL", "#normal", -1}}, {"0 1 2  1 2 3"},
         nullptr, {{0, 1, 2}, {1, 2, 3}}, 0, 6},
        {"offset past the p", "triangles", {Vertex(), {"NORMAL", "#normal", 2000000000}},
         {"0 1 2"}, nullptr, {}, 1},
        {"corner past the p", "triangles", {Vertex(), normal}, {"0 0 1 0 2"}, nullptr, {{0, 1, 2}}, 0, 1},
        {"trailing corners", "triangles", {Vertex()}, {"0 1 2  3 4"}, nullptr, {{0, 1, 2}}, 1},
        {"two corners", "polygons", {Vertex()}, {"0 1", "0 1 2"}, nullptr, {{0, 1, 2}}, 1},
        {"count below 3", "polylist", {Vertex()}, {"0 1  0 1 2"}, "2 3", {{0, 1, 2}}, 1},
        {"count below 0", "polylist", {Vertex()}, {"0 1 2"}, "-5 3", {{0, 1, 2}}, 1},
        {"p past the counts", "polylist", {Vertex()}, {"0 1 2  3 4"}, "3", {{0, 1, 2}}, 1},
        {"counts past the p", "polylist", {Vertex()}, {"0 1 2  3"}, "3 3", {{0, 1, 2}}, 1},
        {"huge count", "polylist", {Vertex()}, {"0 1 2  3 4 5"}, "3 2000000000", {{0, 1, 2}}, 1},
        {"no counts", "polylist", {Vertex()}, {"0 1 2"}, nullptr, {}, 1},
        {"counts left", "polylist", {Vertex()}, {"0 1 2"}, "3 3 3", {{0, 1, 2}}, 2},
    };
    for (const Case& c : cases) {
        Again();
        xmlNode* mesh = Mesh();
        AddSource(mesh, "normal", "0 0 1", 3);
        // The same huge count is announced in every case. It must influence neither the polygons
        // read nor the memory asked for.
        xmlNode* group = AddGroup(mesh, c.kind, c.inputs, c.ps, {{"count", "2000000000"}});
        if (c.counts)
            Add(group, "vcount", {}, c.counts);
        const KRudMesh* read = nullptr;
        {
            // The block limits the measurement to the read, and the result is asked for while the
            // object still exists.
            KLargestRequest largest;
            read = ReadMesh();
            // Far below what two billion polygons would take, so the check fails if an announced
            // count, a vcount or an offset sets the size of a request.
            EXPECT_LT(KLargestRequest::Largest(), 64u * 1024u) << c.what;
        }
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(PolygonsOf(*read), c.polygons) << c.what;
        // One warning carries the totals of the geometry, so exactly one message is expected
        // however many corners were affected.
        EXPECT_EQ(Messages(), Strings{DroppedWarning(c.dropped, c.lost)}) << c.what;
        // Every corner kept has its normal.
        const int normals = read->GetLayer(0)->GetNormals()->GetDirectArray().GetCount();
        // Cases with a normal input expect one normal for each corner kept, which is 0 for "offset
        // past the p", where no polygon is left. Cases with points alone expect one for each of
        // the six points, even in "no counts", which keeps no polygon.
        EXPECT_EQ(normals, c.inputs.size() > 1 ? read->GetPolygonVertexCount() : 6) << c.what;
    }
}

TEST_F(KColladaGeometryTest, LongListsKeepEveryCornerAndItsData)
{
    // Tens of thousands of polygons, one bad near the start and one near
    // the end of each list.
    const int polygons = 30000;
    std::string triangles;
    std::string pentagons;
    std::string counts;
    for (int i = 0; i < polygons; ++i) {
        // The bad polygons are numbers 10 and 29990, so a reader that loses its place after a drop
        // puts almost the whole list, or its end, out of step.
        const bool bad = i == 10 || i == polygons - 10;
        // The bad triangle names point 9 of a mesh with six points. It still has six numbers, so
        // the triangles after it stay aligned.
        triangles += bad ? "0 0 9 1 2 2 " : "0 0 1 1 2 2 ";
        pentagons += bad ? "0 1 " : "0 1 2 3 4 ";
        // The count of 2 has to match the two indices written for the bad pentagon. With any other
        // count the following pentagons would start at the wrong index.
        counts += bad ? "2 " : "5 ";
    }
    xmlNode* mesh = Mesh();
    AddSource(mesh, "uv", "0 0  1 0  1 1", 2);
    AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uv", 1}}, {triangles.c_str()});
    Add(AddGroup(mesh, "polylist", {Vertex()}, {pentagons.c_str()}), "vcount", {}, counts.c_str());
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    // Each list loses two of its 30000 polygons, which leaves 2 x 29998 = 59996. Their corners are
    // 5 + 3 for each pair, hence the factor 8 below.
    ASSERT_EQ(read->GetPolygonCount(), 2 * (polygons - 2));
    EXPECT_EQ(read->GetPolygonVertexCount(), 8 * (polygons - 2));
    // The polylist's polygons come first.
    // The polylist's polygons come first; their corners have the UV (0, 0)
    // put first, the triangles' corners the UVs after it.
    for (int p = 0; p < read->GetPolygonCount(); p += 997) {
        const bool pentagon = p < polygons - 2;
        ASSERT_EQ(read->GetPolygonSize(p), pentagon ? 5 : 3) << p;
        EXPECT_EQ(read->GetPolygonVertex(p, 2), 2) << p;
        // Entry 0 is the default UV and the source's three items follow as 1 to 3, so a triangle's
        // corner 2, which names item 2, has index 3.
        EXPECT_EQ(read->GetTextureUVIndex(p, 2), pentagon ? 0 : 3) << p;
    }
    EXPECT_EQ(read->GetLayer(0)->GetUVs()->GetIndexArray().GetCount(),
              read->GetPolygonVertexCount());
    // Two drops in each of the two groups are added up in a single warning for the geometry.
    EXPECT_EQ(Messages(), Strings{DroppedWarning(4, 0)});
}

TEST_F(KColladaGeometryTest, MaterialsFollowThePolygonsMadeAndSetsStayWithinTheLayers)
{
    // The counts announce more than there is, and a polygon is dropped.
    xmlNode* mesh = Mesh();
    AddSource(mesh, "uv", "0 0", 2);
    // The UV input shares offset 0 with the points, so a corner is one number. The five numbers
    // make one triangle and leave two corners, which count as one polygon dropped.
    AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uv", 0, "-1"}}, {"0 1 2  0 1"},
             {{"count", "5"}, {"material", "a"}});
    AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uv", 0, "1000000"}}, {"2 3 0"},
             {{"count", "2000000000"}, {"material", "b"}});
    const KRudMesh* read = nullptr;
    {
        KLargestRequest largest;
        read = ReadMesh();
        EXPECT_LT(KLargestRequest::Largest(), 64u * 1024u);
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(PolygonsOf(*read), (Polygons{{0, 1, 2}, {2, 3, 0}}));
    // One index for each of the two polygons made. Sizing this by the announced count of 5 would
    // leave indices without a polygon and shift those of "b".
    EXPECT_EQ(Indices(read->GetLayer(0)->GetMaterials()->GetIndexArray()),
              (std::vector<int>{0, 1}));
    // A set number picks a layer, so reading set 1000000 would call for as many layers. Neither
    // set is read, and the one layer has no UVs.
    EXPECT_EQ(read->GetLayerCount(), 1);
    EXPECT_EQ(read->GetLayer(0)->GetUVs(), nullptr);
    EXPECT_EQ(Messages(),
              (Strings{"Warning: set -1 of input TEXCOORD is not read: sets run from 0 to 15",
                       "Warning: set 1000000 of input TEXCOORD is not read: sets run from 0 to 15",
                       DroppedWarning(1, 0)}));
}

TEST_F(KColladaGeometryTest, VerticesAndGroupInputs)
{
    struct Case {
        const char* what;
        const char* semantic;  // of a second "vertices" input, with the source "#s"
        std::initializer_list<KInput> inputs;
        bool read;
        Strings messages;
    };
    // In the first case the source has one item for six points. In "no VERTEX", "missing source"
    // and "bad source" the read fails, and the specific error precedes kReadFailure; in the others
    // the mesh is read and a warning is left.
    const Case cases[] = {
        {"vertex UVs too few", "TEXCOORD", {Vertex()}, true,
         {"Warning: <vertices> of geometry g: UVs for fewer points than positions, not read"}},
        {"vertex tangents", "TANGENT", {Vertex()}, true, {"Warning: TANGENT not supported in vertices input"}},
        {"no VERTEX", nullptr, {{"NORMAL", "#s", 0}}, false,
         {"ERROR: No vertices defined in mesh ", kReadFailure}},
        {"missing source", nullptr, {Vertex(), {"NORMAL", "#none", 1}}, false,
         {"ERROR: source \"#none\" not found as <source> for <input>", kReadFailure}},
        {"bad source", nullptr, {Vertex(), {"TEXCOORD", "#bad", 1}}, false,
         {"ERROR: reading array in <source>: #bad", kReadFailure}},
        {"unknown input", nullptr, {Vertex(), {"TEXTANGENT", "#s", 1}}, true,
         {"Warning: Unknown property for polygons: TEXTANGENT"}},
        {"repeated input", nullptr, {Vertex(), {"NORMAL", "#s", 1}, {"NORMAL", "#s", 1}}, true,
         {"Warning: input NORMAL of set 0 repeated in a primitive group: the first is read"}},
    };
    for (const Case& c : cases) {
        Again();
        xmlNode* mesh = Mesh();
        AddSource(mesh, "s", "0 0 1", 3);
        // Three numbers announced as five items.
        xmlNode* bad = AddSource(mesh, "bad", "0 0 1", 3);
        // Five items of three numbers would need 15 numbers, and the array holds 3.
        xmlSetProp(ColladaXml::FindChild(ColladaXml::FindChild(bad, "technique_common"), "accessor"),
                   BAD_CAST "count", BAD_CAST "5");
        if (c.semantic)
            Add(ColladaXml::FindChild(mesh, "vertices"), "input",
                {{"semantic", c.semantic}, {"source", "#s"}});
        AddGroup(mesh, "triangles", c.inputs, {"0 0 1 0 2 0"});
        // The group is added twice, yet each warning is expected once, so a flaw repeated from
        // group to group must not repeat its message.
        AddGroup(mesh, "triangles", c.inputs, {"0 0 1 0 2 0"});
        EXPECT_EQ(ReadMesh() != nullptr, c.read) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
    }
}

TEST_F(KColladaGeometryTest, NumbersKeepDoublePrecisionIntoTheMesh)
{
    // Beyond single precision both ways, and seven digits that a float
    // would round.
    xmlNode* mesh = Mesh("1e39 0.2548319 -2.5e-300  1 0 0  0 1 0");
    AddSource(mesh, "normal", "0.5773503 -0.5773503 0.5773503", 3);
    AddGroup(mesh, "triangles", {Vertex(), {"NORMAL", "#normal", 1}}, {"0 0 1 0 2 0"});
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    // Compared exactly: vectors compare within a tolerance.
    const KRudVector4& point = read->GetControlPoints()[0];
    // A float ends near 3.4e38, so a value passed through one would arrive as infinity here, and
    // the -2.5e-300 below as zero.
    EXPECT_EQ(point[0], 1e39);
    EXPECT_EQ(point[1], 0.2548319);
    EXPECT_EQ(point[2], -2.5e-300);
    const KRudVector4 normal = read->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(2);
    EXPECT_EQ(normal[0], 0.5773503);
    EXPECT_EQ(normal[1], -0.5773503);
}

TEST_F(KColladaGeometryTest, GroupsReadWhatTheyHoldWhateverTheirCountSays)
{
    // A mesh is sized by the counts its groups announce; one that says too
    // few or too many polygons still gets every polygon its <p> holds.
    const char* const counts[] = {"1", "2", "50", "-3", "x"};
    // The triangles group holds three polygons and the polylist two, so "1" is too few for both,
    // "2" fits the polylist alone and "50" is too many. "-3" and "x" are no usable counts at all.
    for (const char* count : counts) {
        Again();
        xmlNode* mesh = Mesh();
        AddSource(mesh, "normal", "0 0 1  0 1 0", 3);
        // Two <p> elements in one group: the first holds two triangles and the second one, and the
        // three must follow each other in the mesh.
        AddGroup(mesh, "triangles", {Vertex(), {"NORMAL", "#normal", 1}},
                 {"0 0 1 0 2 0  1 1 4 1 5 1", "2 0 3 0 0 0"}, {{"count", count}});
        Add(AddGroup(mesh, "polylist", {Vertex(), {"NORMAL", "#normal", 1}}, {"0 1 1 1 2 1 3 1  4 0 5 0 2 0"},
                     {{"count", count}}),
            "vcount", {}, "4 3");
        const KRudMesh* read = ReadMesh();
        ASSERT_NE(read, nullptr) << count;
        EXPECT_EQ(PolygonsOf(*read), (Polygons{{0, 1, 2, 3}, {4, 5, 2}, {0, 1, 2}, {1, 4, 5}, {2, 3, 0}})) << count;
        KRudLayerElementArrayTemplate<KRudVector4>& normals = read->GetLayer(0)->GetNormals()->GetDirectArray();
        // 4 + 3 corners from the polylist and 3 x 3 from the triangles make 16.
        ASSERT_EQ(normals.GetCount(), 16) << count;
        // The polylist comes first, so corner 0 is its "0 1" and takes item 1. Corner 15 is the
        // final "0 0" of the triangles and takes item 0.
        EXPECT_EQ(normals.GetAt(0), KRudVector4(0.0, 1.0, 0.0, 0.0)) << count;
        EXPECT_EQ(normals.GetAt(15), KRudVector4(0.0, 0.0, 1.0, 0.0)) << count;
        // A wrong count, even one that is not a number, is passed over without a warning.
        EXPECT_EQ(Messages(), Strings{}) << count;
    }
}

// Groups of lines leave a warning each, in document order, and do not stop the triangles after
// them from being read.
TEST_F(KColladaGeometryTest, LinesAreNotRead)
{
    xmlNode* mesh = Mesh();
    AddGroup(mesh, "lines", {Vertex()}, {"0 1"});
    AddGroup(mesh, "linestrips", {Vertex()}, {"0 1 2"});
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"});
    const KRudMesh* read = ReadMesh();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(PolygonsOf(*read), (Polygons{{0, 1, 2}}));
    EXPECT_EQ(Messages(), (Strings{"Warning: The RUD Plug-in does not support <lines> nodes.",
                                   "Warning: The RUD Plug-in does not support <linestrips> nodes."}));
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
