// Benchmark helper: the RUD scenes every import and export benchmark works
// on, written with the field file alone, the floor's walk of such a file,
// the import through KRudImporter, and the bytes held through the SDK's
// allocation hooks.
#ifndef BENCH_RUDBENCHSCENES_H
#define BENCH_RUDBENCHSCENES_H

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudbench {

using namespace rudsdk_20102;

// Points per side of the mesh scene: 707 x 707 x 2 triangles.
constexpr int kGrid = 708;
// Models of the small-nodes scene.
constexpr int kNodes = 10000;

// Field-file writing shorthands.
inline void Block(KRud& rud, const char* name)
{
    rud.FieldWriteBegin(name);
    rud.FieldWriteBlockBegin();
}

inline void EndBlock(KRud& rud)
{
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

inline void WriteHead(KRud& rud, int modelCount)
{
    Block(rud, "Document");
    rud.FieldWriteNamedString("Name", "Bench");
    EndBlock(rud);
    Block(rud, "Definitions");
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteBegin("ObjectType");
    rud.FieldWriteString("Model");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Count", modelCount);
    EndBlock(rud);
    EndBlock(rud);
}

inline void BeginElement(KRud& rud, const char* name, const char* reference)
{
    rud.FieldWriteBegin(name);
    rud.FieldWriteInt(0);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedString("Name", "");
    rud.FieldWriteNamedString("MappingInformationType", "ByPolygonVertex");
    rud.FieldWriteNamedString("ReferenceInformationType", reference);
}

// The grid's points, kGrid x kGrid in the plane z = 0.
inline void WriteGridVertices(KRud& rud)
{
    rud.FieldWriteBegin("Vertices");
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            rud.FieldWriteDouble(x);
            rud.FieldWriteDouble(y);
            rud.FieldWriteDouble(0.0);
        }
    rud.FieldWriteEnd();
}

// The corners of the grid's triangles, by point.
inline std::vector<int> GridCorners()
{
    std::vector<int> corners;
    corners.reserve(size_t(kGrid - 1) * (kGrid - 1) * 6);
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x) {
            const int p = y * kGrid + x;
            corners.insert(corners.end(), {p, p + 1, p + kGrid + 1, p, p + kGrid + 1, p + kGrid});
        }
    return corners;
}

// Triangles of corners, each one's last corner as its one's complement.
inline void WriteTriangles(KRud& rud, const std::vector<int>& corners)
{
    rud.FieldWriteBegin("PolygonVertexIndex");
    for (size_t i = 0; i < corners.size(); ++i)
        rud.FieldWriteInt(i % 3 == 2 ? ~corners[i] : corners[i]);
    rud.FieldWriteEnd();
}

// count normals (0, 0, 1).
inline void WriteUpNormals(KRud& rud, size_t count)
{
    rud.FieldWriteBegin("Normals");
    for (size_t i = 0; i < count; ++i) {
        rud.FieldWriteDouble(0.0);
        rud.FieldWriteDouble(0.0);
        rud.FieldWriteDouble(1.0);
    }
    rud.FieldWriteEnd();
}

// One UV per grid point, then its index per corner.
inline void WriteGridUVs(KRud& rud, const char* uvName, const char* indexName,
                         const std::vector<int>& corners)
{
    rud.FieldWriteBegin(uvName);
    for (int p = 0; p < kGrid * kGrid; ++p) {
        rud.FieldWriteDouble(double(p % kGrid) / kGrid);
        rud.FieldWriteDouble(double(p / kGrid) / kGrid);
    }
    rud.FieldWriteEnd();
    rud.FieldWriteBegin(indexName);
    for (int corner : corners)
        rud.FieldWriteInt(corner);
    rud.FieldWriteEnd();
}

// The grid in triangles, with per-corner normals and index-to-direct UVs,
// into the geometry block under way.
inline void WriteGridMesh(KRud& rud)
{
    WriteGridVertices(rud);
    const std::vector<int> corners = GridCorners();
    WriteTriangles(rud, corners);
    BeginElement(rud, "LayerElementNormal", "Direct");
    WriteUpNormals(rud, corners.size());
    EndBlock(rud);
    BeginElement(rud, "LayerElementUV", "IndexToDirect");
    WriteGridUVs(rud, "UV", "UVIndex", corners);
    EndBlock(rud);
    Block(rud, "Layer");
    for (const char* type : {"LayerElementNormal", "LayerElementUV"}) {
        Block(rud, "LayerElement");
        rud.FieldWriteNamedString("Type", type);
        rud.FieldWriteNamedInt("TypedIndex", 0);
        EndBlock(rud);
    }
    EndBlock(rud);
}

// One model holding the grid in triangles, with per-corner normals and
// index-to-direct UVs, as a binary RUD 6 file (or, with version 5800, an
// RUD 5 file of the object encoding).
inline bool WriteMeshFile(const std::string& path, int version = 6100)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), version, true) || !rud.ProjectWriteHeader())
        return false;
    WriteHead(rud, 1);
    Block(rud, "Objects");
    rud.FieldWriteBegin("Model");
    rud.FieldWriteString("Model::Grid");
    rud.FieldWriteString("Mesh");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 232);
    WriteGridMesh(rud);
    EndBlock(rud);  // the model
    EndBlock(rud);  // "Objects"
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// One property of three doubles in a "Properties60" block.
inline void WriteVectorProperty(KRud& rud, const char* name, const double (&value)[3])
{
    rud.FieldWriteBegin("Property");
    rud.FieldWriteString(name);
    rud.FieldWriteString(name);
    rud.FieldWriteString("A");
    rud.FieldWriteDoubles(value, 3);
    rud.FieldWriteEnd();
}

// The points and the polygon of one triangle, (0 0 0), (1 0 0), (0 1 0).
inline void WriteTriangle(KRud& rud)
{
    rud.FieldWriteBegin("Vertices");
    for (double value : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        rud.FieldWriteDouble(value);
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("PolygonVertexIndex");
    for (int corner : {0, 1, ~2})
        rud.FieldWriteInt(corner);
    rud.FieldWriteEnd();
}

// nodes models (kNodes unless told), each with a translation and a
// shading word, as a binary RUD 6 file. With a depth above 1 the models
// hang in chains of that many, each below the one before and the first
// below the scene's root node (with connect, at depth 1 too, each below
// the root); with rotateAndScale they are also rotated
// 30 degrees about Z and scaled by 1. The models are nulls, or with
// triangles each a mesh of one triangle, (0 0 0), (1 0 0), (0 1 0), with a
// normal (0 0 1) at each corner.
inline bool WriteNodesFile(const std::string& path, int depth = 1, bool rotateAndScale = false,
                           bool triangles = false, int nodes = kNodes, bool connect = false)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 6100, true) || !rud.ProjectWriteHeader())
        return false;
    WriteHead(rud, nodes);
    Block(rud, "Objects");
    for (int i = 0; i < nodes; ++i) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(("Model::Node" + std::to_string(i)).c_str());
        rud.FieldWriteString(triangles ? "Mesh" : "Null");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 232);
        Block(rud, "Properties60");
        WriteVectorProperty(rud, "Lcl Translation", {double(i), 1.0, 2.0});
        if (rotateAndScale) {
            WriteVectorProperty(rud, "Lcl Rotation", {0.0, 0.0, 30.0});
            WriteVectorProperty(rud, "Lcl Scaling", {1.0, 1.0, 1.0});
        }
        EndBlock(rud);
        rud.FieldWriteNamedString("Shading", "Y");
        if (triangles) {
            WriteTriangle(rud);
            BeginElement(rud, "LayerElementNormal", "Direct");
            rud.FieldWriteBegin("Normals");
            for (int corner = 0; corner < 3; ++corner)
                for (double value : {0.0, 0.0, 1.0})
                    rud.FieldWriteDouble(value);
            rud.FieldWriteEnd();
            EndBlock(rud);
            Block(rud, "Layer");
            Block(rud, "LayerElement");
            rud.FieldWriteNamedString("Type", "LayerElementNormal");
            rud.FieldWriteNamedInt("TypedIndex", 0);
            EndBlock(rud);
            EndBlock(rud);
        }
        EndBlock(rud);
    }
    EndBlock(rud);
    if (depth > 1 || connect) {
        Block(rud, "Connections");
        for (int i = 0; i < nodes; ++i) {
            rud.FieldWriteBegin("Connect");
            rud.FieldWriteString("OO");
            rud.FieldWriteString(("Model::Node" + std::to_string(i)).c_str());
            rud.FieldWriteString(
                i % depth ? ("Model::Node" + std::to_string(i - 1)).c_str() : "Model::Scene");
            rud.FieldWriteEnd();
        }
        EndBlock(rud);
    }
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// An RUD 7 file of version 7100: its objects named by 64-bit ids.
inline bool CreateFile7(KRud& rud, const std::string& path)
{
    if (!rud.ProjectCreateFile(path.c_str(), 6100, true))
        return false;
    rud.GetImpl().mVersion = 7100;
    rud.SetRud7Mode(true);
    return rud.ProjectWriteHeader();
}

// "Definitions" listing the object types.
inline void WriteTypes7(KRud& rud, std::initializer_list<const char*> types)
{
    Block(rud, "Definitions");
    rud.FieldWriteNamedInt("Version", 100);
    for (const char* type : types) {
        rud.FieldWriteBegin("ObjectType");
        rud.FieldWriteString(type);
        rud.FieldWriteBlockBegin();
        EndBlock(rud);
    }
    EndBlock(rud);
}

// An RUD 7 object header with its block begun.
inline void BeginObject7(KRud& rud, const char* type, int64_t id, const std::string& fullName,
                         const char* subType)
{
    rud.FieldWriteBegin(type);
    rud.FieldWriteLongLong(id);
    rud.FieldWriteString(fullName.c_str());
    rud.FieldWriteString(subType);
    rud.FieldWriteBlockBegin();
}

// One vector property, "A" (animatable), in a "Properties70" block.
inline void WriteVectorProperty7(KRud& rud, const char* name, const double (&value)[3])
{
    rud.FieldWriteBegin("P");
    for (const char* text : {name, name, "", "A"})
        rud.FieldWriteString(text);
    rud.FieldWriteDoubles(value, 3);
    rud.FieldWriteEnd();
}

// One "C" field: "OO", source, destination.
inline void Connect7(KRud& rud, int64_t source, int64_t destination)
{
    rud.FieldWriteBegin("C");
    rud.FieldWriteString("OO");
    rud.FieldWriteLongLong(source);
    rud.FieldWriteLongLong(destination);
    rud.FieldWriteEnd();
}

// The mesh scene of WriteMeshFile as an RUD 7 file: the grid a "Geometry"
// of its model, joined to it and the model to the root by "Connections".
inline bool WriteMeshFile7(const std::string& path)
{
    KRud rud;
    if (!CreateFile7(rud, path))
        return false;
    WriteTypes7(rud, {"Model", "Geometry"});
    Block(rud, "Objects");
    BeginObject7(rud, "Geometry", 1, "Geometry::Grid", "Mesh");
    WriteGridMesh(rud);
    EndBlock(rud);  // the geometry
    BeginObject7(rud, "Model", 2, "Model::Grid", "Mesh");
    rud.FieldWriteNamedInt("Version", 232);
    EndBlock(rud);
    EndBlock(rud);  // "Objects"
    Block(rud, "Connections");
    Connect7(rud, 1, 2);
    Connect7(rud, 2, 0);
    EndBlock(rud);
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// The nodes of WriteNodesFile with connect as an RUD 7 file: each model a
// null "NodeAttribute" object of its own, joined to it, and the model
// joined to the root.
inline bool WriteNodesFile7(const std::string& path, int nodes = kNodes)
{
    KRud rud;
    if (!CreateFile7(rud, path))
        return false;
    WriteTypes7(rud, {"Model", "NodeAttribute"});
    Block(rud, "Objects");
    for (int i = 0; i < nodes; ++i) {
        BeginObject7(rud, "NodeAttribute", 2 * i + 1, "NodeAttribute::", "Null");
        EndBlock(rud);
        BeginObject7(rud, "Model", 2 * i + 2, "Model::Node" + std::to_string(i), "Null");
        rud.FieldWriteNamedInt("Version", 232);
        Block(rud, "Properties70");
        WriteVectorProperty7(rud, "Lcl Translation", {double(i), 1.0, 2.0});
        EndBlock(rud);
        rud.FieldWriteNamedString("Shading", "Y");
        EndBlock(rud);
    }
    EndBlock(rud);
    Block(rud, "Connections");
    for (int i = 0; i < nodes; ++i) {
        Connect7(rud, 2 * i + 1, 2 * i + 2);
        Connect7(rud, 2 * i + 2, 0);
    }
    EndBlock(rud);
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// Every value of the current field instance.
inline void ReadValues(KRud& rud, double& sink)
{
    while (rud.FieldReadGetRemain() > 0) {
        switch (rud.FieldReadGetType()) {
        case 'D': sink += rud.FieldReadDouble(); break;
        case 'F': sink += rud.FieldReadFloat(); break;
        case 'I': sink += rud.FieldReadInt(); break;
        case 'L': sink += double(rud.FieldReadLongLong()); break;
        case 'C': sink += rud.FieldReadChar(); break;
        default: sink += rud.FieldReadString()[0]; break;
        }
    }
}

// Every instance of each named field of the current block, its values and
// the same names inside its block.
inline void WalkFields(KRud& rud, const std::vector<const char*>& names, double& sink)
{
    for (const char* name : names) {
        for (int i = 0; rud.FieldReadBeginInstance(name, i); ++i) {
            ReadValues(rud, sink);
            if (rud.FieldReadBlockBegin()) {
                WalkFields(rud, names, sink);
                rud.FieldReadBlockEnd();
            }
        }
    }
}

// The fields of the scenes above.
inline const std::vector<const char*> kSceneFields = {
    "Document", "Name", "Definitions", "Version", "ObjectType", "Count", "Objects", "Model",
    "Vertices", "PolygonVertexIndex", "LayerElementNormal", "MappingInformationType",
    "ReferenceInformationType", "Normals", "LayerElementUV", "UV", "UVIndex", "Layer",
    "LayerElement", "Type", "TypedIndex", "Properties60", "Property", "Shading"};

// The fields of the RUD 7 scenes above.
inline const std::vector<const char*> kScene7Fields = {
    "Definitions", "Version", "ObjectType", "Objects", "Model", "Geometry", "NodeAttribute",
    "Vertices", "PolygonVertexIndex", "LayerElementNormal", "MappingInformationType",
    "ReferenceInformationType", "Normals", "LayerElementUV", "UV", "UVIndex", "Layer",
    "LayerElement", "Type", "TypedIndex", "Properties70", "P", "Shading", "Connections", "C"};

// The floor of an import: the file walked with the field file alone, every
// field of those names opened and every value read. RUD 7 files (rud7) are
// read only by a field file told to read them.
inline double WalkFile(const std::string& path,
                       const std::vector<const char*>& names = kSceneFields, bool rud7 = false)
{
    KRud rud;
    rud.SetRud7Mode(rud7);
    double sink = 0.0;
    if (rud.ProjectOpen(path.c_str()))
        WalkFields(rud, names, sink);
    rud.ProjectClose();
    return sink;
}

// The bytes held through the allocation hooks and their peak.
struct KHeldBytes {
    static inline size_t sHeld = 0, sPeak = 0;
    static void Note(void* block) {
        if (block) {
            sHeld += malloc_usable_size(block);
            sPeak = sHeld > sPeak ? sHeld : sPeak;
        }
    }
    static void* Malloc(size_t size) { void* b = malloc(size); Note(b); return b; }
    static void* Calloc(size_t count, size_t size) { void* b = calloc(count, size); Note(b); return b; }
    static void* Realloc(void* block, size_t size)
    {
        const size_t before = block ? malloc_usable_size(block) : 0;
        void* b = realloc(block, size);
        if (b) {
            sHeld -= before;
            Note(b);
        }
        return b;
    }
    static void Free(void* block)
    {
        if (block)
            sHeld -= malloc_usable_size(block);
        free(block);
    }
};

// Runs body with KHeldBytes as the allocation hooks; the peak it held
// above what was held before.
template <typename Body>
size_t PeakHeldBytes(Body body)
{
    KMemoryHooks previous = KSetMemoryHooks(
        {&KHeldBytes::Malloc, &KHeldBytes::Calloc, &KHeldBytes::Realloc, &KHeldBytes::Free, nullptr});
    KHeldBytes::sPeak = KHeldBytes::sHeld;
    const size_t before = KHeldBytes::sHeld;
    body();
    const size_t peak = KHeldBytes::sPeak - before;
    KSetMemoryHooks(previous);
    return peak;
}

// Imports the file into a new scene of manager; the scene is returned.
inline KRudScene* Import(KRudSdkManager* manager, const std::string& path)
{
    KRudScene* scene = KRudScene::Create(manager, "");
    KRudImporter* importer = KRudImporter::Create(manager, "");
    if (!importer->Initialize(path.c_str()) || !importer->Import(scene))
        std::fprintf(stderr, "import of %s failed\n", path.c_str());
    importer->Destroy();
    return scene;
}

// A scene made in code: count nodes, each with a null, under the scene's
// root node; chained, each below the one before.
inline KRudScene* MakeSceneOfNodes(KRudSdkManager* manager, int count, bool chained = false)
{
    KRudScene* scene = KRudScene::Create(manager, "");
    KRudNode* parent = scene->GetRootNode();
    for (int i = 0; i < count; ++i) {
        const std::string name = "Node" + std::to_string(i);
        KRudNode* node = KRudNode::Create(manager, name.c_str());
        node->SetNodeAttribute(KRudNull::Create(manager, ""));
        parent->AddChild(node);
        if (chained)
            parent = node;
    }
    return scene;
}

// The bytes of a mesh's geometry as read: points, polygons, normals, UVs.
inline size_t GeometryBytes(KRudMesh& mesh)
{
    KRudLayer* layer = mesh.GetLayer(0);
    size_t bytes = size_t(mesh.GetControlPointsCount()) * sizeof(KRudVector4) +
                   size_t(mesh.GetPolygonVertexCount()) * sizeof(int) +
                   size_t(mesh.GetPolygonCount()) * 3 * sizeof(int);
    if (layer && layer->GetNormals())
        bytes += size_t(layer->GetNormals()->GetDirectArray().GetCount()) * sizeof(KRudVector4);
    if (layer && layer->GetUVs())
        bytes += size_t(layer->GetUVs()->GetDirectArray().GetCount()) * sizeof(KRudVector2) +
                 size_t(layer->GetUVs()->GetIndexArray().GetCount()) * sizeof(int);
    return bytes;
}

// Prints the mesh's polygons and normals and the peak held during its
// import against the bytes of its geometry.
inline void PrintMeshPeak(KRudMesh& mesh, size_t peak)
{
    const size_t geometry = GeometryBytes(mesh);
    std::printf("mesh: %d polygons, %d normals; peak %.1f MB held, geometry %.1f MB, ratio %.2f\n",
                mesh.GetPolygonCount(), mesh.GetLayer(0)->GetNormals()->GetDirectArray().GetCount(),
                peak / 1e6, geometry / 1e6, double(peak) / double(geometry));
}

}  // namespace rudbench

#endif  // BENCH_RUDBENCHSCENES_H
