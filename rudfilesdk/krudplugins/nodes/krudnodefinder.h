#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEFINDER_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEFINDER_H

// KRudNodeFinder: collects the nodes of a hierarchy that satisfy a match
// predicate.
//
// Apply walks the hierarchy from a root, depth first in pre-order (a node,
// then its children's subtrees in child order), and appends each node for
// which IsMatch is true to the result list. The list is not cleared
// between calls: results accumulate until Reset. A concrete finder gives
// IsMatch, which may remember what it has seen across calls, and Reset,
// which forgets it. The finder owns its lists, never the nodes.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudNodeFinder {
public:
    KRudNodeFinder() = default;
    virtual ~KRudNodeFinder() = default;
    KRudNodeFinder(const KRudNodeFinder&) = delete;
    KRudNodeFinder& operator=(const KRudNodeFinder&) = delete;

    // Remembers root, searches its hierarchy and returns the result list
    // (with the results of earlier calls before this call's).
    KArrayTemplate<KRudNode*>& Apply(KRudNode* root);

    // Empties the result list and whatever the finder remembers.
    virtual void Reset() = 0;

protected:
    // Visits node and its descendants in pre-order, appending the matches;
    // null visits nothing.
    virtual void FindRecursive(KRudNode* node);
    virtual bool IsMatch(KRudNode* node) = 0;

    KRudNode* mRootNode = nullptr;
    KArrayTemplate<KRudNode*> mResults;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEFINDER_H
