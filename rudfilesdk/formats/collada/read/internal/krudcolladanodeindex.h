// Internal to the Collada reader: the nodes of a visual scene in document
// order, found by id or by sid, for the skins to find their joints.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADANODEINDEX_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADANODEINDEX_H

// A node is known by the id of the element it was read from, which is its
// name, and by that element's "sid". An id names one element, but the
// nodes an <instance_node> reads again are copies of the same elements:
// an id may name several nodes, of which the one nearest the node asking
// is meant (the copy within the same instance).
//
// The nodes are numbered depth first, a node before its children, which
// is the order of their elements in the document: a subtree is a range of
// numbers, and the first node of a sid within it is found by a binary
// search, whatever the depth or size of the hierarchy.

#include <libxml/tree.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudColladaNodeIndex {
public:
    // The nodes of root's hierarchy, root included; elements gives the
    // element each was read from (a node without one has no sid).
    KRudColladaNodeIndex(KRudNode& root, const std::unordered_map<const KRudNode*, xmlNode*>& elements);

    // The first node in document order whose sid is sid, in the hierarchy
    // of any of roots (each root included); null for none.
    KRudNode* FindBySid(const char* sid, const std::vector<KRudNode*>& roots) const;
    // Of the nodes of that id, the one nearest near: below near's nearest
    // ancestor (near included) that holds one, the first in document
    // order; null for none, and for an empty id.
    KRudNode* FindById(const char* id, const KRudNode& near) const;

private:
    struct Entry {
        KRudNode* mNode;
        // The entry of the parent (-1 for the root), the one past the
        // node's subtree, and the depth below the root.
        int mParent;
        int mEnd;
        int mDepth;
    };
    // The first of numbers (ascending) within the subtree of entry; -1
    // for none.
    int FirstWithin(const std::vector<int>& numbers, int entry) const;
    // The nearest ancestor that a and b share.
    int SharedAncestor(int a, int b) const;

    std::vector<Entry> mEntries;
    std::unordered_map<const KRudNode*, int> mNumbers;
    // Sid or id -> the numbers of the nodes that bear it, ascending.
    std::unordered_map<std::string, std::vector<int>, KTextHasher> mBySid;
    std::unordered_map<std::string, std::vector<int>, KTextHasher> mById;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADANODEINDEX_H
