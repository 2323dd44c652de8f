#pragma once
// The shapes of the demo's model files: triangle meshes with one normal and
// one UV index per corner. Triangles wind counter-clockwise seen from their
// front side (back faces are culled); no triangle is degenerate in position
// or in UV, so every tangent the demo derives is defined.

#include <cstdint>
#include <vector>

namespace assetgen {

struct ModelShape {
  std::vector<double> points;   // x, y, z per control point
  std::vector<int> corners;     // control point per corner, three per triangle
  std::vector<double> normals;  // x, y, z per corner
  std::vector<double> uvs;      // u, v per UV item
  std::vector<int> uvIndices;   // UV item per corner

  int triangleCount() const { return int(corners.size() / 3); }
};

// The unit sphere of the sun and the planets: `rings` bands of `segments`
// quads, single triangles at the poles; u runs once around (longitude,
// matching the painted sphere maps), v from 0 at the south pole to 1 at the
// north pole.
ModelShape makeUvSphere(int rings, int segments);

// Saturn's flat ring in the x-z plane between the two radii, with a top and
// a bottom face; UVs are the view from above fitted to the ring map, whose
// ring spans 0.55 to 0.98 of its half width.
ModelShape makeRing(double innerRadius, double outerRadius, int segments);

// A lumpy, cratered moon of mean radius `radius` on the sphere's layout;
// `seed` makes each moon its own. Normals are those of the bumpy surface.
ModelShape makeCrateredMoon(double radius, int rings, int segments, uint32_t seed);

} // namespace assetgen
