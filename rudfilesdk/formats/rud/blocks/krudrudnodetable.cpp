/*
 * Keeps nodes in order of arrival, with their names packed into one string, each closed by a zero.
 * Entries hold offsets into that string, so they stay valid when it grows. Find works on a sorted
 * index that it builds when first needed; adding, removing and clearing mark the index as out of
 * date. Since Find is const but may rebuild the index, it is not a pure read.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnodetable.h"

#include <algorithm>
#include <cstring>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

void KRudNodeTable::Add(const char* name, KRudNode* node)
{
    mEntries.push_back(Entry{mNames.size(), node, mArrivals++});
    mNames.append(name, std::strlen(name) + 1);
    mByNameValid = false;
}

void KRudNodeTable::Clear()
{
    mEntries.clear();
    mNames.clear();
    mArrivals = 0;
    mByName.clear();
    mByNameValid = false;
}

// Ignores case, unlike Find, and puts the latest arrival first among equal names. The list holds
// pointers into mEntries, so keep must not add or remove nodes.
std::vector<KRudNode*> KRudNodeTable::Select(const std::function<bool(KRudNode&)>& keep) const
{
    // Names are compared in place.
    const auto before = [&](const Entry* a, const Entry* b) {
        const int order = KCompareNoCase(NameOf(*a), NameOf(*b));
        return order != 0 ? order < 0 : a->mArrival > b->mArrival;
    };
    std::vector<const Entry*> kept;
    for (const Entry& entry : mEntries)
        if (keep(*entry.mNode))
            kept.push_back(&entry);
    std::sort(kept.begin(), kept.end(), before);
    std::vector<KRudNode*> nodes;
    nodes.reserve(kept.size());
    for (const Entry* entry : kept)
        nodes.push_back(entry->mNode);
    return nodes;
}

void KRudNodeTable::ForEach(const std::function<void(KRudNode&)>& visit) const
{
    for (const Entry& entry : mEntries)
        visit(*entry.mNode);
}

// The name's text stays in mNames and arrival numbers are not reused, so the order of the
// remaining entries is unchanged.
void KRudNodeTable::Remove(const KRudObject& object)
{
    const auto gone = [&](const Entry& entry) {
        return static_cast<const KRudObject*>(entry.mNode) == &object;
    };
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), gone), mEntries.end());
    mByNameValid = false;
}

KRudNode* KRudNodeTable::Find(const char* name) const
{
    if (!mByNameValid) {
        mByName.resize(mEntries.size());
        for (size_t i = 0; i < mEntries.size(); ++i)
            mByName[i] = i;
        // Of equal names the latest arrival sorts first, and lower_bound lands on it. With A, B, A
        // added in turn the index is 2, 0, 1, and Find("A") gives entry 2.
        std::sort(mByName.begin(), mByName.end(), [this](size_t a, size_t b) {
            const int order = std::strcmp(NameOf(mEntries[a]), NameOf(mEntries[b]));
            return order != 0 ? order < 0 : mEntries[a].mArrival > mEntries[b].mArrival;
        });
        mByNameValid = true;
    }
    const auto first = std::lower_bound(
        mByName.begin(), mByName.end(), name,
        [this](size_t entry, const char* key) { return std::strcmp(NameOf(mEntries[entry]), key) < 0; });
    if (first == mByName.end() || std::strcmp(NameOf(mEntries[*first]), name) != 0)
        return nullptr;
    return mEntries[*first].mNode;
}

}  // namespace rudsdk_20102
