#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTTABLE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTTABLE_H

// Internal to the RUD readers: the objects of one read by the full name
// they were read under ("Model::Cube").
//
// Every object read is entered and the connections look up two names each,
// by the thousand, so names are found by hash. Names compare byte for byte,
// letter case included; the first object entered under a name keeps it.
//
// The names are kept one after the other in one run of text and the hash
// slots hold entry numbers, so entering an object allocates nothing but
// the growth of those arrays. A name whose object left stays filed, without
// an object, until it is entered again or the table is cleared.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/khashslots.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudObjectTable {
public:
    // The object entered under the name, or null (also for a null name).
    KRudObject* Find(const char* fullName) const;
    // Enters the object unless the name has one already.
    void Insert(const char* fullName, KRudObject* object);
    // A hint that the name is entered or looked up soon (a reader learns an
    // object's name as its block begins and enters it once the block is
    // read): the table's memory for it is fetched meanwhile.
    void Expect(const char* fullName) const;
    // Enters the object under the name, replacing the one it had.
    void Replace(const char* fullName, KRudObject* object);
    // Every name of the object goes.
    void Remove(const KRudObject& object);
    // Every name of an object that twins lists now gives its twin: for the
    // objects a read merges into an equal one before the connections, which
    // name them, are read.
    void Redirect(const std::unordered_map<const KRudObject*, KRudObject*>& twins);
    void Clear();

private:
    struct Entry {
        size_t mName;  // where the name starts in mNames
        size_t mLength;
        uint32_t mHash;
        bool mEntered;  // false once the object left
        KRudObject* mObject;
    };
    // The entry filed under the name, or -1 with slot at the free slot
    // where it would be filed.
    int Look(const char* name, size_t length, uint32_t hash, size_t& slot) const;
    // The entry of the name, filed without an object when it was missing.
    Entry& FileName(const char* name);

    std::vector<Entry> mEntries;
    // The names of the entries, one after the other, without terminators.
    std::string mNames;
    // mEntries by hash.
    KHashSlots mSlots;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTTABLE_H
