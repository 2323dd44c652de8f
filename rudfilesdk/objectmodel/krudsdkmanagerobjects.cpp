// The SDK manager's object lists, the destruction of everything it owns and
// the rule of dependent objects.

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The class of each kind list.
const char* const kKindClassNames[] = {"KRudNode", "KRudDocument", "KRudScene",
                                        "KRudImageConverter", "KRudSurfaceMaterial",
                                        "KRudTexture", "KRudCluster"};

// Classes are found by name, so that the rule holds for every class that
// registers under these names.
bool IsOfClass(const KRudPlug* object, const char* className) {
    const KRudClassId classId = KRudClassRegistry::FindClass(className);
    return classId.IsValid() && object->Is(classId);
}

// The kind lists object belongs in, one bit per kind. Every object is
// filed on creation and taken out on destruction: the kinds' classes are
// found by name again only after the class tree changed, and the object's
// class chain is walked once for all of them.
unsigned KindsOf(const KRudPlug* object) {
    constexpr int kKindCount = sizeof kKindClassNames / sizeof *kKindClassNames;
    static KRudClassId classes[kKindCount];
    static bool found = false;
    static unsigned revision = 0;
    if (!found || revision != KRudClassRegistry::GetTreeRevision()) {
        for (int i = 0; i < kKindCount; ++i)
            classes[i] = KRudClassRegistry::FindClass(kKindClassNames[i]);
        revision = KRudClassRegistry::GetTreeRevision();
        found = true;
    }
    unsigned kinds = 0;
    for (KRudClassId ancestor = object->GetClassId(); ancestor.IsValid();
         ancestor = ancestor.GetParent()) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (ancestor == classes[kind]) kinds |= 1u << kind;
        }
    }
    return kinds;
}

// How many objects of the class use object as a source.
int CountDestinationObjects(const KRudObject* object, const char* className) {
    const KRudQueryRef query = KRudQueryClassId::Make(KRudClassRegistry::FindClass(className));
    return query.Get() ? object->GetRootProperty().GetDstCount(query->GetFilter()) : 0;
}

}  // namespace

bool KRudSdkManager::RegisterObject(KRudPlug* plug) {
    static_assert(sizeof kKindClassNames / sizeof *kKindClassNames == eKIND_COUNT,
                  "one class per kind list");
    KRudObject* object = KRudCast<KRudObject>(plug);
    if (!object) return true;
    if (!mObjects.Add(object)) return false;
    const unsigned kinds = KindsOf(object);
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

void KRudSdkManager::UnregisterObject(KRudPlug* plug) {
    KRudObject* object = KRudCast<KRudObject>(plug);
    if (!object) return;
    mObjects.Remove(object);
    const unsigned kinds = KindsOf(object);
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
    if (IsOfClass(destination, "KRudNode")) {
        if (IsOfClass(source, "KRudNode")) return recursive;
        if (IsOfClass(source, "KRudNodeAttribute")) {
            return CountDestinationObjects(source, "KRudNode") <= 1;
        }
        return IsOfClass(source, "KRudConstraint") || IsOfClass(source, "KRudDeformer");
    }
    if (IsOfClass(destination, "KRudNodeAttribute")) {
        return IsOfClass(destination, "KRudGeometry") &&
               (IsOfClass(source, "KRudDeformer") || IsOfClass(source, "KRudGeometryWeightedMap"));
    }
    if (IsOfClass(destination, "KRudDeformer")) {
        return IsOfClass(destination, "KRudSkin") && IsOfClass(source, "KRudCluster");
    }
    return IsOfClass(destination, "KRudScene");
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
