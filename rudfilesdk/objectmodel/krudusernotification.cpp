/*
 * Collects problem entries, found by id through a map, and logs each occurrence as a reference to
 * its entry. AddEntry has to come first for an id; AddDetail then stores the text in the entry if
 * it is new there and appends a reference. The array owns the entries, while the map and the
 * references hold plain pointers to them.
 */
#include "rudfilesdk/objectmodel/krudusernotification.h"

#include <cstdint>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

namespace {
// Ids are 32-bit values; the map keys them as unsigned words.
uintptr_t KeyOf(int id) { return static_cast<uint32_t>(id); }
}  // namespace

KRudUserNotificationEntry::KRudUserNotificationEntry(int entryClass, const KString& name,
                                                     const KString& description)
    : mClass(entryClass), mName(name), mDescription(description) {}

KRudUserNotificationEntry::~KRudUserNotificationEntry() { mDetails.DeleteAndClearStrings(); }

int KRudUserNotificationEntry::AddDetail(const KString& text) {
    mDetailSlots.Reserve(16);
    const uint32_t hash = KHashText(text.Buffer());
    size_t slot = 0;
    const auto equal = [&](int detail) {
        return mDetailHashes[size_t(detail)] == hash && *mDetails[detail] == text;
    };
    if (mDetailSlots.Look(hash, equal, slot) >= 0) return -1;
    KString* copy = new KString(text);
    const int index = mDetails.Add(copy);
    if (index < 0) {
        delete copy;
        return index;
    }
    // Pushed only after mDetails has accepted the text, so both stay aligned by index.
    mDetailHashes.push_back(hash);
    mDetailSlots.Fill(slot, index, mDetailHashes.size(),
                      [this](size_t detail) { return mDetailHashes[detail]; });
    return index;
}

// Neither Flush nor Close runs here, so pending output needs Shutdown beforehand.
KRudUserNotification::~KRudUserNotification() { Clear(); }

int KRudUserNotification::AddEntry(int id, const char* name, const char* description,
                                   int entryClass) {
    if (Find(id)) return id;
    auto* entry = new KRudUserNotificationEntry(entryClass, name, description);
    if (mEntries.Add(entry) < 0) {
        delete entry;
        return id;
    }
    if (!mEntriesById.Add(KeyOf(id), entry)) {
        // The entry just added is the last one; it must leave the array before it is deleted.
        mEntries.RemoveLast();
        delete entry;
    }
    return id;
}

int KRudUserNotification::AddDetail(int id, const char* detail) {
    if (id < 0) return -1;
    KRudUserNotificationEntry* entry = Find(id);
    if (!entry) return -1;
    entry->mPending = false;
    const KString text(detail);
    const int detailIndex = text.IsEmpty() ? -1 : entry->AddDetail(text);
    // Texts a, b, a on a new entry give detail indexes 0, 1, -1, yet three references.
    return mReferences.Add(DetailReference{entry, detailIndex});
}

void KRudUserNotification::Shutdown() {
    if (!mInitialized) return;
    Flush();
    Close();
    Clear();
    mInitialized = false;
}

const KRudUserNotificationEntry* KRudUserNotification::FindEntry(int id) const { return Find(id); }

KRudUserNotificationEntry* KRudUserNotification::Find(int id) const {
    return static_cast<KRudUserNotificationEntry*>(mEntriesById.Find(KeyOf(id)));
}

void KRudUserNotification::Clear() {
    // References and map go first, as they point at the entries deleted last.
    mReferences.Clear();
    mEntriesById.Clear();
    mEntries.DeleteAllAndClear();
}

}  // namespace rudsdk_20102
