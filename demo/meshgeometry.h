#pragma once
// Flat vertex arrays of one mesh, as they are sent to the GPU.

#include <vector>

struct MeshGeometry {
  int vertexCount = 0;
  int indexCount = 0;
  std::vector<int> indices;     // indexCount entries
  std::vector<float> positions; // 4 per vertex: x, y, z, 1
  std::vector<float> normals;   // 3 per vertex
  std::vector<float> tangents;  // 3 per vertex
  std::vector<float> texCoords; // 2 per vertex
};

// The sky's sphere: 101 x 101 vertices over a full turn of both angles, so
// the second half of the rows covers the sphere again with the opposite
// winding and v runs from 0 to -2. The pole rows have undefined tangents.
MeshGeometry makeSphere(float radius);
