/*
 * Builds the meshes as flat arrays: points and UVs that corners refer to by index, and a normal
 * stored for each corner. The sphere and the moons share makeRadialSurface and differ only in the
 * radius function they pass; the ring is laid out by itself. Both ways end in
 * ShapeBuilder::addTriangle, which settles the winding, so callers may give corners in either
 * order. The radius function is called again and again for the same direction, so it must return
 * the same value each time.
 */
#include "demo/assetgen/modelshapes.h"

#include <cmath>
#include <functional>
#include <random>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not have zero length, since the division is unguarded.
Vec normalised(Vec a) {
  const double length = std::sqrt(dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

// Builds a shape corner by corner; each triangle is turned to face `front`.
class ShapeBuilder {
public:
  int addPoint(Vec p) {
    shape.points.insert(shape.points.end(), {p.x, p.y, p.z});
    return int(shape.points.size() / 3 - 1);
  }
  int addUv(double u, double v) {
    shape.uvs.insert(shape.uvs.end(), {u, v});
    return int(shape.uvs.size() / 2 - 1);
  }
  Vec point(int index) const {
    return {shape.points[3 * index], shape.points[3 * index + 1], shape.points[3 * index + 2]};
  }
  struct Corner {
    int point;
    int uv;
    Vec normal;
  };
  // Only the sign against `front` matters, not its length. For a = (0,0,0), b = (1,0,0), c =
  // (0,0,1) the cross product is (0,-1,0); with front (0,1,0) b and c change places, taking their
  // UVs and normals along.
  void addTriangle(Corner a, Corner b, Corner c, Vec front) {
    if (dot(cross(sub(point(b.point), point(a.point)), sub(point(c.point), point(a.point))), front) < 0)
      std::swap(b, c);
    for (const Corner& corner : {a, b, c}) {
      shape.corners.push_back(corner.point);
      shape.uvIndices.push_back(corner.uv);
      shape.normals.insert(shape.normals.end(), {corner.normal.x, corner.normal.y, corner.normal.z});
    }
  }
  ModelShape shape;
};

// The direction of sphere coordinates (u, v), as the sphere maps paint it.
Vec direction(double u, double v) {
  const double latitude = (v - 0.5) * kPi, longitude = u * 2.0 * kPi;
  const double ring = std::cos(latitude);
  return {ring * std::cos(longitude), std::sin(latitude), -ring * std::sin(longitude)};
}

// A closed surface over the sphere layout: radius(direction) gives its
// shape, the normal of each point is taken from its neighbourhood.
ModelShape makeRadialSurface(int rings, int segments, const std::function<double(Vec)>& radius) {
  // `rings` counts steps of latitude and must be at least 2, as rings - 1 circles of points lie
  // between the poles. For 24 rings and 48 segments that is 23 * 48 + 2 = 1106 points and 2208
  // triangles.
  ShapeBuilder builder;
  auto surface = [&](double u, double v) {
    const Vec d = direction(u, v);
    const double r = radius(d);
    return Vec{d.x * r, d.y * r, d.z * r};
  };
  auto normalAt = [&](double u, double v) {
    // The slope is measured a quarter of a grid step to either side, so the normal follows the
    // radius function itself rather than the flat triangles.
    const double du = 0.25 / segments, dv = 0.25 / rings;
    const double v0 = std::fmax(v - dv, 1e-6), v1 = std::fmin(v + dv, 1.0 - 1e-6);
    Vec n = cross(sub(surface(u + du, v), surface(u - du, v)), sub(surface(u, v1), surface(u, v0)));
    if (dot(n, direction(u, v)) < 0)
      n = {-n.x, -n.y, -n.z};
    return normalised(n);
  };

  const int south = builder.addPoint(surface(0, 0));
  // Only entries 1 to rings - 1 are filled; the poles are single points with indices of their own,
  // so at() must not be asked for them.
  std::vector<int> ringStart(rings + 1);
  for (int i = 1; i < rings; ++i) {
    ringStart[i] = int(builder.shape.points.size() / 3);
    for (int j = 0; j < segments; ++j)
      builder.addPoint(surface(double(j) / segments, double(i) / rings));
  }
  const int north = builder.addPoint(surface(0, 1));
  // The column wraps so that the last strip joins the first points again, while its corners still
  // get u = 1. Reusing the UVs of u = 0 there would squeeze the whole map backwards into that
  // strip.
  auto at = [&](int i, int j) { return ringStart[i] + j % segments; };
  auto corner = [&](int point, double u, double v) {
    // Longitude has no meaning at a pole, so the normal there is set straight along the axis
    // instead of being measured.
    const Vec n = (v <= 0.0 || v >= 1.0) ? Vec{0, v <= 0.0 ? -1.0 : 1.0, 0} : normalAt(u, v);
    return ShapeBuilder::Corner{point, builder.addUv(u, v), n};
  };

  for (int j = 0; j < segments; ++j) {
    // A pole touches every segment, so each of its triangles takes the u halfway between its two
    // other corners.
    const double u0 = double(j) / segments, u1 = double(j + 1) / segments, um = (j + 0.5) / segments;
    const double vLow = 1.0 / rings, vHigh = double(rings - 1) / rings;
    const auto s = corner(south, um, 0.0);
    builder.addTriangle(s, corner(at(1, j), u0, vLow), corner(at(1, j + 1), u1, vLow), builder.point(at(1, j)));
    const auto n = corner(north, um, 1.0);
    builder.addTriangle(n, corner(at(rings - 1, j), u0, vHigh), corner(at(rings - 1, j + 1), u1, vHigh),
                        builder.point(at(rings - 1, j)));
    for (int i = 1; i + 1 < rings; ++i) {
      const double v0 = double(i) / rings, v1 = double(i + 1) / rings;
      const auto a = corner(at(i, j), u0, v0), b = corner(at(i, j + 1), u1, v0);
      const auto c = corner(at(i + 1, j + 1), u1, v1), d = corner(at(i + 1, j), u0, v1);
      builder.addTriangle(a, b, c, builder.point(a.point));
      builder.addTriangle(a, c, d, builder.point(a.point));
    }
  }
  return builder.shape;
}

} // namespace

ModelShape makeUvSphere(int rings, int segments) {
  return makeRadialSurface(rings, segments, [](Vec) { return 1.0; });
}

ModelShape makeRing(double innerRadius, double outerRadius, int segments) {
  ShapeBuilder builder;
  // Widening the map this way puts the outer edge at 0.98 of its half width, u = 0.99. With radii
  // 1.3 and 2.3 the inner edge falls at about u = 0.78.
  const double halfWidth = outerRadius / 0.98; // the map's ring ends at 0.98
  std::vector<int> inner(segments), outer(segments);
  for (int j = 0; j < segments; ++j) {
    const double angle = 2.0 * kPi * j / segments;
    inner[j] = builder.addPoint({innerRadius * std::cos(angle), 0, innerRadius * std::sin(angle)});
    outer[j] = builder.addPoint({outerRadius * std::cos(angle), 0, outerRadius * std::sin(angle)});
  }
  std::vector<int> uvOf(builder.shape.points.size() / 3);
  for (size_t p = 0; p < uvOf.size(); ++p) {
    const Vec q = builder.point(int(p));
    uvOf[p] = builder.addUv(0.5 + 0.5 * q.x / halfWidth, 0.5 - 0.5 * q.z / halfWidth);
  }
  // Both faces use the same points and UVs with opposite normals, and addTriangle turns the lower
  // face's triangles over.
  for (const Vec up : {Vec{0, 1, 0}, Vec{0, -1, 0}}) {
    auto corner = [&](int point) { return ShapeBuilder::Corner{point, uvOf[point], up}; };
    for (int j = 0; j < segments; ++j) {
      const int k = (j + 1) % segments;
      builder.addTriangle(corner(inner[j]), corner(outer[j]), corner(outer[k]), up);
      builder.addTriangle(corner(inner[j]), corner(outer[k]), corner(inner[k]), up);
    }
  }
  return builder.shape;
}

ModelShape makeCrateredMoon(double radius, int rings, int segments, uint32_t seed) {
  struct Crater {
    Vec centre;
    double size, depth;
  };
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Crater> craters;
  for (int c = 0; c < 40; ++c) {
    // The arc cosine spreads centres evenly over the sphere's area; a plain random v would crowd
    // them at the poles. A draw of 0.25 gives v = 1/3, latitude -30 degrees, which has a quarter
    // of the sphere below it.
    const Vec centre = direction(unit(random), std::acos(1.0 - 2.0 * unit(random)) / kPi);
    // Size is an angle in radians from 0.08 to 0.38. The cube favours small craters: a draw of 0.5
    // gives about 0.12.
    const double size = 0.08 + 0.3 * std::pow(unit(random), 3.0);
    craters.push_back({centre, size, 0.25 * size});
  }
  // A potato: stretched along x, lumps from a few low waves, then craters
  // (a bowl with a raised rim).
  const double phase = unit(random) * 2.0 * kPi;
  return makeRadialSurface(rings, segments, [&](Vec d) {
    double r = 1.0 + 0.12 * d.x * d.x + 0.05 * std::sin(3.0 * d.y + phase) * std::cos(2.0 * d.z + phase);
    for (const Crater& crater : craters) {
      // Distance is in crater sizes. Rounding can push the dot product just past 1, where acos
      // would return NaN, hence the limits.
      const double distance = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(d, crater.centre)))) / crater.size;
      // Bowl and rim both reach zero at distance 1, so they join without a step. The rim peaks at
      // 1.25 with 0.3 of the depth and ends at 1.5; overlapping craters add up.
      if (distance < 1.0)
        r -= crater.depth * (1.0 - distance * distance);
      else if (distance < 1.5)
        r += 0.3 * crater.depth * std::sin((distance - 1.0) * 2.0 * kPi);
    }
    return radius * r;
  });
}

} // namespace assetgen
