// Class-filtered source look-ups on a property: every call makes a class
// query, finds the cached view of an equal query on the property's
// connection point and releases the query again. The floor reads the same
// view directly, held from the start, which is what the look-up would cost
// with no query at all.

#include <chrono>
#include <cstdio>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

template <typename T>
void Escape(const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

template <typename Body>
double NsPerOp(long operations, Body& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / operations;
}

// Alternates the operation and its floor and keeps the best run of each.
template <typename Measured, typename Floor>
void Compare(const char* name, long operations, Measured measured, Floor floor)
{
    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < 7; ++run) {
        const double m = NsPerOp(operations, measured);
        const double f = NsPerOp(operations, floor);
        if (m < best) best = m;
        if (f < bestFloor) bestFloor = f;
    }
    std::printf("%-34s %9.2f ns   floor %7.2f ns   ratio %6.2f\n", name, best, bestFloor,
                best / bestFloor);
}

}  // namespace

int main()
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    if (!manager) {
        std::printf("no SDK manager\n");
        return 1;
    }
    // One destination with 64 sources, every other one of the metadata class.
    const int sourceCount = 64;
    KRudObject* destination = KRudObject::Create(manager, "destination");
    KRudProperty root(destination->GetRootProperty());
    for (int i = 0; i < sourceCount; ++i) {
        KRudObject* source = i % 2 ? static_cast<KRudObject*>(KRudObject::Create(manager, "plain"))
                                   : KRudObjectMetaData::Create(manager, "data");
        root.ConnectSrcObject(source);
    }
    const int matching = root.GetSrcObjectCountOfClass(KRudObjectMetaData::ClassId);
    KRudConnectionPoint& point =
        destination->GetRootProperty().GetPage()->GetLocalEntry(0)->mConnect->mPoint;
    const KRudConnectionPoint* view =
        point.GetSubConnectionPoint(KRudQueryClassId::Make(KRudObjectMetaData::ClassId)->GetFilter());

    const long operations = 200000;
    Compare("count of class", operations,
            [&] {
                for (long i = 0; i < operations; ++i) {
                    const int count = root.GetSrcObjectCountOfClass(KRudObjectMetaData::ClassId);
                    Escape(count);
                }
            },
            [&] {
                for (long i = 0; i < operations; ++i) {
                    const int count = view->GetSrcCount();
                    Escape(count);
                }
            });
    Compare("source of class by index", operations,
            [&] {
                for (long i = 0; i < operations; ++i) {
                    KRudObject* source =
                        root.GetSrcObjectOfClass(KRudObjectMetaData::ClassId, int(i % matching));
                    Escape(source);
                }
            },
            [&] {
                for (long i = 0; i < operations; ++i) {
                    const KRudPropertyConnect* record = view->GetSrc(int(i % matching))->GetOwner();
                    KRudObject* source = KRudProperty(KRudPropertyHandle(record->mPage, 0)).GetRudObject();
                    Escape(source);
                }
            });
    std::printf("views on the point: %d\n", point.GetViewCount());
    manager->Destroy();
    return 0;
}
