#ifndef RUDFILESDK_FORMATS_DXF_KRUDWRITERDXF_H
#define RUDFILESDK_FORMATS_DXF_KRUDWRITERDXF_H

// KRudWriterDxf: writes a scene's meshes as a text DXF file of polyface
// meshes.
//
// The file has a header, a line-type table with one solid line, a layer
// table with one layer per mesh node (named after the node, coloured by
// its last material, off when the node is hidden), an empty BLOCKS
// section, and in ENTITIES one polyface mesh per mesh node: a POLYLINE,
// its VERTEX records (the points, then one face record of up to four
// corners each, in the polygon's order) and SEQEND. Points are in world
// space by the node's geometric and default global transforms
// (KRudWriterMesh::WorldTransform), turned into the file's Z-up axes: a scene point
// (x, y, z) is written (x, -z, y). Colours become colour indices
// (ColorToColorIndex).
//
// NURBS and patches are written as triangles, meshes too with the option
// "Export|AdvOptGrp|Dxf|Triangulate"; polygons of more than four corners
// are cut into triangles that cover them. With "Export|AdvOptGrp|Dxf|
// Deformation" shapes and skins move the points first, on copies: the
// scene is not changed. The shapes of NURBS and patches are left out, with
// a warning. A polyface mesh counts its vertices and faces in
// 16 bits, so a mesh of more than 32,767 of either is written as several
// polyface meshes on its layer, each with the vertices its faces use.
//
// Numbers take the shortest text that reads back to the same double,
// whatever the process's locale; the file is written whole or not at all.

#include "rudfilesdk/io/krudfilewriterbase.h"

namespace rudsdk_20102 {

class KRudExporter;
class KRudNode;
class KRudWriterMesh;

class KRudWriterDxf : public KRudFileWriterBase {
public:
    KRudWriterDxf(KRudSdkManager& manager, int formatIndex);
    ~KRudWriterDxf() override;

    // A new KRudStreamOptionsDxfWriter, owned by the caller.
    KRudStreamOptions* GetWriteOptions() override;
    // Errors: eINVALID_DOCUMENT_HANDLE, eUNSUPPORTED_DOCUMENT_TYPE,
    // eSTREAM_OPTIONS_NOT_SET (options of another class), eFILE_NOT_CREATED
    // (no file created), eOUT_OF_DISK_SPACE (a write failed).
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;

    // The DXF colour index (1 to 255) nearest the colour, components 0 to 1:
    // the standard colours exactly, greys by brightness, others by hue
    // band and brightness.
    static int ColorToColorIndex(double r, double g, double b);

protected:
    // Renames the scene's objects for the file (renaming case 3), recorded
    // for the undo.
    void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) override;

private:
    void WriteLayer(KRudNode& node);
    void WriteEntities(KRudNode& node, KRudWriterMesh& mesh, bool triangulate, bool deform);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_KRUDWRITERDXF_H
