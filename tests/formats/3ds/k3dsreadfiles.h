// Test helper: small 3DS mesh files written through the toolkit's record
// puts, for the reader tests and the reader's fuzz seeds. A builder holds a
// new database; each Add puts one record; Write writes the file and
// releases every toolkit file.
#ifndef TESTS_FORMATS_3DS_K3DSREADFILES_H
#define TESTS_FORMATS_3DS_K3DSREADFILES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace k3dstest {

using namespace rudsdk_20102;

// One mesh as plain data, which Mesh turns into a toolkit record. The record counts in 16 bits, so
// each vector may hold at most 65535 entries. mSmoothing, when filled, needs one mask per face,
// since its array is made for the face count.
struct MeshRecipe {
    const char* mName = "BOX";
    std::vector<Point3ds> mVertices;
    std::vector<Face3ds> mFaces;
    std::vector<uint32_t> mSmoothing;  // empty: none
    std::vector<TexVert3ds> mTexVertices;
    // (material, faces) per group.
    std::vector<std::pair<const char*, std::vector<uint16_t>>> mGroups;
    // Four rows of three: an identity for the axes, then a row of zeros.
    float mLocalAxes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// The eight corners of a unit cube and its twelve faces, two per side,
// each side in its own smoothing group.
inline MeshRecipe Cube(const char* name = "BOX")
{
    MeshRecipe cube;
    cube.mName = name;
    // Corner i takes x, y and z from its bits 0, 1 and 2, so corner 5 lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        cube.mVertices.push_back(Point3ds{float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
    // Each row walks one side's corners counterclockwise as seen from outside, so that the normals
    // point outward; the first row, 0, 2, 3, 1, is the z = 0 side and faces down -z.
    const uint16_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int s = 0; s < 6; ++s) {
        const uint16_t* q = sides[s];
        // The quad is cut along the diagonal from its first to its third corner, which keeps the
        // winding in both halves: row 0 gives (0, 2, 3) and (0, 3, 1).
        cube.mFaces.push_back(Face3ds{q[0], q[1], q[2], 7});
        cube.mFaces.push_back(Face3ds{q[0], q[2], q[3], 7});
        // Two equal masks per side keep mSmoothing in step with mFaces; the last side, s = 5, adds
        // 32 twice, which makes twelve masks for twelve faces.
        cube.mSmoothing.insert(cube.mSmoothing.end(), 2, 1u << s);
    }
    return cube;
}

// Fills a track that was already made with at least frames.size() keys; nothing here grows it.
// values must be no shorter than frames, since one index walks both. The keys get their frame
// number and zeros for the spline flags and values.
template <typename Value>
void SetTrack(Track3ds<Value>& track, const std::vector<uint32_t>& frames, const std::vector<Value>& values)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        track.mKeys[i] = KeyHeader3ds{frames[i], 0, 0, 0, 0, 0, 0};
        track.mValues[i] = values[i];
    }
}

// An object's keyframer node as data. Each frame list pairs by index with its value list, and the
// frame list's length sets the track's key count, so values given without frames are not used.
struct NodeRecipe {
    const char* mName = "BOX";
    const char* mParent = "";
    const char* mInstance = "";
    Point3ds mPivot{0, 0, 0};
    std::vector<uint32_t> mFrames;  // of the position keys
    std::vector<Point3ds> mPositions;
    std::vector<uint32_t> mRotationFrames;
    std::vector<RotKey3ds> mRotations;
    std::vector<uint32_t> mScaleFrames;
    std::vector<Point3ds> mScales;
};

class FileBuilder {
public:
    FileBuilder()
    {
        // The toolkit's errors are not tied to a database, so leftovers of earlier work are
        // cleared here; otherwise Write would report them as this builder's failure.
        ClearErrors3ds();
        InitDatabase3ds(&mDatabase);
        CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    }
    ~FileBuilder() { ReleaseDatabase3ds(&mDatabase); }
    // The destructor releases mDatabase, so a copy would lead to a second release of the same
    // database.
    FileBuilder(const FileBuilder&) = delete;
    FileBuilder& operator=(const FileBuilder&) = delete;

    Database3ds* Database() { return mDatabase; }

    // Like the other Adds, this makes a record, puts it, releases it at once and returns the
    // builder so that calls chain. A failed put is not reported here but shows up in Write's
    // result.
    FileBuilder& MasterScale(float scale)
    {
        MeshSettings3ds* settings = nullptr;
        InitMeshSettings3ds(&settings);
        settings->mMasterScale = scale;
        PutMeshSettings3ds(mDatabase, settings);
        ReleaseMeshSettings3ds(&settings);
        return *this;
    }

    // The keyframer's segment of frames in use.
    FileBuilder& Segment(uint32_t first, uint32_t last)
    {
        KfSettings3ds* settings = nullptr;
        InitKfSettings3ds(&settings);
        settings->mSegment = KfSegment3ds{true, first, last};
        PutKfSettings3ds(mDatabase, settings);
        ReleaseKfSettings3ds(&settings);
        return *this;
    }

    FileBuilder& Mesh(const MeshRecipe& recipe)
    {
        MeshObject3ds* mesh = nullptr;
        const uint32_t mask = (recipe.mSmoothing.empty() ? 0 : eMESH3DS_SMOOTHING) |
                              (recipe.mTexVertices.empty() ? 0 : eMESH3DS_TEX_VERTICES);
        InitMeshObject3ds(&mesh, uint16_t(recipe.mVertices.size()), uint16_t(recipe.mFaces.size()), mask);
        SetName3ds(mesh->mName, recipe.mName);
        std::copy(recipe.mVertices.begin(), recipe.mVertices.end(), mesh->mVertices);
        std::copy(recipe.mFaces.begin(), recipe.mFaces.end(), mesh->mFaces);
        std::copy(recipe.mSmoothing.begin(), recipe.mSmoothing.end(), mesh->mSmoothing);
        // The texture vertices may differ in number from the vertices, so their count is set from
        // the recipe and the array allocated for it before the copy.
        if (!recipe.mTexVertices.empty()) {
            mesh->mTexVertexCount = uint16_t(recipe.mTexVertices.size());
            AllocMeshArrays3ds(mesh, eMESH3DS_TEX_VERTICES);
            std::copy(recipe.mTexVertices.begin(), recipe.mTexVertices.end(), mesh->mTexVertices);
        }
        std::copy(recipe.mLocalAxes, recipe.mLocalAxes + 12, mesh->mLocalAxes.mMatrix);
        // The group count comes first, because AllocMeshArrays3ds is handed no count and has to
        // take it from the record.
        mesh->mMatGroupCount = uint16_t(recipe.mGroups.size());
        AllocMeshArrays3ds(mesh, eMESH3DS_MAT_GROUPS);
        for (size_t g = 0; g < recipe.mGroups.size(); ++g) {
            SetName3ds(mesh->mMatGroups[g].mName, recipe.mGroups[g].first);
            const std::vector<uint16_t>& faces = recipe.mGroups[g].second;
            AllocMatGroupFaces3ds(mesh, uint16_t(g), uint16_t(faces.size()));
            std::copy(faces.begin(), faces.end(), mesh->mMatGroups[g].mFaces);
        }
        PutMesh3ds(mDatabase, mesh);
        ReleaseMeshObject3ds(&mesh);
        return *this;
    }

    // The material's first map names file with the strength and scales
    // given.
    FileBuilder& Material(const char* name, const char* file = "", float strength = 1.0f,
                          float scale = 1.0f, float shininess = 0.0f)
    {
        Material3ds* material = nullptr;
        InitMaterial3ds(&material);
        SetName3ds(material->mName, name);
        material->mShininess = shininess;
        Bitmap3ds& map = material->mMaps[eMAP3DS_TEXTURE];
        SetName3ds(map.mName, file);
        map.mStrength = strength;
        map.mUScale = map.mVScale = scale;
        PutMaterial3ds(mDatabase, material);
        ReleaseMaterial3ds(&material);
        return *this;
    }

    FileBuilder& Node(const NodeRecipe& recipe)
    {
        ObjectMotion3ds* motion = nullptr;
        // Counts of position, rotation and scale keys, then none for the morph and hide tracks.
        InitObjectMotion3ds(&motion, uint32_t(recipe.mFrames.size()), uint32_t(recipe.mRotationFrames.size()),
                            uint32_t(recipe.mScaleFrames.size()), 0, 0);
        SetName3ds(motion->mName, recipe.mName);
        SetName3ds(motion->mParent, recipe.mParent);
        SetName3ds(motion->mInstance, recipe.mInstance);
        motion->mPivot = recipe.mPivot;
        if (!recipe.mFrames.empty())
            SetTrack(motion->mPosition, recipe.mFrames, recipe.mPositions);
        if (!recipe.mRotationFrames.empty())
            SetTrack(motion->mRotation, recipe.mRotationFrames, recipe.mRotations);
        if (!recipe.mScaleFrames.empty())
            SetTrack(motion->mScale, recipe.mScaleFrames, recipe.mScales);
        PutObjectMotion3ds(mDatabase, motion);
        ReleaseObjectMotion3ds(&motion);
        return *this;
    }

    FileBuilder& Omnilight(const char* name, Point3ds position, float multiplier = 1.0f, bool node = false)
    {
        Light3ds* light = nullptr;
        InitLight3ds(&light);
        SetName3ds(light->mName, name);
        light->mPosition = position;
        light->mMultiplier = multiplier;
        PutLight3ds(mDatabase, light);
        ReleaseLight3ds(&light);
        // With node set, the light also gets a keyframer node of the same name, with one position
        // key at the light's place and no colour keys.
        if (node) {
            OmnilightMotion3ds* motion = nullptr;
            InitOmnilightMotion3ds(&motion, 1, 0);
            SetName3ds(motion->mName, name);
            motion->mPosition.mValues[0] = position;
            PutOmnilightMotion3ds(mDatabase, motion);
            ReleaseOmnilightMotion3ds(&motion);
        }
        return *this;
    }

    FileBuilder& Camera(const char* name, Point3ds position, Point3ds target)
    {
        Camera3ds* camera = nullptr;
        InitCamera3ds(&camera);
        SetName3ds(camera->mName, name);
        camera->mPosition = position;
        camera->mTarget = target;
        PutCamera3ds(mDatabase, camera);
        ReleaseCamera3ds(&camera);
        return *this;
    }

    // A chunk of a tag no reader knows, with four bytes, under MDATA, the
    // mesh's triangle object and the material's entry of those names.
    FileBuilder& UnknownChunks(const char* mesh, const char* material)
    {
        // The mesh and the material must have been added before, because the chunks are looked up
        // in the tree that the earlier puts built.
        Chunk3ds* meshData = nullptr;
        FindChunk3ds(mDatabase->mTop, MDATA, &meshData);
        Chunk3ds* object = nullptr;
        FindNamedObject3ds(mDatabase, mesh, &object);
        Chunk3ds* triangles = nullptr;
        FindChunk3ds(object, N_TRI_OBJECT, &triangles);
        Chunk3ds* entry = nullptr;
        FindMaterialEntry3ds(mDatabase, material, &entry);
        for (Chunk3ds* parent : {meshData, triangles, entry}) {
            Chunk3ds* unknown = nullptr;
            InitChunkAs3ds(&unknown, static_cast<ChunkTag3ds>(0x7ABC));
            // The data comes from the toolkit's allocator because the chunk, and with it the
            // database, takes it over; mSize must match the bytes allocated.
            RawData3ds* raw = static_cast<RawData3ds*>(AllocMemory3ds(sizeof(RawData3ds)));
            raw->mSize = 4;
            raw->mBytes = static_cast<uint8_t*>(AllocMemory3ds(4));
            std::memset(raw->mBytes, 0x5A, 4);
            unknown->mData = raw;
            AddChild3ds(parent, unknown);
        }
        // AddChild3ds changes the tree directly, without a put, so both lists are marked as out of
        // date by hand.
        MarkObjectListDirty3ds(mDatabase);
        MarkMaterialListDirty3ds(mDatabase);
        return *this;
    }

    // Writes the file; false when the toolkit failed.
    bool Write(const std::string& path)
    {
        WriteDatabase3ds(OpenFile3ds(path.c_str(), "w"), mDatabase);
        CloseAllFiles3ds();
        // The errors are read after the files are closed, so that a failure on closing counts too,
        // and are then cleared so that the next user of the toolkit starts without them.
        const bool written = !HasErrors3ds();
        ClearErrors3ds();
        return written;
    }

private:
    Database3ds* mDatabase = nullptr;
};

}  // namespace k3dstest

#endif  // TESTS_FORMATS_3DS_K3DSREADFILES_H
