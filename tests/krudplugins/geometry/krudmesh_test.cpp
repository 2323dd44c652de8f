/*
 * Checks the mesh: building and taking over polygons, the index arrays that follow them, edges,
 * normals, reversal, cloning and destruction. Polygons are runs in one flat list of corners, and
 * corner numbers in that list tie everything together: edges are named by the corner their side
 * starts at, and data by polygon vertex has one item per corner. The order of calls matters,
 * because AddPolygon records a UV or material index only when the element's modes were set before
 * it. The fixture and helpers such as Mesh, SetPoints and AddPolygons come from the geometry test
 * support.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using MeshTest = GeometryTest;

// Copies the items one by one through GetAt. While the array is write locked GetCount gives -1, so
// the result is then empty.
std::vector<int> Items(KRudLayerElementArrayTemplate<int>& array)
{
    std::vector<int> items;
    for (int i = 0; i < array.GetCount(); ++i) items.push_back(array.GetAt(i));
    return items;
}

// The entries of element e of an adjacency list.
std::vector<int> Entries(const KRudMesh::KAdjacency& adjacency, int e)
{
    // The entries of e run from mOffsets[e] up to, but not including, mOffsets[e + 1], so the
    // offsets hold one value more than there are elements, and equal neighbours mean no entries.
    return std::vector<int>(adjacency.mItems.GetArray() + adjacency.mOffsets[e],
                            adjacency.mItems.GetArray() + adjacency.mOffsets[e + 1]);
}

TEST_F(MeshTest, PolygonQueriesOnTwoTrianglesAndAnEmptyMesh)
{
    KRudMesh* empty = Mesh("empty");
    EXPECT_EQ(empty->GetPolygonCount(), 0);
    EXPECT_EQ(empty->GetPolygonSize(0), -1);
    EXPECT_EQ(empty->GetPolygonVertex(0, 0), -1);
    EXPECT_EQ(empty->GetPolygonVertices(), nullptr);
    EXPECT_EQ(empty->GetPolygonVertexCount(), 0);
    empty->AddPolygon(3);  // no polygon begun: nothing
    EXPECT_EQ(empty->GetPolygonVertexCount(), 0);

    KRudMesh* mesh = Mesh();
    // The third argument is the polygon's group, read back below with GetPolygonGroup.
    mesh->BeginPolygon(-1, -1, 7);
    for (int corner : {0, 1, 2}) mesh->AddPolygon(corner);
    mesh->BeginPolygon(-1, -1, 8);
    for (int corner : {2, 1, 3}) mesh->AddPolygon(corner);
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonSize(0), 3);
    EXPECT_EQ(mesh->GetPolygonSize(1), 3);
    EXPECT_EQ(mesh->GetPolygonVertexIndex(0), 0);
    // The second triangle starts after the three corners of the first, at corner 3 of the flat
    // list. Its middle corner is therefore item 4 of GetPolygonVertices, which is point 1.
    EXPECT_EQ(mesh->GetPolygonVertexIndex(1), 3);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 6);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 3);
    EXPECT_EQ(mesh->GetPolygonGroup(1), 8);
    EXPECT_EQ(mesh->GetPolygonVertices()[4], 1);
    // Out of range, negative indices included: nothing is read around the arrays.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), -1);
    EXPECT_EQ(mesh->GetPolygonVertex(-1, 0), -1);
    EXPECT_EQ(mesh->GetPolygonVertex(0, -1), -1);
    EXPECT_EQ(mesh->GetPolygonSize(-1), -1);
    EXPECT_EQ(mesh->GetPolygonSize(2), -1);
    EXPECT_EQ(mesh->GetPolygonGroup(-1), -1);
}

// A reader's own arrays become the mesh's without a copy; records that do
// not tile the corners are refused and the mesh keeps what it had.
TEST_F(MeshTest, TakesOverPointsAndPolygonsLaidOutAsBuilt)
{
    KRudMesh* mesh = Mesh();
    mesh->BeginPolygon(-1, -1, 5);
    for (int corner : {0, 1, 2}) mesh->AddPolygon(corner);

    KArrayTemplate<KRudVector4> points;
    for (int i = 0; i < 4; ++i) points.Add(KRudVector4(i, 2.0 * i, 0.0, 1.0));
    // The block's address is kept so that the check after the move can show that the mesh uses
    // this very block; a copy would have another address.
    const KRudVector4* block = points.GetArray();
    mesh->TakeControlPoints(std::move(points));
    EXPECT_EQ(points.GetCount(), 0);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints(), block);
    EXPECT_EQ(mesh->GetControlPoints()[3][1], 6.0);

    // Builds both arrays anew for each case, since TakePolygons is handed them as rvalues. A
    // record is the first corner, the size and the group.
    const auto arrays = [](std::vector<KRudMesh::KPolygon> records, std::vector<int> items) {
        std::pair<KArrayTemplate<KRudMesh::KPolygon>, KArrayTemplate<int>> result;
        for (const KRudMesh::KPolygon& record : records) result.first.Add(record);
        for (int item : items) result.second.Add(item);
        return result;
    };
    const std::vector<int> corners = {0, 1, 2, 2, 1, 3, 0};
    // Each record must start where the one before ended, and the last must end at corner 7. In the
    // last case the sizes add up to -1 + 8 = 7 and the starts follow on from each other, so only a
    // check of each size on its own catches it.
    for (const auto& records : std::vector<std::vector<KRudMesh::KPolygon>>{
             {{1, 3, -1}, {4, 3, -1}},            // not from corner 0
             {{0, 3, -1}, {2, 4, -1}},            // overlapping
             {{0, 3, -1}, {3, 3, -1}},            // a corner left over
             {{0, 3, -1}, {3, 5, -1}},            // past the corners
             {{0, -1, -1}, {-1, 8, -1}}}) {       // a negative size
        auto refused = arrays(records, corners);
        EXPECT_FALSE(mesh->TakePolygons(std::move(refused.first), std::move(refused.second)));
        // The triangle of group 5 built at the start is still there after each refusal.
        EXPECT_EQ(mesh->GetPolygonCount(), 1);
        EXPECT_EQ(mesh->GetPolygonGroup(0), 5);
    }

    // A polygon of size 0 is accepted as long as the tiling holds: the second record begins and
    // ends at corner 3, where the third begins.
    auto taken = arrays({{0, 3, -1}, {3, 0, 7}, {3, 4, -1}}, corners);
    ASSERT_TRUE(mesh->TakePolygons(std::move(taken.first), std::move(taken.second)));
    EXPECT_EQ(taken.first.GetCount(), 0);
    EXPECT_EQ(taken.second.GetCount(), 0);
    ASSERT_EQ(mesh->GetPolygonCount(), 3);
    EXPECT_EQ(mesh->GetPolygonSize(1), 0);
    EXPECT_EQ(mesh->GetPolygonGroup(1), 7);
    // Corner 3 of a polygon starting at corner 3 is item 6 of the corners, the final 0.
    EXPECT_EQ(mesh->GetPolygonVertex(2, 3), 0);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 7);
    // Building goes on after the taken polygons.
    mesh->BeginPolygon();
    for (int corner : {3, 2, 1}) mesh->AddPolygon(corner);
    // The seven taken corners are 0 to 6, so the new polygon starts at 7.
    EXPECT_EQ(mesh->GetPolygonVertexIndex(3), 7);
    EXPECT_EQ(mesh->GetPolygonVertex(3, 2), 1);
}

TEST_F(MeshTest, UVIndicesAreRecordedByPolygonVertexOnly)
{
    KRudMesh* mesh = Mesh();
    // The mode is set before the first polygon, so that AddPolygon has an index array to record
    // its second argument in.
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    for (int p = 0; p < 2; ++p) {
        mesh->BeginPolygon();
        // The UV index equals the corner's place in the flat list: 3 * 1 + 2 = 5 for the last
        // corner of the second triangle.
        for (int corner = 0; corner < 3; ++corner) mesh->AddPolygon(corner, 3 * p + corner);
    }
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 2, 13), 5);
    EXPECT_EQ(mesh->GetTextureUVIndex(0, 0, 13), 0);
    // One index out of range at a time: polygon and corner below zero, then polygon 2 of two and
    // corner 3 of a triangle.
    for (const auto& bad : std::vector<std::vector<int>>{{-1, 0}, {0, -1}, {2, 0}, {1, 3}})
        EXPECT_EQ(mesh->GetTextureUVIndex(bad[0], bad[1], 13), -1) << bad[0] << ", " << bad[1];
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 2, 14), -1);  // no UVs in that channel

    // The lookup works by polygon vertex only, so under another mapping it gives -1 for a corner
    // that had an index a moment ago.
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_CONTROL_POINT, 13);
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 2, 13), -1);
    // The right modes, but set after the polygons: no index is there to read.
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 2, 13), -1);

    mesh->InitTextureUV(4, 13);
    EXPECT_EQ(mesh->GetTextureUVCount(13), 4);
    // InitTextureUV made four UVs, and this one is added behind them at index 4.
    mesh->AddTextureUV(KRudVector2(0.5, 0.25), 13);
    KRudLayerElementArrayTemplate<KRudVector2>* uvs = nullptr;
    ASSERT_TRUE(mesh->GetTextureUV(&uvs, 13));
    EXPECT_EQ(uvs->GetAt(4)[1], 0.25);
    // A failed lookup nulls the caller's pointer, so the array found before cannot be used by
    // mistake.
    EXPECT_FALSE(mesh->GetTextureUV(&uvs, 20));
    EXPECT_EQ(uvs, nullptr);
}

// Each record leaves as many indices as polygons or corners, whatever the
// array held before: appended, zero-filled past a gap, cut after the
// polygons were cleared; a locked array is left as it is.
TEST_F(MeshTest, IndexRecordsFollowThePolygonsWhateverTheArraysHeld)
{
    KRudMesh* mesh = Mesh();
    const auto triangle = [mesh](int material, int firstUV) {
        mesh->BeginPolygon(material);
        for (int corner = 0; corner < 3; ++corner) mesh->AddPolygon(corner, firstUV + corner);
    };
    // These UV indices, 10 to 12 and 20 to 22, are given before there is an element to hold them,
    // and they are not recorded anywhere.
    triangle(-1, 10);
    triangle(-1, 20);
    // Modes set after two triangles: the UV indices start empty, the
    // materials with one zero per polygon.
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    triangle(4, 7);
    KRudLayerElementArrayTemplate<int>& uvIndices = mesh->GetLayer(0)->GetUVs(13)->GetIndexArray();
    KRudLayerElementArrayTemplate<int>* materials = nullptr;
    ASSERT_TRUE(mesh->GetMaterialIndices(&materials));
    // The third triangle owns corners 6 to 8, so its indices must go there and the six places
    // before them are filled with zero. Plain appending would put 7, 8 and 9 on the first
    // triangle.
    EXPECT_EQ(Items(uvIndices), (std::vector<int>{0, 0, 0, 0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(Items(*materials), (std::vector<int>{0, 0, 4}));

    // A corner recorded while the indices are read locked is refused; the
    // next one fills its place with zero.
    mesh->BeginPolygon(5);
    // This is corner 9, the tenth index, which is why the count is still 10 after the refused one.
    mesh->AddPolygon(0, 1);
    ASSERT_EQ(uvIndices.ReadLock(), 1);
    mesh->AddPolygon(1, 2);
    EXPECT_EQ(uvIndices.GetStatus(), KRudLayerElementArray::eSTATUS_READ_LOCKED);
    EXPECT_EQ(uvIndices.GetCount(), 10);
    EXPECT_EQ(uvIndices.ReadUnlock(), 0);
    // The index belongs to corner 11. Corner 10 was never recorded and gets a zero, so that 3 does
    // not slip into its place.
    mesh->AddPolygon(2, 3);
    EXPECT_EQ(Items(uvIndices), (std::vector<int>{0, 0, 0, 0, 0, 0, 7, 8, 9, 1, 0, 3}));
    EXPECT_EQ(Items(*materials), (std::vector<int>{0, 0, 4, 5}));

    // Polygons cleared and built again: the longer arrays are cut.
    mesh->ClearPolygons();
    triangle(6, 30);
    EXPECT_EQ(Items(uvIndices), (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(Items(*materials), (std::vector<int>{6}));
    EXPECT_EQ(mesh->GetTextureUVIndex(0, 2, 13), 32);
}

TEST_F(MeshTest, MaterialIndicesByPolygon)
{
    KRudMesh* mesh = Mesh();
    mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    AddPolygons(*mesh, {{0, 1, 2}, {2, 1, 3}}, {2, 5});
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(mesh->GetMaterialIndices(&indices));
    EXPECT_EQ(Items(*indices), (std::vector<int>{2, 5}));

    // Material -1 on the first polygon of a mesh without material element.
    KRudMesh* plain = Mesh("plain");
    // Material -1 means none: the polygon makes layer 0 but no material element in it.
    AddPolygons(*plain, {{0, 1, 2}}, {-1});
    ASSERT_NE(plain->GetLayer(0), nullptr);
    EXPECT_EQ(plain->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_FALSE(plain->GetMaterialIndices(&indices));
    // A material on the first polygon makes the element, which records
    // nothing until its modes are set.
    KRudMesh* late = Mesh("late");
    AddPolygons(*late, {{0, 1, 2}, {2, 1, 3}}, {4, 6});
    ASSERT_NE(late->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(late->GetLayer(0)->GetMaterials()->GetIndexArray().GetCount(), 0);

    // By control point needs control points; the other mappings are all same.
    KRudMesh* byPoint = Mesh("byPoint");
    byPoint->InitMaterialIndices(KRudLayerElement::eBY_CONTROL_POINT);
    ASSERT_TRUE(byPoint->GetMaterialIndices(&indices));
    EXPECT_EQ(indices->GetCount(), 0);
    byPoint->InitControlPoints(5);
    byPoint->InitMaterialIndices(KRudLayerElement::eBY_CONTROL_POINT);
    // The pointer fetched before the second call is still good: setting the modes again refills
    // the element's array and does not replace it.
    EXPECT_EQ(indices->GetCount(), 5);
    // Materials by edge are not supported, so the mapping becomes all same, which needs just one
    // index.
    byPoint->InitMaterialIndices(KRudLayerElement::eBY_EDGE);
    EXPECT_EQ(byPoint->GetLayer(0)->GetMaterials()->GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_EQ(indices->GetCount(), 1);
}

// A polygon appended in one call is the one BeginPolygon and AddPolygon make.
TEST_F(MeshTest, AppendedPolygonsTakeEveryStrideThCornerAndRecordTheirMaterial)
{
    // The corners stand at the even places and a 9 fills each odd one. A 9 among the polygon's
    // points would show a wrong stride.
    const int tuples[] = {0, 9, 1, 9, 2, 9, 3, 9};
    KRudMesh* mesh = Mesh();
    mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    mesh->AppendPolygon(4, tuples, 3, 2);
    // Starting two ints further on begins at point 1, so three corners at stride 2 are 1, 2 and 3.
    mesh->AppendPolygon(6, tuples + 2, 3, 2);
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertexIndex(1), 3);
    EXPECT_EQ(std::vector<int>(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 6),
              (std::vector<int>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(mesh->GetPolygonGroup(1), -1);
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(mesh->GetMaterialIndices(&indices));
    EXPECT_EQ(Items(*indices), (std::vector<int>{4, 6}));

    KRudMesh* late = Mesh("late");
    late->AppendPolygon(4, tuples, 3, 2);
    ASSERT_NE(late->GetLayer(0)->GetMaterials(), nullptr);
    // As with BeginPolygon, the first material makes the element but its index is not recorded,
    // because no modes were set.
    EXPECT_EQ(late->GetLayer(0)->GetMaterials()->GetIndexArray().GetCount(), 0);
}

TEST_F(MeshTest, EdgesAndTheirPolygons)
{
    KRudMesh* mesh = Mesh();
    mesh->InitControlPoints(4);
    AddPolygons(*mesh, {{0, 1, 2}, {2, 1, 3}});
    mesh->ComputeMeshEdges();
    ASSERT_EQ(mesh->GetEdgeCount(), 5);
    // Six sides make five edges. The side from corner 3 joins points 2 and 1, which the edge from
    // corner 1 already does, so 3 is missing from the list.
    EXPECT_EQ(std::vector<int>(mesh->GetEdges(), mesh->GetEdges() + 5), (std::vector<int>{0, 1, 2, 4, 5}));

    KRudMesh::KAdjacency edgePolygons;
    KRudMesh::KAdjacency polygonEdges;
    mesh->ComputeEdgeAdjacency(edgePolygons, polygonEdges);
    EXPECT_EQ(Entries(edgePolygons, 0), (std::vector<int>{0}));
    EXPECT_EQ(Entries(edgePolygons, 1), (std::vector<int>{0, 1}));  // side 1-2, shared
    for (int edge : {2, 3, 4}) EXPECT_EQ(Entries(edgePolygons, edge).size(), 1u) << edge;
    EXPECT_EQ(Entries(polygonEdges, 0), (std::vector<int>{0, 1, 2}));
    // The second triangle lists its edges in the order of its own sides: the shared edge 1 first,
    // then edges 3 and 4, which start at corners 4 and 5.
    EXPECT_EQ(Entries(polygonEdges, 1), (std::vector<int>{1, 3, 4}));

    // Edge starts read from a file may point anywhere.
    mesh->SetEdgeCount(6);
    // There are only six corners, so a start of 1000 names no side; the edge must get an empty
    // entry and not a read past the corners.
    mesh->GetEdges()[5] = 1000;
    mesh->ComputeEdgeAdjacency(edgePolygons, polygonEdges);
    EXPECT_TRUE(Entries(edgePolygons, 5).empty());
}

TEST_F(MeshTest, VertexNormalsOfACounterClockwiseTriangle)
{
    KRudMesh* mesh = Mesh();
    // The last point is used by no polygon, to show what the computation gives a point without any
    // face.
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}});
    AddPolygons(*mesh, {{0, 1, 2}});
    for (bool clockwise : {false, true}) {
        // The second round runs on the normals of the first. They must be replaced, not added to,
        // so there are again four and the sign is turned.
        mesh->ComputeVertexNormals(clockwise);
        KRudLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
        ASSERT_NE(normals, nullptr);
        EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
        EXPECT_EQ(normals->GetReferenceMode(), KRudLayerElement::eDIRECT);
        ASSERT_EQ(normals->GetDirectArray().GetCount(), 4);
        for (int point = 0; point < 3; ++point) {
            const KRudVector4 normal = normals->GetDirectArray().GetAt(point);
            EXPECT_DOUBLE_EQ(normal[0], 0.0);
            EXPECT_DOUBLE_EQ(normal[1], 0.0);
            // Going round 0, 1, 2 gives (1, 0, 0) x (0, 1, 0) = (0, 0, 1); clockwise turns it to
            // -1.
            EXPECT_DOUBLE_EQ(normal[2], clockwise ? -1.0 : 1.0) << point;
        }
        // No face touches this point, so there is no sum to normalise; it keeps zeros with 1 in
        // the last place instead of a division by zero.
        const KRudVector4 unused = normals->GetDirectArray().GetAt(3);
        EXPECT_EQ(unused[0], 0.0);
        EXPECT_EQ(unused[2], 0.0);
        EXPECT_EQ(unused[3], 1.0);
    }
}

// What stands for a mesh's corners, read from its arrays: the polygons,
// layer 0's normals (direct) and UV indices, layer 1's user data, the
// shape's normals, the materials by polygon and the point pairs of the
// edges.
struct KCornerData {
    std::vector<std::vector<int>> mPolygons;
    std::vector<double> mNormals;
    std::vector<int> mUVIndices;
    std::vector<int> mUserData;
    std::vector<double> mShapeNormals;
    std::vector<int> mMaterials;
    std::vector<std::pair<int, int>> mEdges;
    // Doubles are compared exactly, which works because a reversal moves values about and computes
    // none.
    bool operator==(const KCornerData& other) const
    {
        return mPolygons == other.mPolygons && mNormals == other.mNormals && mUVIndices == other.mUVIndices &&
               mUserData == other.mUserData && mShapeNormals == other.mShapeNormals &&
               mMaterials == other.mMaterials && mEdges == other.mEdges;
    }
};

TEST_F(MeshTest, ReversedPolygonsTakeWhatStandsForTheirCornersAlongAndASecondReversalGivesAllBack)
{
    // A quad, a triangle and a line: the line has no side to face.
    KRudMesh* mesh = Mesh();
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    AddPolygons(*mesh, {{0, 1, 2, 3}, {1, 4, 2}, {3, 4}});
    mesh->ComputeMeshEdges();
    mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    // Gives the triangle a material index of its own, so that a reversal that moved materials
    // between polygons would show.
    mesh->GetLayer(0)->GetMaterials()->GetIndexArray().SetAt(1, 1);
    const int corners = mesh->GetPolygonVertexCount();
    // Puts one item on each of the nine corners, made from the corner's number, so that after a
    // reversal an item tells where it came from.
    const auto cornerElement = [corners](auto* element, auto item) {
        element->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        for (int c = 0; c < corners; ++c) element->GetDirectArray().Add(item(c));
        return element;
    };
    mesh->GetLayer(0)->SetNormals(
        cornerElement(KRudLayerElementNormal::Create(mesh, ""), [](int c) { return KRudVector4(c, 0, 0, 0); }));
    KRudLayerElementUV* uvs =
        cornerElement(KRudLayerElementUV::Create(mesh, ""), [](int c) { return KRudVector2(c, 0); });
    uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    // The nine indices repeat 0, 1, 2. For this element the reversal has to move the indices,
    // since they, not the UVs, stand for the corners.
    for (int index : {0, 1, 2, 0, 1, 2, 0, 1, 2}) uvs->GetIndexArray().Add(index);
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->CreateLayer();
    KArrayTemplate<KRudDataType> types;
    types.Add(KRudGetDataType(eDT_INTEGER));
    KArrayTemplate<const char*> names;
    names.Add("tag");
    KRudLayerElementUserData* data = KRudLayerElementUserData::Create(mesh, "data", 1, types, names);
    data->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    // The direct array of user data holds pointers to one value array per type. The single type
    // here is an integer, which makes the cast to an int array right.
    auto* tags = static_cast<KRudLayerElementArrayTemplate<int>*>(data->GetDirectArray().GetAt(0));
    for (int c = 0; c < corners; ++c) tags->Add(10 * c);
    mesh->GetLayer(1)->SetUserData(data);
    KRudShape* shape = KRudShape::Create(mManager, "");
    SetPoints(*shape, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    shape->CreateLayer();
    shape->GetLayer(0)->SetNormals(
        cornerElement(KRudLayerElementNormal::Create(shape, ""), [](int c) { return KRudVector4(0, c, 0, 0); }));
    // The shape has corner normals of its own, which must turn together with the mesh's or they
    // would no longer match its corners.
    mesh->AddShape(shape, "target");

    const auto read = [&] {
        KCornerData read;
        read.mPolygons = Polygons(*mesh);
        for (int c = 0; c < corners; ++c) {
            read.mNormals.push_back(mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(c)[0]);
            read.mUVIndices.push_back(uvs->GetIndexArray().GetAt(c));
            read.mUserData.push_back(tags->GetAt(c));
            read.mShapeNormals.push_back(shape->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(c)[1]);
        }
        read.mMaterials = Items(mesh->GetLayer(0)->GetMaterials()->GetIndexArray());
        for (int e = 0; e < mesh->GetEdgeCount(); ++e) {
            const int start = mesh->GetEdges()[e];
            // Finds the polygon whose corners include the edge's start, by passing over each one
            // that ends at or before it. For start 5 the quad ends at 4 and is passed, and the
            // triangle from 4 to 6 gives k = 1.
            int polygon = 0;
            while (mesh->GetPolygonVertexIndex(polygon) + mesh->GetPolygonSize(polygon) <= start) ++polygon;
            const int k = start - mesh->GetPolygonVertexIndex(polygon);
            const int a = mesh->GetPolygonVertex(polygon, k);
            // The modulo makes the last side run back to the polygon's first corner.
            const int b = mesh->GetPolygonVertex(polygon, (k + 1) % mesh->GetPolygonSize(polygon));
            // A reversal turns the direction of a side, so the two points are put in order to
            // compare the edge and not the way it runs.
            read.mEdges.emplace_back(std::min(a, b), std::max(a, b));
        }
        return read;
    };
    const KCornerData before = read();
    // The raw starts are kept as well: two sides can join the same points, so equal pairs alone
    // would not prove that the starts came back.
    const std::vector<int> edges(mesh->GetEdges(), mesh->GetEdges() + mesh->GetEdgeCount());
    ASSERT_FALSE(mesh->ArePolygonsReversed());

    ASSERT_TRUE(mesh->ReversePolygons());
    const KCornerData reversed = read();
    EXPECT_TRUE(mesh->ArePolygonsReversed());
    // The first corner of each polygon stays and the others change order. The line with its two
    // corners is left as it is.
    EXPECT_EQ(reversed.mPolygons, (std::vector<std::vector<int>>{{0, 3, 2, 1}, {1, 2, 4}, {3, 4}}));
    // Corner by corner, the items of the corners now there.
    const std::vector<int> order = {0, 3, 2, 1, 4, 6, 5, 7, 8};
    // The order gives the old corner now standing at c. In the quad, corner 1 was corner 3; in the
    // triangle, which starts at 4, corner 5 was corner 6.
    for (int c = 0; c < corners; ++c) {
        const int was = order[c];
        EXPECT_EQ(reversed.mNormals[c], before.mNormals[was]) << c;
        EXPECT_EQ(reversed.mUVIndices[c], before.mUVIndices[was]) << c;
        EXPECT_EQ(reversed.mUserData[c], before.mUserData[was]) << c;
        EXPECT_EQ(reversed.mShapeNormals[c], before.mShapeNormals[was]) << c;
    }
    // Materials go by polygon, and the polygons keep their places, so these must not move.
    EXPECT_EQ(reversed.mMaterials, before.mMaterials);
    // Each edge joins the same two points, from the corner its side starts at.
    EXPECT_EQ(reversed.mEdges, before.mEdges);

    ASSERT_TRUE(mesh->ReversePolygons());
    EXPECT_FALSE(mesh->ArePolygonsReversed());
    EXPECT_TRUE(read() == before);
    EXPECT_EQ(std::vector<int>(mesh->GetEdges(), mesh->GetEdges() + mesh->GetEdgeCount()), edges);

    // An array held locked leaves all as it is.
    ASSERT_GT(uvs->GetIndexArray().ReadLock(), 0);
    EXPECT_FALSE(mesh->ReversePolygons());
    EXPECT_FALSE(mesh->ArePolygonsReversed());
    uvs->GetIndexArray().ReadUnlock();
    EXPECT_TRUE(read() == before);
}

TEST_F(MeshTest, CornersOutsideTheControlPointsAreSkipped)
{
    KRudMesh* mesh = Mesh();
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // With four points the corners 99 and -4 name nothing, one past the end and one below zero, so
    // both bounds get tested.
    AddPolygons(*mesh, {{0, 1, 2}, {2, 1, 99}, {3, -4, 2}});
    // Nothing is checked here; the two calls only have to get through the bad corners without
    // indexing by them.
    mesh->ComputeControlPointUsage();
    mesh->ReleaseControlPointUsage();
    mesh->ComputeMeshEdges();
    EXPECT_EQ(mesh->GetEdgeCount(), 8);  // 0-1, 1-2, 2-0, 1-99, 99-2, 3-(-4), (-4)-2, 2-3
    KRudMesh::KAdjacency edgePolygons;
    KRudMesh::KAdjacency polygonEdges;
    mesh->ComputeEdgeAdjacency(edgePolygons, polygonEdges);
    // The edge joins 1 and 2 and is shared by the first two triangles, although the second one
    // also has a bad corner.
    EXPECT_EQ(Entries(edgePolygons, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(Entries(edgePolygons, 3), (std::vector<int>{1}));  // 1-99
    EXPECT_TRUE(Entries(edgePolygons, 4).empty());               // starts at 99
    mesh->ComputeVertexNormals(false);
    // Only the first triangle had all its corners: +Z at 0, 1 and 2.
    const KRudVector4 normal = mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0);
    EXPECT_DOUBLE_EQ(normal[2], 1.0);
    // Point 3 is used only by the triangle with -4, which was skipped, so it gets the normal of an
    // unused point.
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(3)[3], 1.0);
}

TEST_F(MeshTest, SettingsCopiesAndClones)
{
    KRudMesh* mesh = Mesh();
    // Division levels below zero are set to zero.
    mesh->SetMeshPreviewDivisionLevels(-3);
    EXPECT_EQ(mesh->GetMeshPreviewDivisionLevels(), 0);
    mesh->SetMeshRenderDivisionLevels(-1);
    EXPECT_EQ(mesh->GetMeshRenderDivisionLevels(), 0);
    mesh->SetMeshSmoothness(2);
    mesh->SetMeshPreviewDivisionLevels(3);
    mesh->SetDisplaySubdivisions(true);
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    AddPolygons(*mesh, {{0, 1, 2}, {2, 1, 3}});
    mesh->ComputeMeshEdges();
    EXPECT_EQ(mesh->GetTypeName(), "Mesh");
    EXPECT_EQ(mesh->GetAttributeType(), KRudNodeAttribute::eMESH);

    // Clone type 0 yields no object, so callers must expect null; type 2 below makes a mesh with
    // its own polygons, edges, points and settings.
    EXPECT_EQ(mesh->Clone(nullptr, 0), nullptr);
    KRudMesh* clone = mesh->CloneTyped(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "mesh");
    EXPECT_EQ(clone->GetPolygonCount(), 2);
    EXPECT_EQ(std::vector<int>(clone->GetPolygonVertices(), clone->GetPolygonVertices() + 6),
              (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(clone->GetEdgeCount(), 5);
    EXPECT_EQ(clone->GetControlPointsCount(), 4);
    EXPECT_EQ(clone->GetMeshSmoothness(), 2);
    EXPECT_EQ(clone->GetMeshPreviewDivisionLevels(), 3);
    EXPECT_TRUE(clone->GetDisplaySubdivisions());
    EXPECT_EQ(clone->GetLayerCount(), mesh->GetLayerCount());

    // Reset takes the layers along with the geometry and puts the settings back to their start
    // values.
    mesh->Reset();
    EXPECT_EQ(mesh->GetPolygonCount(), 0);
    EXPECT_EQ(mesh->GetEdgeCount(), 0);
    EXPECT_EQ(mesh->GetControlPointsCount(), 0);
    EXPECT_EQ(mesh->GetLayerCount(), 0);
    EXPECT_EQ(mesh->GetMeshSmoothness(), 0);
    EXPECT_FALSE(mesh->GetDisplaySubdivisions());
}

TEST_F(MeshTest, TheLoadersWalkReadsAMeshBuiltInCode)
{
    // A unit quad as two triangles, normals by polygon vertex, UVs by polygon
    // vertex through four shared UVs.
    KRudMesh* mesh = Mesh();
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    for (const auto& uv : std::vector<KRudVector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}) mesh->AddTextureUV(uv, 13);
    const std::vector<std::vector<int>> triangles = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& triangle : triangles) {
        mesh->BeginPolygon();
        // Point and UV have the same number here because the four UVs were added in the order of
        // the points.
        for (int corner : triangle) mesh->AddPolygon(corner, corner);
    }
    // Makes six normals, one per corner, so that the SetAt calls below find items to replace.
    mesh->InitNormals(6);
    for (int corner = 0; corner < 6; ++corner)
        mesh->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(corner, KRudVector4(0, 0, corner < 3 ? 1 : -1, 0));

    const std::vector<WalkedVertex> walked = WalkLikeTheLoader(*mesh);
    ASSERT_EQ(walked.size(), 6u);
    // The loader's walk gives one vertex per corner, so the points of both triangles appear in
    // turn, with 0 and 2 twice.
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        const KRudVector4& point = mesh->GetControlPoints()[corners[f]];
        EXPECT_EQ(walked[f].mPosition[0], static_cast<float>(point[0])) << f;
        EXPECT_EQ(walked[f].mPosition[1], static_cast<float>(point[1])) << f;
        EXPECT_EQ(walked[f].mPosition[3], 1.0f);
        // Points 0 and 2 belong to both triangles but face +1 in the first and -1 in the second,
        // so this holds only if normals are read by corner and not by point.
        EXPECT_EQ(walked[f].mNormal[2], f < 3 ? 1.0f : -1.0f) << f;
        EXPECT_EQ(walked[f].mUV[0], uvs[corners[f]][0]) << f;
        EXPECT_EQ(walked[f].mUV[1], uvs[corners[f]][1]) << f;
    }

    // Normals made per control point, UVs by control point: the normals
    // follow the points and, as the loader reads UVs through the
    // polygon-vertex index only, the UVs read as zero.
    mesh->ComputeVertexNormals(false);
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_CONTROL_POINT, 13);
    for (const auto& uv : std::vector<KRudVector2>{{0.5, 0.5}, {1, 0}, {1, 1}, {0, 1}}) mesh->AddTextureUV(uv, 13);
    for (const WalkedVertex& vertex : WalkLikeTheLoader(*mesh)) {
        EXPECT_FLOAT_EQ(vertex.mNormal[2], 1.0f);
        EXPECT_EQ(vertex.mUV[0], 0.0f);
        EXPECT_EQ(vertex.mUV[1], 0.0f);
    }
}

TEST_F(MeshTest, NodesAndGeometriesDestroyTheirDeformers)
{
    // A geometry takes its deformers along.
    KRudMesh* lone = Mesh("lone");
    // AddDeformer returns the deformer's index, 0 for the first, and from here on the mesh
    // destroys it.
    ASSERT_EQ(lone->AddDeformer(TestSkin::Create(mManager, "skin")), 0);
    ASSERT_EQ(TestSkin::sLive, 1);
    lone->Destroy();
    EXPECT_EQ(TestSkin::sLive, 0);

    // A node takes the mesh only it uses, and the mesh its deformers.
    KRudNode* node = Node();
    KRudMesh* mesh = Mesh();
    ASSERT_TRUE(node->AddNodeAttribute(mesh));
    EXPECT_EQ(mesh->GetNode(), node);
    mesh->AddDeformer(TestSkin::Create(mManager, "skin"));
    mesh->AddDeformer(TestVertexCache::Create(mManager, "cache"));
    EXPECT_EQ(node->GetNodeAttribute(), mesh);
    // Only the node is destroyed by hand; the live counts show that this went through the mesh to
    // both deformers. The pointers to the mesh and the deformers are dead afterwards.
    node->Destroy();
    EXPECT_EQ(TestSkin::sLive, 0);
    EXPECT_EQ(TestVertexCache::sLive, 0);
}

}  // namespace
