// Memory exhaustion at every point of a small object model run: a manager,
// ten connected objects, a filtered view through a query, a property value,
// a class registration and the destruction of it all. The Nth allocation
// through the hooks fails, for every N the run reaches; each step must
// either succeed whole or report its failure, and the run must end with no
// sanitizer report and every block returned.

#include <gtest/gtest.h>

#include <vector>

#include "kallocationtracker.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// Whether a connection reads the same from both of its ends.
void ExpectBothSidesAgree(const KRudProperty& destination, KRudObject* source, long failAt) {
    const KRudProperty sourceRoot(source->GetRootProperty());
    EXPECT_EQ(destination.IsConnectedSrcObject(source),
              sourceRoot.IsConnectedDstObject(destination.GetRudObject()))
        << "failing allocation " << failAt;
}

void RunScenario(long failAt) {
    KRudSdkManager* manager = KRudSdkManager::Create();
    if (!manager) return;
    const KRudClassId objectClass = KRudClassRegistry::FindClass("KRudObject");

    std::vector<KRudObject*> objects;
    for (int i = 0; i < 10; ++i) {
        if (KRudObject* object = KRudSdkManager::CreateClass(manager, objectClass, "object")) {
            objects.push_back(object);
        }
    }
    if (objects.size() >= 2) {
        // The first object takes every other one as a source; the others form
        // a chain.
        KRudProperty hub(objects[0]->GetRootProperty());
        int connected = 0;
        for (size_t i = 1; i < objects.size(); ++i) {
            if (hub.ConnectSrcObject(objects[i])) {
                ++connected;
                EXPECT_TRUE(hub.IsConnectedSrcObject(objects[i])) << failAt;
            }
            ExpectBothSidesAgree(hub, objects[i], failAt);
            if (i + 1 < objects.size()) {
                KRudProperty link(objects[i]->GetRootProperty());
                link.ConnectSrcObject(objects[i + 1]);
                ExpectBothSidesAgree(link, objects[i + 1], failAt);
            }
        }
        KRudQueryRef query = KRudQueryClassId::Make(objectClass);
        if (query.Get()) {
            // A view that cannot be filed answers nothing rather than a part.
            const int viewed = hub.GetSrcPropertyCountFiltered(*query);
            EXPECT_TRUE(viewed == connected || viewed == 0) << failAt;
        }

        KRudProperty speed = KRudProperty::CreateOnObject(
            objects[1], "Speed", manager->FindDataTypeByName("Number"));
        const double value = 2.5;
        if (speed.IsValid() && speed.Set(&value, eRUD_NUMBER)) {
            double read = 0.0;
            EXPECT_TRUE(speed.Get(&read, eRUD_NUMBER)) << failAt;
            EXPECT_EQ(read, value) << failAt;
        }
    }

    const KRudClassId swept =
        manager->RegisterClass("KSweptClass", objectClass, nullptr, "SweptType", "Swept");
    if (swept.IsValid()) {
        EXPECT_EQ(KRudClassRegistry::FindClass("KSweptClass"), swept) << failAt;
        EXPECT_EQ(manager->FindRudFileClass("SweptType", "Swept"), swept) << failAt;
        KRudSdkManager::CreateClass(manager, swept, "swept");
    } else {
        EXPECT_FALSE(KRudClassRegistry::FindClass("KSweptClass").IsValid()) << failAt;
    }

    // Some objects go on their own, the rest with the manager.
    for (size_t i = 3; i < objects.size(); i += 3) objects[i]->Destroy();
    manager->Destroy();
}

TEST(KRudAllocationFailure, EveryFailingAllocationOfARunIsSurvivedWithoutLeaks) {
    // Process-wide helpers made on first use stay for the process: make
    // them before counting.
    RunScenario(0);

    long failAt = 1;
    for (;; ++failAt) {
        {
            KAllocationTracker tracker(failAt);
            RunScenario(failAt);
            ASSERT_EQ(KAllocationTracker::LiveBlocks(), 0u) << "failing allocation " << failAt;
            if (!KAllocationTracker::Failed()) break;
        }
        ASSERT_FALSE(HasFailure()) << "failing allocation " << failAt;
    }
    EXPECT_GT(failAt, 100);  // the run allocates; the sweep saw it
}

}  // namespace
