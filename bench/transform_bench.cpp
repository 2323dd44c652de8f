// Global transform evaluation of a large hierarchy: 100,000 nodes in 100
// blocks, each block a chain 100 deep with 900 more nodes hung below
// random earlier nodes of the block, every node with its own translation,
// rotation and scaling. A pass evaluates every node's global transform at a
// time; the floor does the arithmetic such a pass cannot avoid on the same
// values held in std::vector: each local matrix built from its Euler XYZ
// rotation, scaling and translation and multiplied by the parent's global
// 4 x 4 matrix.
//
// Measured: parents first at a new time each pass (each parent is cached
// when its children ask), the same pass again at the same time (everything
// cached), leaves first at a new time (each node evaluates the chain of
// ancestors not yet evaluated at that time), and the first pass again over
// one block of 1,000 nodes made on its own.
//
// Figures (ratio to the floor; release build on a shared 8-core machine
// under a load of 10 to 13, eight alternating runs of both builds: range
// and median), before the evaluation record held the definition and pivot
// sets (1,536 bytes a record) and now (640 bytes):
//   parents first, new time    2.42 to 3.51, 3.12   1.76 to 2.32, 2.05
//   parents first, same time   0.71 to 0.90, 0.75   0.62 to 1.02, 0.84
//   leaves first, new time     5.36 to 6.52, 6.12   4.42 to 7.20, 4.78
//   one block                  1.56 to 1.97, 1.77   1.50 to 2.03, 1.55
// On the quiet machine the large pass measured 2.48 before and measures
// 1.44 to 2.08 now (median 1.6 of eight runs; same time 0.55 to 0.73,
// leaves first 4.3 to 5.1, one block 1.53 to 1.85): within the goal of 2,
// which under load it sits about. It is bound by memory: the evaluation of a
// node reads its node's record pointer and the ten lines of its record
// (the timed cache and the look-ups) and writes back eight of them, where
// the floor reads three vectors and writes one matrix. A node without
// pivots, offsets, limit bounds or rotation space leaves its transform
// definition and pivot sets, kept with the rest of its transform data,
// unread: its look-ups note at each value stamp whether they take part.
// Records and nodes lie in creation order and each evaluation prefetches
// the next records two nodes ahead (four or eight measured no better).
// Over one block, whose records stay in the caches, the pass is within the
// goal. Slabs on large pages made the former records' large pass a
// quarter faster (median 1.93 against 2.56), but touching their pages
// first cost this machine about three seconds more to make the 100,000
// nodes, so the slabs stay on small pages.
//
// An evaluation then refreshed its look-ups four times (once for the
// global result, once in each local value) and reached its transform data
// through a call each time. Refreshed once, with the data reached inline,
// a pass runs 13% fewer instructions (callgrind over the whole benchmark:
// 2,245M against 2,579M), and in alternating runs under a load of 4 to 5:
//   parents first, new time    2.11 to 2.26 before   1.28 to 1.61 now
//   one block                  1.79 to 2.20 before   1.51 to 1.90 now

#include "bench/benchcompare.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;
using bench::Compare;
using bench::Escape;

namespace {

constexpr int kBlocks = 100;
constexpr int kBlockSize = 1000;
constexpr int kChainDepth = 100;

struct Hierarchy {
    int Count() const { return int(mParents.size()); }

    std::vector<int> mParents;  // -1 for a root; parents come before their children
    std::vector<KRudVector4> mT, mR, mS;
};

Hierarchy MakeHierarchy(int blocks)
{
    std::mt19937 random(33);
    std::uniform_real_distribution<double> offset(-10.0, 10.0);
    std::uniform_real_distribution<double> angle(-180.0, 180.0);
    std::uniform_real_distribution<double> scale(0.9, 1.1);
    Hierarchy hierarchy;
    for (int i = 0; i < blocks * kBlockSize; ++i) {
        const int inBlock = i % kBlockSize;
        int parent = -1;
        if (inBlock > 0 && inBlock < kChainDepth)
            parent = i - 1;
        else if (inBlock >= kChainDepth)
            parent = i - inBlock + int(random() % unsigned(inBlock));
        hierarchy.mParents.push_back(parent);
        hierarchy.mT.emplace_back(offset(random), offset(random), offset(random));
        hierarchy.mR.emplace_back(angle(random), angle(random), angle(random));
        hierarchy.mS.emplace_back(scale(random), scale(random), scale(random));
    }
    return hierarchy;
}

std::vector<KRudNode*> MakeNodes(KRudSdkManager* manager, const Hierarchy& hierarchy)
{
    std::vector<KRudNode*> nodes;
    nodes.reserve(hierarchy.Count());
    for (int i = 0; i < hierarchy.Count(); ++i) {
        KRudNode* node = KRudNode::Create(manager, "node");
        node->SetDefaultTranslation(hierarchy.mT[i]);
        node->SetDefaultRotation(hierarchy.mR[i]);
        node->SetDefaultScaling(hierarchy.mS[i]);
        if (hierarchy.mParents[i] >= 0)
            nodes[hierarchy.mParents[i]]->AddChild(node);
        nodes.push_back(node);
    }
    return nodes;
}

// Local matrix: scaling, then the Euler XYZ rotation, then the translation.
__attribute__((noinline)) void LocalMatrix(double* m, const KRudVector4& t, const KRudVector4& r,
                                           const KRudVector4& s)
{
    constexpr double kRadians = 0.017453292519943295;
    const double cx = std::cos(r[0] * kRadians), sx = std::sin(r[0] * kRadians);
    const double cy = std::cos(r[1] * kRadians), sy = std::sin(r[1] * kRadians);
    const double cz = std::cos(r[2] * kRadians), sz = std::sin(r[2] * kRadians);
    const double rows[3][3] = {{cz * cy, sz * cy, -sy},
                               {sy * sx * cz - sz * cx, sz * sy * sx + cx * cz, sx * cy},
                               {cz * sy * cx + sz * sx, sz * sy * cx - sx * cz, cx * cy}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            m[4 * row + column] = rows[row][column] * s[row];
        m[4 * row + 3] = 0.0;
    }
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1.0;
}

// out := local then parent (row vectors: local . parent).
__attribute__((noinline)) void Product(double* out, const double* local, const double* parent)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += local[4 * row + k] * parent[4 * k + column];
            out[4 * row + column] = sum;
        }
    }
}

void FloorPass(const Hierarchy& hierarchy, std::vector<KRudMatrix>& globals)
{
    for (int i = 0; i < hierarchy.Count(); ++i) {
        double local[16];
        LocalMatrix(local, hierarchy.mT[i], hierarchy.mR[i], hierarchy.mS[i]);
        const int parent = hierarchy.mParents[i];
        if (parent < 0)
            globals[i] = KRudMatrix(*reinterpret_cast<const rudDouble44*>(local));
        else
            Product(globals[i].Data(), local, globals[parent].Data());
        Escape(globals[i]);
    }
}

int MaxDepth(const Hierarchy& hierarchy)
{
    std::vector<int> depth(hierarchy.Count(), 1);
    int deepest = 0;
    for (int i = 0; i < hierarchy.Count(); ++i) {
        if (hierarchy.mParents[i] >= 0)
            depth[i] = depth[hierarchy.mParents[i]] + 1;
        deepest = depth[i] > deepest ? depth[i] : deepest;
    }
    return deepest;
}

}  // namespace

int main()
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    const Hierarchy hierarchy = MakeHierarchy(kBlocks);
    const int count = hierarchy.Count();
    std::vector<KRudNode*> nodes = MakeNodes(manager, hierarchy);
    std::vector<KRudMatrix> globals(count);
    std::printf("%d nodes, deepest chain %d\n", count, MaxDepth(hierarchy));

    long ticks = 1;
    const auto floor = [&] { FloorPass(hierarchy, globals); };
    const auto parentsFirstAtNewTime = [&ticks](const std::vector<KRudNode*>& list) {
        return [&ticks, &list] {
            const KTime time(++ticks);
            for (KRudNode* node : list)
                Escape(node->EvaluateGlobalTransform(time));
        };
    };
    Compare("parents first, new time", count, parentsFirstAtNewTime(nodes), floor);
    Compare("parents first, same time", count,
            [&] {
                const KTime time(ticks);
                for (KRudNode* node : nodes)
                    Escape(node->EvaluateGlobalTransform(time));
            },
            floor);
    Compare("leaves first, new time", count,
            [&] {
                const KTime time(++ticks);
                for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
                    Escape((*node)->EvaluateGlobalTransform(time));
            },
            floor);

    // One block on its own, whose records stay in the processor's caches:
    // the cost of a pass that does not wait for memory.
    const Hierarchy block = MakeHierarchy(1);
    const std::vector<KRudNode*> blockNodes = MakeNodes(manager, block);
    std::vector<KRudMatrix> blockGlobals(block.Count());
    Compare("one block, parents first, new time", block.Count(), parentsFirstAtNewTime(blockNodes),
            [&] { FloorPass(block, blockGlobals); }, 200);

    manager->Destroy();
    return 0;
}
