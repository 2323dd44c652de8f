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
// connects a node, each passing the scene's views and its long lists, whose
// look-up tables double as they grow); the import touches far more memory
// than the walk, so its wall time ratio is above its instruction ratio
// (1.77).
// Where the wall time goes (sampled over 30 passes each): the field
// file's seeks, each a system call through the C stream, take about half
// of the walk's time and a quarter of the import's, some 18 ms in both;
// the field file as a whole about 33 ms of the import's 70, making the
// objects the other 37. Within 1.5 x the objects would have to take 18 ms
// at most, and 9 ms once the seeks were gone.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

int main()
{
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string meshPath = folder + "/rud6import_mesh_" + std::to_string(getpid()) + ".rud";
    const std::string nodesPath = folder + "/rud6import_nodes_" + std::to_string(getpid()) + ".rud";
    if (!WriteMeshFile(meshPath) || !WriteNodesFile(nodesPath)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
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
    const size_t geometry = GeometryBytes(*mesh);
    std::printf("mesh: %d polygons, %d normals; peak %.1f MB held, geometry %.1f MB, ratio %.2f\n",
                mesh->GetPolygonCount(), mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(),
                peak / 1e6, geometry / 1e6, double(peak) / double(geometry));
    scene->Destroy();

    // The imported scene's teardown is not part of the import: it runs
    // between the timed calls.
    for (const auto& file : {std::make_pair("import: 1M-polygon mesh", meshPath),
                             std::make_pair("import: 10,000 nodes", nodesPath)}) {
        double best = 1e300;
        double bestFloor = 1e300;
        for (int run = 0; run < 3; ++run) {
            KRudScene* imported = nullptr;
            auto import = [&] { imported = Import(manager, file.second); };
            auto walk = [&] { bench::Escape(WalkFile(file.second)); };
            best = std::min(best, bench::NsPerOp(1, import));
            imported->Destroy();
            bestFloor = std::min(bestFloor, bench::NsPerOp(1, walk));
        }
        std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", file.first, best / 1e6,
                    bestFloor / 1e6, best / bestFloor);
    }
    manager->Destroy();
    std::remove(meshPath.c_str());
    std::remove(nodesPath.c_str());
    return 0;
}
