// Writers on a scene whose nodes hang in one chain, each below the one
// before, against the same nodes hung side by side under the root, written
// alike in the same run: 10,000 nodes with a null each, through the OBJ
// and DXF writers, whose scene preparation (names made legal, name-space
// clashes resolved) is shared by several writers, and 60,000 through the
// 3DS writer, which gives each a keyframer node placed over its parent's.
// Goal: the chain within 1.5 x the flat scene, the work a node not growing
// with its depth.
//
// Measured (Release, 8-core machine, quiet): the clash resolution gathered
// every ancestor's name-space segments at each node, a walk up the whole
// chain that took time of the square of its depth: 2.31 s against 16 ms
// flat for the OBJ writer (ratio 140), 2.30 s against 18 ms for the DXF
// writer (124). A node without segments of its own now gathers none: 15
// and 11 ms, ratios 0.80 and 0.90.
//
// A 3DS file numbers at most 65,535 keyframer nodes: the 3DS writer counts
// those a scene needs before any other work and refuses a scene of more.
// Its refusal of a chain of 100,000 nodes is timed against a floor of one
// walk of the chain reading each node's attribute, which is what the count
// does. Goal: within 2 x the walk (NOTES.md has the figures).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/benchregistry.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr int kChainNodes = 10000;
constexpr int k3dsChainNodes = 60000;
constexpr int kRefusedChainNodes = 100000;

template <typename Writer>
void CompareChainWithFlat(KRudSdkManager* manager, const char* name, const std::string& path,
                          int nodes = kChainNodes)
{
    KRudScene* chain = MakeSceneOfNodes(manager, nodes, true);
    KRudScene* flat = MakeSceneOfNodes(manager, nodes);
    bool written = true;
    bench::Compare(
        name, 1, [&] { written = WriteWith<Writer>(manager, chain, path) && written; },
        [&] { written = WriteWith<Writer>(manager, flat, path) && written; }, 3);
    if (!written)
        std::fprintf(stderr, "%s: a write failed\n", name);
    chain->Destroy();
    flat->Destroy();
    std::remove(path.c_str());
}

// The 3DS writer's refusal of a chain it cannot number, against one walk
// of the chain reading each node's attribute.
void CompareRefusalWithWalk(KRudSdkManager* manager, const std::string& path)
{
    KRudScene* chain = MakeSceneOfNodes(manager, kRefusedChainNodes, true);
    bool refused = true;
    long attributes = 0;
    bench::Compare(
        "3ds refused: 100,000 nodes in chain", kRefusedChainNodes,
        [&] { refused = !WriteWith<KRudWriter3DS>(manager, chain, path) && refused; },
        [&] {
            KRudVisitNodes(*chain->GetRootNode(),
                           [&](KRudNode& node) { attributes += node.GetNodeAttribute() != nullptr; });
        },
        3);
    if (!refused || attributes == 0)
        std::fprintf(stderr, "3ds refusal: a write of the chain was not refused\n");
    chain->Destroy();
    std::remove(path.c_str());
}

}  // namespace

RUD_BENCHMARK("nodechainwrite")
{
    const std::string stem =
        std::string(KPathGetTempDirectory().Buffer()) + "/nodechainwrite_" + std::to_string(getpid());
    KRudSdkManager* manager = KRudSdkManager::Create();
    CompareChainWithFlat<KRudWriterObj>(manager, "obj write: 10,000 nodes in a chain", stem + ".obj");
    CompareChainWithFlat<KRudWriterDxf>(manager, "dxf write: 10,000 nodes in a chain", stem + ".dxf");
    CompareChainWithFlat<KRudWriter3DS>(manager, "3ds write: 60,000 nodes in a chain", stem + ".3ds",
                                        k3dsChainNodes);
    CompareRefusalWithWalk(manager, stem + ".3ds");
    manager->Destroy();
    return 0;
}
