// Internal header of the RUD plug-in: what every RUD reader's geometry
// blocks store alike: the control points, a mesh's polygon list and the
// shapes.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudGeometry;
class KRudGeometryBase;
class KRudMesh;
class KRudSdkManager;

// "Vertices": value count / 3 control points, x, y, z each.
void KRudReadMeshVertices(KRud& rud, KRudGeometryBase& geometry);

// "PolygonVertexIndex": control-point indices polygon after polygon, the
// last corner of each stored as its one's complement; a list without a
// final negative value ends in an open polygon. A polygon with a corner
// outside the mesh's control points is dropped, the others are kept; the
// drops are recorded as a data error on the field file (eINVALID_DATA)
// with their count. False after such an error.
bool KRudReadMeshPolygonIndex(KRud& rud, KRudMesh& mesh);

// The "Shape" blocks, unless the "Shape" import option is off: each a new
// shape (made through manager) named by its label without its prefix, the
// geometry's points and, for a mesh with layer-0 normals, its normals, plus
// the offsets of "Vertices" and "Normals" at the "Indexes" listed (an
// offset without a valid index is ignored). A shape the geometry refuses is
// destroyed.
void KRudReadGeometryShapes(KRud& rud, KRudSdkManager* manager, KRudGeometry& geometry);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
