#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYCONVERTER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYCONVERTER_H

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

class KRUDSurfaceEvaluator;
class KRudCluster;
class KRudDestinationRelations;
class KRudGeometry;
class KRudGeometryBase;
class KRudLayerContainer;
class KRudMesh;
class KRudNode;
class KRudNurb;
class KRudNurbsSurface;
class KRudPatch;
class KRudSdkManager;
template <typename T>
class KArrayTemplate;

class KRudGeometryConverter {
public:
    explicit KRudGeometryConverter(KRudSdkManager* manager) : mManager(manager) {}

    // --- In place --------------------------------------------------------------
    // Replaces the node's mesh, patch or NURBS by its triangulation (a
    // NURBS surface first becomes a NURBS, ConvertNurbsSurfaceToNurbInPlace,
    // which stays when it cannot be triangulated): the shape channel curves
    // of every take of the node's scene but the first (the default take)
    // move over to the new geometry, which becomes the node's only
    // attribute. The old one is destroyed, with those of its shapes that
    // the geometry of no node lists, unless another node still shows it.
    // False, changing nothing, for a node without a geometry or with a
    // geometry of another kind.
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

    // --- Surfaces (krudgeometryconvertertessellation.cpp) ----------------------
    // A new triangle mesh sampling the surface at its steps: grid point
    // (i, j) is control point j x Nu + i with its normal by control point
    // (w 1), two triangles per grid cell with four UVs of their own in
    // channel 13 (BuildMeshFromGrid), the surface's layers and pivot, one
    // mesh shape per surface shape (same name; a shape without a point per
    // surface point is skipped) and the surface's first skin rebuilt on
    // the grid. A NURBS of type periodic or closed is sampled closed in
    // that direction; a closed one's knots continue with the spacing of
    // their last N knots where the closed sampling reads past them. Null
    // for a null surface, one whose points do not fill its grid, an order
    // outside 1 to 4 or when memory runs out. The surface stays as it is.
    KRudMesh* TriangulatePatch(KRudPatch* patch);
    KRudMesh* TriangulateNurb(KRudNurb* nurb);
    // Appends the triangles of a uCount x vCount grid of control points
    // (point (i, j) at j x uCount + i): cells (i, j) to (i + 1, j + 1), and
    // in a closed direction one more cell or row back to column or row 0.
    // Each cell appends four UVs to channel 13 of the first layer holding
    // UVs (made in layer 0 when none does), U from 0 to 1 across the grid,
    // and gets triangles (P00, P01, P10) (P10, P01, P11), or (P00, P10, P01)
    // (P10, P11, P01) with reverseWinding.
    void BuildMeshFromGrid(KRudMesh* mesh, int uCount, int vCount, bool uClosed, bool vClosed, bool reverseWinding);
    // The fourth component of every control point, or of every normal of
    // the first layer holding normals, becomes 1.
    static void SetControlPointsWToOne(KRudGeometryBase* geometry);
    static void SetNormalsWToOne(KRudLayerContainer* container);

    // --- NURBS (krudgeometryconverterflip.cpp) -----------------------------------
    // A new copy, its U and V exchanged with swapUV (orders, counts, steps,
    // types, knots, multiplicities and the transposed points and shapes),
    // its first skin's cluster indices renumbered for the exchanged grid
    // with swapClusters; a surface's connected nodes also get their 2-D
    // curves' parameters exchanged. Shapes without a point per surface
    // point are left alone. Null for null.
    KRudNurb* FlipNurb(KRudNurb* nurb, bool swapUV, bool swapClusters);
    KRudNurbsSurface* FlipNurbsSurface(KRudNurbsSurface* surface, bool swapUV, bool swapClusters);
    // Destroys a geometry that a flip or a conversion made, with what is
    // its own, copies of its source's: its skins' clusters (linked to the
    // scene's nodes), its deformers and its shapes. Nothing for null.
    static void DestroyCopy(KRudGeometry* copy);
    // The surface's grid, orders, knots, steps, write flags, deformers,
    // shapes, layers and pivot into the NURBS; types outside 0..2 open.
    void CopyNurbsSurfaceToNurb(KRudNurb* nurb, KRudNurbsSurface* surface);
    // A new NURBS named like the surface, U and V exchanged unless the
    // surface's "FlipNormals" is on, every weight 1. Null for null.
    KRudNurb* ConvertNurbsSurfaceToNurb(KRudNurbsSurface* surface);
    // The node's NURBS surface replaced by its conversion
    // (ReplaceNodeGeometry). False, changing nothing, without one.
    bool ConvertNurbsSurfaceToNurbInPlace(KRudNode* node);
    // Makes newGeometry the node's attribute with the old geometry's shape
    // curves (CopyShapeCurves) and destroys the old geometry as
    // TriangulateInPlace does. False, changing nothing, when the node has
    // no geometry.
    bool ReplaceNodeGeometry(KRudNode* node, KRudGeometry* newGeometry);
    // For every take node of the node but the default one, each shape's
    // channel curve of from copied to to, whose shapes are from's in the
    // same order; a shape without a curve in a take gets one holding its
    // current value.
    void CopyShapeCurves(KRudNode& node, KRudGeometry& from, KRudGeometry& to);

    // --- Mesh preparations (krudgeometryconvertersmoothing.cpp) ----------------
    // The layerIndex-th smoothing element, holding a smoothing-group mask
    // per polygon (by polygon, Direct), becomes a smooth (1) or hard (0)
    // flag per edge (by edge): smooth when the masks of the edge's polygons
    // share a bit, or when no polygon uses it. The mesh's edges are built
    // when it has none. False, changing nothing, for any other element.
    bool ComputeEdgeSmoothingFromPolygonSmoothing(KRudMesh* mesh, int layerIndex);
    // Every polygon corner gets a control point of its own (corner i on
    // point i), so that normals by polygon vertex become normals by
    // control point. Needs normals with one item per corner in the mesh
    // and in every shape, and shapes with the mesh's point count. Elements
    // by control point grow with the points; the skin's clusters are
    // rebuilt with each point carrying its old point's weights. False,
    // changing nothing, when the mesh does not qualify.
    bool SplitControlPointsPerPolygonVertex(KRudMesh* mesh);

    KRudGeometryConverter(const KRudGeometryConverter&) = delete;
    KRudGeometryConverter& operator=(const KRudGeometryConverter&) = delete;

private:
    // Destroys a geometry a node gave up, unless another node still shows
    // it, with those of its shapes that the geometry of no node lists:
    // they were in the scene through it alone, and the new geometry holds
    // copies of them.
    void DestroyReplacedGeometry(KRudGeometry& old);

    // The mesh of a surface of uCount x vCount control points through the
    // configured evaluator: points, normals, shapes, skin and triangles.
    KRudMesh* TessellateSurface(KRudGeometry* surface, KRUDSurfaceEvaluator& evaluator, int uCount, int vCount,
                                bool uClosed, bool vClosed);
    // One mesh shape per surface shape, evaluated on the same grid.
    void ConvertShapes(KRudGeometry* surface, KRudMesh* mesh, KRUDSurfaceEvaluator& evaluator, int uCount,
                       int vCount);

    // --- Skins (krudgeometryconverterskin.cpp) -----------------------------------
    // The relations go from the points of the source geometry to those of
    // the destination (krudclustertransfer.h). New clusters, one per
    // cluster of the list, with the source's link, associate model, user
    // data and bind matrices: each
    // destination point takes the sum over the source points of |cluster
    // weight x relation weight|, the relation weights taken as normalised
    // per destination point. A normalize-mode skin (first cluster) has its
    // weights normalised per source point too and its clusters become
    // total-one. Cluster indices outside the source points are skipped.
    void ConvertClusters(KArrayTemplate<KRudCluster*>& clusters, KArrayTemplate<KRudCluster*>& newClusters,
                         const KRudDestinationRelations& relations);
    // The destination's skins destroyed, then a new skin like the source's
    // first one (name, accuracy) with its clusters converted.
    void ConvertSkins(KRudGeometry* source, KRudGeometry* destination, const KRudDestinationRelations& relations);
    // The geometry's first skin keeps itself but its clusters are replaced
    // by their conversion through the relations.
    void ConvertSkinClusters(KRudGeometry* geometry, const KRudDestinationRelations& relations);

    KRudSdkManager* mManager;
};

// The triangles of a polygon of n corners as 3(n - 2) corner numbers into
// out, three per triangle: (0, 1, 2) (2, 3, 0) (0, 3, n-1) (3, 4, n-1)
// (n-1, 4, n-2) ... alternating between the polygon's low and high corners.
// Returns the count written; 0, writing nothing, for n < 3.
int BuildTriangleIndexPattern(int* out, int n);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYCONVERTER_H
