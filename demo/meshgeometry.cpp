/*
 * Builds a sphere as a grid of vertices, 100 x 100 quads of two triangles each. The outer loop
 * gives each row its height and ring radius, and the inner loop goes round that ring. The indices
 * follow in a second pass and rely on this row-by-row order.
 */
#include "demo/meshgeometry.h"

#include <cmath>

MeshGeometry makeSphere(float radius) {
  constexpr int kSteps = 100;
  constexpr int kSide = kSteps + 1;
  constexpr double kAngleStep = 0.0628318563; // 2 pi / 100 in single precision

  MeshGeometry sphere;
  sphere.vertexCount = kSide * kSide;
  sphere.indexCount = kSteps * kSteps * 6;
  sphere.positions.reserve(4 * sphere.vertexCount);
  sphere.normals.reserve(3 * sphere.vertexCount);
  sphere.tangents.reserve(3 * sphere.vertexCount);
  sphere.texCoords.reserve(2 * sphere.vertexCount);
  sphere.indices.reserve(sphere.indexCount);

  for (int i = 0; i < kSide; ++i) {
    const float theta = static_cast<float>(i * kAngleStep);
    // At i = 25 theta is a quarter turn, so ring equals the radius and y is about 0.
    const double ring = std::sin(theta) * static_cast<double>(radius);
    const float y = static_cast<float>(std::cos(theta) * static_cast<double>(radius));
    for (int j = 0; j < kSide; ++j) {
      const float phi = static_cast<float>(j * kAngleStep);
      const float x = static_cast<float>(std::sin(phi) * ring);
      const float z = static_cast<float>(std::cos(phi) * ring);
      sphere.positions.insert(sphere.positions.end(), {x, y, z, 1.0f});
      const float nx = x / radius, ny = y / radius, nz = z / radius;
      sphere.normals.insert(sphere.normals.end(), {nx, ny, nz});
      const float across = std::sqrt(nx * nx + nz * nz);
      sphere.tangents.insert(sphere.tangents.end(), {-nz / across, 0.0f, nx / across});
      // Column 100 repeats the position of column 0 but has u = 1 instead of 0, so the last quad
      // does not run the texture backwards.
      sphere.texCoords.insert(sphere.texCoords.end(),
                              {j / float(kSteps), -2.0f * i / float(kSteps)});
    }
  }
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      // For i = 1 and j = 2, k is 103, and the quad becomes the triangles 103, 204, 205 and 103,
      // 205, 104.
      const int k = kSide * i + j;
      sphere.indices.insert(sphere.indices.end(),
                            {k, k + kSide, k + kSide + 1, k, k + kSide + 1, k + 1});
    }
  }
  return sphere;
}
