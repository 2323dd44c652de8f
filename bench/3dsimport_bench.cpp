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

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsrecordset.h"
#include "tests/formats/3ds/k3dsscene.h"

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

RUD_BENCHMARK("3dsimport")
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
