// The generated model files: the shapes (winding, no degenerate triangle or
// UV, sizes for the scene), the file content read back with the field file,
// and the shapes walked as the mesh loader walks them (no undefined
// tangent).

#include "demo/assetgen/modelcatalog.h"
#include "demo/assetgen/modelshapes.h"
#include "demo/assetgen/rudmodelwriter.h"
#include "demo/rudmeshwalk.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace rudsdk_20102;
using assetgen::ModelShape;

namespace {

// A point or direction in double precision, as the shapes store them, for the small geometry
// checks below.
struct V {
  double x, y, z;
};
// Takes a position in the corner list, not a point number: corner 3 * t + k is corner k of
// triangle t.
V pointOf(const ModelShape& shape, int corner) {
  const int p = shape.corners[corner];
  return {shape.points[3 * p], shape.points[3 * p + 1], shape.points[3 * p + 2]};
}
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Twice the signed area of triangle t in UV space; (0, 0), (1, 0), (0, 1) gives 1. The sign turns
// negative when the UVs run clockwise, so callers that only want to rule out a collapsed triangle
// take the absolute value. With zero area there is no direction of increasing u, and so no
// tangent.
double uvArea(const ModelShape& shape, int t) {
  const double* uv = shape.uvs.data();
  const int a = shape.uvIndices[3 * t], b = shape.uvIndices[3 * t + 1], c = shape.uvIndices[3 * t + 2];
  return (uv[2 * b] - uv[2 * a]) * (uv[2 * c + 1] - uv[2 * a + 1]) -
         (uv[2 * c] - uv[2 * a]) * (uv[2 * b + 1] - uv[2 * a + 1]);
}

// A mesh built as the files describe it: triangles, normals by polygon
// vertex (Direct), diffuse UVs by polygon vertex (IndexToDirect).
KRudMesh* buildMesh(KRudSdkManager* manager, const ModelShape& shape) {
  KRudMesh* mesh = KRudMesh::Create(manager, "");
  mesh->InitControlPoints(int(shape.points.size() / 3));
  for (size_t p = 0; p < shape.points.size() / 3; ++p)
    mesh->SetControlPointAt(KRudVector4(shape.points[3 * p], shape.points[3 * p + 1], shape.points[3 * p + 2]), int(p));
  for (int t = 0; t < shape.triangleCount(); ++t) {
    mesh->BeginPolygon();
    for (int k = 0; k < 3; ++k)
      mesh->AddPolygon(shape.corners[3 * t + k]);
  }
  mesh->CreateLayer();
  KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
  normals->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
  // Normals are added in corner order, one per corner, so that item c belongs to corner c without
  // an index array.
  for (size_t n = 0; n < shape.normals.size(); n += 3)
    normals->GetDirectArray().Add(KRudVector4(shape.normals[n], shape.normals[n + 1], shape.normals[n + 2], 0));
  mesh->GetLayer(0)->SetNormals(normals);
  KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "");
  uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
  uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
  for (size_t u = 0; u < shape.uvs.size(); u += 2)
    uvs->GetDirectArray().Add(KRudVector2(shape.uvs[u], shape.uvs[u + 1]));
  // One index per corner, in the order in which the polygons were added; the UV values themselves
  // may be shared between corners.
  for (int index : shape.uvIndices)
    uvs->GetIndexArray().Add(index);
  mesh->GetLayer(0)->SetUVs(uvs);
  return mesh;
}

} // namespace

TEST(ModelShapes, EveryCatalogueShapeIsWellFormed) {
  for (const assetgen::ModelJob& job : assetgen::modelCatalog()) {
    SCOPED_TRACE(job.fileName);
    const ModelShape shape = job.make();
    ASSERT_GT(shape.triangleCount(), 0);
    ASSERT_EQ(shape.corners.size() % 3, 0u);
    // Three components for each corner: normals belong to corners, not to points, so a point may
    // have a different normal in each triangle.
    ASSERT_EQ(shape.normals.size(), 3 * shape.corners.size());
    ASSERT_EQ(shape.uvIndices.size(), shape.corners.size());
    const int pointCount = int(shape.points.size() / 3), uvCount = int(shape.uvs.size() / 2);
    for (size_t c = 0; c < shape.corners.size(); ++c) {
      ASSERT_TRUE(shape.corners[c] >= 0 && shape.corners[c] < pointCount);
      ASSERT_TRUE(shape.uvIndices[c] >= 0 && shape.uvIndices[c] < uvCount);
      const V n{shape.normals[3 * c], shape.normals[3 * c + 1], shape.normals[3 * c + 2]};
      ASSERT_NEAR(dot(n, n), 1.0, 1e-9);
    }
    for (int t = 0; t < shape.triangleCount(); ++t) {
      const V a = pointOf(shape, 3 * t), b = pointOf(shape, 3 * t + 1), c = pointOf(shape, 3 * t + 2);
      const V face = cross(sub(b, a), sub(c, a));
      // The length of the cross product is twice the triangle's area and grows with the square of
      // the size. Scaling the limit by the squared distance of a corner from the origin lets one
      // factor serve small and large shapes.
      ASSERT_GT(std::sqrt(dot(face, face)), 1e-12 * dot(a, a)) << t;
      ASSERT_GT(std::fabs(uvArea(shape, t)), 1e-9) << t;
      // Front faces wind counter-clockwise: the face normal agrees with the
      // corner normals.
      const V n{shape.normals[9 * t], shape.normals[9 * t + 1], shape.normals[9 * t + 2]};
      ASSERT_GT(dot(face, n), 0.0) << t;
    }
  }
}

TEST(ModelShapes, SizesFitTheScene) {
  const ModelShape sphere = assetgen::makeUvSphere(8, 16);
  for (size_t p = 0; p < sphere.points.size(); p += 3) {
    const V q{sphere.points[p], sphere.points[p + 1], sphere.points[p + 2]};
    EXPECT_NEAR(dot(q, q), 1.0, 1e-12);
  }
  // The ring's UVs stay on the painted ring of the map.
  const ModelShape ring = assetgen::makeRing(1.3, 2.3, 64);
  for (size_t u = 0; u < ring.uvs.size(); u += 2) {
    // The distance from the middle of the map at (0.5, 0.5), doubled so that the edge of the map
    // is at 1. The small allowance on the upper bound is for rounding.
    const double r = 2.0 * std::hypot(ring.uvs[u] - 0.5, ring.uvs[u + 1] - 0.5);
    EXPECT_GE(r, 0.55);
    EXPECT_LE(r, 0.98 + 1e-9);
  }
  // Phobos's seeds (x 0.0015) stay within the particles' reach of 1.5; both
  // moons are large enough to be seen at their scales.
  for (const auto& [index, scale] : {std::pair{2, 0.0015}, std::pair{3, 0.001}}) {
    // The moons are picked by their position in the catalogue, so reordering it would make this
    // test check other shapes at these scales.
    const ModelShape moon = assetgen::modelCatalog()[index].make();
    // The starting values lie beyond any real distance, so the first point replaces both.
    double farthest = 0, nearest = 1e300;
    for (size_t p = 0; p < moon.points.size(); p += 3) {
      const V q{moon.points[p], moon.points[p + 1], moon.points[p + 2]};
      farthest = std::fmax(farthest, std::sqrt(dot(q, q)) * scale);
      nearest = std::fmin(nearest, std::sqrt(dot(q, q)) * scale);
    }
    // The limit of 1 is stricter than the reach of 1.5 and leaves a margin.
    EXPECT_LT(farthest, 1.0);
    EXPECT_GT(nearest, 0.2);
  }
}

TEST(ModelShapes, WalkedLikeTheLoaderEveryTangentIsDefined) {
  KRudSdkManager* manager = KRudSdkManager::Create();
  for (const assetgen::ModelJob& job : assetgen::modelCatalog()) {
    SCOPED_TRACE(job.fileName);
    const ModelShape shape = job.make();
    // The shape is already made of triangles, so the walk emits its corners in order. The loop
    // below relies on this when it uses v as a corner number.
    const MeshGeometry geometry = walkRudMesh(*buildMesh(manager, shape));
    ASSERT_EQ(geometry.vertexCount, 3 * shape.triangleCount());
    for (float value : geometry.tangents)
      ASSERT_TRUE(std::isfinite(value));
    for (int v = 0; v < geometry.vertexCount; ++v) {
      const float* n = &geometry.normals[3 * v];
      ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
      const int uv = shape.uvIndices[v];
      ASSERT_FLOAT_EQ(geometry.texCoords[2 * v], float(shape.uvs[2 * uv]));
      ASSERT_FLOAT_EQ(geometry.texCoords[2 * v + 1], float(shape.uvs[2 * uv + 1]));
    }
  }
  // The meshes built in the loop were created under this manager and are not destroyed one by one,
  // so it has to outlive the last walk.
  manager->Destroy();
}

TEST(RudModelFile, HoldsTheSceneOfOneMeshNodeAndItsSummary) {
  const ModelShape shape = assetgen::makeUvSphere(4, 6);
  const std::string path = ::testing::TempDir() + "rudmodel_sphere.rud";
  std::string error;
  ASSERT_TRUE(assetgen::writeRudModel(path, "ball", shape, error)) << error;

  KRud rud;
  ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, nullptr, true)) << rud.GetLastErrorString();
  EXPECT_TRUE(rud.IsBinary());
  EXPECT_EQ(rud.GetCurrentSectionVersion(), 6100);
  for (const char* field : {"Document", "References", "Definitions", "Objects", "Connections", "Takes", "Version5"})
    EXPECT_EQ(rud.FieldGetInstanceCount(field), 1) << field;

  // The definitions count exactly the blocks of the objects: the mesh node
  // and the seven producer cameras, the scene information, the settings.
  std::vector<std::pair<std::string, int>> definitions;
  ASSERT_TRUE(rud.FieldReadBegin("Definitions"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  // Fields are read as nested scopes: a field is opened, then its block, and both are closed in
  // reverse order before a sibling can be read. A missing close would make later lookups search
  // the wrong block.
  const int counted = rud.FieldReadNamedInt("Count");
  // The loop has no count to go by and stops at the first instance that cannot be opened.
  for (int i = 0; rud.FieldReadBeginInstance("ObjectType", i); ++i) {
    const std::string type = rud.FieldReadString();
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    definitions.emplace_back(type, rud.FieldReadNamedInt("Count"));
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
  }
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();
  EXPECT_EQ(definitions, (std::vector<std::pair<std::string, int>>{{"Model", 8}, {"SceneInfo", 1}, {"GlobalSettings", 1}}));
  // The total covers all types together: 8 + 1 + 1.
  EXPECT_EQ(counted, 10);

  ASSERT_TRUE(rud.FieldReadBegin("Objects"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  // The objects must match what was announced: each type name read above is also the field name of
  // its blocks here.
  for (const auto& [type, count] : definitions)
    EXPECT_EQ(rud.FieldGetInstanceCount(type.c_str()), count) << type;
  const char* const producers[] = {"Perspective", "Top", "Bottom", "Front", "Back", "Right", "Left"};
  for (int i = 0; i < 7; ++i) {
    // Instance 0 is the mesh node, so producer camera i is instance i + 1.
    ASSERT_TRUE(rud.FieldReadBeginInstance("Model", i + 1));
    // Each read moves on to the field's next value, so the name must be read before the type.
    EXPECT_EQ(std::string(rud.FieldReadString()), std::string("Model::Producer ") + producers[i]);
    EXPECT_STREQ(rud.FieldReadString(), "Camera");
    rud.FieldReadEnd();
  }
  ASSERT_TRUE(rud.FieldReadBeginInstance("Model", 0));
  EXPECT_STREQ(rud.FieldReadString(), "Model::ball");
  EXPECT_STREQ(rud.FieldReadString(), "Mesh");
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  EXPECT_EQ(rud.FieldReadNamedInt("Version"), 232);

  ASSERT_TRUE(rud.FieldReadBegin("Properties60"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  const int properties = rud.FieldGetInstanceCount("Property");
  int ofMesh = 0;
  bool translation = false;
  for (int i = 0; i < properties; ++i) {
    ASSERT_TRUE(rud.FieldReadBeginInstance("Property", i));
    // The three variables are initialized from left to right, which matches the order of the
    // values in the field.
    const std::string name = rud.FieldReadString(), type = rud.FieldReadString(), flags = rud.FieldReadString();
    // The flag N separates the mesh's properties from the node's own. Once one has been counted,
    // any later property without the flag fails the check, which enforces the order.
    if (flags.find('N') != std::string::npos)
      ++ofMesh;
    else
      EXPECT_EQ(ofMesh, 0) << "the node's own properties come first: " << name;
    if (name == "Lcl Translation") {
      translation = true;
      EXPECT_EQ(flags[0], 'A');
      // After the name, type and flags, exactly the x, y and z values are left.
      EXPECT_EQ(rud.FieldReadGetRemain(), 3);
    }
    rud.FieldReadEnd();
  }
  EXPECT_GT(properties - ofMesh, 60);
  EXPECT_GT(ofMesh, 0);
  EXPECT_TRUE(translation);
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();

  ASSERT_TRUE(rud.FieldReadBegin("Vertices"));
  // The count is of single coordinates, three per point, not of points.
  EXPECT_EQ(rud.FieldReadGetCount(), int(shape.points.size()));
  EXPECT_EQ(rud.FieldReadDouble(), shape.points[0]);
  rud.FieldReadEnd();
  // The last corner of each triangle is stored as its complement.
  ASSERT_TRUE(rud.FieldReadBegin("PolygonVertexIndex"));
  ASSERT_EQ(rud.FieldReadGetCount(), int(shape.corners.size()));
  // The complement is negative for any valid index, so it marks the end of a polygon without
  // losing the number: 5 is stored as -6, and 0 as -1, where a plain minus sign would not show.
  for (size_t c = 0; c < shape.corners.size(); ++c)
    EXPECT_EQ(rud.FieldReadInt(), c % 3 == 2 ? ~shape.corners[c] : shape.corners[c]);
  rud.FieldReadEnd();
  ASSERT_TRUE(rud.FieldReadBegin("LayerElementUV"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  EXPECT_EQ(std::string(rud.FieldReadNamedString("MappingInformationType").Buffer()), "ByPolygonVertex");
  EXPECT_EQ(std::string(rud.FieldReadNamedString("ReferenceInformationType").Buffer()), "IndexToDirect");
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();
  EXPECT_EQ(std::string(rud.FieldReadNamedString("NodeAttributeName").Buffer()), "Geometry::ball");
  // These four calls leave the mesh node and then the objects, back to the top level where the
  // connections are found.
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();

  ASSERT_TRUE(rud.FieldReadBegin("Connections"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  ASSERT_TRUE(rud.FieldReadBegin("Connect"));
  EXPECT_STREQ(rud.FieldReadString(), "OO");
  // The child is named before its parent: the mesh node hangs under the scene.
  EXPECT_STREQ(rud.FieldReadString(), "Model::ball");
  EXPECT_STREQ(rud.FieldReadString(), "Model::Scene");
  rud.FieldReadEnd();
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();

  ASSERT_EQ(rud.ProjectGetExtensionSectionCount(), 1);
  // The main section has to be closed before the extension section, which holds the summary, can
  // be opened.
  ASSERT_TRUE(rud.ProjectCloseSection());
  ASSERT_TRUE(rud.ProjectOpenExtensionSection(0)) << rud.GetLastErrorString();
  ASSERT_TRUE(rud.FieldReadBegin("Summary"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  EXPECT_EQ(rud.FieldReadNamedInt("Version"), 101);
  ASSERT_TRUE(rud.FieldReadBegin("ContentCount"));
  ASSERT_TRUE(rud.FieldReadBlockBegin());
  // This version is stored as a string, unlike the integer of the same name one level up, so it
  // needs the string reader.
  EXPECT_EQ(std::string(rud.FieldReadNamedString("Version").Buffer()), "100");
  // Only the mesh node is counted here; the definitions, by contrast, count eight models because
  // they include the producer cameras.
  EXPECT_EQ(rud.FieldReadNamedInt("Model"), 1);
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();
  ASSERT_TRUE(rud.FieldReadBegin("SceneInfo"));
  EXPECT_STREQ(rud.FieldReadString(), "SceneInfo::GlobalInfo");
  EXPECT_STREQ(rud.FieldReadString(), "UserData");
  rud.FieldReadEnd();
  rud.FieldReadBlockEnd();
  rud.FieldReadEnd();
  EXPECT_TRUE(rud.ProjectClose());
}
