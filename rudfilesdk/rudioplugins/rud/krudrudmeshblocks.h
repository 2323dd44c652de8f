// Internal header of the RUD plug-in: the polygon list of a mesh block,
// which every RUD reader stores alike.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudMesh;

// "PolygonVertexIndex": control-point indices polygon after polygon, the
// last corner of each stored as its one's complement; a list without a
// final negative value ends in an open polygon. A polygon with a corner
// outside the mesh's control points is dropped, the others are kept; the
// drops are recorded as a data error on the field file (eINVALID_DATA)
// with their count. False after such an error.
bool KRudReadMeshPolygonIndex(KRud& rud, KRudMesh& mesh);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
