// RUD 6 scene import through KRudImporter against a floor measured in the
// same run: the same file walked with the field file alone, every field of
// every object block opened and every value read.
//
// Two binary files are written first with the field file: one mesh of
// about 1,000,000 triangles with per-corner normals and index-to-direct
// UVs, and 10,000 small nodes. The goal is an import within 1.5 x the
// floor. For the mesh the peak of the bytes held through the allocation
// hooks during the import is also compared with the bytes of the geometry
// read (points, polygons, normals, UVs); the goal is at most 2 x.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// The bytes the heap holds for the program: its blocks in use, those
// mapped on their own included (creation-order slabs among them), less
// the freed blocks and emptied slabs the SDK keeps for reuse, which no
// scene holds.
size_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - KMemoryKeptBytes() - KRudCreationOrderSlabs::SpareBytes();
}

// A node file's import against its walk, and what the imported scene
// holds.
struct NodeImport {
    const char* mName;
    int mNodes;
    std::string mPath;
    int mDepth = 1;
    double mNs = 1e300;
    double mFloorNs = 1e300;
    size_t mBytes = 0;
};

// Nodes made in code, each with a null, under the scene's root node: the
// time to make them.
double MakeNodesInCode(KRudSdkManager* manager, int count)
{
    KRudScene* scene = nullptr;
    auto make = [&] { scene = MakeSceneOfNodes(manager, count); };
    const double ns = bench::NsPerOp(count, make);
    scene->Destroy();
    return ns;
}

// The bytes held by the scene that make gives, the first of a manager of
// its own that has read a one-node file before. A manager keeps the room
// its object list grew to for the largest scene it held: a scene read or
// made after a larger one finds it there, where a program that reads one
// scene pays for it.
template <typename Make>
size_t FirstSceneBytes(const std::string& oneNodePath, Make make)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    Import(manager, oneNodePath)->Destroy();
    const size_t before = HeapBytesInUse();
    KRudScene* scene = make(manager);
    const size_t bytes = HeapBytesInUse() - before;
    scene->Destroy();
    manager->Destroy();
    return bytes;
}

}  // namespace

RUD_BENCHMARK("rud6import")
{
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string stem = folder + "/rud6import_" + std::to_string(getpid());
    const std::string meshPath = stem + "_mesh.rud";
    const std::string oneNodePath = stem + "_1.rud";
    NodeImport imports[] = {{"import: 10,000 nodes", 10000, stem + "_10k.rud"},
                            {"import: 100,000 nodes", 100000, stem + "_100k.rud"},
                            {"import: 10,000 nodes in one chain", 10000, stem + "_chain.rud", 10000}};
    bool written = WriteMeshFile(meshPath) && WriteNodesFile(oneNodePath, 1, false, false, 1);
    for (NodeImport& nodes : imports)
        written = written && WriteNodesFile(nodes.mPath, nodes.mDepth, false, false, nodes.mNodes);
    if (!written) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    for (NodeImport& nodes : imports)
        nodes.mBytes = FirstSceneBytes(oneNodePath, [&](KRudSdkManager* fresh) { return Import(fresh, nodes.mPath); });
    constexpr int kMadeNodes = 100000;
    const size_t madeBytes =
        FirstSceneBytes(oneNodePath, [](KRudSdkManager* fresh) { return MakeSceneOfNodes(fresh, kMadeNodes); });
    KRudSdkManager* manager = KRudSdkManager::Create();

    // Peak bytes of one mesh import against the geometry's own bytes.
    KMemoryHooks previous = KSetMemoryHooks(
        {&KHeldBytes::Malloc, &KHeldBytes::Calloc, &KHeldBytes::Realloc, &KHeldBytes::Free, nullptr});
    KHeldBytes::sPeak = KHeldBytes::sHeld;
    const size_t before = KHeldBytes::sHeld;
    KRudScene* scene = Import(manager, meshPath);
    const size_t peak = KHeldBytes::sPeak - before;
    KSetMemoryHooks(previous);
    KRudMesh* mesh = nullptr;
    const KRudProperty members(scene->GetRootProperty());
    for (int i = 0; !mesh && i < members.GetSrcObjectCount(); ++i)
        if (KRudNode* node = KRudCast<KRudNode>(members.GetSrcObject(i)))
            mesh = KRudCast<KRudMesh>(node->GetNodeAttribute());
    if (!mesh) {
        std::fprintf(stderr, "the mesh was not read\n");
        return 1;
    }
    PrintMeshPeak(*mesh, peak);
    scene->Destroy();

    // The imported scene's teardown is not part of the import: it runs
    // between the timed calls.
    double meshNs = 1e300;
    double meshFloorNs = 1e300;
    for (int run = 0; run < 3; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = Import(manager, meshPath); };
        auto walk = [&] { bench::Escape(WalkFile(meshPath)); };
        meshNs = std::min(meshNs, bench::NsPerOp(1, import));
        imported->Destroy();
        meshFloorNs = std::min(meshFloorNs, bench::NsPerOp(1, walk));
    }
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", "import: 1M-polygon mesh",
                meshNs / 1e6, meshFloorNs / 1e6, meshNs / meshFloorNs);
    for (NodeImport& nodes : imports) {
        const int runs = nodes.mNodes > 10000 ? 3 : 5;
        for (int run = 0; run < runs; ++run) {
            KRudScene* imported = nullptr;
            auto import = [&] { imported = Import(manager, nodes.mPath); };
            auto walk = [&] { bench::Escape(WalkFile(nodes.mPath)); };
            nodes.mNs = std::min(nodes.mNs, bench::NsPerOp(1, import));
            imported->Destroy();
            nodes.mFloorNs = std::min(nodes.mFloorNs, bench::NsPerOp(1, walk));
        }
        std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f   %7.0f ns a node   %6.0f bytes a node\n",
                    nodes.mName, nodes.mNs / 1e6, nodes.mFloorNs / 1e6, nodes.mNs / nodes.mFloorNs,
                    nodes.mNs / nodes.mNodes, double(nodes.mBytes) / nodes.mNodes);
    }
    const double perNodeSmall = imports[0].mNs / imports[0].mNodes;
    const double perNodeLarge = imports[1].mNs / imports[1].mNodes;
    std::printf("time a node, 100,000 against 10,000 nodes: ratio %.2f\n", perNodeLarge / perNodeSmall);

    // The same scene made in code, with the 100,000-node import beside it.
    double madeNs = 1e300;
    for (int run = 0; run < 3; ++run)
        madeNs = std::min(madeNs, MakeNodesInCode(manager, kMadeNodes));
    std::printf("made in code: 100,000 nodes with nulls %7.0f ns a node   %6.0f bytes a node"
                "   (import %.0f ns, %.0f bytes)\n",
                madeNs, double(madeBytes) / kMadeNodes, perNodeLarge,
                double(imports[1].mBytes) / imports[1].mNodes);
    manager->Destroy();
    std::remove(meshPath.c_str());
    std::remove(oneNodePath.c_str());
    for (const NodeImport& nodes : imports)
        std::remove(nodes.mPath.c_str());
    return 0;
}
