// Internal header of the RUD writers: which of a shape's normals RUD 5 and
// RUD 6 files give back.
//
// A shape block holds one normal difference for each point it lists, and
// readers add those differences to a copy of the mesh's layer-0 normals,
// which they take as direct normals by control point. So a shape's normals
// come back only where the mesh's and the shape's are both direct normals
// by control point, one for each point, and only at the points the block
// lists: a shape lists the points whose normals it changes as well as those
// it moves.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAPENORMALS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAPENORMALS_H

namespace rudsdk_20102 {

class KRudGeometry;
class KRudGeometryBase;
class KRudLayerElementNormal;
class KRudShape;

// The layer-0 normals of a geometry or shape; null when it has none or
// none with an item.
KRudLayerElementNormal* KRudLayer0Normals(const KRudGeometryBase& geometry);

// Whether readers rebuild the shape's normals of base from the differences
// a block lists: base is a mesh, and its layer-0 normals and the shape's
// are direct, by control point, one for each of base's points.
bool KRudShapeNormalsHeld(const KRudShape& shape, const KRudGeometry& base);

// Whether the shape has layer-0 normals other than base's (base having none
// too) that a file cannot give back: a writer names such a shape in a
// warning.
bool KRudShapeNormalsLost(const KRudShape& shape, const KRudGeometry& base);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAPENORMALS_H
