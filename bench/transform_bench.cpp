// Global transform evaluation of a large hierarchy: 100,000 nodes in 100
// blocks, each block a chain 100 deep with 900 more nodes hung below
// random earlier nodes of the block, every node with its own translation,
// rotation and scaling. A pass evaluates every node's global transform at a
// time; the floor does the arithmetic such a pass cannot avoid on the same
// values held in std::vector: each local matrix built from its Euler XYZ
// rotation, scaling and translation and multiplied by the parent's global
// 4 x 4 matrix.

#include "bench/benchcompare.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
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

RUD_BENCHMARK("transform")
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
