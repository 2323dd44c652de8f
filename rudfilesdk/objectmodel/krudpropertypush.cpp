// The first object of a class moves the properties it has just built into
// the class root page, which from then on holds the class defaults.

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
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

template <class Pairs>
KRudPropertyPageEntry* EntryAt(const Pairs& entries, int index) {
    return static_cast<KRudPropertyPageEntry*>(entries[index].mValue);
}

}  // namespace

// In two passes over this page's own entries: the first gives the target
// what this page shows, the second drops what the target now shows in its
// place and closes the gaps once, rather than removing entries one by one.
void KRudPropertyPage::PushToInstanceOf() {
    KRudPropertyPage* target = mInstanceOf;
    if (!target) {
        return;
    }
    KRudLayoutStamp::Advance();
    ++target->mRevision;
    const int idEnd = GetIdEnd();
    const int ownCount = mEntries.GetCount();
    int ownIndex = 0;
    for (int id = 0; id < idEnd; ++id) {
        KRudPropertyPageEntry* own = nullptr;
        if (ownIndex < ownCount && mEntries[ownIndex].mKey == id) {
            own = EntryAt(mEntries, ownIndex++);
        } else if (!target->mInstanceOf) {
            continue;  // a root target holds the id itself, or no page does
        }
        const KRudPropertyPageEntry* shown = own ? own : FindEntry(id);
        if (!shown) {
            continue;
        }
        bool found = false;
        const int index = target->mEntries.Search(
            [id](int key) { return id < key ? -1 : (id > key ? 1 : 0); }, found);
        KRudPropertyPageEntry* entry = found ? EntryAt(target->mEntries, index)
                                       : target->mInstanceOf ? target->GetOrCreateLocalEntry(id, false)
                                                             : nullptr;
        if (!entry) {
            // Only this page knows the id: the target takes its entry over,
            // unless the entry keeps a connection record here.
            // An entry in one of this page's slots moves as a copy.
            const bool moves = !own->mConnect;
            if (moves && !IsSlotEntry(own)) {
                entry = own;
            } else {
                entry = target->NewEntry();
                if (moves) *entry = *own;
                else entry->mParentId = own->mParentId;
            }
            // A word that sets nothing here shows nothing either.
            if (moves && KRudFlagsSetHere(entry->mFlags) == 0) entry->mFlags = 0;
            if (!target->mEntries.InsertAt(index, id, entry)) {
                if (entry != own) target->DeleteEntry(entry);
                continue;
            }
            if (moves) {
                if (entry != own) DeleteEntry(own);  // its elements went with the copy
                mEntries[ownIndex - 1].mValue = nullptr;  // gone from this page below
                if (target->mNameIndex && entry->mInfo) {
                    target->IndexName(entry->mParentId, entry->mInfo->GetName(), id);
                }
                continue;
            }
        }
        Share(entry->mInfo, FindInfo(id));
        Share(entry->mValue, FindValue(id));
        if (target->mNameIndex && entry->mInfo) {
            // While the target's index answers its look-ups alone, the ids
            // it now holds must be in it (an indexed id keeps its key).
            target->IndexName(entry->mParentId, entry->mInfo->GetName(), id);
        }
        // A word that sets nothing here (an entry made for a value or a
        // connection only) would erase the target's own flags.
        if (KRudFlagsSetHere(shown->mFlags) != 0) {
            entry->mFlags = shown->mFlags;
        }
    }

    int kept = 0;
    for (int index = 0; index < ownCount; ++index) {
        KRudPropertyPageEntry* entry = EntryAt(mEntries, index);
        if (!entry) {
            continue;  // taken over by the target
        }
        if (KRudDropInheritedElements(*target, mEntries[index].mKey, *entry,
                                      eLOCAL_INFO | eLOCAL_VALUE | eLOCAL_FLAGS)) {
            ReleaseEntry(entry);
            continue;
        }
        mEntries[kept++] = mEntries[index];
    }
    if (kept != ownCount) {
        ++mRevision;
        mEntries.Truncate(kept);
    }
}

bool KRudPropertyHandle::PushPropertiesToInstanceOf() {
    if (!GetPage() || mId != 0) {
        return false;
    }
    GetPage()->PushToInstanceOf();
    return true;
}

}  // namespace rudsdk_20102
