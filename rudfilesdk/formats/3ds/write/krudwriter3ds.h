#ifndef RUDFILESDK_FORMATS_3DS_WRITE_KRUDWRITER3DS_H
#define RUDFILESDK_FORMATS_3DS_WRITE_KRUDWRITER3DS_H

// KRudWriter3DS: writes a scene to a 3D Studio mesh file (".3ds").
//
// The writer builds the file in the toolkit's chunk database (3dsftk/)
// and writes it in one go at the end: the scene's ambient light and master
// scale, one triangle mesh per mesh, NURBS or patch node, one light per
// point, spot or directional light, one camera per camera, the materials the meshes'
// faces use, and a keyframer node per node with tracks sampled at every
// frame of 30 frames per second (one key, the scene at frame 0 or the
// properties' own values, when nothing moves). The file is Z-up: a scene
// point (x, y, z) is written as (x, -z, y), a scaling (x, y, z) as
// (x, z, y).
//
// Each keyframer node holds the node's whole transform (rotation order,
// offsets, pivots, pre- and post-rotation, inheritance) as a translation,
// rotation and scaling over its keyframer parent's place, a light's or
// camera's as its position alone; a shear is written as the nearest such
// place, with a warning. As other tools read the format, a mesh's points
// (after its geometric transform, shapes and skin, named in a warning),
// and lights', cameras' and targets' positions, are written in the world
// at frame 0, the mesh's matrix being the keyframer's place of the node
// there, never a mirroring one. A directional light, which the format
// does not have, becomes a spotlight one diagonal of the scene's box from
// the box's centre against the light's direction, aimed at the centre, its
// cone of 60 degrees holding the box, with a warning; an orthographic
// camera a perspective one, with a warning. Keys before 0 s are left out,
// with a warning. A camera's ranges are written in the file's units, so
// that a read's scaling of them gives them back; a material's
// self-illumination is how strong its emissive colour is beside its
// diffuse one, as a file's material glows in its diffuse colour.
//
// The file's fields are short: object names of 10 characters, material
// names of 15, map names of 12 and 16-bit counts (in bytes: a name cut to
// fit ends on a whole UTF-8 character). Write renames the scene's nodes and
// materials to fit (its own scene only, and only for the write: the names
// come back afterwards), a number within the field telling apart names that
// the cut makes the same, since the file keeps one object of a name; a mesh
// over 65,535 vertices or triangles is left out with a warning rather than
// cut. A material's maps are its two diffuse textures and its specular and
// bump textures (a normal map in the bump map's place); a texture of
// another channel is named in a warning. Each map's image is copied next to
// the file under the name the map gives (a name of more than 12 bytes
// shortened to 8.3), a file of that name being reused only when it holds
// the same bytes, else a free name taken; a file written into a device or a
// pipe, which has no folder for them, goes without the copies, each named
// in a warning.
//
// A node without a mesh, light or camera is a dummy keyframer node named
// by its instance name, which a 3DS read gives back as "$$$DUMMY." and
// that name: such a node is written as the dummy of that instance name
// again, and the one a read made of the root's dummy (with ReferenceNode)
// as the root's dummy, so that a file read and written again keeps its
// tree and names. The target node of a spotlight or camera, when it holds
// no mesh, light, camera or child, is written as that node's target alone,
// by its place: a read makes a node of it again, named after the spotlight
// or camera with ".Target", which is named in a warning when the target
// had another name.
//
// The bytes go to a private file beside the target, which FileClose puts
// in the target's place only after a Write that succeeded: a failed write
// keeps the old file. The caller's scene comes back as it was: textures
// moved into layers and names return, NURBS and patches are triangulated
// into copies, and the grey "Default" material of a textured mesh without
// one is written to the file only.
//
// The switches are read at each write from the IO settings, under
// "Export|AdvOptGrp|FileFormat|Max_3ds|": Texture (a mesh's UVs and the
// materials' maps), Material, Animation, Mesh, Light, Camera,
// AmbientLight, TexuvbyPoly (UVs by polygon corner give a vertex per
// corner), ReferenceNode (a dummy keyframer node for the scene's root) and
// Rescaling; a missing one reads as true. The nodes below one that a
// switch leaves out hang from the node above it.

#include <memory>
#include <vector>

#include "rudfilesdk/io/krudfilewriterbase.h"

namespace rudsdk_20102 {

class KRudExporter;
class KRudSurfaceMaterial;
class KRudTexture;
struct File3ds;
struct KRud3dsWrite;
struct Material3ds;

class KRudWriter3DS : public KRudFileWriterBase {
public:
    KRudWriter3DS(KRudSdkManager& manager, int formatIndex);
    ~KRudWriter3DS() override;

    // A new KRudStreamOptions3dsWriter, owned by the caller.
    KRudStreamOptions* GetWriteOptions() override;
    // Errors: eINVALID_DOCUMENT_HANDLE, eUNSUPPORTED_DOCUMENT_TYPE,
    // eFILE_NOT_CREATED (no file created, or written already),
    // eUNIDENTIFIED_ERROR with the count and the limit when the scene needs
    // more keyframer nodes than a file numbers (65,535: one per node
    // written, two for a camera or spotlight), found before anything else
    // is done,
    // eOUT_OF_DISK_SPACE with the toolkit's first message (the database
    // could not be built or written; the output is discarded at once), or
    // eUNIDENTIFIED_ERROR with it when the file would pass the format's
    // 4 GiB (ERR_FILE_TOO_LARGE).
    // Options of another class are noted (eSTREAM_OPTIONS_NOT_SET) and the
    // write goes on.
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;

protected:
    // Renames the scene's objects for the file and moves the materials'
    // textures into layer elements, recorded for the undo.
    void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) override;

private:
    // The records of the scene, put into the database and written to file
    // (false on a toolkit failure).
    bool ExportScene(KRud3dsWrite& write, KRudScene& scene, File3ds& file);
    void ExportNode(KRud3dsWrite& write, KRudNode& node);

    // Meshes (krudwriter3dsmeshes.cpp).
    void ExportMesh(KRud3dsWrite& write, KRudNode& node);
    // Names the shapes and the skin of node's geometry baked into its points.
    void WarnBaked(KRudNode& node);
    // Materials and texture files (krudwriter3dsmaterials.cpp): the record
    // for the faces of material m (null: the default grey one, index 0)
    // with the mesh's diffuse textures t0 and t1 of textures (none for an
    // index outside them), which the caller releases; null when memory
    // runs out.
    Material3ds* ExportMaterial(KRud3dsWrite& write, const std::vector<KRudTexture*>& textures,
                                const KRudSurfaceMaterial* material, int m, int t0, int t1);
    // The specular and bump maps of the record of material, named name,
    // from the textures the material shows in those channels; a warning
    // for each texture of another channel, which the file leaves out.
    void ExportChannelMaps(KRud3dsWrite& write, Material3ds& record, const KRudSurfaceMaterial& material,
                           const KString& name);
    // Copies the texture's file next to the output (unless that is a
    // device or a pipe, which is warned of once), once per image and
    // write (a later map of the image takes the same name, the warnings of
    // its copy repeated); the file name the map names.
    KString CopyTextureFile(KRud3dsWrite& write, const KRudTexture& texture, const char* materialName);

    // Lights, cameras and keyframer nodes (krudwriter3dsmotion.cpp).
    void ExportOmniLight(KRud3dsWrite& write, KRudNode& node);
    void ExportSpotLight(KRud3dsWrite& write, KRudNode& node);
    // As a spotlight placed by K3dsPlaceDirectionalLights, with a warning.
    void ExportDirectionalLight(KRud3dsWrite& write, KRudNode& node);
    void ExportCamera(KRud3dsWrite& write, KRudNode& node);
    // The keyframer node of a mesh, or the dummy of a node without an
    // attribute the file holds, with a warning when its place has a shear.
    void ExportObjectMotion(KRud3dsWrite& write, KRudNode& node, bool dummy);
    // Names a node whose own animation starts before 0 s.
    void WarnKeysBeforeZero(const KRud3dsWrite& write, KRudNode& node);

    void Warn(const KString& text);

    // The node a 3DS read made of the dummy written for the root, found
    // as the scene is prepared; null for none. The end of a preparation
    // puts back the stand-in of the one around it (a write of another
    // scene within the caller's), through the slot it shares: it may come
    // after the writer is gone. Made by the first preparation.
    std::shared_ptr<KRudNode*> mRootStandIn;
};

// The name a texture file takes next to a 3DS file, whose map names hold
// 12 bytes: a name of at most 12 bytes as it is, a longer one cut to 8
// bytes before its first dot and 3 after it (brickwall_diffuse.tga:
// brickwal.tga), each cut ending on a whole UTF-8 character
// (abcdefgä.png: abcdefg.png). A later attempt numbers it within the same
// room (brickw_1.tga). A KFileNamingRule.
KString K3dsTextureFileName(const char* fileName, int attempt);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_WRITE_KRUDWRITER3DS_H
