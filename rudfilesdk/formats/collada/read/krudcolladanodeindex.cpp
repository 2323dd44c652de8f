// KRudColladaNodeIndex: a visual scene's nodes by id and by sid.

#include "rudfilesdk/formats/collada/read/internal/krudcolladanodeindex.h"

#include <algorithm>

#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

// Numbers the nodes under a root in the order a depth-first walk enters them, so that a node and
// its descendants fill one unbroken range of numbers. The id and sid tables list these numbers in
// ascending order, which lets both lookups find the first match inside a subtree by binary search.
// The constructor fills everything; the lookups only read it.
KRudColladaNodeIndex::KRudColladaNodeIndex(KRudNode& root,
                                           const std::unordered_map<const KRudNode*, xmlNode*>& elements)
{
    // The entries of the nodes under way, outermost first.
    std::vector<int> open;
    KRudWalkNodes(
        root,
        [&](KRudNode& node) {
            const int number = static_cast<int>(mEntries.size());
            const int parent = open.empty() ? -1 : open.back();
            mEntries.push_back({&node, parent, number + 1, parent < 0 ? 0 : mEntries[parent].mDepth + 1});
            mNumbers.emplace(&node, number);
            if (*node.GetName())
                mById[node.GetName()].push_back(number);
            const auto element = elements.find(&node);
            if (element != elements.end()) {
                const ColladaText sid(ColladaXml::FindAttribute(element->second, "sid"));
                if (*sid.Begin())
                    mBySid[sid.Begin()].push_back(number);
            }
            open.push_back(number);
            return true;
        },
        [&](KRudNode&) {
            // Whatever was entered since this node is its descendant: node 3 with children 4 and 5
            // leaves when six entries exist, so its range is 3 up to, not including, 6.
            mEntries[open.back()].mEnd = static_cast<int>(mEntries.size());
            open.pop_back();
        });
}

// The lowest number under any of the roots wins, so neither the order of the roots nor their
// overlapping matters. Roots outside the walked tree are skipped.
KRudNode* KRudColladaNodeIndex::FindBySid(const char* sid, const std::vector<KRudNode*>& roots) const
{
    const auto found = mBySid.find(sid);
    if (found == mBySid.end())
        return nullptr;
    int first = -1;
    for (const KRudNode* root : roots) {
        const auto number = mNumbers.find(root);
        if (number == mNumbers.end())
            continue;
        const int within = FirstWithin(found->second, number->second);
        if (within >= 0 && (first < 0 || within < first))
            first = within;
    }
    return first >= 0 ? mEntries[first].mNode : nullptr;
}

KRudNode* KRudColladaNodeIndex::FindById(const char* id, const KRudNode& near) const
{
    const auto found = mById.find(id);
    const auto asking = mNumbers.find(&near);
    if (!*id || found == mById.end() || asking == mNumbers.end())
        return nullptr;
    const std::vector<int>& numbers = found->second;
    if (numbers.size() == 1)
        return mEntries[numbers.front()].mNode;
    // The nearest ancestor holding one is the one that near shares with
    // the node of the id that comes just before it or just after it.
    const int at = asking->second;
    const size_t after = static_cast<size_t>(std::lower_bound(numbers.begin(), numbers.end(), at) - numbers.begin());
    int ancestor = 0;
    // When no number comes before near, after is 0 and after - 1 wraps to the largest size_t,
    // which the bounds check skips.
    for (const size_t neighbour : {after, after - 1}) {
        if (neighbour >= numbers.size())
            continue;
        const int shared = SharedAncestor(at, numbers[neighbour]);
        if (mEntries[shared].mDepth > mEntries[ancestor].mDepth)
            ancestor = shared;
    }
    // Cannot be -1: ancestor is either the root, whose range holds every entry, or shared with a
    // node of this id.
    return mEntries[FirstWithin(numbers, ancestor)].mNode;
}

int KRudColladaNodeIndex::FirstWithin(const std::vector<int>& numbers, int entry) const
{
    // With numbers 1, 5, 8 and an entry ranging from 3 to 7, the search lands on 5, which is
    // inside; without the 5 it lands on 8 and gives -1.
    const auto first = std::lower_bound(numbers.begin(), numbers.end(), entry);
    return first != numbers.end() && *first < mEntries[entry].mEnd ? *first : -1;
}

int KRudColladaNodeIndex::SharedAncestor(int a, int b) const
{
    while (mEntries[a].mDepth > mEntries[b].mDepth)
        a = mEntries[a].mParent;
    while (mEntries[b].mDepth > mEntries[a].mDepth)
        b = mEntries[b].mParent;
    // At equal depth both climb in step, meeting at the root at the latest.
    while (a != b) {
        a = mEntries[a].mParent;
        b = mEntries[b].mParent;
    }
    return a;
}

}  // namespace rudsdk_20102
