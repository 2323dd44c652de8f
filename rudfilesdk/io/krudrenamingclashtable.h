// Internal to rudio: the names a renaming strategy registered.
#ifndef RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H
#define RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H

// The names a strategy registered, as KRenamingNameCount records in the
// order registered; a name may be registered more than once. Names are
// looked up byte for byte, or ignoring the case of ASCII letters.
//
// The answers are those of a case-blind sorted map of the names (newer
// equal names going in front of the equal one a binary search meets),
// searched by halving, which a scene of thousands of objects makes slow
// to fill: names are found by hash instead. Only where the map's order
// picks among records that differ (a case-blind look-up of a name met in
// two spellings, an exact one of a name registered twice) is the map
// built, by registering the names again in order, and asked.

#include <cstddef>
#include <deque>
#include <string>

#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthashtable.h"
#include "rudfilesdk/io/krenamingstrategy.h"

namespace rudsdk_20102 {

class KRenamingClashTable {
public:
    KRenamingClashTable() = default;
    KRenamingClashTable(const KRenamingClashTable&) = delete;
    KRenamingClashTable& operator=(const KRenamingClashTable&) = delete;
    ~KRenamingClashTable() { Clear(); }

    // Registers a new record (name, 0).
    void Register(const KString& name);
    // The record whose name equals name byte for byte (of several, the one
    // the sorted map puts first), null when none.
    KRenamingNameCount* FindExact(const KString& name);
    // Whether a record's name equals name byte for byte.
    bool HasExact(const KString& name) const;
    // The name of a record equal to name but for letter case, null when
    // none.
    const KString* FindIgnoringCase(const KString& name);
    // Forgets every record.
    void Clear();

private:
    // A name's newest record and how many it has.
    struct KExact {
        KRenamingNameCount* mRecord;
        int mCount;
    };
    // The first record of a name folded to lower case, and whether every
    // record of it is spelt alike.
    struct KSpellings {
        KRenamingNameCount* mFirst;
        bool mOne;
    };
    // name with ASCII letters in lower case, in a buffer kept for reuse.
    const char* Folded(const KString& name);
    // The map of the names, registered anew up to the last record.
    KSortedStringMap& Sorted();

    std::deque<KRenamingNameCount> mRecords;
    KTextHashTable<KExact> mExact;
    KTextHashTable<KSpellings> mSpellings;
    std::string mFolded;
    KSortedStringMap mSorted{20};
    size_t mSortedCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H
