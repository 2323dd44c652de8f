// Property values at import scale: 100,000 objects of one class with 64
// number properties whose defaults the first object pushed into the class
// root page. Reads and writes through KRudProperty are measured against
// floors in the same run: reading or comparing one double of a flat array
// per object. The object pages' entry count shows that an object costs
// nothing until it changes a value.

#include "bench/benchcompare.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

using namespace rudsdk_20102;
using bench::Compare;
using bench::Escape;

namespace {

constexpr int kObjects = 100000;
constexpr int kProperties = 64;

}  // namespace

RUD_BENCHMARK("property") {
    KStringPool::Create();
    KRudDataType number = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
    KRudPropertyHandle classRoot = KRudPropertyHandle::CreatePage("Model", eRUD_UNDEFINED);

    // The first object builds the properties with their defaults and pushes them.
    std::vector<int> ids;
    {
        KRudPropertyHandle first = KRudPropertyHandle::CreatePage(classRoot);
        for (int i = 0; i < kProperties; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "P%d", i);
            KRudProperty property = KRudProperty::Create(KRudProperty(first), name, number);
            const double value = i;
            property.Set(&value, eRUD_NUMBER, false);
            ids.push_back(property.GetHandle().GetId());
        }
        first.PushPropertiesToInstanceOf();
        first.Destroy();
    }
    std::vector<KRudPropertyHandle> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(KRudPropertyHandle::CreatePage(classRoot));
    }
    long entries = 0;
    for (const KRudPropertyHandle& object : objects) {
        for (int id : ids) entries += object.GetPage()->GetLocalEntry(id) != nullptr;
    }
    std::printf("%d objects x %d properties: %ld entries held by object pages\n", kObjects,
                kProperties, entries);

    std::vector<double> flat(static_cast<size_t>(kObjects) * kProperties);
    for (size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<double>(i % kProperties);
    const long operations = static_cast<long>(kObjects) * 4;
    const int property = ids[kProperties / 2];

    auto read = [&] {
        double sum = 0.0;
        for (int pass = 0; pass < 4; ++pass) {
            for (const KRudPropertyHandle& object : objects) {
                sum += KRudGet<double>(KRudProperty(KRudPropertyHandle(object.GetPage(), property)));
            }
        }
        Escape(sum);
    };
    auto readFloor = [&] {
        double sum = 0.0;
        for (int pass = 0; pass < 4; ++pass) {
            for (int i = 0; i < kObjects; ++i) sum += flat[static_cast<size_t>(i) * kProperties + kProperties / 2];
        }
        Escape(sum);
    };
    Compare("inherited value read", operations, read, readFloor, 5);

    // Writing the default with the check: a comparison, nothing stored.
    const double classDefault = kProperties / 2;
    auto writeDefault = [&] {
        int changed = 0;
        for (int pass = 0; pass < 4; ++pass) {
            for (const KRudPropertyHandle& object : objects) {
                KRudProperty p(KRudPropertyHandle(object.GetPage(), property));
                changed += p.Set(&classDefault, eRUD_NUMBER, true);
            }
        }
        Escape(changed);
    };
    auto compareFloor = [&] {
        int changed = 0;
        for (int pass = 0; pass < 4; ++pass) {
            for (int i = 0; i < kObjects; ++i) {
                changed += flat[static_cast<size_t>(i) * kProperties + kProperties / 2] != classDefault;
            }
        }
        Escape(changed);
    };
    Compare("default written with check", operations, writeDefault, compareFloor, 5);

    // A change and its undo: copy on write, then the return to inheriting.
    const double other = -1.0;
    auto writeAndRestore = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            for (const KRudPropertyHandle& object : objects) {
                KRudProperty p(KRudPropertyHandle(object.GetPage(), property));
                p.Set(&other, eRUD_NUMBER, true);
                p.Set(&classDefault, eRUD_NUMBER, true);
            }
        }
    };
    auto writeFloor = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < kObjects; ++i) {
                double& slot = flat[static_cast<size_t>(i) * kProperties + kProperties / 2];
                slot = other;
                Escape(slot);
                slot = classDefault;
                Escape(slot);
            }
        }
    };
    Compare("value changed and restored", operations, writeAndRestore, writeFloor, 5);

    for (KRudPropertyHandle& object : objects) object.Destroy();
    classRoot.Destroy();
    number.Destroy();
    KStringPool::Destroy();
    return 0;
}
