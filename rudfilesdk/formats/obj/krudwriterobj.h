#ifndef RUDFILESDK_FORMATS_OBJ_KRUDWRITEROBJ_H
#define RUDFILESDK_FORMATS_OBJ_KRUDWRITEROBJ_H

// KRudWriterObj: writes a scene's meshes as a Wavefront OBJ text file, with
// a material library (".mtl") beside it when they carry materials or
// diffuse textures.
//
// Every mesh node, hidden ones included, becomes a group ("g") of its own
// vertices, texture vertices, normals and faces, in world space: points by
// the node's geometric and default global transforms
// (KRudWriterMesh::WorldTransform), normals by their inverse transpose.
// NURBS and patches are written as triangles, meshes too with the option
// "Export|AdvOptGrp|FileFormat|Obj|Triangulate"; with "...|Deformation"
// shapes and skins move the points first (KRudWriterMesh: the scene is not
// changed), but for the shapes of NURBS and patches, which are left out
// with a warning. Normals and texture vertices are the layer elements' own
// items, each corner naming its item by the element's mapping and
// reference modes; a face's texture vertices are the UVs of the layer of
// its texture, the set the texture was made for, and a material whose
// faces show textures of two sets is named in a warning. Materials become
// library entries, one per (material, diffuse texture) pair, with a map
// statement for each other channel the format holds (map_Ka, map_Ks,
// map_Ke, map_Ns, map_d, map_Bump, norm, disp, refl) that the material
// shows a texture in, and a warning for each it does not (the factor
// channels). A map names the copy of the texture's image next to the file
// ("./-name" for a name that starts with "-"), and holds the texture's
// scaling and translation in u and v ("-s", "-o"), its clamping and the
// material's bump factor ("-bm"); a rotation is named in a warning.
//
// Numbers take the shortest text that reads back to the same double,
// whatever the process's locale. The OBJ file and its library are written
// whole or not at all, and committed together at FileClose, the library
// first: a failed write keeps the files that were there. The library is
// the OBJ path with its extension changed to ".mtl", a name the writer
// derives: a symbolic link standing there is replaced, not written
// through. When it cannot be made, or the OBJ file goes into a device or
// a pipe (which has no folder for it), the file names no library and no
// materials, and a warning says so.

#include <utility>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudfileoutput.h"
#include "rudfilesdk/io/krudfilewriterbase.h"
#include "rudfilesdk/io/krudmaterialtexturechannels.h"

namespace rudsdk_20102 {

class KRudAffineMatrix;
class KRudExporter;
class KRudMesh;
class KRudNode;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudWriterMesh;

class KRudWriterObj : public KRudFileWriterBase {
public:
    KRudWriterObj(KRudSdkManager& manager, int formatIndex);
    ~KRudWriterObj() override;

    // Commits the library, then the OBJ file, after a Write that succeeded;
    // when the library cannot be committed neither is (CloseOutput's error).
    bool FileClose() override;
    // A new KRudStreamOptionsObjWriter, owned by the caller.
    KRudStreamOptions* GetWriteOptions() override;
    // Errors: eINVALID_DOCUMENT_HANDLE, eUNSUPPORTED_DOCUMENT_TYPE,
    // eSTREAM_OPTIONS_NOT_SET (options of another class), eFILE_NOT_CREATED
    // (no file created), eOUT_OF_DISK_SPACE (a write failed).
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;

protected:
    // Renames the scene's objects for the file (renaming case 3) and moves
    // the materials' textures into layer elements, recorded for the undo.
    void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) override;
    // The library too is discarded, and the default material made for the
    // write goes.
    void AbandonWrite() override;

private:
    // Lets go of what one write made and named: the default material, the
    // material entries and the library's name.
    void ForgetWriteObjects();
    struct KLibraryEntry {
        const KRudSurfaceMaterial* mMaterial;
        const KRudTexture* mTexture;
        KString mName;
    };

    bool UsesMaterials(const KRudNode& node) const;
    void OpenLibrary();
    void WriteNode(KRudNode& node, KRudWriterMesh& mesh, bool triangulate, bool deform);
    // The mesh of node prepared, its points written through world (where
    // the node's geometric and global transforms put them).
    void WriteMesh(const KRudNode& node, const KRudWriterMesh& mesh, const KRudAffineMatrix& world);
    // A warning for each material (null for none) whose faces show
    // textures of two UV sets, naming the set they take.
    void WarnOfSecondUVSets(const std::vector<std::pair<const KRudSurfaceMaterial*, KString>>& materials);
    // The library name of the pair, written to the library when new; empty
    // when no library is written.
    const KString& EntryName(const KRudSurfaceMaterial* material, const KRudTexture* texture);
    void WriteEntry(const KString& name, const KRudSurfaceMaterial& material, const KRudTexture* texture);
    // The map statement of the channel naming the copy of the texture's
    // image beside the file, with the texture's placement as its options.
    void WriteMap(int channel, const KRudTexture& texture, const KRudSurfaceMaterial& material);

    KRudFileOutput mLibrary;
    // The library's file name for "mtllib"; empty when none is written.
    KString mLibraryName;
    bool mLibraryWritten = false;
    bool mUsesMaterials = false;
    KRudSurfaceMaterial* mDefaultMaterial = nullptr;
    std::vector<KLibraryEntry> mEntries;
    KRudMaterialTextureChannels mChannels;
    KNumberRenamingStrategy mNames;
    // The OBJ indices of the next "v", "vt" and "vn" lines.
    int64_t mVertexBase = 1;
    int64_t mTextureVertexBase = 1;
    int64_t mNormalBase = 1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_KRUDWRITEROBJ_H
