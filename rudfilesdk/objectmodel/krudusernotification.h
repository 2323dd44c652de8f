#ifndef RUDFILESDK_OBJECTMODEL_KRUDUSERNOTIFICATION_H
#define RUDFILESDK_OBJECTMODEL_KRUDUSERNOTIFICATION_H

// Problems to tell the user about after an operation such as an import.
//
// Each kind of problem is an entry (id, name, description, class number);
// each occurrence adds a detail text to its entry. A detail text is stored
// once per entry, but every AddDetail call is recorded as a reference, so the
// order and number of occurrences survive.
//
// Writing the notifications out (to a log or a dialog) is the business of a
// derived class: it marks the notification initialised and overrides Flush
// and Close, which Shutdown calls before it clears everything.

#include <cstdint>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ksortedpointermap.h"

namespace rudsdk_20102 {

class KRudUserNotificationEntry {
public:
    KRudUserNotificationEntry(int entryClass, const KString& name, const KString& description);
    ~KRudUserNotificationEntry();
    KRudUserNotificationEntry(const KRudUserNotificationEntry&) = delete;
    KRudUserNotificationEntry& operator=(const KRudUserNotificationEntry&) = delete;

    // True until a detail is added through KRudUserNotification::AddDetail.
    bool IsPending() const { return mPending; }
    int GetClass() const { return mClass; }
    const KString& GetName() const { return mName; }
    const KString& GetDescription() const { return mDescription; }
    int GetDetailCount() const { return mDetails.GetCount(); }
    // The detail at index (0 <= index < GetDetailCount()).
    const KString& GetDetail(int index) const { return *mDetails[index]; }

private:
    friend class KRudUserNotification;

    // Appends a copy of text unless the entry holds an equal one; the index
    // of the new detail, or -1 when nothing was added. Equal texts are
    // found by hash: a reader may add a detail per record of a file.
    int AddDetail(const KString& text);

    bool mPending = true;
    int mClass;
    KString mName;
    KString mDescription;
    KArrayTemplate<KString*> mDetails;  // owned
    std::vector<uint32_t> mDetailHashes;  // of mDetails, in order
    KHashSlots mDetailSlots;
};

class KRudUserNotification {
public:
    // One AddDetail call: its entry and the index of the detail text it
    // added, or -1 when it added none (empty or repeated text).
    struct DetailReference {
        KRudUserNotificationEntry* mEntry;
        int mDetailIndex;
    };

    KRudUserNotification() = default;
    virtual ~KRudUserNotification();
    KRudUserNotification(const KRudUserNotification&) = delete;
    KRudUserNotification& operator=(const KRudUserNotification&) = delete;

    // Adds an entry under id unless one exists (the first one stays).
    // Returns id.
    int AddEntry(int id, const char* name, const char* description, int entryClass);
    // Records an occurrence of entry id with its detail text. Returns the
    // index of the new reference, or -1 (nothing recorded) when id is negative
    // or has no entry.
    int AddDetail(int id, const char* detail);

    // When initialised: flushes and closes the output, frees every entry and
    // reference, and leaves the notification uninitialised.
    void Shutdown();

    bool IsInitialized() const { return mInitialized; }
    int GetEntryCount() const { return mEntries.GetCount(); }
    // The entries in creation order (0 <= index < GetEntryCount()).
    const KRudUserNotificationEntry& GetEntry(int index) const { return *mEntries[index]; }
    // The entry of id, or null.
    const KRudUserNotificationEntry* FindEntry(int id) const;
    int GetDetailReferenceCount() const { return mReferences.GetCount(); }
    const DetailReference& GetDetailReference(int index) const { return mReferences[index]; }

protected:
    // The output side marks the notification in use once it is ready.
    void SetInitialized(bool initialized) { mInitialized = initialized; }
    // Write out what is pending and release the output; nothing by default.
    virtual void Flush() {}
    virtual void Close() {}

private:
    KRudUserNotificationEntry* Find(int id) const;
    void Clear();

    bool mInitialized = false;
    KSortedPointerMap mEntriesById;
    KArrayTemplate<KRudUserNotificationEntry*> mEntries;  // owned
    KArrayTemplate<DetailReference> mReferences;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDUSERNOTIFICATION_H
