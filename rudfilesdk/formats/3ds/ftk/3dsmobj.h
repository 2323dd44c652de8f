#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSMOBJ_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSMOBJ_H

// The triangle meshes of a 3DS file as records.
//
// A mesh is a NAMED_OBJECT in MDATA holding an N_TRI_OBJECT, whose children
// carry the vertices, faces, texture coordinates, point flags, local axes
// and mapping; the faces' material groups, smoothing groups and box map
// stand under the FACE_ARRAY. The record owns every array it points to;
// each array has its count, and the arrays are allocated and freed by a
// mask of MeshArray3ds bits.
//
// Indices are carried as the file holds them: a face's vertex indices and
// a material group's face indices are not checked against the counts, and
// users of the record check them. The smoothing groups always hold one
// mask per face: a file giving fewer has the rest read as 0.
//
// Meshes are counted and read by their position among the file's meshes,
// in the order of the named objects; reading them all by index costs one
// walk of the objects, and reading takes the arrays over from the chunks
// without copying them or changing the database. A put writes the mesh in
// the place of an object of the same name (whose extra data it keeps), or
// as a new object.
//
// Records come from InitMeshObject3ds and go back through
// ReleaseMeshObject3ds. Failures go to the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

// The arrays of a mesh record; the count each is sized by, and what a new
// entry holds.
enum MeshArray3ds : uint32_t {
    eMESH3DS_VERTICES = 0x01,      // vertex count; (0, 0, 0)
    eMESH3DS_TEX_VERTICES = 0x02,  // texture-vertex count; (0, 0)
    eMESH3DS_FACES = 0x04,         // face count; (0, 1, 2, flags 0)
    eMESH3DS_MAT_GROUPS = 0x08,    // material-group count; empty groups
    eMESH3DS_SMOOTHING = 0x10,     // face count; 0
    eMESH3DS_PROC_DATA = 0x20,     // procedural data size; zero bytes
    eMESH3DS_POINT_FLAGS = 0x40,   // vertex count, which the point-flag count takes; 0
    eMESH3DS_ALL_ARRAYS = 0x7F
};

// A material name of at most 16 characters and its zero.
constexpr size_t kMatGroupNameSize3ds = 17;
// A procedure name of at most 12 characters and its zero.
constexpr size_t kProcNameSize3ds = 13;

// The faces of one material, by their indices into the mesh's faces.
struct MeshMatGroup3ds {
    Name3ds mName;      // the material's
    uint16_t mFaceCount;
    uint16_t* mFaces;   // owned
};

struct MeshObject3ds {
    Name3ds mName;
    // Flag chunks of the NAMED_OBJECT.
    bool mHidden;               // OBJ_HIDDEN
    bool mVisibleInLofter;      // OBJ_VIS_LOFTER
    bool mMatte;                // OBJ_MATTE
    bool mDoesntCastShadows;    // OBJ_DOESNT_CAST
    bool mFast;                 // OBJ_FAST
    bool mDoesntGetShadows;     // OBJ_DONT_RCVSHADOW
    bool mFrozen;               // OBJ_FROZEN
    uint16_t mVertexCount;      // POINT_ARRAY
    Point3ds* mVertices;
    uint16_t mPointFlagCount;   // POINT_FLAG_ARRAY
    uint16_t* mPointFlags;
    uint16_t mTexVertexCount;   // TEX_VERTS
    TexVert3ds* mTexVertices;
    bool mHasMapping;           // MESH_TEXTURE_INFO
    MeshTextureInfo3ds mMapping;   // tiling 1, 1, icon scaling 1, matrix rows
                                   // (1, 0, 0) (0, 1, 0) (0, 0, 0) (0, 0, 0),
                                   // icon sizes 1; the rest 0
    MeshMatrix3ds mLocalAxes;   // MESH_MATRIX: three axes, then the origin; zeros
    uint16_t mFaceCount;        // FACE_ARRAY
    Face3ds* mFaces;
    uint32_t* mSmoothing;       // SMOOTH_GROUP: one mask per face
    bool mHasBoxMap;            // MSH_BOXMAP
    char mBoxMaps[6][kMatGroupNameSize3ds];   // the materials of the box faces
    uint8_t mMeshColor;         // MESH_COLOR
    uint16_t mMatGroupCount;    // MSH_MAT_GROUP chunks
    MeshMatGroup3ds* mMatGroups;
    uint16_t mMatGroupsMade;    // groups the array holds; kept by the toolkit
    bool mProcedural;           // OBJ_PROCEDURAL, written only with procedural data
    uint32_t mProcDataSize;     // PROC_DATA
    char mProcName[kProcNameSize3ds];   // PROC_NAME
    uint8_t* mProcData;
};

// Makes the record when the slot is empty, sets every field to its default
// and the vertex and face counts to those given, and allocates the
// vertices and faces. The mask adds texture vertices and point flags (both
// as many as the vertices) and smoothing groups. A record reused keeps the
// arrays asked for, resized; the others are freed.
void InitMeshObject3ds(MeshObject3ds** mesh, uint16_t vertexCount, uint16_t faceCount, uint32_t mask);
// For each array of the mask, sized by its count: a count of 0 frees it,
// an array there is resized (new entries fresh), a missing one is made.
void AllocMeshArrays3ds(MeshObject3ds* mesh, uint32_t mask);
// As AllocMeshArrays3ds, but the entries of the arrays made are not set:
// for a caller that sets every one of them itself.
void AllocMeshArraysUnset3ds(MeshObject3ds* mesh, uint32_t mask);
// Frees the arrays of the mask (a material group's name and face indices
// with its group); their counts stay.
void FreeMeshArrays3ds(MeshObject3ds* mesh, uint32_t mask);
// Frees every array and the record and empties the slot; an empty slot is
// left alone.
void ReleaseMeshObject3ds(MeshObject3ds** mesh);
// Gives a material group count zeroed face indices, its face count set to
// count. An empty record or a count of 0 is ERR_INVALID_ARG; a mesh
// without faces or a group past the groups there are ERR_INVALID_DATA.
void AllocMatGroupFaces3ds(MeshObject3ds* mesh, uint16_t group, uint16_t count);

// The named objects holding an N_TRI_OBJECT; 0 while an error is pending.
uint32_t GetMeshCount3ds(Database3ds* database);
// Reads the index-th mesh from 0 into the record (made when the slot is
// empty); an index past the last leaves it as it is. The database must be
// a mesh or project file.
void GetMeshByIndex3ds(Database3ds* database, uint32_t index, MeshObject3ds** mesh);
// Reads a NAMED_OBJECT holding an N_TRI_OBJECT into the record, made or
// reset first; another chunk is ERR_WRONG_OBJECT, the record left as it is.
void ReadMeshEntry3ds(Chunk3ds* object, MeshObject3ds** mesh);
// The MSH_MAT_GROUP chunks: the first found depth first below chunk and
// its later siblings of that tag.
uint16_t CountMatGroups3ds(Chunk3ds* chunk);
// Writes the mesh into a mesh or project file. Vertices, point flags,
// smoothing groups and procedural data without their arrays are left out;
// texture vertices, faces, material groups or a group's face indices
// counted but missing are ERR_INVALID_DATA.
void PutMesh3ds(Database3ds* database, const MeshObject3ds* mesh);
// As PutMesh3ds, but the chunks take the record's arrays (a material
// group's face indices included) instead of copies: every array written is
// left null in the record, its count kept. The record is still released by
// the caller. For a writer that builds a record only to put it.
void PutMeshTakingArrays3ds(Database3ds* database, MeshObject3ds* mesh);
// A mesh made as the database is written (ChunkMaker3ds, chunk3ds.h), so
// that a writer holds one mesh's arrays at a time instead of every mesh's:
// the put enters the named object with the record's name and flags where
// PutMesh3ds would (dropping the extra data of an object it replaces), and
// returns its N_TRI_OBJECT, marked to be made on write; null on failure.
// The write's maker gives it its children with MakeMeshChildren3ds.
Chunk3ds* PutMeshMadeOnWrite3ds(Database3ds* database, const MeshObject3ds* mesh);
// Gives the N_TRI_OBJECT the children PutMeshTakingArrays3ds puts, taking
// the record's arrays as it does.
void MakeMeshChildren3ds(Chunk3ds* triangles, MeshObject3ds* mesh);

// A filter of the named objects (dbase3ds.h): those holding an
// N_TRI_OBJECT.
bool IsMeshObject3ds(const Chunk3ds* object, uint32_t unused = 0);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSMOBJ_H
