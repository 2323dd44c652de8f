// RUD 5 scene import through KRudImporter against floors measured in the
// same run.
//
// Binary files are written first with the field file:
// - one mesh of about 1,000,000 triangles with per-corner normals and UVs,
//   once in the object encoding (layer element blocks) and once in the
//   legacy encoding (the geometry's own fields, with the texture its UVs
//   belong to). The floor is the same file walked with the field file
//   alone, every field opened and every value read; the goal is an import
//   within 1.5 x that floor, and a peak of bytes held through the
//   allocation hooks during the import within 2 x the bytes of the geometry
//   read (points, polygons, normals, UVs).
// - 10,000 small legacy models, each a triangle with a material of its own,
//   in chains of ten named by their "Children". The floor is the import of
//   the same scene as an RUD 6 file (models, materials, parents and
//   materials by connection); the goal is within 1.2 x of it. The walk of
//   the file is printed beside it.
//
// - the same 10,000 legacy models with a take moving each along "T", "R"
//   and "S" (an X curve of 100 keys per channel). The floor is the walk of
//   that file, every key read; the goal is an import within 1.5 x. As the
//   models alone already cost more than their walk, the take's own share
//   (the difference to the file without it, import against walk) is
//   printed beside it.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// Models per chain of the nodes scene.
constexpr int kChain = 10;

// The fields of the files below, for the floor's walk.
const std::vector<const char*>& Rud5Fields()
{
    static const std::vector<const char*> names = [] {
        std::vector<const char*> all = kSceneFields;
        all.insert(all.end(), {"GeometryVersion", "Texture", "TextureName", "GeometryUVInfo",
                               "TextureUV", "TextureUVVerticeIndex", "Material", "ShadingModel",
                               "Diffuse", "MaterialAssignation", "Children", "Takes", "Current",
                               "Take", "LocalTime", "Channel", "Default", "KeyVer", "KeyCount",
                               "Key", "Color", "LayerType"});
        return all;
    }();
    return names;
}

std::string NodeName(int i)
{
    return "Model::Node" + std::to_string(i);
}

bool Close(KRud& rud)
{
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// The grid mesh in the legacy encoding: its normals by polygon vertex,
// its UVs by polygon vertex through indices, for the texture it holds.
bool WriteLegacyMeshFile(const std::string& path)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 5800, true) || !rud.ProjectWriteHeader())
        return false;
    const std::vector<int> corners = GridCorners();
    rud.FieldWriteBegin("Model");
    rud.FieldWriteString("Model::Grid");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 194);
    rud.FieldWriteNamedInt("GeometryVersion", 124);
    WriteGridVertices(rud);
    WriteTriangles(rud, corners);
    WriteUpNormals(rud, corners.size());
    rud.FieldWriteBegin("Texture");
    rud.FieldWriteString("Texture::Grid");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("TextureName", "Texture::Grid");
    EndBlock(rud);
    Block(rud, "GeometryUVInfo");
    rud.FieldWriteNamedInt("Version", 240);
    rud.FieldWriteNamedString("MappingInformationType", "ByPolygon");
    WriteGridUVs(rud, "TextureUV", "TextureUVVerticeIndex", corners);
    EndBlock(rud);  // "GeometryUVInfo"
    EndBlock(rud);  // the model
    return Close(rud);
}

// One triangle's points and polygon.
void WriteTriangle(KRud& rud)
{
    const double points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    rud.FieldWriteNamedDoubles("Vertices", points, 9);
    WriteTriangles(rud, {0, 1, 2});
}

double Red(int i)
{
    return double(i) / kNodes;
}

// Keys per curve of the take.
constexpr int kTakeKeys = 100;

// The take "Move": each model's "T", "R" and "S" channels, each with an X
// curve of kTakeKeys keys a frame apart.
void WriteTake(KRud& rud)
{
    Block(rud, "Takes");
    rud.FieldWriteNamedString("Current", "Move");
    rud.FieldWriteBegin("Take");
    rud.FieldWriteString("Move");
    rud.FieldWriteBlockBegin();
    const std::unique_ptr<KFCurveNode> transform(KFCurveNode::Create("Transform"));
    for (const char* name : {"T", "R", "S"}) {
        KFCurveNode* channel = KFCurveNode::Create(name);
        KFCurveNode* x = KFCurveNode::Create("X");
        KFCurve* curve = KFCurve::Create();
        for (int k = 0; k < kTakeKeys; ++k) {
            KTime time;
            time.SetSecondDouble(k / 30.0);
            KFCurveKey key;
            key.Set(time, float(k), eKFCURVE_INTERPOLATION_LINEAR, 0);
            curve->KeyAdd(time, key);
        }
        x->FCurveReplace(curve);
        channel->Add(x);
        transform->Add(channel);
    }
    for (int i = 0; i < kNodes; ++i) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(NodeName(i).c_str());
        rud.FieldWriteBlockBegin();
        transform->RudStore(rud, false, true, false, "Channel");
        EndBlock(rud);
    }
    EndBlock(rud);  // "Take"
    EndBlock(rud);  // "Takes"
}

// kNodes legacy models, each a triangle with its own material, in chains of
// kChain named by "Children"; with withTake, the take "Move" too.
bool WriteLegacyNodesFile(const std::string& path, bool withTake = false)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 5800, true) || !rud.ProjectWriteHeader())
        return false;
    for (int i = 0; i < kNodes; ++i) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(NodeName(i).c_str());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 194);
        rud.FieldWriteNamedInt("GeometryVersion", 124);
        WriteTriangle(rud);
        rud.FieldWriteBegin("Material");
        rud.FieldWriteString(("Material::Mat" + std::to_string(i)).c_str());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 100);
        rud.FieldWriteNamedString("ShadingModel", "phong");
        const double diffuse[3] = {Red(i), 0.5, 0.25};
        rud.FieldWriteNamedDoubles("Diffuse", diffuse, 3);
        EndBlock(rud);
        rud.FieldWriteNamedString("MaterialAssignation", "AllSame");
        if ((i + 1) % kChain && i + 1 < kNodes)
            rud.FieldWriteNamedString("Children", NodeName(i + 1).c_str());
        EndBlock(rud);
    }
    if (withTake)
        WriteTake(rud);
    return Close(rud);
}

// The same scene as an RUD 6 file.
bool WriteRud6NodesFile(const std::string& path)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 6100, true) || !rud.ProjectWriteHeader())
        return false;
    Block(rud, "Definitions");
    rud.FieldWriteNamedInt("Version", 100);
    for (const char* type : {"Model", "Material"}) {
        rud.FieldWriteBegin("ObjectType");
        rud.FieldWriteString(type);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Count", kNodes);
        EndBlock(rud);
    }
    EndBlock(rud);
    Block(rud, "Objects");
    for (int i = 0; i < kNodes; ++i) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(NodeName(i).c_str());
        rud.FieldWriteString("Mesh");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 232);
        WriteTriangle(rud);
        rud.FieldWriteBegin("LayerElementMaterial");
        rud.FieldWriteInt(0);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 101);
        rud.FieldWriteNamedString("Name", "");
        rud.FieldWriteNamedString("MappingInformationType", "AllSame");
        rud.FieldWriteNamedString("ReferenceInformationType", "IndexToDirect");
        rud.FieldWriteNamedInt("Materials", 0);
        EndBlock(rud);
        Block(rud, "Layer");
        Block(rud, "LayerElement");
        rud.FieldWriteNamedString("Type", "LayerElementMaterial");
        rud.FieldWriteNamedInt("TypedIndex", 0);
        EndBlock(rud);
        EndBlock(rud);  // "Layer"
        EndBlock(rud);  // the model
    }
    for (int i = 0; i < kNodes; ++i) {
        rud.FieldWriteBegin("Material");
        rud.FieldWriteString(("Material::Mat" + std::to_string(i)).c_str());
        rud.FieldWriteString("");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 102);
        rud.FieldWriteNamedString("ShadingModel", "phong");
        Block(rud, "Properties60");
        rud.FieldWriteBegin("Property");
        rud.FieldWriteString("DiffuseColor");
        rud.FieldWriteString("ColorRGB");
        rud.FieldWriteString("");
        const double diffuse[3] = {Red(i), 0.5, 0.25};
        rud.FieldWriteDoubles(diffuse, 3);
        rud.FieldWriteEnd();
        EndBlock(rud);  // "Properties60"
        EndBlock(rud);  // the material
    }
    EndBlock(rud);  // "Objects"
    Block(rud, "Connections");
    for (int i = 0; i < kNodes; ++i) {
        const std::string node = NodeName(i);
        const std::string parent = i % kChain ? NodeName(i - 1) : "Model::Scene";
        const std::string material = "Material::Mat" + std::to_string(i);
        for (const auto& link : {std::make_pair(node, parent), std::make_pair(material, node)}) {
            rud.FieldWriteBegin("Connect");
            rud.FieldWriteString("OO");
            rud.FieldWriteString(link.first.c_str());
            rud.FieldWriteString(link.second.c_str());
            rud.FieldWriteEnd();
        }
    }
    EndBlock(rud);
    return Close(rud);
}

// The mesh of the scene's first node that has one (object-encoding
// models are members of the scene but hang below no node).
KRudMesh* FirstMesh(KRudScene& scene)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i)
        if (KRudMesh* mesh = KRudObject::GetSrcObject<KRudNode>(&scene, i)->GetMesh())
            return mesh;
    return nullptr;
}

// The best of three runs of body, the scene each makes destroyed between
// the timed calls.
template <typename Body>
double BestImport(Body body)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = body(); };
        best = std::min(best, bench::NsPerOp(1, import));
        imported->Destroy();
    }
    return best;
}

double BestWalk(const std::string& path)
{
    double best = 1e300;
    auto walk = [&] { bench::Escape(WalkFile(path, Rud5Fields())); };
    for (int run = 0; run < 3; ++run)
        best = std::min(best, bench::NsPerOp(1, walk));
    return best;
}

}  // namespace

RUD_BENCHMARK("rud5import")
{
    const std::string stem = KPathGetTempDirectory().Buffer() + std::string("/rud5import_") +
                             std::to_string(getpid());
    const std::string objectMesh = stem + "_objectmesh.rud";
    const std::string legacyMesh = stem + "_legacymesh.rud";
    const std::string legacyNodes = stem + "_legacynodes.rud";
    const std::string rud6Nodes = stem + "_rud6nodes.rud";
    const std::string takeNodes = stem + "_takenodes.rud";
    if (!WriteMeshFile(objectMesh, 5800) || !WriteLegacyMeshFile(legacyMesh) ||
        !WriteLegacyNodesFile(legacyNodes) || !WriteRud6NodesFile(rud6Nodes) ||
        !WriteLegacyNodesFile(takeNodes, true)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    int failures = 0;

    for (const auto& file : {std::make_pair("object encoding", objectMesh),
                             std::make_pair("legacy encoding", legacyMesh)}) {
        // Peak bytes of one import against the geometry's own bytes.
        KRudScene* scene = nullptr;
        const size_t peak = PeakHeldBytes([&] { scene = Import(manager, file.second); });
        KRudMesh* mesh = FirstMesh(*scene);
        const KRudLayer* layer = mesh ? mesh->GetLayer(0) : nullptr;
        if (!layer || !layer->GetNormals() || !layer->GetUVs()) {
            std::fprintf(stderr, "the %s mesh was not read whole\n", file.first);
            ++failures;
            scene->Destroy();
            continue;
        }
        const size_t geometry = GeometryBytes(*mesh);
        std::printf("mesh, %s: %d polygons, %d normals, %d UVs; peak %.1f MB held, geometry "
                    "%.1f MB, ratio %.2f\n",
                    file.first, mesh->GetPolygonCount(), layer->GetNormals()->GetDirectArray().GetCount(),
                    layer->GetUVs()->GetDirectArray().GetCount(), peak / 1e6, geometry / 1e6,
                    double(peak) / double(geometry));
        scene->Destroy();
        const double import = BestImport([&] { return Import(manager, file.second); });
        const double walk = BestWalk(file.second);
        std::printf("import: 1M-polygon mesh, %s %9.3f ms   walk %8.3f ms   ratio %6.2f\n",
                    file.first, import / 1e6, walk / 1e6, import / walk);
    }

    KRudScene* scene = Import(manager, legacyNodes);
    const int children = scene->GetRootNode()->GetChildCount();
    scene->Destroy();
    if (children != kNodes / kChain) {
        std::fprintf(stderr, "the legacy hierarchy was not built: %d chains\n", children);
        ++failures;
    }
    const double legacy = BestImport([&] { return Import(manager, legacyNodes); });
    const double rud6 = BestImport([&] { return Import(manager, rud6Nodes); });
    const double walk = BestWalk(legacyNodes);
    std::printf("import: 10,000 legacy nodes %9.3f ms   RUD 6 import %8.3f ms   ratio %6.2f   "
                "walk %8.3f ms   ratio %6.2f\n",
                legacy / 1e6, rud6 / 1e6, legacy / rud6, walk / 1e6, legacy / walk);

    scene = Import(manager, takeNodes);
    KRudNode* last = scene->GetRootNode()->FindChild("Node9999", true);
    KFCurve* curve = last ? last->FindProperty("Lcl Scaling").GetKFCurve("X", "Move") : nullptr;
    const int keys = curve ? curve->KeyGetCount() : 0;
    scene->Destroy();
    if (keys != kTakeKeys) {
        std::fprintf(stderr, "the take was not read whole: %d keys\n", keys);
        ++failures;
    }
    const double take = BestImport([&] { return Import(manager, takeNodes); });
    const double takeWalk = BestWalk(takeNodes);
    // The take's own share: what the file with the take costs beyond the
    // same models without it, against the same difference of the walks.
    std::printf("import: 10,000 legacy nodes with a take of 30,000 channels, 3,000,000 keys "
                "%9.3f ms   walk %8.3f ms   ratio %6.2f   the take alone: ratio %6.2f\n",
                take / 1e6, takeWalk / 1e6, take / takeWalk, (take - legacy) / (takeWalk - walk));

    manager->Destroy();
    for (const std::string& path : {objectMesh, legacyMesh, legacyNodes, rud6Nodes, takeNodes})
        std::remove(path.c_str());
    return failures ? 1 : 0;
}
