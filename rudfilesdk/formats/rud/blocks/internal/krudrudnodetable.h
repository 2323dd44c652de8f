#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNODETABLE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNODETABLE_H

// Internal to the RUD readers: the nodes of one read by the name they were
// read under.
//
// The table lists its nodes in name order, letters compared without regard
// to ASCII case, and equal names the newest first. Models arrive by the
// thousand and the table is asked once after them for the few nodes it is
// kept for, so a node is appended as it is read, its name added to one
// run of text, and only the nodes asked for are put in order. Look-ups by
// exact name share one index, made when the first of them comes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rudsdk_20102 {

class KRudNode;
class KRudObject;

class KRudNodeTable {
public:
    void Add(const char* name, KRudNode* node);
    void Clear();
    // The nodes of the entries keep accepts, in table order; a node listed
    // twice is there twice.
    std::vector<KRudNode*> Select(const std::function<bool(KRudNode&)>& keep) const;
    // The node of every entry, in the order the entries were added; a node
    // listed twice comes twice. For passes whose outcome needs no order.
    void ForEach(const std::function<void(KRudNode&)>& visit) const;
    // Every entry of the object goes.
    void Remove(const KRudObject& object);
    // The node of the entry whose name is name, compared exactly; of equal
    // names the newest. Null when none has it.
    KRudNode* Find(const char* name) const;

private:
    struct Entry {
        size_t mName;  // where the name starts in mNames
        KRudNode* mNode;
        uint64_t mArrival;  // equal names: the later first
    };
    const char* NameOf(const Entry& entry) const { return mNames.c_str() + entry.mName; }

    std::vector<Entry> mEntries;
    // The names of the entries, each ended by a NUL.
    std::string mNames;
    uint64_t mArrivals = 0;
    // Entry numbers in exact name order, equal names the newest first:
    // made by the first Find after a change.
    mutable std::vector<size_t> mByName;
    mutable bool mByNameValid = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNODETABLE_H
