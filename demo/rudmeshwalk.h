#pragma once
// Internal to the RUD mesh loader: one SDK mesh turned into the flat,
// unindexed triangle arrays that the demo's meshes upload.
//
// Polygons are fan-triangulated from their first corner; polygons of fewer
// than three corners, and polygons naming a control point the mesh does not
// have (a damaged file), are skipped. Every output vertex is its own index.
// Normals and diffuse UVs always exist: a vertex the layers say nothing
// about keeps zeros. Per layer, in layer order (a later layer overwrites):
//   normals  mapped by control point or by polygon vertex, Direct;
//   UVs      of the diffuse channel, mapped by control point or by polygon
//            vertex, Direct or IndexToDirect through the element's own
//            index array.
// Each triangle gets one tangent, from its positions and UVs, made
// orthogonal to each vertex's normal and unit length; a triangle whose UVs
// are collinear has no defined tangent (not-a-number values).

#include "demo/meshgeometry.h"

namespace rudsdk_20102 {
class KRudMesh;
}

MeshGeometry walkRudMesh(const rudsdk_20102::KRudMesh& mesh);
