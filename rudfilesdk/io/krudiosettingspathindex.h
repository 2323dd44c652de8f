#ifndef RUDFILESDK_IO_KRUDIOSETTINGSPATHINDEX_H
#define RUDFILESDK_IO_KRUDIOSETTINGSPATHINDEX_H

// KRudIOSettingsPathIndex: the options that paths named, remembered while the
// option tree keeps its layout. Readers and writers address options by
// path for every file (the summary's counts and flags, the password, the
// template flag), and a look-up walks the entries of an option page that
// holds hundreds of options, name by name. A remembered option is looked
// up again once a property was added to or removed from the options' page
// or the page it instantiates (their revisions); a path that names no
// option is not remembered. The settings are process-wide and read through
// const getters, so the index is filled under a lock.

#include <cstdint>

#include "rudfilesdk/base/kcriticalsection.h"
#include "rudfilesdk/base/ksortedstringmap.h"

namespace rudsdk_20102 {

class KRudProperty;
class KRudPropertyPage;

class KRudIOSettingsPathIndex {
public:
    KRudIOSettingsPathIndex() { mIds.SetCaseSensitive(true); }
    KRudIOSettingsPathIndex(const KRudIOSettingsPathIndex&) = delete;
    KRudIOSettingsPathIndex& operator=(const KRudIOSettingsPathIndex&) = delete;

    // The option at the "|"-separated path below root, case-sensitively;
    // invalid when any name is missing.
    KRudProperty Find(const KRudProperty& root, const char* path);

private:
    // Forgets every path unless root's page and the page it instantiates
    // are the ones remembered, at the revisions remembered.
    void Validate(const KRudProperty& root);

    KCriticalSection mLock;
    KSortedStringMap mIds;  // path -> option id, the id stored as the value
    KRudPropertyPage* mPage = nullptr;
    const KRudPropertyPage* mInstanceOf = nullptr;
    uint64_t mRevision = 0;
    uint64_t mInstanceOfRevision = 0;
    int mRootId = -1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIOSETTINGSPATHINDEX_H
