// RUD 7 scene import through KRudImporter against floors measured in the
// same run.
//
// Three binary files are written first with the field file: one mesh of
// about 1,000,000 triangles with per-corner normals and index-to-direct
// UVs, a "Geometry" joined to its model; 10,000 small nodes, each with a
// null "NodeAttribute" joined to it and joined to the root; and the same
// 10,000 nodes as an RUD 6 file, joined to the root.
// - The mesh: the floor is the file walked with the field file alone,
//   every field opened and every value read; the goal is an import within
//   1.5 x the floor, and a peak of the bytes held through the allocation
//   hooks during the import within 2 x the bytes of the geometry read
//   (points, polygons, normals, UVs).
// - The nodes: the floor is the import of the RUD 6 file of the same scene;
//   the goal is within 1.2 x.
//
// Measured (Release, 8-core machine, load about 13 from other builds): the
// mesh 1.63 x its floor (2,771 ms against 1,704 ms), peak 295 MB held for
// 156 MB of geometry, 1.89 x; 10,000 nodes 0.94 to 1.12 x the RUD 6
// import over four runs at a load of 13 to 20 (61 ms against 60 ms in the
// quietest), where the same runs of the earlier reader gave 1.19 to 1.28 x.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// The mesh of the first node below the scene's root with one.
KRudMesh* FirstMesh(KRudScene& scene)
{
    KRudNode* root = scene.GetRootNode();
    for (int i = 0; i < root->GetChildCount(); ++i)
        if (KRudMesh* mesh = root->GetChild(i)->GetMesh())
            return mesh;
    return nullptr;
}

}  // namespace

RUD_BENCHMARK("rud7import")
{
    const std::string stem =
        KPathGetTempDirectory().Buffer() + std::string("/rud7import_") + std::to_string(getpid());
    const std::string meshPath = stem + "_mesh.rud";
    const std::string nodesPath = stem + "_nodes.rud";
    const std::string nodes6Path = stem + "_nodes6.rud";
    if (!WriteMeshFile7(meshPath) || !WriteNodesFile7(nodesPath) ||
        !WriteNodesFile(nodes6Path, 1, false, false, kNodes, true)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();

    // Peak bytes of one mesh import against the geometry's own bytes.
    KRudScene* scene = nullptr;
    const size_t peak = PeakHeldBytes([&] { scene = Import(manager, meshPath); });
    KRudMesh* mesh = FirstMesh(*scene);
    if (!mesh || !mesh->GetLayer(0) || !mesh->GetLayer(0)->GetNormals()) {
        std::fprintf(stderr, "the mesh was not read whole\n");
        return 1;
    }
    PrintMeshPeak(*mesh, peak);
    scene->Destroy();

    // The imported scenes' teardown runs between the timed calls.
    double meshNs = 1e300, meshFloorNs = 1e300;
    for (int run = 0; run < 3; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = Import(manager, meshPath); };
        auto walk = [&] { bench::Escape(WalkFile(meshPath, kScene7Fields, true)); };
        meshNs = std::min(meshNs, bench::NsPerOp(1, import));
        imported->Destroy();
        meshFloorNs = std::min(meshFloorNs, bench::NsPerOp(1, walk));
    }
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", "import: 1M-polygon mesh",
                meshNs / 1e6, meshFloorNs / 1e6, meshNs / meshFloorNs);

    double nodesNs = 1e300, nodes6Ns = 1e300;
    int children = 0;
    for (int run = 0; run < 5; ++run) {
        KRudScene* imported = nullptr;
        auto import7 = [&] { imported = Import(manager, nodesPath); };
        auto import6 = [&] { imported = Import(manager, nodes6Path); };
        nodesNs = std::min(nodesNs, bench::NsPerOp(1, import7));
        children = imported->GetRootNode()->GetChildCount();
        imported->Destroy();
        nodes6Ns = std::min(nodes6Ns, bench::NsPerOp(1, import6));
        imported->Destroy();
    }
    std::printf("%-34s %9.3f ms   RUD 6 %8.3f ms   ratio %6.2f   (%d nodes below the root)\n",
                "import: 10,000 nodes", nodesNs / 1e6, nodes6Ns / 1e6, nodesNs / nodes6Ns, children);
    manager->Destroy();
    for (const std::string& path : {meshPath, nodesPath, nodes6Path})
        std::remove(path.c_str());
    return 0;
}
