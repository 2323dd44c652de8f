/*
 * Checks how polygons are cut into triangles, in three steps that build on each other. The index
 * pattern is tested on its own first, then TriangulateMesh on whole meshes, where a new mesh is
 * returned and the source must stay as it was, and last the in-place calls that swap the geometry
 * held by a node. Most expected lists for whole meshes are the pattern worked through by hand on
 * the mesh from QuadSliverHexagon, so a change to the pattern or to that mesh changes them too.
 * The converters and the scenes are created on the fixture's mManager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"
#include "tests/objectmodel/krudliveobjects.h"

using namespace rudsdk_20102;

namespace {

using Ints = std::vector<int>;

// Returns the pattern for n corners as a vector. The buffer has room for the 3 * (n - 2) indices
// of n - 2 triangles, and for one triangle when n is below 3, so the builder gets a real pointer
// even then. The resize cuts it to the count the builder returns, which makes a wrong count show
// up as a wrong size. The fill of -7 is no valid corner, so a slot left unwritten shows up as
// well.
Ints Pattern(int n)
{
    Ints out(n >= 3 ? 3 * (n - 2) : 3, -7);
    out.resize(BuildTriangleIndexPattern(out.data(), n));
    return out;
}

TEST(TriangleIndexPattern, ZigzagsBetweenTheEnds)
{
    // After 0, 1, 2 the remaining corners are taken in turn from the low and the high end. For n =
    // 8 the triangles add 3, 7, 4, 6 and 5 in that order, and each one shares a diagonal with the
    // one before it.
    const std::vector<std::pair<int, Ints>> cases = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 2, 3, 0}},
        {5, {0, 1, 2, 2, 3, 0, 0, 3, 4}},
        {6, {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}},
        {7, {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}},
        {8, {0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6}},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(Pattern(n), expected) << n;
    // Fewer than three corners make no triangle, and nothing is written.
    for (int n : {2, 1, 0, -1}) EXPECT_EQ(Pattern(n), Ints{}) << n;
}

TEST(TriangleIndexPattern, LargePolygonKeepsEverySideInItsDirection)
{
    // These sizes are past the literal table above, so the result is checked by its properties
    // instead of by a written-out list.
    for (int n : {9, 172, 173, 200}) {
        const Ints pattern = Pattern(n);
        // Must stop the test on failure: the loop below reads k + 1 and relies on the size being a
        // multiple of three.
        ASSERT_EQ(pattern.size(), size_t(3 * (n - 2))) << n;
        // Every side c -> c + 1 lies in exactly one triangle, in its
        // direction: the winding is kept and nothing overlaps.
        std::vector<int> sides(n, 0);
        for (size_t k = 0; k < pattern.size(); ++k) {
            const int from = pattern[k];
            // The third corner of a triangle closes back to its first. With k = 5, the side runs
            // from pattern[5] to pattern[3].
            const int to = pattern[k % 3 == 2 ? k - 2 : k + 1];
            // The range is checked before from is used as an index into sides.
            ASSERT_GE(from, 0);
            ASSERT_LT(from, n);
            // The modulo makes n - 1 -> 0 a side too. Diagonals join corners that are not
            // neighbours and are not counted, and a side that runs backwards is not counted
            // either, so a flipped triangle leaves a zero in sides.
            if (to == (from + 1) % n) ++sides[from];
        }
        EXPECT_EQ(sides, std::vector<int>(n, 1)) << n;
    }
}

// Fixture for converting whole meshes. Its helpers copy SDK arrays into plain vectors, so that a
// whole array can be compared in one expectation and a copy taken before a conversion keeps its
// values.
class GeometryConverterTest : public GeometryTest {
protected:
    static Ints Items(KRudLayerElementArrayTemplate<int>& array)
    {
        Ints items;
        for (int i = 0; i < array.GetCount(); ++i) items.push_back(array.GetAt(i));
        return items;
    }
    static Ints Edges(KRudMesh& mesh) { return Ints(mesh.GetEdges(), mesh.GetEdges() + mesh.GetEdgeCount()); }

    // A quad, a 2-corner polygon and a hexagon over twelve points, one edge
    // per source corner (edge e starts at corner e).
    KRudMesh* QuadSliverHexagon()
    {
        // Corners are numbered through all polygons: the quad has 0 to 3, the sliver 4 and 5, the
        // hexagon 6 to 11. From corner 4 on they differ from the control points, as corner 6 is
        // point 4, so a mix-up of the two numberings changes the results.
        KRudMesh* mesh = Mesh();
        mesh->InitControlPoints(12);
        mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
        // The last list gives the polygons' materials, 7 for the quad, 8 for the sliver and 9 for
        // the hexagon. An 8 in a converted mesh would therefore come from the polygon that makes
        // no triangle.
        AddPolygons(*mesh, {{0, 1, 2, 3}, {10, 11}, {4, 5, 6, 7, 8, 9}}, {7, 8, 9});
        mesh->SetEdgeCount(12);
        for (int e = 0; e < 12; ++e) mesh->GetEdges()[e] = e;
        return mesh;
    }
};

TEST_F(GeometryConverterTest, TrianglesComeBackInOrderWithTheirEdges)
{
    KRudMesh* mesh = Mesh();
    mesh->InitControlPoints(5);
    mesh->BeginPolygon(-1, -1, 5);
    for (int corner : {0, 1, 2}) mesh->AddPolygon(corner);
    mesh->BeginPolygon(-1, -1, 6);
    for (int corner : {2, 3, 4}) mesh->AddPolygon(corner);
    mesh->ComputeMeshEdges();
    // Taken before the conversion, so the comparison below is with the edges as they were computed
    // on the source.
    const Ints edges = Edges(*mesh);

    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(Polygons(*triangles), Polygons(*mesh));
    // The source polygons were begun with 5 and 6 as their last argument, but the triangles report
    // -1: the group is not carried over.
    EXPECT_EQ(triangles->GetPolygonGroup(0), -1);
    EXPECT_EQ(triangles->GetPolygonGroup(1), -1);
    // A triangle is cut into itself, so each corner keeps its number and the edges need no
    // renumbering.
    EXPECT_EQ(Edges(*triangles), edges);
    EXPECT_EQ(triangles->GetControlPointsCount(), 5);
    EXPECT_EQ(converter.TriangulateMesh(nullptr), nullptr);
}

TEST_F(GeometryConverterTest, PolygonsBecomeStripsWithDiagonalEdges)
{
    KRudMesh* mesh = QuadSliverHexagon();
    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    // These are control points, not corners. The hexagon's are its pattern plus 4, so {0, 3, 5}
    // becomes {4, 7, 9}. The sliver adds nothing, which leaves 2 + 4 triangles.
    EXPECT_EQ(Polygons(*triangles),
              (std::vector<Ints>{{0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4}, {4, 7, 9}, {7, 8, 9}}));
    // Source edges at the corners where their sides now start (the quad's
    // from t = 0, the hexagon's from t = 6, the sliver's gone), then the
    // diagonals t + 2; t + 2, t + 4, t + 7.
    EXPECT_EQ(Edges(*triangles), (Ints{0, 1, 3, 4, -1, -1, 6, 7, 9, 15, 16, 14, 2, 8, 10, 13}));
    // Each triangle has its polygon's material.
    KRudLayerElementArrayTemplate<int>* materials = nullptr;
    ASSERT_TRUE(triangles->GetMaterialIndices(&materials));
    EXPECT_EQ(Items(*materials), (Ints{7, 7, 9, 9, 9, 9}));
    // The source is as it was.
    EXPECT_EQ(mesh->GetPolygonCount(), 3);
    EXPECT_EQ(Edges(*mesh), (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(GeometryConverterTest, LargePolygonIsCutLikeASmallOne)
{
    // Each corner uses the control point of the same number, so the vertices of the triangles can
    // be compared with the pattern directly.
    KRudMesh* mesh = Mesh();
    mesh->InitControlPoints(200);
    mesh->BeginPolygon();
    for (int corner = 0; corner < 200; ++corner) mesh->AddPolygon(corner);
    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    ASSERT_EQ(triangles->GetPolygonCount(), 198);
    const Ints pattern = Pattern(200);
    for (int t = 0; t < 198; ++t)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(triangles->GetPolygonVertex(t, c), pattern[3 * t + c]);
}

// Covers the ways a value can be attached. Values per polygon vertex or per polygon must be
// rearranged for the new corners and triangles, while values per control point stay put because
// the points do not change.
TEST_F(GeometryConverterTest, ElementValuesFollowTheirCorners)
{
    KRudMesh* mesh = QuadSliverHexagon();
    KRudLayer* layer = mesh->GetLayer(0);
    // Normals by polygon vertex, Direct: corner k's normal is (k, 0, 0).
    KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
    normals->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    for (int k = 0; k < 12; ++k) normals->GetDirectArray().Add(KRudVector4(k, 0, 0, 0));
    layer->SetNormals(normals);
    // UVs by polygon vertex, IndexToDirect: corner k uses UV (5k) mod 12.
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    KRudLayerElementUV* uvs = layer->GetUVs();
    for (int i = 0; i < 12; ++i) uvs->GetDirectArray().Add(KRudVector2(i, -i));
    // As 5 and 12 have no common factor, every corner gets a different UV, out of order: corner 5
    // uses 25 mod 12 = 1. An index array that was replaced by plain corner numbers would not
    // match.
    for (int k = 0; k < 12; ++k) uvs->GetIndexArray().Add(5 * k % 12);
    // Vertex colours by control point, Direct.
    KRudLayerElementVertexColor* colors = KRudLayerElementVertexColor::Create(mesh, "");
    colors->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    // Sixteenths are exact in binary floating point, so the result can be compared with EXPECT_EQ.
    for (int i = 0; i < 12; ++i) colors->GetDirectArray().Add(KRudColor(i / 16.0, 0, 0, 1));
    layer->SetVertexColors(colors);
    // Smoothing by polygon, Direct.
    KRudLayerElementSmoothing* smoothing = KRudLayerElementSmoothing::Create(mesh, "");
    smoothing->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    for (int value : {3, 4, 5}) smoothing->GetDirectArray().Add(value);
    layer->SetSmoothing(smoothing);

    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    // The source corner of each new corner: the quad's, then the hexagon's.
    const Ints sourceCorners = {0, 1, 2, 2, 3, 0, 6, 7, 8, 8, 9, 6, 6, 9, 11, 9, 10, 11};
    KRudLayer* out = triangles->GetLayer(0);
    // Direct values are repeated per new corner, three for each of the six triangles, up from 12.
    ASSERT_EQ(out->GetNormals()->GetDirectArray().GetCount(), 18);
    Ints uvIndices;
    for (size_t q = 0; q < sourceCorners.size(); ++q) {
        EXPECT_EQ(out->GetNormals()->GetDirectArray().GetAt(int(q))[0], sourceCorners[q]) << q;
        uvIndices.push_back(5 * sourceCorners[q] % 12);
    }
    EXPECT_EQ(Items(out->GetUVs()->GetIndexArray()), uvIndices);
    // With IndexToDirect only the indices are rearranged. The 12 UVs themselves keep their number
    // and places.
    ASSERT_EQ(out->GetUVs()->GetDirectArray().GetCount(), 12);
    EXPECT_EQ(out->GetUVs()->GetDirectArray().GetAt(7)[1], -7.0);
    // The quad's 3 goes to two triangles and the hexagon's 5 to four. The sliver's 4 is dropped.
    EXPECT_EQ(Items(out->GetSmoothing()->GetDirectArray()), (Ints{3, 3, 5, 5, 5, 5}));
    // All 12 colours remain, even those of points 10 and 11, which only the sliver used.
    ASSERT_EQ(out->GetVertexColors()->GetDirectArray().GetCount(), 12);
    EXPECT_EQ(out->GetVertexColors()->GetDirectArray().GetAt(11).GetRed(), 11 / 16.0);
    EXPECT_EQ(out->GetVertexColors()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
}

// The index array of an element of any item type.
template <typename T>
KRudLayerElementArrayTemplate<int>* IndicesAs(KRudLayerElement* element)
{
    // The cast gives null when the element holds items of another type, which is how the caller
    // finds out the type.
    auto* typed = dynamic_cast<KRudLayerElementTemplate<T>*>(element);
    return typed ? &typed->GetIndexArray() : nullptr;
}

// Finds the index array without knowing the element's item type, by trying the types in turn and
// keeping the first cast that succeeds. A slot whose item type is not in this list needs a line of
// its own here.
KRudLayerElementArrayTemplate<int>& IndicesOf(KRudLayerElement* element)
{
    KRudLayerElementArrayTemplate<int>* indices = IndicesAs<KRudVector4>(element);
    for (KRudLayerElementArrayTemplate<int>* other :
         {IndicesAs<KRudVector2>(element), IndicesAs<KRudColor>(element), IndicesAs<int>(element),
          IndicesAs<double>(element), IndicesAs<bool>(element), IndicesAs<KRudSurfaceMaterial*>(element),
          IndicesAs<KRudTexture*>(element)})
        if (!indices) indices = other;
    EXPECT_NE(indices, nullptr);
    return *indices;
}

// Every slot on a second layer, by polygon with indices: the carried ones
// follow their polygons, the creases and visibility keep their arrays.
TEST_F(GeometryConverterTest, EveryCarriedSlotFollowsItsPolygons)
{
    // One kind of element to create and look up again. mType and mUV together select the slot, and
    // mCarried tells whether its indices are expected to be rearranged for the triangles.
    struct Slot {
        int mType;
        bool mUV;
        bool mCarried;
    };
    std::vector<Slot> slots;
    for (int type : {1, 2, 3, 4, 5, 7, 8}) slots.push_back({type, false, true});
    for (int type : {9, 10, 12}) slots.push_back({type, false, false});
    // Each of these 16 types is used twice, with and without the UV flag, because the same number
    // then names two separate slots.
    for (int channel = 13; channel <= 28; ++channel) {
        slots.push_back({channel, false, true});
        slots.push_back({channel, true, true});
    }
    KRudMesh* mesh = QuadSliverHexagon();
    const int second = mesh->CreateLayer();
    for (const Slot& slot : slots) {
        KRudLayerElement* element = mesh->GetLayer(second)->CreateLayerElementOfType(slot.mType, slot.mUV);
        ASSERT_NE(element, nullptr) << slot.mType;
        element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        // One index per source polygon. No direct values are added, since only the order of the
        // indices is compared.
        for (int value : {10, 11, 12}) IndicesOf(element).Add(value);
    }
    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    for (const Slot& slot : slots) {
        KRudLayerElement* element = triangles->GetLayer(second)->GetLayerElementOfType(slot.mType, slot.mUV);
        ASSERT_NE(element, nullptr) << slot.mType;
        // A carried slot gets one index per triangle: 10 twice for the quad, 12 four times for the
        // hexagon, and no 11. The others still have three entries although the mesh now has six
        // polygons.
        const Ints expected = slot.mCarried ? Ints{10, 10, 12, 12, 12, 12} : Ints{10, 11, 12};
        EXPECT_EQ(Items(IndicesOf(element)), expected)
            << slot.mType << (slot.mUV ? " UV" : "");
    }
}

// The first Direct material element travels as indices and is put back;
// material elements that were IndexToDirect before stay so.
TEST_F(GeometryConverterTest, OnlyTheSwitchedMaterialElementIsPutBack)
{
    // Three layers hold materials here: layer 0 and the second by index, the third Direct. Only
    // the third has to change its mode for the conversion.
    KRudMesh* mesh = QuadSliverHexagon();
    const int second = mesh->CreateLayer();
    KRudLayerElementMaterial* indexed = KRudLayerElementMaterial::Create(mesh, "");
    indexed->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    indexed->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    for (int value : {1, 2, 3}) indexed->GetIndexArray().Add(value);
    mesh->GetLayer(second)->SetMaterials(indexed);
    const int third = mesh->CreateLayer();
    KRudLayerElementMaterial* direct = KRudLayerElementMaterial::Create(mesh, "");
    direct->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    // Nothing is added to this element's index array, so any index found in it later was put there
    // by the conversion.
    mesh->GetLayer(third)->SetMaterials(direct);

    KRudGeometryConverter converter(mManager);
    KRudMesh* triangles = converter.TriangulateMesh(mesh);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(Items(triangles->GetLayer(second)->GetMaterials()->GetIndexArray()), (Ints{1, 1, 3, 3, 3, 3}));
    KRudLayerElementMaterial* switched = triangles->GetLayer(third)->GetMaterials();
    EXPECT_EQ(switched->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // Polygon p stands for direct item p, so the three polygons count as 0, 1, 2. Following the
    // triangles, this becomes 0 twice and 2 four times.
    EXPECT_EQ(Items(switched->GetIndexArray()), (Ints{0, 0, 2, 2, 2, 2}));

    // From here on the source is checked. The two indexed elements must keep both their mode and
    // their indices.
    EXPECT_EQ(indexed->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(Items(indexed->GetIndexArray()), (Ints{1, 2, 3}));
    KRudLayerElementMaterial* layer0 = mesh->GetLayer(0)->GetMaterials();
    EXPECT_EQ(layer0->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(Items(layer0->GetIndexArray()), (Ints{7, 8, 9}));
    // The source element must be Direct again and its index array empty, while its copy in the new
    // mesh stays IndexToDirect.
    EXPECT_EQ(direct->GetReferenceMode(), KRudLayerElement::eDIRECT);
    EXPECT_EQ(direct->GetIndexArray().GetCount(), 0);
}

// Fixture for conversions that replace a node's geometry. It adds what can get lost or left behind
// in the swap: shapes, their animation and their membership in a scene.
class TriangulateInPlaceTest : public GeometryConverterTest {
protected:
    // A node holding a quad mesh with one shape.
    KRudNode* QuadNode()
    {
        KRudNode* node = Node();
        KRudMesh* mesh = Mesh();
        mesh->InitControlPoints(4);
        AddPolygons(*mesh, {{0, 1, 2, 3}});
        // SetNodeAttribute returns the attribute it replaces, and a fresh node has none. EXPECT is
        // used because the ASSERT macros of GoogleTest need a function that returns void.
        EXPECT_TRUE(node->SetNodeAttribute(mesh) == nullptr);
        KRudShape* shape = KRudShape::Create(mManager, "smile");
        shape->InitControlPoints(4);
        EXPECT_EQ(mesh->AddShape(shape, "smile"), 0);
        return node;
    }
    static void Key(KFCurve* curve, float value)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Here it keeps a
        // null curve from being used below.
        ASSERT_NE(curve, nullptr);
        curve->KeySet(curve->KeyAddAtTime(KTime(0)), KTime(0), value);
    }
    // The scene's members that are shapes, as often as they are members.
    static std::vector<KRudObject*> SceneShapes(KRudScene& scene)
    {
        std::vector<KRudObject*> shapes;
        KRudProperty members(scene.GetRootProperty());
        // A shape connected twice is listed twice, so callers can detect duplicates by comparing
        // sizes.
        for (int i = 0; i < members.GetSrcObjectCountOfClass(KRudShape::ClassId); ++i)
            shapes.push_back(members.GetSrcObjectOfClass(KRudShape::ClassId, i));
        return shapes;
    }
};

TEST_F(TriangulateInPlaceTest, ShapeAnimationOfOtherTakesIsCarried)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudNode* node = QuadNode();
    ASSERT_TRUE(scene->AddMember(node));
    // The take is created before a shape channel is asked for in it.
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    KRudGeometry* old = node->GetGeometry();
    // The two takes get different values, so a key that ends up in the wrong take would be
    // noticed.
    Key(old->GetShapeChannel(0, true, "Walk"), 0.75f);
    Key(old->GetShapeChannel(0, true, "Default"), 0.25f);

    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.TriangulateInPlace(node));
    KRudMesh* mesh = node->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Only the address of the old geometry is compared. It must not be read after the conversion,
    // which may have destroyed it.
    EXPECT_NE(mesh, old);
    EXPECT_EQ(node->GetNodeAttributeCount(), 1);
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    KFCurve* walk = mesh->GetShapeChannel(0, false, "Walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->KeyGetCount(), 1);
    EXPECT_EQ(walk->KeyGetValue(0), 0.75f);
    // The channel is asked for without creating it, so null is a valid answer here. Either way,
    // the key of the Default take must not have been carried over.
    KFCurve* base = mesh->GetShapeChannel(0, false, "Default");
    EXPECT_TRUE(base == nullptr || base->KeyGetCount() == 0);
}

TEST_F(TriangulateInPlaceTest, ConvertingInPlaceLeavesNoShapeBehind)
{
    KRudGeometryConverter converter(mManager);
    // Both routes have to clean up alike: the single call, and the two-step form in which the
    // caller triangulates first and then hands the new mesh to ReplaceNodeGeometry.
    const struct {
        const char* mName;
        std::function<bool(KRudNode*)> mConvert;
    } conversions[] = {
        {"triangulated", [&](KRudNode* node) { return converter.TriangulateInPlace(node); }},
        {"replaced",
         [&](KRudNode* node) { return converter.ReplaceNodeGeometry(node, converter.TriangulateMesh(node->GetMesh())); }},
    };
    for (const auto& conversion : conversions) {
        SCOPED_TRACE(conversion.mName);
        KRudScene* scene = KRudScene::Create(mManager, "scene");
        // Four shapes of 100 points each.
        KRudNode* node = QuadNode();
        KRudMesh* mesh = node->GetMesh();
        mesh->InitControlPoints(100);
        mesh->GetShape(0)->InitControlPoints(100);
        for (const char* name : {"frown", "wink", "yawn"}) {
            KRudShape* shape = KRudShape::Create(mManager, name);
            shape->InitControlPoints(100);
            ASSERT_GE(mesh->AddShape(shape, name), 0);
        }
        ASSERT_TRUE(scene->AddMember(node));
        // Only the node was added to the scene. Its four shapes became members along with it.
        ASSERT_EQ(SceneShapes(*scene).size(), 4u);
        // Taken once everything is set up, and anew for each route, so that only the conversions
        // below can change the count.
        const int live = KRudLiveObjectCount();

        // From the second round on the mesh consists of triangles already and is still converted
        // again. One object left behind per round would raise the count by 200.
        for (int round = 0; round < 200; ++round) ASSERT_TRUE(conversion.mConvert(node)) << round;
        EXPECT_EQ(KRudLiveObjectCount(), live);
        // The new geometry's shapes are the scene's, each once.
        std::vector<KRudObject*> held;
        for (int s = 0; s < node->GetMesh()->GetShapeCount(); ++s) held.push_back(node->GetMesh()->GetShape(s));
        std::vector<KRudObject*> members = SceneShapes(*scene);
        // The two lists may come in different orders. Sorting keeps duplicates, so a shape that is
        // a member twice still makes them differ.
        std::sort(held.begin(), held.end());
        std::sort(members.begin(), members.end());
        EXPECT_EQ(held.size(), 4u);
        EXPECT_EQ(members, held);
        scene->Destroy();
    }
}

TEST_F(TriangulateInPlaceTest, WhatAnotherNodeStillHoldsStays)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudGeometryConverter converter(mManager);
    // A mesh two nodes show: the other keeps it, with its shape.
    KRudNode* node = QuadNode();
    KRudMesh* instanced = node->GetMesh();
    KRudNode* instance = Node("instance");
    instance->SetNodeAttribute(instanced);
    ASSERT_TRUE(scene->AddMember(node));
    ASSERT_TRUE(scene->AddMember(instance));
    // Converts the mesh for this node only. The instance goes on showing the quad.
    ASSERT_TRUE(converter.TriangulateInPlace(node));
    EXPECT_NE(node->GetMesh(), instanced);
    ASSERT_EQ(instance->GetMesh(), instanced);
    ASSERT_EQ(instanced->GetShapeCount(), 1);
    // The shape must still have its points, not just be listed.
    EXPECT_EQ(instanced->GetShape(0)->GetControlPointsCount(), 4);

    // A shape the mesh of another node lists as well stays for that one.
    KRudNode* sharing = Node("sharing");
    KRudMesh* other = Mesh("other");
    sharing->SetNodeAttribute(other);
    ASSERT_TRUE(scene->AddMember(sharing));
    // This is the shape made by the first conversion, not the one QuadNode created, which still
    // belongs to the instanced mesh.
    KRudShape* shared = node->GetMesh()->GetShape(0);
    ASSERT_EQ(other->AddShape(shared, "smile"), 0);
    ASSERT_TRUE(converter.TriangulateInPlace(node));
    ASSERT_EQ(other->GetShape(0), shared);
    EXPECT_EQ(shared->GetControlPointsCount(), 4);
    // The three are the instanced mesh's shape, the shared one, and the one made for node by the
    // second conversion.
    EXPECT_EQ(SceneShapes(*scene).size(), 3u);
}

// The node is never added to a scene here, so the conversion has to work without one to put the
// shapes into.
TEST_F(TriangulateInPlaceTest, NodeInNoSceneIsTriangulated)
{
    KRudNode* node = QuadNode();
    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.TriangulateInPlace(node));
    ASSERT_NE(node->GetMesh(), nullptr);
    EXPECT_EQ(node->GetMesh()->GetPolygonCount(), 2);
}

// The call returns false when there is no geometry to convert: for a node with a camera, which
// must keep it, for a node without an attribute, and for a null node.
TEST_F(TriangulateInPlaceTest, OtherAttributesAreLeftAlone)
{
    KRudNode* node = Node();
    KRudCamera* camera = KRudCamera::Create(mManager, "camera");
    node->SetNodeAttribute(camera);
    KRudGeometryConverter converter(mManager);
    EXPECT_FALSE(converter.TriangulateInPlace(node));
    EXPECT_EQ(node->GetNodeAttribute(), camera);
    EXPECT_FALSE(converter.TriangulateInPlace(Node("empty")));
    EXPECT_FALSE(converter.TriangulateInPlace(nullptr));
}

}  // namespace
