/*
 * Checks two mesh operations of KRudGeometryConverter: turning smoothing groups per polygon into
 * smooth flags per edge, and splitting control points so that each polygon corner owns one.
 * EdgeSmoothingTest builds two triangles with a shared side and compares the resulting flags with
 * a table. SplitTest builds a cube with normals, UVs and colours, keeps a copy of the old corner
 * list, splits, and uses that list to find which old point each new point came from. Both groups
 * also check that input which does not qualify returns false and keeps its data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using Ints = std::vector<int>;

// Copies a layer element array into a vector so that it can be compared in one expectation; an
// empty array gives an empty vector.
template <typename T>
std::vector<T> Items(KRudLayerElementArrayTemplate<T>& array)
{
    std::vector<T> items;
    for (int i = 0; i < array.GetCount(); ++i) items.push_back(array.GetAt(i));
    return items;
}

class EdgeSmoothingTest : public GeometryTest {
protected:
    // Triangles (0, 1, 2) and (2, 1, 3) sharing the side 1-2 (edge 1), with
    // a smoothing element of the two masks, and one more edge no polygon
    // uses (its corner is past the polygon vertices).
    KRudLayerElementSmoothing* TwoTriangles(KRudMesh& mesh, int first, int second)
    {
        mesh.InitControlPoints(4);
        AddPolygons(mesh, {{0, 1, 2}, {2, 1, 3}});
        // Two triangles have six sides, but 1-2 is shared, so five edges come out. The expected
        // flags below follow this edge order.
        mesh.ComputeMeshEdges();
        EXPECT_EQ(mesh.GetEdgeCount(), 5);
        mesh.SetEdgeCount(6);
        // The two triangles have corners 0 to 5, so 99 belongs to no polygon. The conversion has
        // to cope with such an edge without reading past the corners.
        mesh.GetEdges()[5] = 99;
        return Smoothing(mesh, {first, second});
    }
    static KRudLayerElementSmoothing* Smoothing(KRudMesh& mesh, const Ints& masks)
    {
        // The element is stored in layer 0, so the layer must exist first; a mesh that already has
        // one keeps it.
        if (mesh.GetLayerCount() == 0) mesh.CreateLayer();
        KRudLayerElementSmoothing* smoothing = KRudLayerElementSmoothing::Create(&mesh, "smoothing");
        smoothing->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        // One mask per polygon, in polygon order; each bit of a mask is one smoothing group.
        for (int mask : masks) smoothing->GetDirectArray().Add(mask);
        mesh.GetLayer(0)->SetSmoothing(smoothing);
        return smoothing;
    }
};

// A shared edge is smooth when the two masks have a bit in common: 1 & 3 = 1 is smooth, 1 & 2 = 0
// is not. An edge with one polygon is smooth when that polygon's mask is not zero, so masks 0 and
// 4 give 0 for the first triangle's edges and 1 for edges 3 and 4. The edge without a polygon is
// expected smooth in all four cases.
TEST_F(EdgeSmoothingTest, EdgesAreSmoothWhereTheirPolygonsShareAGroup)
{
    // Edges: 0-1, 1-2 (shared), 2-0, 1-3, 3-2, and the unused one.
    const std::vector<std::pair<std::pair<int, int>, Ints>> cases = {
        {{1, 3}, {1, 1, 1, 1, 1, 1}},
        {{1, 2}, {1, 0, 1, 1, 1, 1}},
        {{0, 0}, {0, 0, 0, 0, 0, 1}},
        {{0, 4}, {0, 0, 0, 1, 1, 1}},
    };
    KRudGeometryConverter converter(mManager);
    for (const auto& [masks, flags] : cases) {
        KRudMesh* mesh = Mesh();
        KRudLayerElementSmoothing* smoothing = TwoTriangles(*mesh, masks.first, masks.second);
        ASSERT_TRUE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 0));
        // The same element is rewritten in place: its mapping changes from polygon to edge, and
        // its two masks give way to six flags.
        EXPECT_EQ(smoothing->GetMappingMode(), KRudLayerElement::eBY_EDGE);
        EXPECT_EQ(smoothing->GetReferenceMode(), KRudLayerElement::eDIRECT);
        EXPECT_EQ(Items(smoothing->GetDirectArray()), flags) << masks.first << " " << masks.second;
    }
}

TEST_F(EdgeSmoothingTest, MeshWithoutEdgesGetsThem)
{
    KRudMesh* mesh = Mesh();
    mesh->InitControlPoints(3);
    AddPolygons(*mesh, {{0, 1, 2}});
    // No edges are computed beforehand here, so the three edges checked below are built by the
    // conversion itself. Mask 2 is not zero, so all three are smooth.
    KRudLayerElementSmoothing* smoothing = Smoothing(*mesh, {2});
    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 0));
    EXPECT_EQ(mesh->GetEdgeCount(), 3);
    EXPECT_EQ(Items(smoothing->GetDirectArray()), (Ints{1, 1, 1}));
}

TEST_F(EdgeSmoothingTest, OtherSmoothingElementsAreLeftAlone)
{
    KRudGeometryConverter converter(mManager);
    const std::vector<std::pair<KRudLayerElement::EMappingMode, KRudLayerElement::EReferenceMode>> modes = {
        {KRudLayerElement::eBY_EDGE, KRudLayerElement::eDIRECT},
        {KRudLayerElement::eBY_POLYGON, KRudLayerElement::eINDEX_TO_DIRECT},
        {KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT},
    };
    for (const auto& [mapping, reference] : modes) {
        KRudMesh* mesh = Mesh();
        // Masks 1 and 2 would turn into six flags if the element were converted, so finding {1, 2}
        // afterwards proves that nothing was written.
        KRudLayerElementSmoothing* smoothing = TwoTriangles(*mesh, 1, 2);
        smoothing->SetMappingMode(mapping);
        smoothing->SetReferenceMode(reference);
        EXPECT_FALSE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 0)) << mapping << " " << reference;
        EXPECT_EQ(smoothing->GetMappingMode(), mapping);
        EXPECT_EQ(Items(smoothing->GetDirectArray()), (Ints{1, 2}));
    }
    KRudMesh* plain = Mesh();
    TwoTriangles(*plain, 1, 1);
    EXPECT_FALSE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(plain, 1));  // only one layer has one
    // A mesh with no smoothing element at all is refused as well.
    EXPECT_FALSE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(Mesh("bare"), 0));
    EXPECT_FALSE(converter.ComputeEdgeSmoothingFromPolygonSmoothing(nullptr, 0));
}

// The attributes are chosen so that a value names where it came from: a normal its corner, a UV
// its point, a colour index its point counted backwards.
class SplitTest : public GeometryTest {
protected:
    // A cube of 8 points and 6 quads (24 corners) with a normal per corner
    // (normal i is (i, 0, 0)), a UV per point (UV p is (p, 0)) and an
    // indexed colour per point (index p is 7 - p).
    KRudMesh* Cube()
    {
        KRudMesh* mesh = Mesh();
        SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
        AddPolygons(*mesh, {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
        SetCornerNormals(*mesh);
        // No layer is created here; the UVs and colours join the layer that already holds the
        // corner normals.
        KRudLayer* layer = mesh->GetLayer(0);
        KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "uv");
        uvs->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        for (int p = 0; p < 8; ++p) uvs->GetDirectArray().Add(KRudVector2(p, 0));
        layer->SetUVs(uvs);
        KRudLayerElementVertexColor* colors = KRudLayerElementVertexColor::Create(mesh, "colors");
        colors->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        colors->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        // Only the index array is filled. The split is expected to carry these indices over, so
        // the colours themselves do not matter.
        for (int p = 0; p < 8; ++p) colors->GetIndexArray().Add(7 - p);
        layer->SetVertexColors(colors);
        return mesh;
    }
    static void SetCornerNormals(KRudGeometryBase& geometry)
    {
        // The count of 24 asks for one normal per corner, where 0 asks for one per control point.
        // The slots must exist before SetAt fills them.
        geometry.InitNormals(24);
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        ASSERT_TRUE(geometry.GetNormals(&normals));
        for (int i = 0; i < 24; ++i) normals->SetAt(i, KRudVector4(i, 0, 0, 1));
    }
    // Returns a copy, because the split renumbers the mesh's own array.
    static Ints Corners(const KRudMesh& mesh)
    {
        return Ints(mesh.GetPolygonVertices(), mesh.GetPolygonVertices() + mesh.GetPolygonVertexCount());
    }
    KRudCluster* AddCluster(KRudSkin& skin, const std::vector<std::pair<int, double>>& weights)
    {
        KRudCluster* cluster = KRudCluster::Create(mManager, "cluster");
        cluster->SetLinkMode(KRudCluster::eADDITIVE);
        for (const auto& [index, weight] : weights) cluster->AddControlPointIndex(index, weight);
        KRudProperty(skin.GetRootProperty()).ConnectSrcObject(cluster);
        return cluster;
    }
};

// After the split new point i is corner i. Corner 9, for example, is old point 1, so new point 9
// has x 1, z 0, UV 1, colour index 6 and shape z 2.
TEST_F(SplitTest, EveryCornerGetsItsOwnPointAndPointElementsFollow)
{
    KRudMesh* mesh = Cube();
    const Ints corners = Corners(*mesh);
    KRudShape* shape = KRudShape::Create(mManager, "shape");
    SetPoints(*shape, {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}});
    // The shape needs a normal per corner too, or the split would refuse the mesh.
    SetCornerNormals(*shape);
    ASSERT_EQ(mesh->AddShape(shape, "shape"), 0);

    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.SplitControlPointsPerPolygonVertex(mesh));
    ASSERT_EQ(mesh->GetControlPointsCount(), 24);
    Ints identity(24);
    for (int i = 0; i < 24; ++i) identity[size_t(i)] = i;
    EXPECT_EQ(Corners(*mesh), identity);
    KRudLayer* layer = mesh->GetLayer(0);
    EXPECT_EQ(layer->GetNormals()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    // The counts are asserted first, so the loop below stays inside the arrays.
    ASSERT_EQ(layer->GetNormals()->GetDirectArray().GetCount(), 24);
    ASSERT_EQ(layer->GetUVs()->GetDirectArray().GetCount(), 24);
    ASSERT_EQ(layer->GetVertexColors()->GetIndexArray().GetCount(), 24);
    const KRudVector4* cube = mesh->GetControlPoints();
    for (int i = 0; i < 24; ++i) {
        const int old = corners[size_t(i)];
        EXPECT_EQ(cube[i][0], old == 1 || old == 2 || old == 5 || old == 6 ? 1.0 : 0.0) << i;
        EXPECT_EQ(cube[i][2], old >= 4 ? 1.0 : 0.0) << i;
        EXPECT_EQ(layer->GetNormals()->GetDirectArray().GetAt(i)[0], i);
        EXPECT_EQ(layer->GetUVs()->GetDirectArray().GetAt(i)[0], old) << i;
        EXPECT_EQ(layer->GetVertexColors()->GetIndexArray().GetAt(i), 7 - old) << i;
        EXPECT_EQ(shape->GetControlPoints()[i][2], old >= 4 ? 3.0 : 2.0) << i;
    }
    ASSERT_EQ(shape->GetControlPointsCount(), 24);
    EXPECT_EQ(shape->GetLayer(0)->GetNormals()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
}

// Old point 0 is used by corners 0, 8 and 21, so the first cluster must list those three new
// points with weight 1.0. The skin stays the same object and its clusters keep their link mode.
TEST_F(SplitTest, SkinnedCubeKeepsItsSkinWithEveryPointWeighedAsItsOldPoint)
{
    KRudMesh* mesh = Cube();
    const Ints corners = Corners(*mesh);
    KRudSkin* skin = KRudSkin::Create(mManager, "skin");
    mesh->AddDeformer(skin);
    AddCluster(*skin, {{0, 1.0}, {1, 0.5}});
    AddCluster(*skin, {{1, 0.5}, {7, 0.25}});
    const std::vector<std::vector<double>> old = {
        {1.0, 0.5, 0, 0, 0, 0, 0, 0},
        {0, 0.5, 0, 0, 0, 0, 0, 0.25},
    };

    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.SplitControlPointsPerPolygonVertex(mesh));
    ASSERT_EQ(KRudCast<KRudSkin>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN)), skin);
    ASSERT_EQ(skin->GetClusterCount(), 2);
    for (int c = 0; c < 2; ++c) {
        const KRudCluster* cluster = skin->GetCluster(c);
        // Points the cluster does not list stay at 0, which matches the zeros in the table of old
        // weights.
        std::vector<double> weights(24, 0.0);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
            weights[size_t(cluster->GetControlPointIndices()[k])] = cluster->GetControlPointWeights()[k];
        for (int i = 0; i < 24; ++i) EXPECT_EQ(weights[size_t(i)], old[size_t(c)][size_t(corners[size_t(i)])]) << c;
        EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eADDITIVE);
    }
}

// Four reasons to refuse a mesh: normals per control point, a shape with 7 points instead of 8, a
// shape without normals, and a corner naming point 8 when the last one is 7.
TEST_F(SplitTest, MeshesThatDoNotQualifyAreLeftAlone)
{
    KRudGeometryConverter converter(mManager);
    KRudMesh* perPoint = Cube();
    perPoint->InitNormals(0);  // one normal per control point
    KRudMesh* shortShape = Cube();
    KRudShape* shape = KRudShape::Create(mManager, "shape");
    shape->InitControlPoints(7);
    SetCornerNormals(*shape);
    shortShape->AddShape(shape, "shape");
    KRudMesh* shapeWithoutNormals = Cube();
    KRudShape* bare = KRudShape::Create(mManager, "bare");
    bare->InitControlPoints(8);
    shapeWithoutNormals->AddShape(bare, "bare");
    KRudMesh* strayCorner = Cube();
    strayCorner->GetPolygonVertices()[5] = 8;

    for (KRudMesh* mesh : {perPoint, shortShape, shapeWithoutNormals, strayCorner}) {
        // Taken after the meshes were prepared, so the stray corner is part of what must be
        // preserved.
        const Ints corners = Corners(*mesh);
        EXPECT_FALSE(converter.SplitControlPointsPerPolygonVertex(mesh));
        EXPECT_EQ(mesh->GetControlPointsCount(), 8);
        EXPECT_EQ(Corners(*mesh), corners);
        EXPECT_EQ(mesh->GetLayer(0)->GetUVs()->GetDirectArray().GetCount(), 8);
    }
    EXPECT_FALSE(converter.SplitControlPointsPerPolygonVertex(nullptr));
}

}  // namespace
