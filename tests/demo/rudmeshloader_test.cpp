// The RUD mesh loader on scenes and meshes built in code, and on files it
// cannot read: the triangle arrays, the console report and the failure
// lines.

#include "demo/assetgen/modelshapes.h"
#include "demo/assetgen/rudmodelwriter.h"
#include "demo/rudgeometry.h"
#include "demo/rudmeshloader.h"
#include "demo/rudmeshwalk.h"

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace rudsdk_20102;

namespace {

// A loader whose scene is built in code under its own manager.
class LoaderScene : public ::testing::Test {
protected:
  // Anything the loader prints while it is constructed is captured and dropped. The capture has to
  // end here, because googletest allows only one stdout capture at a time and report() starts its
  // own.
  LoaderScene() {
    ::testing::internal::CaptureStdout();
    loader = new RudMeshLoader();
    ::testing::internal::GetCapturedStdout();
    loader->scene = KRudScene::Create(loader->manager, "");
  }
  // The tests do not destroy the nodes and meshes they create under the loader's manager, and must
  // not use them once the loader is gone.
  ~LoaderScene() override { delete loader; }

  // A null parent puts the node directly under the scene's root. Without a mesh the node gets no
  // attribute, which the report prints as a NULL attribute.
  KRudNode* addNode(KRudNode* parent, const char* name, KRudMesh* mesh = nullptr) {
    KRudNode* node = KRudNode::Create(loader->manager, name);
    if (mesh)
      node->SetNodeAttribute(mesh);
    (parent ? parent : loader->scene->GetRootNode())->AddChild(node);
    return node;
  }

  // A mesh on the given points with one polygon per corner list.
  KRudMesh* makeMesh(const std::vector<KRudVector4>& points,
                     const std::vector<std::vector<int>>& polygons) {
    // The corner lists are passed on unchecked, so a test can name control points that do not
    // exist. The control points are sized first, because SetControlPointAt fills existing slots.
    KRudMesh* mesh = KRudMesh::Create(loader->manager, "");
    mesh->InitControlPoints(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
      mesh->SetControlPointAt(points[i], int(i));
    for (const std::vector<int>& polygon : polygons) {
      mesh->BeginPolygon();
      for (int corner : polygon)
        mesh->AddPolygon(corner);
    }
    return mesh;
  }

  // Returns the printed text; the mesh data that the same run gathers stays behind in
  // loader->geometry, where the tests look for it afterwards.
  std::string report() {
    ::testing::internal::CaptureStdout();
    loader->report();
    return ::testing::internal::GetCapturedStdout();
  }

  RudMeshLoader* loader = nullptr;
};

// A unit square in the xy plane, listed counter-clockwise. For the polygon {0, 1, 2, 3} corner n
// lies on point n, so lookups by corner and by control point pick the same item.
const std::vector<KRudVector4> kQuadPoints = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Creates layers until the index exists. Asking a fresh mesh for layer 1 therefore makes layers 0
// and 1 and leaves layer 0 without elements.
KRudLayer* layerOf(KRudMesh* mesh, int index) {
  while (mesh->GetLayerCount() <= index)
    mesh->CreateLayer();
  return mesh->GetLayer(index);
}

// Nothing checks that the modes, the values and the indices fit together, which lets a test build
// a damaged element on purpose. For eDIRECT the tests pass an empty index list.
KRudLayerElementUV* addUVs(KRudMesh* mesh, int layer, KRudLayerElement::EMappingMode mapping,
                           KRudLayerElement::EReferenceMode reference,
                           const std::vector<KRudVector2>& uvs, const std::vector<int>& indices) {
  KRudLayerElementUV* element = KRudLayerElementUV::Create(mesh, "");
  element->SetMappingMode(mapping);
  element->SetReferenceMode(reference);
  for (const KRudVector2& uv : uvs)
    element->GetDirectArray().Add(uv);
  for (int index : indices)
    element->GetIndexArray().Add(index);
  layerOf(mesh, layer)->SetUVs(element);
  return element;
}

// Normals go to layer 0 and are stored directly, so item n belongs to point n or corner n
// according to the mapping.
KRudLayerElementNormal* addNormals(KRudMesh* mesh, KRudLayerElement::EMappingMode mapping,
                                   const std::vector<KRudVector4>& normals) {
  KRudLayerElementNormal* element = KRudLayerElementNormal::Create(mesh, "");
  element->SetMappingMode(mapping);
  element->SetReferenceMode(KRudLayerElement::eDIRECT);
  for (const KRudVector4& normal : normals)
    element->GetDirectArray().Add(normal);
  layerOf(mesh, 0)->SetNormals(element);
  return element;
}

std::vector<float> uvsOf(const MeshGeometry& geometry) { return geometry.texCoords; }

// The same floats bit for bit, so that a NaN equals the same NaN.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  // The empty case is settled before memcmp, because data() of an empty vector may be null and
  // memcmp requires valid pointers even for a size of zero.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// The walk shares no vertices between triangles: the index list is simply 0, 1, 2 and so on, as
// long as the vertex list. The ASSERT on its size guards the loop below, but on failure it leaves
// only this helper, not the calling test.
void expectSizes(const MeshGeometry& geometry, int vertices) {
  EXPECT_EQ(geometry.vertexCount, vertices);
  EXPECT_EQ(geometry.indexCount, vertices);
  ASSERT_EQ(geometry.indices.size(), size_t(vertices));
  EXPECT_EQ(geometry.positions.size(), size_t(4 * vertices));
  EXPECT_EQ(geometry.normals.size(), size_t(3 * vertices));
  EXPECT_EQ(geometry.tangents.size(), size_t(3 * vertices));
  EXPECT_EQ(geometry.texCoords.size(), size_t(2 * vertices));
  for (int i = 0; i < vertices; ++i)
    EXPECT_EQ(geometry.indices[i], i);
}

} // namespace

TEST_F(LoaderScene, QuadAndPentagonAreFanTriangulatedWithTheirOwnCornerData) {
  std::vector<KRudVector4> points = kQuadPoints;
  points.push_back({0.5, 1.5, 0});
  // Corners are counted through the whole mesh: the quad has 0 to 3, the pentagon 4 to 8. The
  // two-corner polygon comes last, so the nine UVs below need not cover it.
  KRudMesh* mesh = makeMesh(points, {{0, 1, 2, 3}, {0, 1, 2, 4, 3}, {0, 1}});
  // Polygon-vertex UVs: corner n of the nine has u = n / 10.
  std::vector<KRudVector2> uvs;
  for (int n = 0; n < 9; ++n)
    uvs.push_back({n / 10.0, 1.0 - n / 10.0});
  addUVs(mesh, 0, KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT, uvs, {});

  const MeshGeometry geometry = walkRudMesh(*mesh);
  expectSizes(geometry, 3 * (2 + 3)); // the two-corner polygon gives nothing
  // Each triangle starts at the first corner of its polygon, so the pentagon gives (4, 5, 6), (4,
  // 6, 7) and (4, 7, 8).
  const int corners[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 7, 8};
  // The control point behind each corner above. Vertex 11 is corner 7, the pentagon's fourth,
  // which lies on point 4; corner and point numbers differ there, so mixing them up would show.
  const int points_[] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 4, 0, 4, 3};
  for (int v = 0; v < 15; ++v) {
    EXPECT_FLOAT_EQ(geometry.texCoords[2 * v], corners[v] / 10.0f) << v;
    EXPECT_FLOAT_EQ(geometry.positions[4 * v], float(points[points_[v]][0])) << v;
    EXPECT_FLOAT_EQ(geometry.positions[4 * v + 1], float(points[points_[v]][1])) << v;
    EXPECT_EQ(geometry.positions[4 * v + 3], 1.0f);
  }
}

TEST_F(LoaderScene, UVsKeepTheirValuesInEveryServedMode) {
  const std::vector<KRudVector2> perPoint = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}, {0.7, 0.8}};
  // The UVs of corners 0, 1, 2 and then 0, 2, 3: the order in which the fan emits the quad.
  const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f,
                                       0.1f, 0.2f, 0.5f, 0.6f, 0.7f, 0.8f};
  struct Case {
    const char* name;
    KRudLayerElement::EMappingMode mapping;
    KRudLayerElement::EReferenceMode reference;
    std::vector<KRudVector2> uvs;
    std::vector<int> indices;
    int layer;
  };
  // The second case stores the values backwards and undoes that with its indices: point 0 looks up
  // item 3, which is perPoint[0]. Ignoring the index array would yield 0.7 instead of 0.1. The
  // last case has indices in plain order; what it adds is that UVs are found although layer 0 has
  // none.
  const Case cases[] = {
      {"by control point, direct", KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT,
       perPoint, {}, 0},
      {"by control point, index to direct", KRudLayerElement::eBY_CONTROL_POINT,
       KRudLayerElement::eINDEX_TO_DIRECT, {perPoint[3], perPoint[2], perPoint[1], perPoint[0]},
       {3, 2, 1, 0}, 0},
      {"by polygon vertex, direct", KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT,
       perPoint, {}, 0},
      {"by polygon vertex, index to direct, on layer 1", KRudLayerElement::eBY_POLYGON_VERTEX,
       KRudLayerElement::eINDEX_TO_DIRECT, {perPoint[0], perPoint[1], perPoint[2], perPoint[3]},
       {0, 1, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KRudMesh* mesh = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
    addUVs(mesh, c.layer, c.mapping, c.reference, c.uvs, c.indices);
    const MeshGeometry geometry = walkRudMesh(*mesh);
    ASSERT_EQ(geometry.vertexCount, 6);
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_FLOAT_EQ(geometry.texCoords[i], expected[i]) << i;
  }
}

TEST_F(LoaderScene, UnservedModesAndMissingIndicesLeaveZeros) {
  KRudMesh* mesh = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
  // The index array names an item that does not exist, then stops short.
  addUVs(mesh, 0, KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eINDEX_TO_DIRECT,
         {{0.5, 0.5}}, {0, 7});
  // One normal for the whole polygon is a mapping the walk does not serve, so the value given here
  // must not appear in the result.
  addNormals(mesh, KRudLayerElement::eBY_POLYGON, {{0, 0, 1, 0}});
  const MeshGeometry geometry = walkRudMesh(*mesh);
  ASSERT_EQ(geometry.vertexCount, 6);
  // Corner 0 has index 0 and gets 0.5, 0.5. Corner 1 has index 7 in an array of one item, and
  // corners 2 and 3 have no index, so they get zeros. Corner 0 occurs twice because it starts both
  // triangles.
  const std::vector<float> expected = {0.5f, 0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0};
  EXPECT_EQ(uvsOf(geometry), expected);
  for (float n : geometry.normals)
    EXPECT_EQ(n, 0.0f);
}

TEST_F(LoaderScene, TheWalkGivesTheLayerArraysBack) {
  KRudMesh* mesh = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
  KRudLayerElementUV* uvs =
      addUVs(mesh, 0, KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eINDEX_TO_DIRECT,
             {{0.25, 0.75}}, {0, 0, 0, 0});
  KRudLayerElementNormal* normals =
      addNormals(mesh, KRudLayerElement::eBY_CONTROL_POINT, {{0, 0, 1, 0}});
  ASSERT_EQ(walkRudMesh(*mesh).vertexCount, 6);
  // No lock outlives the walk: the arrays take new items again.
  for (KRudLayerElementArray* array :
       {static_cast<KRudLayerElementArray*>(&uvs->GetDirectArray()),
        static_cast<KRudLayerElementArray*>(&uvs->GetIndexArray()),
        static_cast<KRudLayerElementArray*>(&normals->GetDirectArray())}) {
    EXPECT_EQ(array->GetReadLockCount(), 0);
    EXPECT_FALSE(array->IsWriteLocked());
  }
  // Add returns the position of the new item, so 1 means that it went in behind the single
  // existing one. The index array held four items and returns 4.
  EXPECT_EQ(uvs->GetDirectArray().Add({0.5, 0.5}), 1);
  EXPECT_EQ(uvs->GetIndexArray().Add(1), 4);
  EXPECT_EQ(normals->GetDirectArray().Add({1, 0, 0, 0}), 1);
  // A second walk still works, and corner 0 keeps its value because the new items were only
  // appended.
  EXPECT_FLOAT_EQ(walkRudMesh(*mesh).texCoords[0], 0.25f);
}

TEST_F(LoaderScene, NormalsByControlPointAreSharedAndByPolygonVertexFollowTheCorners) {
  const std::vector<KRudVector4> perPoint = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
  KRudMesh* shared = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
  addNormals(shared, KRudLayerElement::eBY_CONTROL_POINT, perPoint);
  addUVs(shared, 0, KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {});
  const MeshGeometry geometry = walkRudMesh(*shared);
  // The quad's triangles use points 0, 1, 2 and 0, 2, 3, so points 0 and 2 each hand their normal
  // to two vertices.
  const int pointOf[] = {0, 1, 2, 0, 2, 3};
  for (int v = 0; v < 6; ++v)
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(geometry.normals[3 * v + c], float(perPoint[pointOf[v]][c]));

  KRudMesh* corners = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
  addNormals(corners, KRudLayerElement::eBY_POLYGON_VERTEX, perPoint);
  const MeshGeometry byCorner = walkRudMesh(*corners);
  const int cornerOf[] = {0, 1, 2, 0, 2, 3};
  // The z components alone tell the corners apart where it matters: 1 for corner 2, -1 for corner
  // 3 and 0 for the other two.
  for (int v = 0; v < 6; ++v)
    EXPECT_FLOAT_EQ(byCorner.normals[3 * v + 2], float(perPoint[cornerOf[v]][2]));
}

TEST_F(LoaderScene, TangentsAreUnitAndOrthogonalToTheNormals) {
  KRudMesh* mesh = makeMesh(kQuadPoints, {{0, 1, 2, 3}});
  // The normals at points 1 and 3 are tilted but have unit length. At point 3 the x direction has
  // a dot product of 0.6 with the normal, so a tangent taken straight from the triangle, without
  // removing that part, would fail the check.
  addNormals(mesh, KRudLayerElement::eBY_CONTROL_POINT,
             {{0, 0, 1, 0}, {0, 0.6, 0.8, 0}, {0, 0, 1, 0}, {0.6, 0, 0.8, 0}});
  addUVs(mesh, 0, KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {});
  const MeshGeometry geometry = walkRudMesh(*mesh);
  for (int v = 0; v < geometry.vertexCount; ++v) {
    const float* t = &geometry.tangents[3 * v];
    const float* n = &geometry.normals[3 * v];
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f) << v;
    EXPECT_NEAR(t[0] * n[0] + t[1] * n[1] + t[2] * n[2], 0.0f, 1e-5f) << v;
  }
  EXPECT_NEAR(geometry.tangents[0], 1.0f, 1e-6f); // u runs along x
}

TEST_F(LoaderScene, PolygonsOnMissingControlPointsAreSkipped) {
  // Index 9 is past the four points and -1 is before them. Such a polygon is dropped whole: the
  // third one yields nothing, although its corners 0, 2 and 3 would make a valid triangle. Two
  // triangles remain, hence six vertices.
  KRudMesh* mesh = makeMesh(kQuadPoints, {{0, 1, 2}, {0, 9, 2}, {0, -1, 2, 3}, {2, 3, 0}});
  const MeshGeometry geometry = walkRudMesh(*mesh);
  expectSizes(geometry, 6);
  EXPECT_FLOAT_EQ(geometry.positions[4 * 3], 1.0f); // the last triangle starts at point 2
  EXPECT_FLOAT_EQ(geometry.positions[4 * 3 + 1], 1.0f);

  KRudMesh* pointless = KRudMesh::Create(loader->manager, "");
  // Without control points every corner index is out of range, so the polygon is skipped and the
  // arrays stay empty.
  pointless->BeginPolygon();
  for (int corner : {0, 1, 2})
    pointless->AddPolygon(corner);
  expectSizes(walkRudMesh(*pointless), 0);
}

TEST_F(LoaderScene, ReportPrintsTheTreeAndKeepsTheLastMesh) {
  KRudNode* group = addNode(nullptr, "group");
  // The percent sign shows that the name is printed as text: used as a printf format, it would not
  // come out unchanged.
  addNode(group, "first 100% mesh", makeMesh(kQuadPoints, {{0, 1, 2}}));
  KRudNode* empty = addNode(group, "empty");
  addNode(empty, "last", makeMesh(kQuadPoints, {{0, 1, 2, 3}}));
  addNode(nullptr, "tail");

  const std::string out = report();
  // Children follow their parent, indented four spaces per level. The root node itself is not
  // listed.
  const std::string hierarchy =
      "\n\n---------\nHierarchy\n---------\n\n"
      "group\n    first 100% mesh\n    empty\n        last\ntail\n";
  EXPECT_EQ(out.substr(0, hierarchy.size()), hierarchy);
  const std::string transforms =
      "    Geometric Transformations\n"
      "        Translation: 0.000000 0.000000 0.000000\n"
      "        Rotation:    0.000000 0.000000 0.000000\n"
      "        Scaling:     1.000000 1.000000 1.000000\n";
  // The nodes come in the same order as in the hierarchy, five in all. Each prints its
  // transformations, whether or not it has a mesh.
  const std::string content = "\n\n------------\nNode Content\n------------\n\n"
                              "NULL Node Attribute\n\n" + transforms +
                              "Node is a Mesh\nMesh Name: first 100% mesh\n" + transforms +
                              "NULL Node Attribute\n\n" + transforms +
                              "Node is a Mesh\nMesh Name: last\n" + transforms +
                              "NULL Node Attribute\n\n" + transforms;
  EXPECT_EQ(out.substr(hierarchy.size()), content);
  // The second mesh replaces the first rather than adding to it, which would give 9 vertices. The
  // node "tail" comes later without a mesh and does not clear the result.
  EXPECT_EQ(loader->geometry.vertexCount, 6); // the quad of "last"
}

TEST_F(LoaderScene, ChildrenWithoutAMeshGiveCountsZero) {
  addNode(addNode(nullptr, "a"), "b");
  report();
  expectSizes(loader->geometry, 0);
}

namespace {

// What remains of one load after its loader is gone: the complete console text and the triangle
// arrays.
struct LoadResult {
  std::string out;
  MeshGeometry geometry;
};

LoadResult loadFile(const std::string& path) {
  LoadResult result;
  ::testing::internal::CaptureStdout();
  {
    RudMeshLoader loader;
    loader.load(path.c_str());
    // The geometry has to be taken before the block ends and destroys the loader. The capture ends
    // only after that, so output from the destructor is included as well.
    result.geometry = std::move(loader.geometry);
  }
  result.out = ::testing::internal::GetCapturedStdout();
  return result;
}

const char kSdkLines[] =
    "\n-------RUD Loader-------------\nRUD version number for this RUD SDK is 6.1.0\n\n";

} // namespace

TEST(RudMeshLoaderFile, MissingAndTruncatedFilesGiveTheFailureLinesAndNoMesh) {
  const std::string dir = ::testing::TempDir();
  const std::string missing = dir + "rudmeshloader_missing.rud";
  // A file left by an earlier run would turn the missing-file case into something else.
  std::remove(missing.c_str());
  const std::string truncated = dir + "rudmeshloader_truncated.rud";
  {
    // The block closes the stream, so these bytes are on disk before the loader opens the file.
    std::ofstream file(truncated, std::ios::binary);
    file << "Durider RUD Binary  ";
  }
  for (const std::string& path : {missing, truncated}) {
    SCOPED_TRACE(path);
    const LoadResult result = loadFile(path);
    // Searching backwards from position 0 can match only there, so this tests that the output
    // starts with the SDK lines.
    EXPECT_EQ(result.out.rfind(kSdkLines, 0), 0u) << result.out;
    EXPECT_NE(result.out.find("Reading File failed: "), std::string::npos) << result.out;
    // For a file that cannot be read the version is reported as 0.0.0, and the load carries on:
    // the import is still tried and both report headings are printed with nothing under them.
    EXPECT_NE(result.out.find("\nRUD version number for file " + path + " is 0.0.0\n\n"),
              std::string::npos) << result.out;
    EXPECT_NE(result.out.find("File Format recognized\n"), std::string::npos);
    EXPECT_NE(result.out.find("Importing File failed: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n\n---------\nHierarchy\n---------\n\n\n\n------------\n"
                              "Node Content\n------------\n\n"),
              std::string::npos) << result.out;
    expectSizes(result.geometry, 0);
  }
}

TEST(RudMeshLoaderFile, ReadsASphereWrittenByTheGenerator) {
  const assetgen::ModelShape shape = assetgen::makeUvSphere(6, 8);
  const std::string path = ::testing::TempDir() + "rudmeshloader_sphere.rud";
  std::string error;
  ASSERT_TRUE(assetgen::writeRudModel(path, "small 100% sphere", shape, error)) << error;

  const LoadResult result = loadFile(path);
  const std::string transforms =
      "    Geometric Transformations\n"
      "        Translation: 0.000000 0.000000 0.000000\n"
      "        Rotation:    0.000000 0.000000 0.000000\n"
      "        Scaling:     1.000000 1.000000 1.000000\n";
  // The whole output is compared, so an additional, missing or reordered line fails the test.
  EXPECT_EQ(result.out, std::string(kSdkLines) +
                            "Reading File succeeded\n"
                            "\nRUD version number for file " + path + " is 6.1.0\n\n"
                            "File Format recognized\n"
                            "Importing File succeeded\n"
                            "\n\n---------\nHierarchy\n---------\n\n"
                            "small 100% sphere\n"
                            "\n\n------------\nNode Content\n------------\n\n"
                            "Node is a Mesh\nMesh Name: small 100% sphere\n" + transforms);

  const MeshGeometry& geometry = result.geometry;
  expectSizes(geometry, 3 * shape.triangleCount());
  for (float value : geometry.tangents)
    ASSERT_TRUE(std::isfinite(value));
  for (int v = 0; v < geometry.vertexCount; ++v) {
    const float* n = &geometry.normals[3 * v];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << v;
    // The shape consists of triangles, which the fan leaves as they are. Output vertex v is
    // therefore corner v of the shape, and v indexes uvIndices and corners directly.
    const int uv = shape.uvIndices[v];
    EXPECT_FLOAT_EQ(geometry.texCoords[2 * v], float(shape.uvs[2 * uv])) << v;
    EXPECT_FLOAT_EQ(geometry.texCoords[2 * v + 1], float(shape.uvs[2 * uv + 1])) << v;
    const int point = shape.corners[v];
    EXPECT_FLOAT_EQ(geometry.positions[4 * v], float(shape.points[3 * point])) << v;
  }
}

TEST(RudMeshLoaderFile, PolygonsNamingMissingControlPointsAreSkipped) {
  assetgen::ModelShape shape = assetgen::makeUvSphere(4, 6);
  const int pointCount = int(shape.points.size() / 3);
  // Corner c belongs to triangle c / 3, so corner 1 damages triangle 0 and corner 8 damages
  // triangle 2. Setting corner 8 to pointCount tests the first index past the end.
  shape.corners[1] = pointCount + 5; // triangles 0 and 2 name points that do not exist
  shape.corners[8] = pointCount;
  const std::string path = ::testing::TempDir() + "rudmeshloader_damaged.rud";
  std::string error;
  ASSERT_TRUE(assetgen::writeRudModel(path, "damaged", shape, error)) << error;
  const LoadResult result = loadFile(path);
  EXPECT_NE(result.out.find("Mesh Name: damaged\n"), std::string::npos) << result.out;
  // The reader drops the two damaged triangles: they never reach the loader.
  EXPECT_LE(result.geometry.vertexCount, 3 * (shape.triangleCount() - 2));
  // Passing the count back in checks only that the arrays agree with one another, since the exact
  // number of vertices is not fixed here.
  expectSizes(result.geometry, result.geometry.vertexCount);
}

// Within a session the SDK's services outlive each loader, and every file
// reads exactly as it does alone: the same report and the same arrays.
TEST(RudMeshLoaderFile, FilesReadWithinASessionReadAsAlone) {
  const std::string dir = ::testing::TempDir();
  const std::string sphere = dir + "rudmeshloader_session_sphere.rud";
  const std::string damagedPath = dir + "rudmeshloader_session_damaged.rud";
  const std::string missing = dir + "rudmeshloader_session_missing.rud";
  std::remove(missing.c_str());
  std::string error;
  ASSERT_TRUE(assetgen::writeRudModel(sphere, "sphere", assetgen::makeUvSphere(6, 8), error))
      << error;
  assetgen::ModelShape damaged = assetgen::makeUvSphere(4, 6);
  damaged.corners[1] = int(damaged.points.size() / 3);
  ASSERT_TRUE(assetgen::writeRudModel(damagedPath, "damaged", damaged, error)) << error;

  // The sphere is loaded first and again last, so anything that the damaged or the missing file
  // leaves behind in a shared session would show in the second reading.
  const std::vector<std::string> paths = {sphere, damagedPath, missing, sphere};
  std::vector<LoadResult> alone;
  for (const std::string& path : paths)
    alone.push_back(loadFile(path));
  // Without a session no settings object outlives the loaders. This also ensures that the instance
  // seen below belongs to the session.
  ASSERT_FALSE(KRudIOSettings::HasInstance());

  {
    // The session must stay alive for all the loads. The enclosing block ends it before the last
    // check, which expects the settings to be gone.
    const RudLoadSession session;
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      const LoadResult together = loadFile(paths[i]);
      // The same address after each load means that the loader neither destroyed nor replaced the
      // shared settings.
      EXPECT_EQ(KRudIOSettings::GetInstance(), settings);
      EXPECT_EQ(together.out, alone[i].out);
      const MeshGeometry& a = alone[i].geometry;
      const MeshGeometry& b = together.geometry;
      EXPECT_EQ(b.vertexCount, a.vertexCount);
      EXPECT_EQ(b.indices, a.indices);
      EXPECT_EQ(b.positions, a.positions);
      EXPECT_EQ(b.normals, a.normals);
      // A triangle whose UVs do not span an area has no tangent (NaN).
      EXPECT_TRUE(sameBits(b.tangents, a.tangents));
      EXPECT_EQ(b.texCoords, a.texCoords);
    }
  }
  EXPECT_FALSE(KRudIOSettings::HasInstance());
}
