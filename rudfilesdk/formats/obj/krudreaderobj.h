#ifndef RUDFILESDK_FORMATS_OBJ_KRUDREADEROBJ_H
#define RUDFILESDK_FORMATS_OBJ_KRUDREADEROBJ_H

// KRudReaderObj: reads a Wavefront OBJ text file, with the material
// libraries (".mtl") it names, into a scene.
//
// Polygons become one mesh per group ("g", or "o" for an object, which
// starts a group of its name), under a node named after the group and,
// with the option "Import|AdvOptGrp|FileFormat|Obj|ReferenceNode" (on by
// default), under a reference node named after the file. Every polygon corner gets a control point of its own and, when the
// file has texture vertices, a UV of its own; a corner's empty index
// ("1//3", "1/2/") names no texture vertex or normal. A vertex of six
// numbers is a point and its colour ("v x y z r g b", a seventh number its
// alpha): once a vertex has one, every mesh gets a vertex-colour layer
// element, white for the vertices without. The normals ("vn") the
// corners name become the mesh's normals, one per corner, when every
// corner of the group names one. Materials ("usemtl", named by the rest of
// the line) become Lambert materials (illumination model 0 or 1) or Phong
// materials, each map statement ("map_Kd", "map_Ks", "bump", "norm" ...)
// a texture of its channel (the file name after the map's options, blanks
// inside kept; "-s" and "-o" its scaling and translation); a face whose
// material has no map has no texture. Rational B-spline surfaces
// ("surf") become NURBS under nodes of their own. Parameter-space vertices
// are checked and counted, so that later statements can index past them,
// but not imported; curves and the other free-form statements are read
// over.
//
// Statements may run over several lines with a backslash at a line's end;
// a word that starts with "#" begins a comment; tabs separate words as
// blanks do. Numbers are read the same whatever the process's locale. A
// library's path, and a map's, may be parted by "\" as files written on
// Windows part them.
//
// A statement that breaks the file (a vertex of fewer than three numbers, a
// surface before any curve type, binary data) stops the read with
// eFILE_CORRUPTED and a text naming the line. Everything else that cannot
// be used is dropped and, where a user would miss it, named once in the
// warnings: faces keep their valid corners and go when fewer than three
// remain, counted by why in one warning; a group left without faces gives
// no node; a material that no library defines leaves its faces without a
// material and the other materials as they are; each unsupported keyword
// is named once, by its first 64 bytes.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kchunkedarray.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudfilereaderbase.h"

namespace rudsdk_20102 {

class KRudImporter;
class KRudMesh;
class KRudNode;
class KRudObjMaterialLibrary;
class KRudScene;
class KRudSurfaceMaterial;
class KRudTexture;
struct KRudObjStatement;
class KRudObjStatementReader;

class KRudReaderObj : public KRudFileReaderBase {
public:
    KRudReaderObj(KRudSdkManager& manager, int formatIndex);
    ~KRudReaderObj() override;


    // One group's polygons as read; public for the mesh builder.
    struct Corner {
        int mVertex;         // into the vertices
        int mTextureVertex;  // into the texture vertices, -1 for none
        int mNormal;         // into the normals, -1 for none
    };
    struct Face {
        int mFirstCorner;
        int mCornerCount;
        int mSmoothingGroup;
        int mMaterial;  // a material use, -1 for none
    };
    struct Group {
        KString mName;  // as first written
        KChunkedArray<Face> mFaces;
        KChunkedArray<Corner> mCorners;
        int mCornersWithNormals = 0;  // of the faces' corners
    };
    // A material name used by "usemtl", with what it gave.
    struct MaterialUse {
        KString mName;
        KRudSurfaceMaterial* mMaterial = nullptr;
        KRudTexture* mTexture = nullptr;
        int mLibraryGeneration = -1;  // of the libraries last searched for it
        // The node's material index and the layer's texture index in the
        // group mesh numbered mGroup, -2 before its first need there.
        int mGroup = -1;
        int mMaterialIndex = -2;
        int mTextureIndex = -2;
    };

protected:
    // A new KRudStreamOptionsObjReader, owned by the caller.
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override;
    // Refuses a null document (eINVALID_DOCUMENT_HANDLE), one that is not a
    // scene (eDOCUMENT_NOT_SUPPORTED), no file (eFILE_NOT_OPENED) and
    // options of another format (eSTREAM_OPTIONS_NOT_SET).
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
    // The materials the scene does not hold go and the read's state is
    // cleared, as at the end of every read.
    void AbandonRead(KRudDocument* document) override;

private:
    // The statement loop; false, with the error set, when a statement
    // breaks the file.
    bool ReadStatements(KRudObjStatementReader& statements);
    bool ReadStatement(KRudObjStatementReader& statements, KRudObjStatement& statement);
    // True when the statements ended at the end of the file; else false,
    // with the error set.
    bool CheckStatementFailure(const KRudObjStatementReader& statements);
    bool ReadVertex(const KRudObjStatement& statement);
    bool ReadTextureVertex(const KRudObjStatement& statement);
    bool ReadNormal(const KRudObjStatement& statement);
    bool CountParameterVertex(const KRudObjStatement& statement);
    bool ReadFace(const KRudObjStatement& statement);
    void ReadGroupName(const KRudObjStatement& statement);
    void ReadSmoothingGroup(const KRudObjStatement& statement);
    void ReadCurveType(const KRudObjStatement& statement);
    void ReadDegrees(const KRudObjStatement& statement);
    void ReadMaterialLibraries(const KRudObjStatement& statement);
    void UseMaterial(const KRudObjStatement& statement);
    // Reads statements up to and including "end".
    bool SkipFreeFormBlock(KRudObjStatementReader& statements);
    bool ReadSurface(KRudObjStatementReader& statements, const KRudObjStatement& statement);
    void WarnUnsupported(const char* keyword);
    // The warnings of what the read left out and only counted: faces and
    // corners ReadFace dropped, statements past the keywords named.
    void WarnLeftOut();

    // The group of the current name, made on its first face; null when
    // memory runs out.
    Group* CurrentGroup();
    // Builds the nodes of the groups, under the reference node when asked;
    // false, with the error set, when a node or mesh cannot be made.
    bool BuildNodes(KRudScene& scene);
    // The mesh of group, the groupNumber-th built.
    KRudMesh* BuildGroupMesh(const Group& group, int groupNumber, KRudNode& node);
    KRudNode* CreateNode(KRudScene& scene, const KString& name);

    bool Corrupted(const char* cause, int64_t line);
    bool OutOfMemory(int64_t line);
    void Clear();
    // The materials the read made that scene does not hold: those of nodes
    // with textured polygons, which the texture converter gave clones.
    void DiscardUnheldMaterials(KRudScene& scene);

    bool mReferenceNode = true;
    KNumberRenamingStrategy mRenaming;
    KRudScene* mScene = nullptr;

    // Statement state.
    KString mGroupName;
    Group* mGroup = nullptr;
    int mSmoothingGroup = 0;
    int mMaterial = -1;
    int mCurveType = 0;  // 0 none, 1 bmatrix, 2 bezier, 3 bspline, 4 cardinal, 5 taylor
    bool mRational = false;
    int mUDegree = 0;
    int mVDegree = 0;

    KChunkedArray<KRudVector4> mVertices;
    // One per vertex from the first coloured vertex on, else none.
    KChunkedArray<KRudColor> mVertexColors;
    KChunkedArray<KRudVector2> mTextureVertices;
    KChunkedArray<KRudVector4> mNormals;
    int64_t mParameterVertexCount = 0;
    int mGroupsWithPartialNormals = 0;  // groups whose normals are left out
    // Faces left out, by why: fewer than 3 corners written, a corner 0 or
    // no number, fewer than 3 left inside the vertex list.
    enum EDroppedFace { eTOO_FEW_CORNERS, eCORNER_ZERO, eTOO_FEW_IN_RANGE, eDROPPED_FACE_REASONS };
    int64_t mDroppedFaces[eDROPPED_FACE_REASONS] = {};
    int64_t mCornersPastVertices = 0;  // of faces kept with their other corners
    int64_t mTextureVerticesPastList = 0;  // of corners kept, which take (0, 0)
    int64_t mUnnamedUnsupported = 0;       // statements past the keywords named

    KSortedStringMap mGroupMap;  // name -> Group*, ignoring case
    KArrayTemplate<Group*> mGroups;
    KSortedStringMap mMaterialMap;  // name -> MaterialUse index + 1, ignoring case
    KArrayTemplate<MaterialUse*> mMaterialUses;
    KRudObjMaterialLibrary* mLibrary = nullptr;
    bool mTexturesSeen = false;
    KSortedStringMap mUnsupported;  // keywords warned about
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_KRUDREADEROBJ_H
