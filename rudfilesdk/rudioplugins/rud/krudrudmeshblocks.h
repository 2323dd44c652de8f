// Internal header of the RUD plug-in: the polygon list of a mesh block,
// which every RUD reader stores alike.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudMesh;

// "PolygonVertexIndex": control-point indices polygon after polygon, the
// last corner of each stored as its one's complement; a list without a
// final negative value ends in an open polygon. The corners are checked
// against the mesh's control points first: one outside them refuses the
// whole list with a data error on the field file (eINVALID_DATA) and adds
// no polygon. False after such an error.
bool KRudReadMeshPolygonIndex(KRud& rud, KRudMesh& mesh);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMESHBLOCKS_H
