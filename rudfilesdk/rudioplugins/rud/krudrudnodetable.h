#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDNODETABLE_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDNODETABLE_H

// Internal to the RUD readers: the nodes of one read by the name they were
// read under.
//
// The table lists its nodes in name order, letters compared without regard
// to ASCII case, and equal names the newest first. Models arrive by the
// thousand and the table is asked once after them for the few nodes it is
// kept for, so a node is appended as it is read, its name added to one
// run of text, and only the nodes asked for are put in order.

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
    // Every entry of the object goes.
    void Remove(const KRudObject& object);

private:
    struct Entry {
        size_t mName;  // where the name starts in mNames
        KRudNode* mNode;
        uint64_t mArrival;  // equal names: the later first
    };
    std::vector<Entry> mEntries;
    // The names of the entries, each ended by a NUL.
    std::string mNames;
    uint64_t mArrivals = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDNODETABLE_H
