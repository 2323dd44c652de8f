// Property pages at import scale: 100,000 object pages instantiating one
// class page, each with a connected property, then property look-ups by
// name and walks over the connections, measured against floors in the same
// run.
//
// The by-name look-up of a construction burst goes through the page's name
// index; its floor is a std::unordered_map<std::string, int> look-up of the
// same names. The look-up without the index walks the children in id order
// and is shown against the same floor. Connection steps (reading the next
// source or destination of a point, or of a filtered view) are held against
// reading the same graph from one std::vector of neighbours per point.

#include "bench/benchcompare.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudconnectionpoint.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;
using bench::Compare;
using bench::Escape;

namespace {

// The properties of a transform-heavy class, as a construction creates them.
const char* const kNames[] = {
    "QuaternionInterpolate", "RotationOffset", "RotationPivot", "ScalingOffset", "ScalingPivot",
    "TranslationActive", "TranslationMin", "TranslationMax", "TranslationMinX", "TranslationMinY",
    "TranslationMinZ", "TranslationMaxX", "TranslationMaxY", "TranslationMaxZ", "RotationOrder",
    "RotationSpaceForLimitOnly", "RotationStiffnessX", "RotationStiffnessY", "RotationStiffnessZ",
    "AxisLen", "PreRotation", "PostRotation", "RotationActive", "RotationMin", "RotationMax",
    "RotationMinX", "RotationMinY", "RotationMinZ", "RotationMaxX", "RotationMaxY", "RotationMaxZ",
    "InheritType", "ScalingActive", "ScalingMin", "ScalingMax", "ScalingMinX", "ScalingMinY",
    "ScalingMinZ", "ScalingMaxX", "ScalingMaxY", "ScalingMaxZ", "GeometricTranslation",
    "GeometricRotation", "GeometricScaling", "MinDampRangeX", "MinDampRangeY", "MinDampRangeZ",
    "MaxDampRangeX", "MaxDampRangeY", "MaxDampRangeZ", "MinDampStrengthX", "MinDampStrengthY",
    "MinDampStrengthZ", "PreferedAngleX", "PreferedAngleY", "PreferedAngleZ", "Show",
    "NegativePercentShapeSupport", "DefaultAttributeIndex", "Freeze", "LODBox",
    "Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Visibility"};
constexpr int kNameCount = sizeof(kNames) / sizeof(kNames[0]);
constexpr int kObjectCount = 100000;

}  // namespace

RUD_BENCHMARK("propertypage") {
    KStringPool::Create();
    KRudRegisterDataTypes();
    const KRudDataType& vector = KRudGetDataType(eDT_VECTOR);

    // The class page, then the objects; each object gives one property a
    // connection record (its own entry) and connects it to a scene point
    // and to the previous object.
    const auto buildStart = std::chrono::steady_clock::now();
    KRudPropertyHandle classRoot = KRudPropertyHandle::CreatePage("Model", eRUD_UNDEFINED);
    classRoot.BeginCreateOrFindProperty();
    for (const char* name : kNames) {
        if (!classRoot.Find(name, true).IsValid()) classRoot.Add(name, vector);
    }
    classRoot.EndCreateOrFindProperty();
    const int connectedId = classRoot.Find("Lcl Translation", true).GetId();

    KRudConnectionPoint scene;
    std::vector<KRudPropertyHandle> objects;
    std::vector<KRudConnectionPoint*> points;
    objects.reserve(kObjectCount);
    points.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i) {
        KRudPropertyHandle object = KRudPropertyHandle::CreatePage(classRoot);
        KRudPropertyPage* page = object.GetPage();
        KRudPropertyPageEntry* entry = page->GetOrCreateLocalEntry(connectedId, false);
        entry->mConnect = new KRudPropertyConnect(page, connectedId);
        KRudConnectionPoint* point = &entry->mConnect->mPoint;
        scene.ConnectSrc(point, 6);
        if (!points.empty()) point->ConnectSrc(points.back(), 6);
        objects.push_back(object);
        points.push_back(point);
    }
    const std::chrono::duration<double, std::milli> built = std::chrono::steady_clock::now() - buildStart;
    std::printf("built %d object pages of %d properties with %d connections in %.1f ms\n",
                kObjectCount, kNameCount, 2 * kObjectCount - 1, built.count());

    // By name, through the name index, against a hash map of the names.
    std::unordered_map<std::string, int> map;
    std::vector<std::string> keys(kNames, kNames + kNameCount);
    for (const char* name : kNames) map.emplace(name, classRoot.Find(name, true).GetId());
    const long lookups = 20L * kNameCount * 1000;
    classRoot.BeginCreateOrFindProperty();
    auto indexed = [&] {
        long sum = 0;
        for (long i = 0; i < lookups; ++i) {
            sum += classRoot.Find(kNames[i % kNameCount], true).GetId();
        }
        Escape(sum);
    };
    auto hashed = [&] {
        long sum = 0;
        for (long i = 0; i < lookups; ++i) sum += map.find(keys[i % kNameCount])->second;
        Escape(sum);
    };
    Compare("find by name, name index", lookups, indexed, hashed);
    classRoot.EndCreateOrFindProperty();

    // By name on object pages, without the index: the children walk.
    const long walkLookups = kObjectCount;
    auto walked = [&] {
        long sum = 0;
        for (long i = 0; i < walkLookups; ++i) {
            sum += objects[i].Find(kNames[i % kNameCount], true).GetId();
        }
        Escape(sum);
    };
    auto walkFloor = [&] {
        long sum = 0;
        for (long i = 0; i < walkLookups; ++i) sum += map.find(keys[i % kNameCount])->second;
        Escape(sum);
    };
    Compare("find by name, children walk", walkLookups, walked, walkFloor);

    // Connection walks: every object's sources and destinations, and the
    // scene's sources, one step per entry read. The floor reads the same
    // graph kept as one std::vector of neighbours per point.
    std::vector<std::vector<void*>> adjacency(points.size() + 1);
    long steps = 0;
    for (size_t p = 0; p < points.size(); ++p) {
        for (int i = 0; i < points[p]->GetSrcCount(); ++i) adjacency[p].push_back(points[p]->GetSrc(i));
        for (int i = 0; i < points[p]->GetDstCount(); ++i) adjacency[p].push_back(points[p]->GetDst(i));
        steps += static_cast<long>(adjacency[p].size());
    }
    for (int i = 0; i < scene.GetSrcCount(); ++i) adjacency.back().push_back(scene.GetSrc(i));
    steps += scene.GetSrcCount();
    auto walk = [&] {
        long sum = 0;
        for (const KRudConnectionPoint* point : points) {
            for (int i = 0, n = point->GetSrcCount(); i < n; ++i) sum += point->GetSrc(i) != nullptr;
            for (int i = 0, n = point->GetDstCount(); i < n; ++i) sum += point->GetDst(i) != nullptr;
        }
        for (int i = 0, n = scene.GetSrcCount(); i < n; ++i) sum += scene.GetSrc(i) != nullptr;
        Escape(sum);
    };
    auto vectorWalk = [&] {
        long sum = 0;
        for (const std::vector<void*>& neighbours : adjacency) {
            for (void* pointer : neighbours) sum += pointer != nullptr;
        }
        Escape(sum);
    };
    Compare("connection step", steps, walk, vectorWalk);

    // A filtered view of the scene (every other object), built once and
    // then read by index.
    struct EveryOther : KRudConnectionPointFilter {
        bool AcceptsPoint(const KRudConnectionPoint* point) const override {
            return point->GetOwner() && (point->GetOwner()->GetPage()->GetInstanceOf() != nullptr);
        }
        bool IsSameFilter(const KRudConnectionPointFilter* other) const override {
            return other == this;
        }
    } filter;
    KRudConnectionPoint* view = scene.GetSubConnectionPoint(&filter);
    const long viewSteps = view->GetSrcCount();
    auto viewWalk = [&] {
        long sum = 0;
        KRudConnectionPoint* cached = scene.GetSubConnectionPoint(&filter);
        for (int i = 0, n = cached->GetSrcCount(); i < n; ++i) sum += cached->GetSrc(i) != nullptr;
        Escape(sum);
    };
    auto viewFloor = [&] {
        long sum = 0;
        const std::vector<void*>& sceneSources = adjacency.back();
        for (long i = 0; i < viewSteps; ++i) sum += sceneSources[static_cast<size_t>(i)] != nullptr;
        Escape(sum);
    };
    Compare("filtered view step", viewSteps, viewWalk, viewFloor);

    // Newest first, as a stack of objects unwinds: each disconnect then
    // takes the scene's last source.
    const auto teardownStart = std::chrono::steady_clock::now();
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) object->Destroy();
    const std::chrono::duration<double, std::milli> tornDown =
        std::chrono::steady_clock::now() - teardownStart;
    std::printf("destroyed the object pages with their connections in %.1f ms\n", tornDown.count());
    classRoot.Destroy();
    KRudUnregisterDataTypes();
    KStringPool::Destroy();
    return 0;
}
