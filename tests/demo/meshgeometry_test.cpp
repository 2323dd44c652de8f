#include "demo/meshgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(SkySphere, CountsAndArraySizes) {
  const MeshGeometry sphere = makeSphere(51);
  EXPECT_EQ(sphere.vertexCount, 10201);
  EXPECT_EQ(sphere.indexCount, 60000);
  EXPECT_EQ(sphere.indices.size(), 60000u);
  EXPECT_EQ(sphere.positions.size(), 4u * 10201);
  EXPECT_EQ(sphere.normals.size(), 3u * 10201);
  EXPECT_EQ(sphere.tangents.size(), 3u * 10201);
  EXPECT_EQ(sphere.texCoords.size(), 2u * 10201);
  for (int index : sphere.indices) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, sphere.vertexCount);
  }
}

TEST(SkySphere, VerticesLieOnTheSphere) {
  const float radius = 51;
  const MeshGeometry sphere = makeSphere(radius);
  for (int k = 0; k < sphere.vertexCount; ++k) {
    const float* p = &sphere.positions[4 * k];
    ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), radius, 1e-3) << k;
    ASSERT_EQ(p[3], 1.0f);
    const float* n = &sphere.normals[3 * k];
    ASSERT_NEAR(n[0] * radius, p[0], 1e-4);
  }
  // Vertex 101 i + j: row i, column j. The first row is the top pole; row 50
  // is the bottom pole half-way round; texture v runs to -2.
  EXPECT_FLOAT_EQ(sphere.positions[1], radius);
  EXPECT_NEAR(sphere.positions[4 * 101 * 50 + 1], -radius, 1e-3);
  const int last = sphere.vertexCount - 1;
  EXPECT_FLOAT_EQ(sphere.texCoords[2 * last], 1.0f);
  EXPECT_FLOAT_EQ(sphere.texCoords[2 * last + 1], -2.0f);
  // An equator vertex has a unit tangent along the circle of latitude.
  const int equator = 101 * 25 + 10;
  const float* t = &sphere.tangents[3 * equator];
  EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5);
  EXPECT_EQ(t[1], 0.0f);
  // The first two triangles of the grid.
  const int first[6] = {0, 101, 102, 0, 102, 1};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(sphere.indices[i], first[i]);
}

TEST(SkySphere, CopiesAreIndependent) {
  auto source = std::make_unique<MeshGeometry>(makeSphere(1));
  const MeshGeometry reference = *source;
  MeshGeometry copy = *source;
  source->positions[0] = 1234;
  source.reset(); // the source goes away, as the sun's mesh can
  EXPECT_EQ(copy.vertexCount, reference.vertexCount);
  EXPECT_EQ(copy.positions, reference.positions);
  EXPECT_EQ(copy.indices, reference.indices);

  const MeshGeometry empty;
  const MeshGeometry emptyCopy = empty;
  EXPECT_EQ(emptyCopy.vertexCount, 0);
  EXPECT_EQ(emptyCopy.indexCount, 0);
  EXPECT_TRUE(emptyCopy.positions.empty());
}

} // namespace
