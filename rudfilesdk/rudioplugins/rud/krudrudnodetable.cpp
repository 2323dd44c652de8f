/*
 * Entries find their names by an offset into one shared text, which stays right when the text
 * grows and moves, as a pointer into it would not.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudnodetable.h"

#include <algorithm>
#include <cstring>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/krudnode.h"

namespace rudsdk_20102 {

void KRudNodeTable::Add(const char* name, KRudNode* node)
{
    mEntries.push_back(Entry{mNames.size(), node, mArrivals++});
    mNames.append(name, std::strlen(name) + 1);
}

void KRudNodeTable::Clear()
{
    mEntries.clear();
    mNames.clear();
    mArrivals = 0;
}

std::vector<KRudNode*> KRudNodeTable::Select(const std::function<bool(KRudNode&)>& keep) const
{
    struct Kept {
        KString mName;
        const Entry* mEntry;
    };
    std::vector<Kept> kept;
    for (const Entry& entry : mEntries)
        if (keep(*entry.mNode))
            kept.push_back(Kept{KString(mNames.c_str() + entry.mName), &entry});
    // Arrival numbers differ, so no two entries tie and the unstable sort still gives one fixed
    // order: "b", "A", "B" added in turn come out "A", "B", "b".
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        const int order = a.mName.CompareNoCase(b.mName.Buffer());
        return order != 0 ? order < 0 : a.mEntry->mArrival > b.mEntry->mArrival;
    });
    std::vector<KRudNode*> nodes;
    nodes.reserve(kept.size());
    for (const Kept& entry : kept)
        nodes.push_back(entry.mEntry->mNode);
    return nodes;
}

void KRudNodeTable::Remove(const KRudObject& object)
{
    const auto gone = [&](const Entry& entry) {
        return static_cast<const KRudObject*>(entry.mNode) == &object;
    };
    // The names stay in mNames, since cutting them out would shift the offsets of the remaining
    // entries.
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), gone), mEntries.end());
}

}  // namespace rudsdk_20102
