// The SDK manager's object lists, the destruction of everything it owns and
// the rule of dependent objects.

#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudclassidinfo.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The classes the kind lists and the rule of dependent objects name: the
// kinds first, in the order of the manager's kinds.
enum ENamedClass {
    eNODE, eDOCUMENT, eSCENE, eIMAGE_CONVERTER, eSURFACE_MATERIAL, eTEXTURE, eCLUSTER,
    eNODE_ATTRIBUTE, eCONSTRAINT, eDEFORMER, eGEOMETRY, eGEOMETRY_WEIGHTED_MAP, eSKIN,
    eNAMED_CLASS_COUNT
};
const char* const kClassNames[eNAMED_CLASS_COUNT] = {
    "KRudNode", "KRudDocument", "KRudScene", "KRudImageConverter", "KRudSurfaceMaterial",
    "KRudTexture", "KRudCluster", "KRudNodeAttribute", "KRudConstraint", "KRudDeformer",
    "KRudGeometry", "KRudGeometryWeightedMap", "KRudSkin"};
constexpr int kKindCount = eCLUSTER + 1;

// Classes are found by name, so that the rules hold for every class that
// registers under these names; they are found again only after the class
// tree changed (a manager files and tears down thousands of objects). Each
// thread keeps its own table, as managers may live on several threads.
// Indexed by ENamedClass.
const KRudClassId* NamedClasses() {
    thread_local KRudClassId classes[eNAMED_CLASS_COUNT];
    thread_local bool found = false;
    thread_local unsigned revision = 0;
    if (!found || revision != KRudClassRegistry::GetTreeRevision()) {
        for (int i = 0; i < eNAMED_CLASS_COUNT; ++i)
            classes[i] = KRudClassRegistry::FindClass(kClassNames[i]);
        revision = KRudClassRegistry::GetTreeRevision();
        found = true;
    }
    return classes;
}

bool IsOfClass(const KRudPlug* object, ENamedClass named) {
    const KRudClassId& classId = NamedClasses()[named];
    return classId.IsValid() && object->Is(classId);
}

// Marks a plug that is an object, which the manager files; set beside the
// kind bits.
constexpr unsigned kIsObject = 1u << 30;

// The kind lists plug belongs in, one bit per kind, with kIsObject when it
// is an object at all (0 for null). Every object is filed on creation and
// taken out on destruction: its class chain is walked for all of them at
// once, and only once for each class until the class tree changes.
unsigned KindsOf(const KRudPlug* plug) {
    if (!plug) return 0;
    const KRudClassId classId = plug->GetClassId();
    KRudClassIdInfo* info = classId.GetInfo();
    // The tree revision in the upper half, a bit that marks the record as
    // worked out, the kinds below it.
    constexpr uint64_t kKnown = uint64_t(1) << 31;
    const uint32_t revision = KRudClassRegistry::GetTreeRevision();
    if (info) {
        const uint64_t known = info->mManagerKinds.load(std::memory_order_relaxed);
        if ((known & kKnown) && static_cast<uint32_t>(known >> 32) == revision)
            return static_cast<unsigned>(known & (kKnown - 1));
    }
    const KRudClassId* classes = NamedClasses();
    unsigned kinds = 0;
    for (KRudClassId ancestor = classId; ancestor.IsValid(); ancestor = ancestor.GetParent()) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (ancestor == classes[kind]) kinds |= 1u << kind;
        }
        if (ancestor == KRudObject::ClassId) kinds |= kIsObject;
    }
    if (info)
        info->mManagerKinds.store((uint64_t(revision) << 32) | kKnown | kinds, std::memory_order_relaxed);
    return kinds;
}

// How many nodes use object as a source: its destinations that are a
// node's root property. Counted without a class filter, whose view may
// need memory: destroying an object asks this, and must not fail.
int CountDestinationNodes(const KRudObject* object) {
    const KRudClassId& node = NamedClasses()[eNODE];
    const KRudPropertyHandle& root = object->GetRootProperty();
    int nodes = 0;
    for (int i = root.GetDstCount(nullptr) - 1; i >= 0; --i) {
        const KRudObject* holder = KRudObjectAtRoot(root.GetDst(nullptr, i));
        if (holder && node.IsValid() && holder->IsRuntime(node)) ++nodes;
    }
    return nodes;
}

}  // namespace

bool KRudSdkManager::RegisterObject(KRudPlug* plug) {
    static_assert(int(eNODE) == eNODES && int(eDOCUMENT) == eDOCUMENTS &&
                      int(eSCENE) == eSCENES && int(eIMAGE_CONVERTER) == eIMAGE_CONVERTERS &&
                      int(eSURFACE_MATERIAL) == eMATERIALS && int(eTEXTURE) == eTEXTURES &&
                      int(eCLUSTER) == eCLUSTERS && kKindCount == eKIND_COUNT,
                  "one class per kind list, in the kinds' order");
    const unsigned kinds = KindsOf(plug);
    if (!(kinds & kIsObject)) return true;
    KRudObject* object = static_cast<KRudObject*>(plug);
    KRudSdkManagerObjectList::Number(object);
    if (!mObjects.Add(object)) return false;
    for (int kind = 0; kind < eKIND_COUNT; ++kind) {
        if (((kinds >> kind) & 1) && !mKinds[kind].Add(object)) {
            // Half filed is worse than not filed: undo the lists done so far.
            while (--kind >= 0) {
                if ((kinds >> kind) & 1) mKinds[kind].DropLast();
            }
            mObjects.DropLast();
            return false;
        }
    }
    return true;
}

void KRudSdkManager::ForgetObject(KRudObject* object) {
    UnregisterObject(object);
    mStartupObjects.Remove(object);
    for (KRudObject*& library : mLibraries) {
        if (library == object) library = nullptr;
    }
}

void KRudSdkManager::PrefetchForget(const KRudObject* object) const {
    mObjects.PrefetchSlotOf(object);
    const unsigned kinds = KindsOf(object);
    for (int kind = 0; kind < eKIND_COUNT; ++kind) {
        if ((kinds >> kind) & 1) mKinds[kind].PrefetchSlotOf(object);
    }
}

void KRudSdkManager::UnregisterObject(KRudPlug* plug) {
    const unsigned kinds = KindsOf(plug);
    if (!(kinds & kIsObject)) return;
    KRudObject* object = static_cast<KRudObject*>(plug);
    mObjects.Remove(object);
    for (int kind = 0; kind < eKIND_COUNT; ++kind) {
        if ((kinds >> kind) & 1) mKinds[kind].Remove(object);
    }
}

int KRudSdkManager::CountOf(const KRudSdkManager* manager, EKind kind) {
    return manager ? manager->mKinds[kind].GetCount() : 0;
}

KRudObject* KRudSdkManager::ItemOf(const KRudSdkManager* manager, EKind kind, int index) {
    if (index < 0 || index >= CountOf(manager, kind)) return nullptr;
    return manager->mKinds[kind][index];
}

bool KRudSdkManager::ShouldDestroySource(KRudObject* destination, KRudObject* source,
                                         bool recursive, bool /*dependents*/) {
    if (!destination || !source) return false;
    if (IsOfClass(destination, eNODE)) {
        if (IsOfClass(source, eNODE)) return recursive;
        if (IsOfClass(source, eNODE_ATTRIBUTE)) return CountDestinationNodes(source) <= 1;
        return IsOfClass(source, eCONSTRAINT) || IsOfClass(source, eDEFORMER);
    }
    if (IsOfClass(destination, eNODE_ATTRIBUTE)) {
        return IsOfClass(destination, eGEOMETRY) &&
               (IsOfClass(source, eDEFORMER) || IsOfClass(source, eGEOMETRY_WEIGHTED_MAP));
    }
    if (IsOfClass(destination, eDEFORMER)) {
        return IsOfClass(destination, eSKIN) && IsOfClass(source, eCLUSTER);
    }
    return IsOfClass(destination, eSCENE);
}

void KRudSdkManager::DestroyEach(KRudSdkManagerObjectList& objects, bool recursive) {
    while (objects.GetCount() > 0) {
        KRudObject* object = objects[0];
        // An object leaves the lists of its own manager when it is destroyed;
        // one that another manager made is taken out of these lists here, so
        // that it can neither keep the loop going nor stay filed once freed.
        if (object->GetObjectRegistrar() != this) UnregisterObject(object);
        object->Destroy(recursive, false);
    }
}

void KRudSdkManager::DestroyAllObjects(const KArrayTemplate<KRudClassId>* keep,
                                       bool destroyUserNotification) {
    DestroyEach(mKinds[eSCENES], true);
    DestroyEach(mKinds[eNODES], true);
    UnregisterStartupObjects();
    DestroyEach(mKinds[eDOCUMENTS], true);

    KArrayTemplate<KRudObject*> kept;
    if (keep) {
        for (const KRudClassId& classId : *keep) {
            const int first = kept.GetCount();
            for (KRudObject* object : mObjects) {
                // The exact class: objects of derived classes are not kept.
                if (object->GetRuntimeClassId() == classId) kept.Add(object);
            }
            for (int index = first; index < kept.GetCount(); ++index) UnregisterObject(kept[index]);
        }
    }
    DestroyEach(mObjects, false);
    // Filing again cannot fail: the lists are empty now and keep the room
    // they had for these objects.
    for (KRudObject* object : kept) RegisterObject(object);

    RegisterStartupObjects();
    if (destroyUserNotification) DestroyUserNotification();
}

void KRudSdkManager::UnregisterStartupObjects() {
    for (KRudObject* object : mStartupObjects) UnregisterObject(object);
}

void KRudSdkManager::RegisterStartupObjects() {
    for (KRudObject* object : mStartupObjects) RegisterObject(object);
}

KRudClassId KRudSdkManager::RegisterClass(const char* name, const KRudClassId& parent,
                                          KRudCreateFunction create, const char* rudType,
                                          const char* rudSubType) {
    return mClassRegistry.RegisterClass(name, parent, create, rudType, rudSubType);
}

KRudClassId KRudSdkManager::FindRudFileClass(const char* rudType, const char* rudSubType) const {
    return mClassRegistry.FindRudFileClass(rudType, rudSubType);
}

}  // namespace rudsdk_20102
