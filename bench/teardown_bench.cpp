// Tearing down an imported scene: N objects that are all sources of one
// object, destroyed one by one oldest first, newest first and in random
// order, and the manager's DestroyAllObjects on N objects, with and without
// that shared destination; then a scene of 100,000 nodes, each with a null
// and under the root node, destroyed whole. Each teardown is timed against
// the floor of building the same objects (creating and connecting them) in
// the same run; both are printed per object with their ratio, the best of
// a few runs. The goal for the random order at 100,000 sources is 3 x.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/benchregistry.h"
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

RUD_BENCHMARK("teardown") {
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
