#include "rudfilesdk/objectmodel/krudevents.h"

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {
namespace krudevents {

namespace {

// The name-to-id map and its lock, built on first use and destroyed at exit.
struct KEventTypeRegistry {
    KCriticalSection mLock;
    KRedBlackTree<KString, int> mIds;
    int mNextId = 2;
};

KEventTypeRegistry& Registry() {
    static KEventTypeRegistry sRegistry;
    return sRegistry;
}

}  // namespace

int GetEventTypeIdByName(const char* name) {
    KEventTypeRegistry& registry = Registry();
    KCriticalSectionLock lock(registry.mLock);
    const KString key(name);
    if (auto* found = registry.mIds.Find(key)) {
        return found->mValue;
    }
    const int id = registry.mNextId;
    // An id is handed out even when the map cannot grow; the name then gets
    // a fresh id on its next request, which is never one already in use.
    registry.mIds.Insert(key, id);
    ++registry.mNextId;
    return id;
}

int KRudEventTypeId::Get() {
    int id = mId.load(std::memory_order_acquire);
    if (id != 0) {
        return id;
    }
    KCriticalSectionLock lock(mLock);
    id = mId.load(std::memory_order_relaxed);
    if (id == 0) {
        id = GetEventTypeIdByName(mName);
        mId.store(id, std::memory_order_release);
    }
    return id;
}

}  // namespace krudevents
}  // namespace rudsdk_20102
