#ifndef RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDGEOMETRYCONVERTER_H
#define RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDGEOMETRYCONVERTER_H

// KRudGeometryConverter: turns the geometry of a node into the form a file
// format can hold, such as triangles for formats that know nothing else.
//
// A writer makes one on its stack with the SDK manager and calls it for
// each node it writes. Every geometry a conversion makes is created
// through that manager with an empty name and belongs to it; the converter
// keeps nothing between calls.
//
// Triangulation cuts each polygon of n corners into n - 2 triangles along
// a strip that zigzags between the polygon's two ends
// (BuildTriangleIndexPattern), keeping its winding. No position is looked
// at: concave and non-planar polygons are cut by the same rule. Control
// points are never renumbered, so skins, clusters and shapes stay valid.

namespace rudsdk_20102 {

class KRudMesh;
class KRudNode;
class KRudSdkManager;

class KRudGeometryConverter {
public:
    explicit KRudGeometryConverter(KRudSdkManager* manager) : mManager(manager) {}

    // --- In place --------------------------------------------------------------
    // Replaces the node's mesh by its triangulation: the shape channel
    // curves of every take of the node's scene but the first (the default
    // take) move over to the new geometry, which becomes the node's only
    // attribute; the old one is destroyed. False, changing nothing, for a
    // node without a geometry or with a geometry of another kind.
    bool TriangulateInPlace(KRudNode* node);

    // --- Meshes ----------------------------------------------------------------
    // A new mesh of the mesh's triangles, in polygon order, each begun with
    // its polygon's material (layer 0, by polygon) and group -1. The layer
    // elements mapped by polygon vertex or by polygon of normals,
    // binormals, tangents, materials, polygon groups, vertex colours,
    // smoothing and every texture channel's textures and UVs follow their
    // corners and polygons (indexed elements through their indices, values
    // kept); other elements and mappings stay as copied. Edges keep their
    // order, renumbered to the corner where the same side now starts, and
    // each polygon of n >= 4 corners adds its n - 3 diagonals. Polygons of
    // fewer than 3 corners are dropped, their edges becoming -1. Null when
    // the mesh is null or memory runs out. The mesh itself comes back as it
    // was.
    KRudMesh* TriangulateMesh(KRudMesh* mesh);

    KRudGeometryConverter(const KRudGeometryConverter&) = delete;
    KRudGeometryConverter& operator=(const KRudGeometryConverter&) = delete;

private:
    KRudSdkManager* mManager;
};

// The triangles of a polygon of n corners as 3(n - 2) corner numbers into
// out, three per triangle: (0, 1, 2) (2, 3, 0) (0, 3, n-1) (3, 4, n-1)
// (n-1, 4, n-2) ... alternating between the polygon's low and high corners.
// Returns the count written; 0, writing nothing, for n < 3.
int BuildTriangleIndexPattern(int* out, int n);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDLAYER_KRUDGEOMETRYCONVERTER_H
