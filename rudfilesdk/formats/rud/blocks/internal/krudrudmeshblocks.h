// Internal header of the RUD plug-in: what every RUD reader's geometry
// blocks store alike: the control points, a mesh's polygon list and the
// shapes. Their lists are read in array or value-list form
// (krudrudnumberlist.h); a refused list gives nothing.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMESHBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMESHBLOCKS_H

#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerblocks.h"

namespace rudsdk_20102 {

class KRud;
class KRudGeometry;
class KRudGeometryBase;
class KRudMesh;
class KRudSdkManager;

// "Vertices": element count / 3 control points, x, y, z each.
void KRudReadMeshVertices(KRud& rud, KRudGeometryBase& geometry);

// "PolygonVertexIndex": control-point indices polygon after polygon, the
// last corner of each stored as its one's complement; a list without a
// final negative value ends in an open polygon. A polygon with a corner
// outside the mesh's control points is dropped, the others are kept; the
// drops are recorded as a data error on the field file (eINVALID_DATA)
// with their count. False after such an error.
bool KRudReadMeshPolygonIndex(KRud& rud, KRudMesh& mesh);

// What a shape's "Vertices" hold for the control points it lists: offsets
// from the geometry's points (RUD 5 and 6 files) or the points themselves
// (RUD 7 files).
enum class KRudShapeVertices { eOFFSETS, eABSOLUTE };

// The "Shape" blocks, unless the "Shape" import option is off: each a new
// shape (made through manager) named by its "NodeAttributeName" without
// its prefix, kept by the geometry under its label without its prefix, the
// geometry's points and, for a mesh with layer-0 normals, its normals; the
// "Vertices" at the "Indexes" listed move the points as vertices says, and
// the "Normals" there are offsets (a value without a valid index is
// ignored). A shape the geometry refuses is destroyed.
void KRudReadGeometryShapes(KRud& rud, KRudSdkManager* manager, KRudGeometry& geometry,
                            KRudShapeVertices vertices = KRudShapeVertices::eOFFSETS);

// Where the geometry blocks of RUD 6 and RUD 7 files differ.
struct KRudGeometryRules {
    KRudLayerRules mLayers;
    KRudShapeVertices mShapeVertices;
    // A mesh's "Smoothness" and division levels.
    bool mMeshSmoothness;
    // Every geometry block opens with its property block; else only the
    // NURBS surface, NURBS curve and boundary blocks hold one, at their end.
    bool mPropertiesFirst;
};
constexpr KRudGeometryRules kRudGeometryRules6 = {kRudLayerRules6, KRudShapeVertices::eOFFSETS,
                                                  true, false};
constexpr KRudGeometryRules kRudGeometryRules7 = {kRudLayerRules7, KRudShapeVertices::eABSOLUTE,
                                                  false, true};

// "Edges": one edge per element, the element as read.
void KRudReadMeshEdges(KRud& rud, KRudMesh& mesh);
// "PolygonGroup": each polygon's group, when the field holds one value per
// polygon; otherwise the groups stay as they are.
void KRudReadMeshPolygonGroups(KRud& rud, KRudMesh& mesh);
// "Smoothness" and, only with it, "PreviewDivisionLevels",
// "RenderDivisionLevels" and "DisplaySubdivisions".
void KRudReadMeshSmoothness(KRud& rud, KRudMesh& mesh);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMESHBLOCKS_H
