// KRenamingClashTable: the names a renaming strategy registered.
#ifndef RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H
#define RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H

// The names a strategy registered, as KRenamingClash records in the order
// registered; a name may be registered more than once. Names are looked up
// byte for byte, or ignoring the case of ASCII letters. The table keeps the
// names' text itself, in a few large blocks rather than a copy each: a
// renaming registers every object of a scene.
//
// The answers are those of a case-blind sorted map of the names (newer
// equal names going in front of the equal one a binary search meets),
// searched by halving, which a scene of thousands of objects makes slow
// to fill: names are found by hash instead, each hashed once a call and
// kept only in its record. Only where the map's order picks among records
// that differ (a case-blind look-up of a name met in two spellings, an
// exact one of a name registered twice) is the map built, by registering
// the names again in order, and asked. Case-blind look-ups are rare (most
// renaming cases skip case clashes): their index too is filled only when
// one is asked.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// A registered name and how many later names clashed with it exactly. The
// text is the table's, until it forgets its records.
struct KRenamingClash {
    const char* mName;
    int mLength;
    int mCount;
};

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
    KRenamingClash* FindExact(const KString& name);
    // Whether a record's name equals name byte for byte.
    bool HasExact(const KString& name) const;
    // The name of a record equal to name but for letter case, null when
    // none.
    const char* FindIgnoringCase(const KString& name);
    // Forgets every record.
    void Clear();

private:
    // The records of a name, byte for byte: the newest, whose name is the
    // key, and how many there are.
    struct KExact {
        uint32_t mHash;
        KRenamingClash* mNewest;
        int mCount;
    };
    // The records of a name but for letter case: the first, whose name is
    // the key, and whether every one is spelt alike.
    struct KSpellings {
        uint32_t mHash;
        KRenamingClash* mFirst;
        bool mOne;
    };
    // The index in mExact (mSpellings) of the entry of name, whose hash
    // (ignoring case) is hash; -1 when none, with slot at the free slot
    // where it would be filed when there are slots.
    int LookExact(const char* name, uint32_t hash, size_t& slot) const;
    int LookSpellings(const char* name, uint32_t hash, size_t& slot) const;
    // Files the spellings of the records registered since the last call.
    void FileSpellings();
    // The map of the names, registered anew up to the last record.
    KSortedStringMap& Sorted();
    // A copy of name's text (with its terminator) in the text blocks.
    const char* KeepText(const KString& name);

    std::deque<KRenamingClash> mRecords;
    std::vector<std::unique_ptr<char[]>> mTextBlocks;
    size_t mTextBlockBytes = 0;  // of the last block
    size_t mTextUsed = 0;        // bytes of the last block taken
    std::vector<KExact> mExact;
    KHashSlots mExactSlots;
    std::vector<KSpellings> mSpellings;
    KHashSlots mSpellingSlots;
    size_t mSpelledCount = 0;
    KSortedStringMap mSorted{20};
    size_t mSortedCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDRENAMINGCLASHTABLE_H
