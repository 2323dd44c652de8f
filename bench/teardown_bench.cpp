// Tearing down an imported scene: N objects that are all sources of one
// object, destroyed one by one oldest first, newest first and in random
// order, and the manager's DestroyAllObjects on N objects, with and without
// that shared destination; then a scene of 100,000 nodes, each with a null
// and under the root node, destroyed whole. Each teardown is timed against
// the floor of building the same objects (creating and connecting them) in
// the same run; both are printed per object with their ratio, the best of
// a few runs. The goal for the random order at 100,000 sources is 3 x.
//
// Measured (Release, 8-core machine, load 5 to 17; the floor alone moves
// between 330 and 780 ns an object from run to run): random order at
// 100,000 sources 1,120 to 2,050 ns an object (2.1 to 5.3 x) before an
// object's teardown asked ahead for its page, name block, records and its
// page's neighbours, 1,130 to 1,420 ns (1.95 to 3.5 x) after. At loads of
// 36 to 48 the clock says little (random order 2.6 to 5.6 x, the floor
// 580 to 4,200 ns); callgrind of the random order at 100,000 sources, whose
// cost is misses: 3,010 instructions and 22.7 first-level data read misses
// an object while the manager's list and the shared destination's list
// were searched between the hashes at their ends (about four slot reads
// missed a look-up), 3,060 and 18.4 since the first hash of each block of
// 64 slots gives a key's block (1.4 slot reads missed a look-up).
// Once freed large blocks were kept for reuse, the C runtime no longer saw
// a large block freed, kept mapping every block from 128 KB on afresh and
// gave its heap back at each release: building the scene of 100,000 nodes
// (this benchmark's floor) went from 1,450 to 2,100 ns a node to 4,700 to
// 6,700, and 100,000 sources of one object from 290 to 1,000 to 1,400 ns.
// Taught once what those frees taught it, it builds them in 1,000 to 1,950
// and 185 to 310 ns again (load 1 to 3).
// An object's teardown then read four misses one after another: the
// object, its page, the root connection record the page names, the slot
// the record's serial gives in the shared destination's list. Since the
// object notes where its record lies, and asks for it with its page and
// its slot in the manager's list, then for its destinations' slots as soon
// as the record is read, two are left: random order at 100,000 sources
// 850 to 1,055 ns an object (4.45 to 4.66 x) against 1,091 to 1,522 (5.3
// to 6.0 x) before, in alternating runs at load 7; callgrind counts 2,843
// instructions an object against 2,964.
// The same instructions in creation order take 150 to 185 ns an object,
// so the random order's cost is its misses: the object, then its page and
// its connection record, then the slot in the shared destination's list,
// which the record names, three in a row. Since an object lets go of its
// connections on its connection point rather than through handles that
// look the record up each (six page look-ups an object to two), a
// disconnect advances the layout stamp once, a bare point's destruction
// does nothing, and a node's kind-list slots are asked for ahead with its
// slot in the list of all objects: random order at 100,000 sources 609 to
// 796 ns an object (2.95 to 3.68 x, median 3.50) against 667 to 886 (3.27
// to 4.21 x, median 3.89) before, in 8 alternating runs at load 3.1 to
// 3.6; callgrind counts 2,520 instructions an object against 2,808 (the
// first-level misses unchanged, 16.9 reads an object); the scene of
// 100,000 nodes 1,290 to 1,830 ns a node (1.18 to 1.33 x its build)
// against 1,530 to 2,040 (1.28 to 1.56 x). 3 x on every run needs one of
// the three misses in a row gone, not fewer instructions.
// An object now keeps its root record's serial instead of where the record
// lay from its page (which could not be told for the 6 % of objects here
// whose record and page lay over 32 GB apart). By the serial, where the
// records made about then lie gives the record, and the long lists whose
// slots the thread's last teardowns asked for give its slot: both are
// asked for with the page, and the manager's lists let go of the object
// while they arrive. Two misses are left in a row, the object and then
// all the rest. In 10 alternating runs at load 1.9 random order at
// 100,000 sources took 553 to 767 ns an object (2.42 to 3.40 x, median
// 3.07) against 645 to 863 (2.79 to 3.79 x, median 3.49) on the same tree
// without it; on the runs whose floor was near 190 ns, 553 to 623 ns (2.98
// to 3.40 x) against 645 to 740 (3.44 to 3.79 x). Ten more at load 1.3 to
// 2.2 on a busier memory: mean 748 ns against 838. Callgrind counts 2,512
// instructions an object against 2,447. The scene of 100,000 nodes: 1,362
// to 1,468 ns a node (1.16 to 1.36 x) against 1,417 to 1,499 (1.24 to
// 1.43 x), besides a run of each near 2,400 ns on a floor near 2,000. The
// floor still moves between about 190 and 300 ns from run to
// run for both alike, and 3 x is not yet held on every run.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/rudbenchscenes.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class ETeardown { eOLDEST_FIRST, eNEWEST_FIRST, eRANDOM_ORDER, eDESTROY_ALL, eSCENE };

// One run: builds the objects (timed as the floor), then tears them down.
struct Timing {
    double mBuild;
    double mTeardown;
};

// Builds a scene of count nodes, each with a null, under its root node;
// then destroys the scene.
Timing RunScene(int count) {
    KRudSdkManager* manager = KRudSdkManager::Create();
    const Clock::time_point buildStart = Clock::now();
    KRudScene* scene = rudbench::MakeSceneOfNodes(manager, count);
    Timing timing{SecondsSince(buildStart), 0.0};
    const Clock::time_point teardownStart = Clock::now();
    scene->Destroy();
    timing.mTeardown = SecondsSince(teardownStart);
    manager->Destroy();
    return timing;
}

Timing RunOnce(int count, bool connected, ETeardown teardown) {
    if (teardown == ETeardown::eSCENE) return RunScene(count);
    KRudSdkManager* manager = KRudSdkManager::Create();
    const Clock::time_point buildStart = Clock::now();
    KRudObject* hub = connected ? KRudObject::Create(manager, "hub") : nullptr;
    std::vector<KRudObject*> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        KRudObject* object = KRudObject::Create(manager, "object");
        if (hub) KRudProperty(hub->GetRootProperty()).ConnectSrcObject(object);
        objects.push_back(object);
    }
    Timing timing{SecondsSince(buildStart), 0.0};
    if (teardown == ETeardown::eRANDOM_ORDER) {
        std::shuffle(objects.begin(), objects.end(), std::minstd_rand(1));
    }

    const Clock::time_point teardownStart = Clock::now();
    switch (teardown) {
    case ETeardown::eOLDEST_FIRST:
    case ETeardown::eRANDOM_ORDER:
        for (KRudObject* object : objects) object->Destroy();
        break;
    case ETeardown::eNEWEST_FIRST:
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Destroy();
        break;
    case ETeardown::eDESTROY_ALL:
        manager->DestroyAllObjects(nullptr, false);
        break;
    case ETeardown::eSCENE:
        break;
    }
    timing.mTeardown = SecondsSince(teardownStart);
    manager->Destroy();
    return timing;
}

void Measure(const char* name, int count, bool connected, ETeardown teardown, int runs) {
    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < runs; ++run) {
        const Timing timing = RunOnce(count, connected, teardown);
        if (timing.mTeardown < best) best = timing.mTeardown;
        if (timing.mBuild < bestFloor) bestFloor = timing.mBuild;
    }
    const double perObject = 1e9 / count;
    std::printf("%-40s N=%6d %10.1f ns   floor %8.1f ns   ratio %8.2f   (%.3f s)\n", name, count,
                best * perObject, bestFloor * perObject, best / bestFloor, best);
}

}  // namespace

int main() {
    std::printf("per object; floor: creating (and connecting) the same objects\n");
    for (int count : {10000, 100000}) {
        const int runs = count > 10000 ? 3 : 5;
        Measure("destroy sources of one object, oldest", count, true, ETeardown::eOLDEST_FIRST,
                runs);
        Measure("destroy sources of one object, newest", count, true, ETeardown::eNEWEST_FIRST,
                runs);
        Measure("destroy sources of one object, random", count, true, ETeardown::eRANDOM_ORDER,
                runs);
        Measure("DestroyAllObjects, unconnected", count, false, ETeardown::eDESTROY_ALL, runs);
        Measure("DestroyAllObjects, sources of one object", count, true, ETeardown::eDESTROY_ALL,
                runs);
    }
    std::printf("per node; floor: making the scene's nodes and nulls and joining them\n");
    Measure("scene of nodes with nulls destroyed", 100000, true, ETeardown::eSCENE, 3);
    return 0;
}
