#ifndef RUDFILESDK_IO_KRUDGEOMETRYDEFORMATION_H
#define RUDFILESDK_IO_KRUDGEOMETRYDEFORMATION_H

// The deformations the file writers bake into what they write: a
// geometry's shapes at their current weights and its skin at the pose the
// writer writes, its link nodes where the scene's evaluation puts them:
// each node's whole transform (offsets, pivots, pre- and post-rotation,
// rotation order, inheritance) over its parents', at its default values
// or at a time of its current take. A skin at the pose it was bound in
// leaves the points where they stand.
//
// The writers deform arrays of their own, never the scene's geometry.
// Each item of such an array follows one control point of the geometry:
// item k the point controlPoints[k], or the point k when no map is given.
// So the same call moves the points themselves and the tips of normals
// (point + normal) laid out per point or per polygon corner; the normal
// that comes out is the moved tip less the moved point.

namespace rudsdk_20102 {

class KRudAffineMatrix;
class KRudGeometry;
class KRudNode;
class KRudVector4;
class KTime;
struct rudDouble44;

// The node's global transform at its default values
// (KRudNode::EvaluateDefaultGlobalTransform): its whole transform over its
// parent's, up to the root.
KRudAffineMatrix ComputeDefaultGlobalMatrix(KRudNode& node);
// a += b over all 16 elements.
void AddMatrix(rudDouble44& a, const rudDouble44& b);

// Moves every item by the sum over the geometry's shapes of the shape's
// weight times (the shape's point - the geometry's own point): a weight of
// 1 gives the full shape. Shape i weighs the value of channel i of weights:
// the geometry itself, or the surface a tessellated geometry was made of,
// whose shapes it holds in the same order (a tessellation, made without a
// node, has no channels of its own). Points a shape lacks do not move.
void ApplyShapes(const KRudGeometry& geometry, const KRudGeometry& weights, KRudVector4* items, int count,
                 const int* controlPoints = nullptr);

// Moves the items by the geometry's first skin, with global the global
// transform of the geometry's node at the pose. Each cluster with a link
// node moves its points by inverse(reference now) x link now x
// inverse(link at bind) x reference at bind, weighted, and the first
// cluster's link mode joins the moves: normalize divides by the sum of the
// weights, total-one keeps the rest of the weight for the undeformed
// point, additive chains the moves. Link nodes and associate models are
// taken at the pose: their default one (ComputeDefaultGlobalMatrix)
// without a time, else their global transform at time in their current
// take (KRudNode::EvaluateGlobalTransform). Nothing without a skin or
// clusters; indices outside the geometry's points are skipped.
void ApplySkin(const KRudAffineMatrix& global, const KRudGeometry& geometry, KRudVector4* items, int count,
               const int* controlPoints = nullptr, const KTime* time = nullptr);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDGEOMETRYDEFORMATION_H
