#include "rudfilesdk/rudioplugins/rud/krudrudnodetable.h"

#include <algorithm>

#include "rudfilesdk/krudplugins/krudnode.h"

namespace rudsdk_20102 {

void KRudNodeTable::Add(const char* name, KRudNode* node)
{
    mEntries.push_back(Entry{KString(name), node, mArrivals++});
}

void KRudNodeTable::Clear()
{
    mEntries.clear();
    mArrivals = 0;
}

std::vector<KRudNode*> KRudNodeTable::Select(const std::function<bool(KRudNode&)>& keep) const
{
    std::vector<const Entry*> kept;
    for (const Entry& entry : mEntries)
        if (keep(*entry.mNode))
            kept.push_back(&entry);
    std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) {
        const int order = a->mName.CompareNoCase(b->mName.Buffer());
        return order != 0 ? order < 0 : a->mArrival > b->mArrival;
    });
    std::vector<KRudNode*> nodes;
    nodes.reserve(kept.size());
    for (const Entry* entry : kept)
        nodes.push_back(entry->mNode);
    return nodes;
}

void KRudNodeTable::Remove(const KRudObject& object)
{
    const auto gone = [&](const Entry& entry) {
        return static_cast<const KRudObject*>(entry.mNode) == &object;
    };
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), gone), mEntries.end());
}

}  // namespace rudsdk_20102
