// The first object of a class moves the properties it has just built into
// the class root page, which from then on holds the class defaults.

#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudpropertyinheritance.h"

namespace rudsdk_20102 {

namespace {

// Replaces a counted reference, taking the new one before releasing the old
// one (they may be the same record).
template <class T>
void Share(T*& slot, T* record) {
    if (record) {
        record->AddRef();
    }
    if (slot) {
        slot->Release();
    }
    slot = record;
}

}  // namespace

void KRudPropertyPage::PushToInstanceOf() {
    KRudPropertyPage* target = mInstanceOf;
    if (!target) {
        return;
    }
    const int idEnd = GetIdEnd();
    for (int id = 0; id < idEnd; ++id) {
        const KRudPropertyPageEntry* shown = FindEntry(id);
        if (!shown) {
            continue;
        }
        KRudPropertyPageEntry* entry = target->GetOrCreateLocalEntry(id, false);
        if (!entry) {
            // Only this page knows the id: the target gets an entry of its own.
            bool found = false;
            const int index = target->mEntries.Search(
                [id](int key) { return id < key ? -1 : (id > key ? 1 : 0); }, found);
            entry = new KRudPropertyPageEntry();
            entry->mParentId = shown->mParentId;
            ++target->mRevision;
            if (!target->mEntries.InsertAt(index, id, entry)) {
                delete entry;
                continue;
            }
        }
        Share(entry->mInfo, FindInfo(id));
        Share(entry->mValue, FindValue(id));
        if (target->mNameIndexState && entry->mInfo) {
            // While the target's index answers its look-ups alone, the ids
            // it now holds must be in it (an indexed id keeps its key).
            target->IndexName(entry->mParentId, entry->mInfo->GetName(), id);
        }
        // A word that sets nothing here (an entry made for a value or a
        // connection only) would erase the target's own flags.
        if (KRudFlagsSetHere(shown->mFlags) != 0) {
            entry->mFlags = shown->mFlags;
        }
        KRudDropLocalElements(*this, id, eLOCAL_INFO | eLOCAL_VALUE | eLOCAL_FLAGS);
    }
}

bool KRudPropertyHandle::PushPropertiesToInstanceOf() {
    if (!mPage || mId != 0) {
        return false;
    }
    mPage->PushToInstanceOf();
    return true;
}

}  // namespace rudsdk_20102
