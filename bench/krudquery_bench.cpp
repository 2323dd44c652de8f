// Class-filtered source look-ups on a property: every call makes a class
// query, finds the cached view of an equal query on the property's
// connection point and releases the query again. The floor reads the same
// view directly, held from the start, which is what the look-up would cost
// with no query at all.

#include "bench/benchcompare.h"

#include <chrono>
#include <cstdio>

#include "bench/benchregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;
using bench::Compare;
using bench::Escape;

namespace {

}  // namespace

RUD_BENCHMARK("krudquery")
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
                    KRudObject* source = KRudProperty(KRudPropertyHandle(record->GetPage(), 0)).GetRudObject();
                    Escape(source);
                }
            });
    std::printf("views on the point: %d\n", point.GetViewCount());
    manager->Destroy();
    return 0;
}
