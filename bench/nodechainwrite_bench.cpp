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
//
// Animated: every node moving and turning for a second, which the 3DS
// writer samples at each of 31 frames into keys and the Collada writer
// (single matrices) into one matrix a frame, in chains of 1,000, 4,000
// and 16,000 nodes against the same nodes side by side. A node's global
// transform at a frame needs its parent's at that frame: goal, the chain
// within 1.5 x the flat scene at every depth, so that the work grows
// with nodes times frames and not with the depth.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/benchregistry.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr int kChainNodes = 10000;
constexpr int k3dsChainNodes = 60000;
constexpr int kRefusedChainNodes = 100000;
constexpr int kAnimatedDepths[] = {1000, 4000, 16000};

// Keys at 0 s and 1 s on a channel of the node's property.
void Animate(KRudNode& node, const char* property, const char* channel, float to)
{
    KRudProperty found = node.FindProperty(property);
    found.GetKFCurveNode(true);
    KFCurve* curve = found.GetKFCurveOfCurrentTake(channel);
    curve->KeyAppendFast(KTime(0), 0.0f);
    curve->KeyAppendFast(KTime(KTime::kTicksPerSecond), to);
}

// The scene of MakeSceneOfNodes, every node moving along x and turning
// about y for a second.
KRudScene* MakeAnimatedScene(KRudSdkManager* manager, int nodes, bool chained)
{
    KRudScene* scene = MakeSceneOfNodes(manager, nodes, chained);
    KRudVisitNodes(*scene->GetRootNode(), [&](KRudNode& node) {
        if (node.GetParent()) {
            Animate(node, "Lcl Translation", "X", 1.0f);
            Animate(node, "Lcl Rotation", "Y", 30.0f);
        }
    });
    return scene;
}

template <typename Writer>
void CompareChainWithFlat(KRudSdkManager* manager, const std::string& name, const std::string& path,
                          int nodes = kChainNodes, bool animated = false)
{
    KRudScene* chain = animated ? MakeAnimatedScene(manager, nodes, true) : MakeSceneOfNodes(manager, nodes, true);
    KRudScene* flat = animated ? MakeAnimatedScene(manager, nodes, false) : MakeSceneOfNodes(manager, nodes);
    bool written = true;
    bench::Compare(
        name.c_str(), 1, [&] { written = WriteWith<Writer>(manager, chain, path) && written; },
        [&] { written = WriteWith<Writer>(manager, flat, path) && written; }, 3);
    if (!written)
        std::fprintf(stderr, "%s: a write failed\n", name.c_str());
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
    for (const int depth : kAnimatedDepths) {
        const std::string nodes = std::to_string(depth) + " animated nodes in chain";
        CompareChainWithFlat<KRudWriter3DS>(manager, "3ds write: " + nodes, stem + ".3ds", depth, true);
        CompareChainWithFlat<KRudWriterCollada>(manager, "dae write: " + nodes, stem + ".dae", depth, true);
    }
    manager->Destroy();
    return 0;
}
