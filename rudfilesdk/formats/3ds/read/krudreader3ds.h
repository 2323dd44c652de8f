#ifndef RUDFILESDK_FORMATS_3DS_READ_KRUDREADER3DS_H
#define RUDFILESDK_FORMATS_3DS_READ_KRUDREADER3DS_H

// KRudReader3DS: reads a 3D Studio mesh file (".3ds") into a scene.
//
// The reader parses no chunks itself: the toolkit (3dsftk/) loads the file
// into a chunk database and hands out its cameras, lights, meshes,
// materials and keyframe nodes as records. The reader turns them into
// nodes with mesh, light, camera and marker attributes, Phong materials
// with up to two diffuse textures each (and the textures of their specular
// and bump maps on those channels), and the keyframe tracks into curves of
// the take "Take 001".
//
// The file is Z-up: a position (x, y, z) becomes (x, z, -y), a scale
// (x, y, z) becomes (x, z, y). Lengths are multiplied by the unit factor:
// 2.54 with "Rescaling" (else 1), times the file's master scale when that
// is above 0; with "ReferenceNode" a node "Rud_Root" carries the factor as
// its scaling instead. Key frames are frames at 30 frames per second.
//
// The keyframer places each node by its tracks over its parent's whole
// matrix (the nodes inherit as "RSrs"), and a mesh's vertices, stored in
// the world, are taken into the mesh's own space by its matrix. An
// animated property's own value is its curves' at the start of the
// keyframer's segment (frame 0 without one), so that what takes no curves
// finds every node in its place. Without a keyframer every object stays
// where the file puts it: a node per mesh, light and camera, meshes keeping
// their vertices, lights and cameras (and their targets) at their records'
// positions.
//
// A spotlight's hotspot and falloff are its "HotSpot" and "Cone angle"
// (the falloff is the outer cone); a camera's ranges are its near and far
// planes.
//
// A map names its image by a file name that is read against the folder of
// the .3ds file, where writers put the images (the working folder of the
// process plays no part); the texture keeps the map's name as its relative
// name, and an image found nowhere leaves it the path beside the file.
//
// Names are read whole: object, material and map names longer than the
// format's fields (10, 16 and 12 characters), as other tools write them,
// and one without its closing zero, which runs to its chunk's end; each
// name over its field adds a warning.
//
// Only what this read made is looked up by name: parents, materials and
// textures of earlier reads into the same manager play no part. A file
// whose first chunk is not a mesh file's or a project's holds no scene,
// and damage the toolkit finds (a cut or inconsistent chunk): both end the
// read with eFILE_CORRUPTED and a message, the toolkit's first; damage in what the
// records hold (a face corner past the vertices, a node its own ancestor)
// is dropped or mended, with a warning, and the rest imported. Every
// toolkit record and file is released on every exit.
//
// The switches are read at each read from the IO settings, under
// "Import|AdvOptGrp|FileFormat|Max_3ds|": Texture, Material, Animation,
// Mesh, Light, Camera, Filter (a key reducer over animated tracks),
// AmbientLight, Smoothgroup (vertices split by smoothing group),
// ReferenceNode and Rescaling; a missing one reads as true.

#include <memory>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudreader.h"

namespace rudsdk_20102 {

class KRudImporter;
class KRudScene;
class KRudVector4;
struct File3ds;
struct KRud3dsMeshUse;
struct KRud3dsRead;

class KRudReader3DS : public KRudReader {
public:
    KRudReader3DS(KRudSdkManager& manager, int formatIndex);
    // Releases what a read left and closes the file.
    ~KRudReader3DS() override;

    bool IsFileOpen() override;

protected:
    // False, with eFILE_NOT_OPENED, when the toolkit cannot open the file.
    bool DoFileOpen(const char* fileName) override;
    bool DoFileClose() override;
    // A new KRudStreamOptions3dsReader, owned by the caller.
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override;
    // Refuses a null document (eINVALID_DOCUMENT_HANDLE), one that is not a
    // scene (eDOCUMENT_NOT_SUPPORTED) and no open file (eFILE_NOT_OPENED).
    // Options of another format are noted (eSTREAM_OPTIONS_NOT_SET) and the
    // read goes on. The file is closed after every read.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
    // The materials the scene does not hold and what the read held go, and
    // the file is closed, as after every read.
    void AbandonRead(KRudDocument* document) override;

private:
    // The records of the file; false, with the error set, on a toolkit
    // failure.
    bool ReadRecords(KRud3dsRead& read);
    bool ToolkitFailed();
    // Names longer than their fields in the file, read whole: a warning
    // each.
    void WarnOfLongNames(const KRud3dsRead& read);
    void ReleaseToolkitData();

    // Scene building (krudreader3dsscene.cpp).
    bool BuildScene(KRud3dsRead& read, KRudScene& scene);
    bool CreateAttributes(KRud3dsRead& read, KRudScene& scene);
    bool CreateNodes(KRud3dsRead& read, KRudScene& scene);
    void LinkNodes(KRud3dsRead& read);

    // Materials and meshes (krudreader3dsmaterials.cpp,
    // krudreader3dsmeshes.cpp).
    bool ReadMaterials(KRud3dsRead& read, KRudScene& scene);
    // A new mesh of the scene from mesh record index, its points moved by
    // minus the pivot of the node it goes to; false when memory runs out.
    bool ConvertMesh(KRud3dsRead& read, KRudScene& scene, int index, const KRudVector4& pivot,
                     KRud3dsMeshUse& use);

    // Tracks (krudreader3dstracks.cpp).
    void AnimateNodes(KRud3dsRead& read);

    void Warn(const char* text);

    File3ds* mFile = nullptr;
    // The folder of the file opened, absolute: the maps' images are there.
    KString mFolder;
    std::unique_ptr<KRud3dsRead> mRead;

};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_READ_KRUDREADER3DS_H
