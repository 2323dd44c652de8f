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
//
// Measured (Release, 8-core machine, load about 5): the mesh import 1.01
// to 1.07 x its floor; peak 295 MB held for 156 MB of geometry, 1.89 x
// (2.11 x while the field file kept a position per value). 10,000 nodes:
// 2.13 to 2.18 x (73 to 75 ms against 34 ms), from 2.37 to 2.52 x (90 to
// 99 ms against 38 ms) at the start of the latest round; under callgrind
// one import 494 M -> 388 M instructions, against 219 M for the floor's
// walk (277 M before field names were compared inline, which speeds the
// floor's 24 look-ups a block more than the import).
// The latest round: field names compared inline and filtered by first
// letter; connection points keeping their first two entries inside
// themselves, remembering their views' answers for the last classes and
// moving the layout stamp once a connect (the insert 60 M -> 47 M); pages
// and connection records from creation-order slabs and a page's first
// entry pairs inside the page; take containers answering their own
// notifications, the value stamp moving only on a change, and a plain
// node's or null's writes at construction stored and announced without the
// full write path; a model's values copied to its attribute by the
// property pairs of their classes, found once per pair (16 M -> 2.6 M);
// the node refresh reading its inputs' id range in one pass; the reader's
// object table in one run of text.
// Earlier rounds: 2.79 to 2.96 x -> 2.50 to 2.52 x (594 M -> 494 M)
// after connection lists grew without clearing, class views read a
// connecting object's class once per connect, nodes, transform data and
// nulls came from creation-order slabs, pages kept their first entries
// inside themselves and the refresh read a page's unbroken run by
// position; 4.0 to 4.2 x -> 2.79 to 2.96 x (796 M -> 598 M) after default
// takes were made on first use, nodes found their attributes among their
// few sources, property entries were written without name copies and the
// "Objects" block was parsed once; 4.0 to 4.2 x after later objects'
// property members were bound from rows recorded once per class; 4.7 to
// 4.8 x after default-take values were written once; 6.0 to 6.7 x after
// views were made as objects joined; 10 to 11 x before object pages took
// their class's name index.
// Above the goal of 1.5 x: each node is still made with its 70 properties
// (values set at construction are written and announced) and a null
// attribute, and joins the scene as member and document object (three
// connects a node, each passing the scene's views and its long lists); the
// import touches far more memory than the walk, so its wall time ratio is
// above its instruction ratio (1.77).
// Before this round the field file's seeks, each a system call through the
// C stream, took about half of the walk's time and a quarter of the
// import's. Now disk streams read through a buffer of their own, nodes make
// their transform data on first need, property handles name their page by
// a 32-bit number and long lists file a key in 16 bytes. The same run on
// the same loaded machine (load about 30), before -> after: the 10,000-node
// floor 284 -> 14 ms, its import 439 -> 160 ms (ratio 1.54 -> 11.4, as the
// floor lost its system calls); 100,000 nodes 44,252 -> 9,451 ns a node,
// 5,492 -> 2,598 bytes a node; made in code 5,146 -> 2,336 bytes a node at
// about 2,600 ns; time a node at 100,000 against 10,000 nodes 1.01 -> 0.59;
// the mesh 1.75 -> 1.82 x its floor, peak 1.89 x its geometry in both.
// Then sparse lists (the manager's object lists, long connection lists)
// found their keys by their counting hashes in the slots themselves while
// the keys came in order, keeping no table, and counted live slots by bits
// and a tree over blocks of 64: bytes a node, same machine (load 15 to 28),
// before -> after: 10,000 nodes imported 2,172 -> 1,808; 100,000 nodes
// 2,342 -> 2,050; made in code 2,032 -> 1,907. (The manager's lists keep
// their memory between imports, so it was never in these figures.)
// Then connection entries packed to 12 bytes (a long list's slot 24 -> 16
// bytes, a point 104 -> 96) and records naming their page by number (128 ->
// 112 bytes): same runs, load 5 to 11, before -> after: 100,000 nodes
// imported 1,987 -> 1,903 bytes a node, 10,000 nodes 1,728 -> 1,663, made
// in code 1,907 -> 1,828; times within the runs' noise (10,000 nodes 2.9 to
// 5.5 x before, 3.3 to 3.4 x after; the mesh 1.04 to 1.14 x, 1.11 to 1.22
// x). Of the 1,903 bytes a node: the node 816 (560 of them its 70 property
// members), two pages 416, the null 208, two connection records 224, the
// scene's long lists about 105, values and entries about 90.
// Then an object's name record held its initial name alone until a rename
// or a name space (56 -> 24 bytes; the node 816 -> 784, the null 208 ->
// 176) and connection points kept their views and filter in their side
// record (a record 112 -> 96 bytes): same runs, load 40 to 45, before ->
// after: 100,000 nodes imported 1,903 -> 1,808 bytes a node, 10,000 nodes
// 1,663 -> 1,558, made in code 1,828 -> 1,734; under callgrind one
// 10,000-node import 378 M -> 383 M instructions (a view's filter is one
// load further away), the walk 192 M. Times at that load tell nothing.
// Then the passes after a read reached the scene's geometries and nodes
// through the class views the reader makes instead of walking every member
// (three walks of all nodes and nulls, about 5 ms of a 10,000-node import
// with cold caches), and a class that filled a creation-order slab asks for
// the pages of its next, fresh one in one call (100,000 nodes imported
// three times: 82,700 -> 21,300 page faults). The build before and after,
// run in turn at load 4.2 to 4.6: 10,000 nodes 3.00 and 3.07 x -> 2.99 and
// 2.94 x (41.4 -> 38.8 ms); 100,000 nodes 3.19 and 3.81 x -> 3.29 and
// 3.24 x (559 -> 471 ms); time a node at 100,000 against 10,000 nodes 1.21
// and 1.35 -> 1.20 and 1.22; under callgrind one 10,000-node import 390 M
// -> 380 M instructions, the walk 201 M. Bytes unchanged. The 10,000-node
// figure counted low: each class's slab being filled when the scene before
// was released starts over rather than becoming spare, so about 3 MB of
// slabs the import fills were held before it. Those slabs now count as
// held by no object, as the spares do: 10,000 nodes 1,978 bytes a node
// (1,559 before), 100,000 nodes 1,851 (1,809), made in code 1,776 (load
// 2.3; 10,000 nodes 2.52 x, 100,000 nodes 3.12 x, linearity 1.21). A node
// at 100,000 nodes: slab slots about
// 1,570 bytes (the node 784, 560 of them its property members, the null
// 176, two pages 416, two connection records 192), the heap about 270
// (the scene's lists and views, values, names).
// Those bytes figures hid what the manager's object list holds for the
// scene: the list keeps the room it grew to for the largest scene it held,
// which the scenes read before had grown, where a program that reads one
// scene pays for it. The figures are now those of the first scene of a
// manager of its own that has read a one-node file before. Then a node
// kept its error object and pending child names in a record made on the
// first error or name, and take containers asked their subclass for its
// error object on a failure instead of keeping a pointer to it (a node 784
// -> 736 bytes). The same run, the build before and after in turn (load
// 4.1 to 4.5): 10,000 nodes 1,954 bytes a node in both (eight slabs of 1
// MB hold the nodes either way), 100,000 nodes 1,897 -> 1,855, made in
// code 1,819 -> 1,777; 10,000 nodes 3.03 and 2.78 x -> 2.94 and 2.86 x,
// 100,000 nodes 3.05 and 2.79 x -> 3.17 and 2.88 x; under callgrind one
// 10,000-node import 381.8 M -> 381.1 M instructions (the walk 196.8 M),
// one 100,000-node import 3,766 M -> 3,760 M with 3.71 M -> 3.64 M
// last-level write misses. Of a node's 1,855 bytes at 100,000 nodes: slab
// slots 1,520 (the node 736, 560 of them its 70 property members, the null
// 176, two pages 416, two connection records 192) and about 15 of the
// slabs' unused tails; the scene's long lists 105 (the root node's
// children, the scene's members and the document's objects, node and null
// each, 16 bytes an entry, and the room their doubling leaves); the
// manager's object list 42 likewise; the translation read and the default
// attribute index, heap blocks of 48 and 32 bytes; a node page's third
// entry 48 (a page keeps two in place); the name 32. At 10,000 nodes the
// slabs' tails take about 80 bytes a node and the doubling's room of the
// four lists about 70. Reaching 1,500 bytes at 100,000 nodes takes the
// property members, which derive from the public KRudProperty.
// The 10,000 nodes are also read hung in one chain, each below the one
// before, as a file may list a long bone chain: its time a node beside the
// flat file's shows the read linear in the depth. Each connection asked
// whether it closed a cycle by walking up every ancestor of the new
// parent, so a chain took time of the square of its depth (written as
// text, 12,500 deep in 1.4 MB: 12.9 s; 50,000 deep: 522 s). A node without
// children now closes no cycle and is hung without a walk: 0.09 s and
// 0.40 s, as flat.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/krudnode.h"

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

int main()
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
