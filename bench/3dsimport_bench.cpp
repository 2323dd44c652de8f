// 3DS files loaded through the toolkit with every record of the file read
// by index, family by family, as the 3DS reader reads them, against a floor
// measured in the same run: the whole file taken in with one fread and
// walked in memory, every array decoded into a plain vector and every text
// into a string.
//
// Two mesh files are built in the run through the toolkit: 64 meshes of
// 30,000 faces (15,000 points and texture vertices, a material group over
// every face, a smoothing group per face), and 5,000 small objects (8
// points, 12 faces) each with a keyframe node holding position, rotation
// and scale keys. The goal is within 1.5 x the floor.
//
// The whole import through the importer (records, nodes, meshes split by
// smoothing group with their normals, materials, curves, the texture layer
// converter) is measured on the same two files against a floor of the same
// decoding plus filling the meshes the reader makes (each vertex split
// into a control point per set of its faces whose smoothing groups
// overlap, points, one polygon per face, UVs, face normals added per
// control point) and TCB keys per track, with a goal of 1.5 x; and the
// peak bytes held through the SDK's allocation hooks by one import of the
// 64 meshes, with a goal of 2 x their geometry.
// Measured (Release, 8-core machine, shared with other builds, load 22 to
// 32): the meshes 0.8 to 1.04 x. Every face of these meshes is in a
// smoothing group of its own, so each vertex becomes six control points:
// 90,000 points and normals a mesh, 7.1 MB of geometry, whose first touch
// (page faults) is most of both times. The polygons go into the mesh
// first and their material, texture and UV indices are written whole;
// recorded one call at a time, corner by corner, they took the meshes to
// 1.1 x. (Against a floor of one point per file vertex, 15,000 a mesh,
// the meshes were 4.7 to 7.5 x; now 2 to 5 x.) The small objects were 2.8
// to 4.4 x, swinging with the load (3.7 to 4.1 x at load 15, and 13% more
// instructions, before the indices were written whole, the channel curves
// were taken from their curve node and the toolkit's database was released
// before the scene is built): the scene the import must build (per node
// two take nodes, thirteen curve nodes and nine curves that stay, a default
// material from the texture layer converter, and their release with the
// scene) against a floor that frees each curve at once; the reader's own
// steps are a small share. In instructions (callgrind, one import and its
// release) 716 against 538 million, 1.33 x (753, 1.40 x, before the
// transform tracks took their nodes' properties as members, made their
// channels without searching for them first, found the components among
// the channel's children and took the channel from its making rather
// than searching for it again, and the transform channels' data types
// were looked up once; 765 against 537, 1.43 x, in an earlier count; 805,
// 1.50 x, before the toolkit's small blocks came from slabs; 953 against
// 549, 1.74 x, before curve node names were kept in their info records,
// the default materials bound their properties from their class's
// recorded rows and a mesh going with its whole scene left its node's
// materials in place rather than taking them off and putting them back;
// 1,061 million, 1.92 x, before curve nodes, their info records and
// curves came from creation-order slabs, a key reservation took exactly
// its keys, take channels read the property name in place, the curves were made in the
// take named rather than looked up per property and the mesh conversion
// reused its working arrays, 97 million of the difference; the toolkit's
// in-memory record decoding 11 million); in time 1.60 to 2.13 x at load
// 11 to 12, swinging with the load (2.06 and 2.03 x at load 9 to 11 before
// the toolkit's slabs; 2.41 and 2.52 x at load 24, 2.87 and 3.10 x at
// load 22 before the names, materials and views). Time runs above the instructions: a fifth of it goes to page
// faults and a sixth to the heap's searches, as the scene's memory (the
// curve nodes and curves most) is given back on release and taken anew by
// the next import. What remains is the object model's: per node two take
// nodes of thirteen curve nodes and nine curves, a default material
// connected to it, and the connections' making and release. The peak 1.14
// x the geometry (515 against 453 MB).
// Later (load 1 to 1.5, five runs each, the same runs alternating): the
// small objects 1.57 to 1.74 x, median 1.71, where the tree before took
// 1.90 to 2.31, median 2.08; 640 against 533 million instructions, 1.20 x
// (717 against 545, 1.32 x, before), and 4.2 against 2.4 million
// first-level data misses (5.4 against 2.5). Of that, the take's span
// gathered from the keys as written (no walk of every channel) took 38
// million instructions, and emptied slabs kept for the next ones cut the
// last-level data misses from 468 to 78 thousand; the changes landed
// meanwhile (fewer class-query views on nodes and geometries) the rest.
// 20,000 objects in one file take 0.97 to 1.15 x the time of four files of
// 5,000 (1.07 and 1.08 x now).
// Later again (load 4 to 5, four runs each, alternating with the tree
// before): the small objects 1.61 to 1.68 x against 1.70 to 1.75 x (15.2
// to 15.6 us an object against 17.7 to 18.1); in instructions 586 against
// 490 million, 1.20 x (640 against 528 before, 1.21 x), as the floor's
// release gained what the import's did: the dependent sources of a
// released object are found on its plain source list, not through a
// filtered view made on each object only to be released with it (37
// million each). The rest is the import's own: a curve node takes 128
// bytes and its info record 48 (144 and 80 before: names of 16 bytes,
// fields packed); the default take, which only copies its root into the
// take the reader animates, is not made (a take node, root channel, name
// and list fewer per object); the material pass rewrites a node's indices
// in one borrowed block and the texture layer converter checks them in
// place (7 million): 2,420 page faults an import instead of 2,650. Still
// above the goal: per object one take of fourteen curve nodes, nine
// curves and their keys (about 4.6 KB), and a default material from the
// texture layer converter, whose release makes the C runtime merge the
// small blocks freed before it (a sixth of the import's first-level read
// misses), neither of which the floor makes.
// Later still (load 3.8 to 4.7, six runs each, alternating with the tree
// before): the small objects 1.51 to 1.61 x, median 1.59, against 1.56
// to 1.87 x, median 1.64; in instructions 547 against 485 million, 1.13 x
// (583 against 493 before, 1.18 x; the floor's curves, of one key each,
// gained as well). A curve reserved for one key keeps it in place (45,000
// heap blocks fewer an import), and a curve node its first three children
// and, in a record made at its first evaluation, its candidates (25,000
// fewer), the node still two cache lines. The time moved less than the
// instructions: in a sampled profile about 4% of the import is the
// creation-order slabs' lock, taken 220,000 times an import at each end,
// whose exchange waits for the stores of the objects just made to reach
// the cache, and a tenth the C runtime merging and sorting the blocks the
// scene gives back, as the floor's release makes it do for its own.
// Then (runs of the small objects alone alternating with the tree
// before): at load 2.4 to 2.9, eighteen runs, 1.18 to 1.67 x, median
// 1.43, against 1.34 to 1.73 x, median 1.59; at load 3.7 to 5.2, sixteen
// runs, 1.45 to 1.79 x, median 1.57, against 1.54 to 1.78 x, median 1.64;
// six runs of this bench each, 1.32 to 1.62 x against 1.49 to 1.63 x, so
// not yet below the goal on every run. In instructions 530 against 484
// million, 1.10 x, with 3.33 against 2.36 million first-level data misses
// (3.79 before).
// A mesh's points take off the pivot of their node as they are written,
// not in a pass of their own over every mesh, out of the caches by then
// (100,000 misses); the Phong material, texture layer element and take
// node made per object come from creation-order slabs, so that the
// scene's release gives 15,000 blocks fewer back to the heap, and the
// runtime's merging of freed small blocks, started about 4,000 times an
// import before, runs a few times; the reader's name tables take their
// room at once (9 million instructions). The slabs' lock stays: the floor
// takes it too, for its nodes, pages and curves, about 200,000 times a
// run against the import's 440,000, so a path without it would move the
// ratio by about half a percent.
// Then a curve node's release asks for the nodes, infos and curves made
// sixteen slots further on in their slabs: a scene's release meets them in
// nearly the order they were made, so the misses of the next object's
// curves overlap the release of this one's rather than follow it. The
// instructions stay (533 against 479 million, 1.11 x; the cache simulation
// counts such requests as nothing), the time moves: the small objects
// alone, ten pairs of runs alternating with the tree before at load 3.6 to
// 3.8, an import of 60.7 to 75.2 ms, median 64.8, against 63.5 to 79.5,
// median 67.7, lower in nine pairs and equal in one; medians of the ratio
// 1.19 to 1.35, median 1.32, against 1.25 to 1.46, median 1.42. The whole
// bench, alternating with the tree before, cannot show it at this load: in
// 26 runs each at load 3.2 to 6.8, with other benchmarks and builds beside
// it swinging the floor from 8.7 to 19.1 us, 1.18 to 1.68, median 1.40, two
// runs over 1.5, against 1.16 to 1.66, median 1.40, five over 1.5. Measured
// and left out: making an object node's tracks as it is made or as it is
// linked, the passes over the nodes joined (2% and under 1% more
// first-level misses: the new curves push out of the caches what the next
// node's making or linking reads); releasing each toolkit record as soon as
// it is used (6% more: the blocks freed scatter the objects made next); the
// converter's walk asking for the nodes ahead, a slab asking for the slot
// four on as it hands one out, and the toolkit's selections asking for the
// chunks of the entries ahead (none measurably faster).
// The whole imports took the best of three runs each, against the
// harness's seven elsewhere, and three draws were too few on a shared
// machine: one slow draw of the import or one fast draw of the floor made
// a run's ratio (twenty runs at load 2.7 to 3.9: 1.16 to 1.78, median
// 1.39, two over 1.5). They now take the harness's seven, both sides
// alike: alternating with the best of three at load 1.9 to 2.1, ten runs
// each, 1.18 to 1.42, median 1.26, against 1.18 to 1.44, median 1.31;
// twenty more runs at load 2.0 to 2.4, 1.22 to 1.33, median 1.28.
//
// A third figure shows that the record puts of a writer are linear in the
// objects: 8,000 small objects put into one database and written, against
// eight databases of 1,000; the two take the same time when nothing in the
// puts grows with the objects already there.
//
// Measured (Release, 8-core machine, load 16 to 18): the meshes 0.26 to
// 0.33 x the floor (their arrays are read straight into their blocks,
// while the floor copies them twice); the small objects 1.62 to 1.80 x (56
// to 117 ns a chunk against 31 to 65; the toolkit as it was before small
// blocks came from slabs 2.10 to 2.25 x in the same runs, and 2.15 to 2.3 x
// at load 24 to 27; 2.5 to 2.8 x before records were decoded where their
// bytes stand when the file is held whole, values that stand in a record
// as in the file taken in one step, a record's blocks released from a list
// of where they stand and a container's children found behind its header;
// 3.0 to 3.4 x before records looked at or taken apart were read into
// their reader's storage with their short texts and tags looked up in a
// memo; 225 to 245 ns a chunk before chunk nodes came from slabs, files up
// to 4 MiB were read whole into their window and the background was read
// in one walk). In instructions (callgrind, one load with every record
// read and released) the toolkit does 1.22 x the floor's work, 42.6
// against 35.1 million, with 479 thousand first-level data misses against
// the floor's 312 (493 before); in time 1.40 to 1.54 x at load 1 to 1.6,
// where the toolkit as it was took 1.53 to 1.64 x in the same runs. Of
// that 0.1 to 0.15 was the making present of the 3 MB window's pages,
// already present, on every load (large blocks, base/kmemory.cpp); a block
// the runtime hands out again is now left as it is: 1.34 to 1.38 x at load
// 1, against 1.43 to 1.50 x in the same runs with its pages asked for
// again. Before a
// motion's tracks and a mesh's arrays were decoded straight from the bytes
// of a file held whole, a load skipped own data there and listed the
// keyframe nodes only for a node giving a parent, 1.37 x, 47.8
// million, with 12% fewer first-level data misses than at
// 53.5 million (1.53 x), before a load handed the KFDATA it read to the
// hierarchy fix-up, asked its per-chunk questions inline, a record's body
// checked a read against one end and the mesh settings were found in one
// walk of MDATA; in time 1.54 to 1.68 x at load 2 to 3, where the toolkit
// as it was took 1.68 to 1.84 x in the same runs (88 million before:
// records, short texts and short arrays from slabs instead of a heap
// block each saved 30 million, the node headers read at
// load and the names read for the lists keeping their records for the
// families that read them again 3, smaller steps the rest). Still
// above the goal in time for the small objects: the toolkit touches about
// twice the floor's memory (a node per chunk, records of the sizes the
// families hand out, an array block per array), whose first touch is much
// of the time, and the records are read in a second pass, each walking its
// layout field by field.
// The ratio also moves with the heap's history: a process whose heap is
// trimmed and grown again on every load faults its pages in anew each
// time (6 to 7 x in such a process). The puts: 1.3 x (4.7 against 3.7 us an
// object; 1.6 to 1.7 x before the chunk slabs).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsfile.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/chunkdata3ds.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/dbase3ds.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"
#include "tests/rudioplugins/k3dsrecords.h"
#include "tests/rudioplugins/k3dsrecordset.h"
#include "tests/rudioplugins/k3dsscene.h"

using namespace rudsdk_20102;
using k3dstest::Add;
using k3dstest::AddEmpty;
using k3dstest::Text;

namespace {

template <typename Item>
Item* Block(size_t count)
{
    return static_cast<Item*>(AllocMemory3ds(count * sizeof(Item)));
}

Chunk3ds* FindIn(Chunk3ds* root, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    FindChunk3ds(root, tag, &found);
    return found;
}

void AddMesh(Chunk3ds* meshData, const std::string& name, uint16_t points, uint16_t faceCount)
{
    Chunk3ds* object = nullptr;
    Add<Text3ds>(meshData, NAMED_OBJECT, &object)->mText = Text(name.c_str());
    Chunk3ds* mesh = AddEmpty(object, N_TRI_OBJECT);
    PointArray3ds* vertices = Add<PointArray3ds>(mesh, POINT_ARRAY);
    vertices->mCount = points;
    vertices->mPoints = Block<Point3ds>(points);
    TexVerts3ds* uvs = Add<TexVerts3ds>(mesh, TEX_VERTS);
    uvs->mCount = points;
    uvs->mTexVerts = Block<TexVert3ds>(points);
    for (uint16_t i = 0; i < points; ++i) {
        vertices->mPoints[i] = Point3ds{float(i % 128), float(i / 128), float(i % 7)};
        uvs->mTexVerts[i] = TexVert3ds{float(i % 128) / 128, float(i / 128) / 128};
    }
    MeshMatrix3ds* matrix = Add<MeshMatrix3ds>(mesh, MESH_MATRIX);
    for (int i = 0; i < 12; ++i)
        matrix->mMatrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
    Chunk3ds* faceChunk = nullptr;
    FaceArray3ds* faces = Add<FaceArray3ds>(mesh, FACE_ARRAY, &faceChunk);
    faces->mCount = faceCount;
    faces->mFaces = Block<Face3ds>(faceCount);
    MshMatGroup3ds* group = Add<MshMatGroup3ds>(faceChunk, MSH_MAT_GROUP);
    group->mMaterialName = Text("DEFAULT");
    group->mCount = faceCount;
    group->mFaces = Block<uint16_t>(faceCount);
    SmoothGroup3ds* smoothing = Add<SmoothGroup3ds>(faceChunk, SMOOTH_GROUP);
    smoothing->mCount = faceCount;
    smoothing->mGroups = Block<uint32_t>(faceCount);
    for (uint16_t i = 0; i < faceCount; ++i) {
        const uint16_t first = static_cast<uint16_t>(i / 2 % (points - 2));
        faces->mFaces[i] = Face3ds{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2), 7};
        group->mFaces[i] = i;
        smoothing->mGroups[i] = 1u << (i % 32);
    }
}

void AddNode(Chunk3ds* keyframer, const std::string& name, int16_t id)
{
    Chunk3ds* node = AddEmpty(keyframer, OBJECT_NODE_TAG);
    Add<ShortValue3ds>(node, NODE_ID)->mValue = id;
    NodeHdr3ds* header = Add<NodeHdr3ds>(node, NODE_HDR);
    header->mObjectName = Text(name.c_str());
    header->mParentIndex = -1;
    *Add<Point3ds>(node, PIVOT) = Point3ds{0, 0, 0};
    for (ChunkTag3ds tag : {POS_TRACK_TAG, SCL_TRACK_TAG}) {
        PosTrack3ds* track = Add<PosTrack3ds>(node, tag);
        track->mHeader = TrackHeader3ds{0, 0, 0, 1};
        track->mKeys = Block<KeyHeader3ds>(1);
        track->mKeys[0] = KeyHeader3ds{0, 0, 0, 0, 0, 0, 0};
        track->mValues = Block<Point3ds>(1);
        track->mValues[0] = Point3ds{1, 2, 3};
    }
    RotTrack3ds* rotation = Add<RotTrack3ds>(node, ROT_TRACK_TAG);
    rotation->mHeader = TrackHeader3ds{0, 0, 0, 1};
    rotation->mKeys = Block<KeyHeader3ds>(1);
    rotation->mKeys[0] = KeyHeader3ds{0, 0, 0, 0, 0, 0, 0};
    rotation->mValues = Block<RotKey3ds>(1);
    rotation->mValues[0] = RotKey3ds{0, 0, 0, 1};
}

// Writes a mesh file of meshCount meshes of the size given, with a keyframe
// node each when nodes is set.
void WriteFile(const std::string& path, int meshCount, uint16_t points, uint16_t faces, bool nodes)
{
    Database3ds* database = nullptr;
    InitDatabase3ds(&database);
    CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
    Chunk3ds* meshData = FindIn(database->mTop, MDATA);
    Chunk3ds* keyframer = FindIn(database->mTop, KFDATA);
    for (int i = 0; i < meshCount; ++i) {
        AddMesh(meshData, "OBJ" + std::to_string(i), points, faces);
        if (nodes)
            AddNode(keyframer, "OBJ" + std::to_string(i), static_cast<int16_t>(i));
    }
    File3ds* file = OpenFile3ds(path.c_str(), "w");
    WriteDatabase3ds(file, database);
    ReleaseDatabase3ds(&database);
    CloseAllFiles3ds();
    if (HasErrors3ds()) {
        std::fprintf(stderr, "building %s failed: %s\n", path.c_str(), GetErrorEntry3ds(0).mMessage);
        std::exit(1);
    }
}

// The toolkit: load, then every record of every family by index; the
// number of records read.
size_t ToolkitImport(const std::string& path)
{
    ClearErrors3ds();
    Database3ds* database = nullptr;
    InitDatabase3ds(&database);
    CreateDatabase3ds(OpenFile3ds(path.c_str(), "r"), database);
    k3dstest::RecordSet3ds records;
    if (!records.Read(database)) {
        std::fprintf(stderr, "import failed: %s\n", GetErrorEntry3ds(0).mMessage);
        std::exit(1);
    }
    const size_t count = records.Count();
    records.Release();
    ReleaseDatabase3ds(&database);
    CloseAllFiles3ds();
    return count;
}

// The floor: what a reader does at the least with the same file.
struct Decoded {
    // Where each mesh's arrays and each track stand in the lists below.
    std::vector<size_t> mPointArrays, mUVArrays, mFaceArrays;  // mFloats, mFloats, mWords
    std::vector<size_t> mSmoothingArrays;                      // mDwords
    std::vector<std::pair<size_t, size_t>> mTracks;            // frames in mDwords, values in mFloats
    std::vector<size_t> mTrackWidths;                          // floats per key
    std::vector<std::vector<float>> mFloats;
    std::vector<std::vector<uint16_t>> mWords;
    std::vector<std::vector<uint32_t>> mDwords;
    std::vector<std::string> mTexts;
    std::vector<uint8_t> mValues;
    size_t mChunks = 0;
};

class Walker {
public:
    Walker(const std::vector<uint8_t>& bytes, Decoded& out) : mBytes(bytes.data()), mOut(out) {}

    void Walk(size_t position, size_t end)
    {
        while (position + 6 <= end) {
            const uint16_t tag = Word(position);
            const uint32_t length = Dword(position + 2);
            if (length < 6 || position + length > end)
                return;
            ++mOut.mChunks;
            Chunk(tag, position + 6, position + length);
            position += length;
        }
    }

private:
    uint16_t Word(size_t at) const
    {
        uint16_t value;
        std::memcpy(&value, mBytes + at, 2);
        return value;
    }
    uint32_t Dword(size_t at) const
    {
        uint32_t value;
        std::memcpy(&value, mBytes + at, 4);
        return value;
    }
    size_t Text(size_t at)
    {
        const char* text = reinterpret_cast<const char*>(mBytes + at);
        mOut.mTexts.emplace_back(text);
        return at + mOut.mTexts.back().size() + 1;
    }
    template <typename Item>
    size_t Array(size_t at, size_t count, std::vector<std::vector<Item>>& into)
    {
        into.emplace_back(count);
        std::memcpy(into.back().data(), mBytes + at, count * sizeof(Item));
        return at + count * sizeof(Item);
    }
    // Single values, kept as their bytes.
    void Values(size_t at, size_t bytes)
    {
        mOut.mValues.insert(mOut.mValues.end(), mBytes + at, mBytes + at + bytes);
    }
    void Track(size_t at, size_t floatsPerKey)
    {
        const uint32_t keys = Dword(at + 10);
        at += 14;
        std::vector<uint32_t> frames(keys);
        std::vector<float> values(keys * floatsPerKey);
        for (uint32_t i = 0; i < keys; ++i) {
            frames[i] = Dword(at);
            const uint16_t flags = Word(at + 4);
            at += 6 + 4 * __builtin_popcount(flags & 0x1F);
            std::memcpy(values.data() + i * floatsPerKey, mBytes + at, floatsPerKey * 4);
            at += floatsPerKey * 4;
        }
        mOut.mTracks.emplace_back(mOut.mDwords.size(), mOut.mFloats.size());
        mOut.mTrackWidths.push_back(floatsPerKey);
        mOut.mDwords.push_back(std::move(frames));
        mOut.mFloats.push_back(std::move(values));
    }

    void Chunk(uint16_t tag, size_t body, size_t end)
    {
        switch (tag) {
        case M3DMAGIC: case MDATA: case N_TRI_OBJECT: case KFDATA: case OBJECT_NODE_TAG:
            Walk(body, end);
            return;
        case NAMED_OBJECT:
            Walk(Text(body), end);
            return;
        case POINT_ARRAY:
            mOut.mPointArrays.push_back(mOut.mFloats.size());
            Array(body + 2, size_t{Word(body)} * 3, mOut.mFloats);
            return;
        case TEX_VERTS:
            mOut.mUVArrays.push_back(mOut.mFloats.size());
            Array(body + 2, size_t{Word(body)} * 2, mOut.mFloats);
            return;
        case FACE_ARRAY:
            mOut.mFaceArrays.push_back(mOut.mWords.size());
            Walk(Array(body + 2, size_t{Word(body)} * 4, mOut.mWords), end);
            return;
        case MSH_MAT_GROUP: {
            const size_t at = Text(body);
            Array(at + 2, Word(at), mOut.mWords);
            return;
        }
        case SMOOTH_GROUP:
            mOut.mSmoothingArrays.push_back(mOut.mDwords.size());
            Array(body, (end - body) / 4, mOut.mDwords);
            return;
        case MESH_MATRIX:
            Values(body, 48);
            return;
        case PIVOT:
            Values(body, 12);
            return;
        case NODE_HDR:
            Values(Text(body), 6);
            return;
        case NODE_ID:
            Values(body, 2);
            return;
        case M3D_VERSION:
        case MESH_VERSION:
            Values(body, 4);
            return;
        case KFHDR:
            Values(body, 2);
            Values(Text(body + 2), 4);
            return;
        case POS_TRACK_TAG: case SCL_TRACK_TAG:
            Track(body, 3);
            return;
        case ROT_TRACK_TAG:
            Track(body, 4);
            return;
        default:
            return;
        }
    }

    const uint8_t* mBytes;
    Decoded& mOut;
};

Decoded FloorDecode(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::exit(1);
    std::fclose(file);
    Decoded decoded;
    Walker(bytes, decoded).Walk(0, bytes.size());
    return decoded;
}

size_t FloorImport(const std::string& path)
{
    Decoded decoded = FloorDecode(path);
    bench::Escape(decoded);
    return decoded.mChunks;
}

// The control point of each face corner: a vertex is split into one
// control point per set of its faces whose smoothing groups overlap (the
// faces in no group sharing one), the first at the vertex's own index, the
// others appended; source gets the vertex of each control point.
std::vector<int> SplitBySmoothing(const std::vector<uint16_t>& faces, const std::vector<uint32_t>& groups,
                                  size_t vertexCount, std::vector<int>& source)
{
    source.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        source[v] = int(v);
    std::vector<uint32_t> mask(vertexCount, 0);
    std::vector<int> next(vertexCount, -1);
    std::vector<bool> used(vertexCount, false);
    std::vector<int> corners(faces.size() / 4 * 3);
    for (size_t f = 0; f < faces.size() / 4; ++f) {
        const uint32_t group = groups[f];
        for (int c = 0; c < 3; ++c) {
            const int v = faces[f * 4 + c];
            int point = v;
            if (!used[v]) {
                used[v] = true;
                mask[v] = group;
            } else {
                int last = v;
                while (point >= 0 && !(group ? mask[point] & group : mask[point] == 0))
                    last = point, point = next[point];
                if (point >= 0) {
                    mask[point] |= group;
                } else {
                    point = int(source.size());
                    source.push_back(v);
                    mask.push_back(group);
                    next.push_back(-1);
                    next[last] = point;
                }
            }
            corners[f * 3 + c] = point;
        }
    }
    return corners;
}

// The floor of a whole import: the decoded arrays put into the meshes the
// reader makes (control points split by smoothing group and turned to
// Y-up, one polygon per face, UVs by corner, face normals added per
// control point) and the tracks' keys into TCB curves.
void FloorScene(KRudSdkManager* manager, const std::string& path)
{
    const Decoded decoded = FloorDecode(path);
    KRudScene* scene = KRudScene::Create(manager, "");
    for (size_t m = 0; m < decoded.mPointArrays.size(); ++m) {
        const std::vector<float>& xyz = decoded.mFloats[decoded.mPointArrays[m]];
        const std::vector<float>& uv = decoded.mFloats[decoded.mUVArrays[m]];
        const std::vector<uint16_t>& faces = decoded.mWords[decoded.mFaceArrays[m]];
        std::vector<int> source;
        const std::vector<int> corners = SplitBySmoothing(
            faces, decoded.mDwords[decoded.mSmoothingArrays[m]], xyz.size() / 3, source);
        KRudMesh* mesh = KRudMesh::Create(manager, "");
        scene->AddMember(mesh);
        const int points = int(source.size());
        mesh->InitControlPoints(points);
        KRudVector4* p = mesh->GetControlPoints();
        for (int i = 0; i < points; ++i) {
            const float* v = &xyz[size_t(source[i]) * 3];
            p[i] = KRudVector4(v[0], v[2], -v[1], 1.0);
        }
        mesh->InitNormals(0);
        mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
        mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
        KRudLayerElementArrayTemplate<KRudVector2>& uvs = mesh->GetLayer(0)->GetUVs(13)->GetDirectArray();
        uvs.Resize(int(uv.size() / 2));
        KRudVector2* u = uvs.GetLocked(KRudLayerElementArray::eLOCK_WRITE);
        for (size_t i = 0; i < uv.size() / 2; ++i)
            u[i] = KRudVector2(uv[i * 2], uv[i * 2 + 1]);
        uvs.Release(&u);
        KRudLayerElementArrayTemplate<KRudVector4>* normalArray = nullptr;
        mesh->GetNormals(&normalArray);
        KRudVector4* normals = normalArray->GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE);
        for (size_t f = 0; f < corners.size() / 3; ++f) {
            const int* corner = &corners[f * 3];
            mesh->BeginPolygon(0, -1, -1, true);
            for (int c = 0; c < 3; ++c)
                mesh->AddPolygon(corner[c], faces[f * 4 + c]);
            const KRudVector4 &a = p[corner[0]], &b = p[corner[1]], &c = p[corner[2]];
            const double e[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
            const double g[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
            const KRudVector4 n(e[1] * g[2] - e[2] * g[1], e[2] * g[0] - e[0] * g[2], e[0] * g[1] - e[1] * g[0], 0);
            for (int k = 0; k < 3; ++k)
                for (int axis = 0; axis < 3; ++axis)
                    normals[corner[k]][axis] += n[axis];
        }
        normalArray->Release(&normals);
    }
    for (size_t t = 0; t < decoded.mTracks.size(); ++t) {
        const std::vector<uint32_t>& frames = decoded.mDwords[decoded.mTracks[t].first];
        const std::vector<float>& values = decoded.mFloats[decoded.mTracks[t].second];
        const size_t width = decoded.mTrackWidths[t];
        KRudNode* node = KRudNode::CreateInScene(scene, "");
        scene->GetRootNode()->AddChild(node);
        for (int c = 0; c < 3; ++c) {
            KFCurve* curve = new KFCurve;
            curve->ReserveKeys(int(frames.size()));
            for (size_t k = 0; k < frames.size(); ++k)
                curve->KeySetTCB(int(k), KTime(int64_t(frames[k]) * (KTime::kTicksPerSecond / 30)),
                                 values[k * width + c]);
            bench::Escape(curve);
            delete curve;
        }
    }
    scene->Destroy();
}

// The whole import through the importer against FloorScene.
void CompareImport(KRudSdkManager* manager, const char* name, const std::string& path, long objects)
{
    std::printf("%s through the importer (figures per object)\n", name);
    bench::Compare(name, objects,
                   [&] {
                       KRudScene* scene = rudbench::Import(manager, path);
                       scene->Destroy();
                   },
                   [&] { FloorScene(manager, path); }, "assimp", [&] { return bench::AssimpReadNs(path); });
}

std::string TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/bench3dsXXXXXX";
    if (!mkdtemp(pattern.data()))
        std::exit(1);
    return pattern;
}

// records: what the toolkit must read from the file, settings and
// background included.
void Compare(const char* name, const std::string& path, size_t records)
{
    if (ToolkitImport(path) != records) {
        std::fprintf(stderr, "%s: the toolkit read %zu records, not %zu\n", name, ToolkitImport(path), records);
        std::exit(1);
    }
    const size_t chunks = FloorImport(path);
    std::printf("%s: %zu records, %zu chunks (figures per chunk)\n", name, records, chunks);
    bench::Compare(name, static_cast<long>(chunks), [&] { ToolkitImport(path); },
                   [&] { FloorImport(path); });
}

// Puts count small objects, each a mesh and its keyframe node, as a writer
// does, and writes the database.
void PutObjects(const std::string& path, int count)
{
    ClearErrors3ds();
    Database3ds* database = nullptr;
    InitDatabase3ds(&database);
    CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
    for (int i = 0; i < count; ++i) {
        const std::string name = "OBJ" + std::to_string(i);
        MeshObject3ds* mesh = nullptr;
        InitMeshObject3ds(&mesh, 8, 12, eMESH3DS_SMOOTHING);
        SetName3ds(mesh->mName, name.c_str());
        PutMesh3ds(database, mesh);
        ReleaseMeshObject3ds(&mesh);
        ObjectMotion3ds* motion = k3dstest::SampleObjectMotion(name.c_str(), "", i > 0 ? "OBJ0" : "");
        PutObjectMotion3ds(database, motion);
        ReleaseObjectMotion3ds(&motion);
    }
    WriteDatabase3ds(OpenFile3ds(path.c_str(), "w"), database);
    ReleaseDatabase3ds(&database);
    CloseAllFiles3ds();
    if (HasErrors3ds()) {
        std::fprintf(stderr, "puts failed: %s\n", GetErrorEntry3ds(0).mMessage);
        std::exit(1);
    }
}

}  // namespace

int main()
{
    const std::string folder = TempFolder();
    const std::string meshes = folder + "/meshes.3ds";
    const std::string objects = folder + "/objects.3ds";
    WriteFile(meshes, 64, 15000, 30000, false);
    WriteFile(objects, 5000, 8, 12, true);
    // The settings and the background of each file, then its meshes and
    // object nodes.
    Compare("64 meshes of 30,000 faces", meshes, 2 + 64);
    Compare("5,000 small objects", objects, 2 + 5000 + 5000);

    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|FileFormat|Max_3ds|Filter", false);
    KRudScene* scene = nullptr;
    const size_t peak = rudbench::PeakHeldBytes([&] { scene = rudbench::Import(manager, meshes); });
    size_t geometry = 0;
    int meshCount = 0;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudMesh>(scene); ++i, ++meshCount)
        geometry += rudbench::GeometryBytes(*KRudObject::GetSrcObject<KRudMesh>(scene, i));
    std::printf("%d meshes imported: peak %.1f MB held, geometry %.1f MB, ratio %.2f\n", meshCount,
                peak / 1e6, geometry / 1e6, double(peak) / double(geometry));
    scene->Destroy();
    CompareImport(manager, "64 meshes of 30,000 faces", meshes, 64);
    CompareImport(manager, "5,000 small objects", objects, 5000);
    // Nothing in the import may grow with the objects already read.
    const std::string many = folder + "/many.3ds";
    WriteFile(many, 20000, 8, 12, true);
    std::printf("import of small objects (figures per object)\n");
    bench::Compare("20,000 in one file vs 4 x 5,000", 20000,
                   [&] { rudbench::Import(manager, many)->Destroy(); },
                   [&] {
                       for (int file = 0; file < 4; ++file)
                           rudbench::Import(manager, objects)->Destroy();
                   }, 3);
    std::remove(many.c_str());
    manager->Destroy();

    const std::string put = folder + "/put.3ds";
    std::printf("puts of small objects (figures per object)\n");
    bench::Compare("8,000 in one file vs 8 x 1,000", 8000, [&] { PutObjects(put, 8000); },
                   [&] {
                       for (int file = 0; file < 8; ++file)
                           PutObjects(put, 1000);
                   });
    std::remove(put.c_str());
    std::remove(meshes.c_str());
    std::remove(objects.c_str());
    rmdir(folder.c_str());
    return 0;
}
