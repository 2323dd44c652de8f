#ifndef RUDFILESDK_BASE_KREDBLACKTREE_H
#define RUDFILESDK_BASE_KREDBLACKTREE_H

// KRedBlackTree: the SDK's ordered map, a red-black tree whose nodes come from
// KMalloc and go back through KFree.
//
// Keys are unique: Insert finds or inserts. The key order is a less-than
// functor; KStringPairLess and KCStringLess give the orders of the string
// pair and text keyed instances, KString keys use KString::IsLess.
//
// The balancing (rotations, insert and erase repair) works on the node links
// alone and is shared by every instance through KRedBlackTreeBase.

#include <cstdint>
#include <new>
#include <utility>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

struct KStringPair;

// Link part of every node. The two lowest bits of mFlags hold the colour.
struct KRedBlackLinks {
    enum EColor { eRED = 0, eBLACK = 1 };

    KRedBlackLinks* mParent;
    KRedBlackLinks* mLeft;
    KRedBlackLinks* mRight;
    uint32_t mFlags;

    bool IsBlack() const { return (mFlags & 3u) == eBLACK; }
    bool IsRed() const { return (mFlags & 3u) == eRED; }
};

class KRedBlackTreeBase {
public:
    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }

protected:
    KRedBlackTreeBase() = default;
    ~KRedBlackTreeBase() = default;
    KRedBlackTreeBase(const KRedBlackTreeBase&) = delete;
    KRedBlackTreeBase& operator=(const KRedBlackTreeBase&) = delete;

    // Links a fresh red node below parent (as the root when parent is null)
    // and repairs the colours.
    void LinkAndRebalance(KRedBlackLinks* node, KRedBlackLinks* parent, bool asRightChild);
    // Takes node out of the tree and repairs the colours; the node itself is
    // the caller's to release.
    void Unlink(KRedBlackLinks* node);

    static KRedBlackLinks* Leftmost(KRedBlackLinks* node);
    static KRedBlackLinks* Successor(KRedBlackLinks* node);

    KRedBlackLinks* mRoot = nullptr;
    int mCount = 0;

private:
    void RotateLeft(KRedBlackLinks* node);
    void RotateRight(KRedBlackLinks* node);
    void RebalanceAfterInsert(KRedBlackLinks* node);
    void RebalanceAfterErase(KRedBlackLinks* parent, KRedBlackLinks* child);
    void Replace(KRedBlackLinks* node, KRedBlackLinks* replacement);
};

template <class T>
struct KLess {
    bool operator()(const T& a, const T& b) const { return a < b; }
};

// (name, realm) pairs: by the second string first, then by the first, each in
// unsigned byte order.
struct KStringPairLess {
    bool operator()(const KStringPair& a, const KStringPair& b) const;
};

// Zero-terminated texts in unsigned byte order.
struct KCStringLess {
    bool operator()(const char* a, const char* b) const;
};

template <class Key, class Value, class Less = KLess<Key>>
class KRedBlackTree : public KRedBlackTreeBase {
public:
    struct Node : KRedBlackLinks {
        Node(const Key& key, const Value& value) : KRedBlackLinks{}, mKey(key), mValue(value) {}
        Key mKey;
        Value mValue;
    };

    KRedBlackTree() = default;
    ~KRedBlackTree() { Clear(); }

    // The node of key, or null.
    Node* Find(const Key& key) const;
    // Find-or-insert: the node of an equal key and false, or a new node with
    // copies of key and value and true. A node that cannot be allocated gives
    // null and false.
    std::pair<Node*, bool> Insert(const Key& key, const Value& value);
    // Removes the node of key; false when there is none.
    bool Erase(const Key& key);
    // Removes a node of this tree, found or inserted before (for instance
    // one whose key or value could not be copied whole).
    void EraseNode(Node* node);
    // Frees every node.
    void Clear();

    // In-order walk: First() then Next() until null.
    Node* First() const { return static_cast<Node*>(Leftmost(mRoot)); }
    static Node* Next(const Node* node) {
        return static_cast<Node*>(Successor(const_cast<Node*>(node)));
    }
    const Node* GetRoot() const { return static_cast<const Node*>(mRoot); }

private:
    static void FreeSubtree(KRedBlackLinks* node);
    static void FreeNode(Node* node);
    static const Key& KeyOf(const KRedBlackLinks* node) {
        return static_cast<const Node*>(node)->mKey;
    }

    Less mLess;
};

template <class Key, class Value, class Less>
typename KRedBlackTree<Key, Value, Less>::Node* KRedBlackTree<Key, Value, Less>::Find(
    const Key& key) const {
    KRedBlackLinks* node = mRoot;
    while (node) {
        if (mLess(KeyOf(node), key)) {
            node = node->mRight;
        } else if (mLess(key, KeyOf(node))) {
            node = node->mLeft;
        } else {
            return static_cast<Node*>(node);
        }
    }
    return nullptr;
}

template <class Key, class Value, class Less>
std::pair<typename KRedBlackTree<Key, Value, Less>::Node*, bool>
KRedBlackTree<Key, Value, Less>::Insert(const Key& key, const Value& value) {
    KRedBlackLinks* parent = nullptr;
    bool asRightChild = false;
    for (KRedBlackLinks* node = mRoot; node;) {
        parent = node;
        if (mLess(KeyOf(node), key)) {
            asRightChild = true;
            node = node->mRight;
        } else if (mLess(key, KeyOf(node))) {
            asRightChild = false;
            node = node->mLeft;
        } else {
            return {static_cast<Node*>(node), false};
        }
    }
    void* block = KMalloc(sizeof(Node));
    if (!block) {
        return {nullptr, false};
    }
    Node* node = new (block) Node(key, value);
    LinkAndRebalance(node, parent, asRightChild);
    return {node, true};
}

template <class Key, class Value, class Less>
bool KRedBlackTree<Key, Value, Less>::Erase(const Key& key) {
    Node* node = Find(key);
    if (!node) {
        return false;
    }
    EraseNode(node);
    return true;
}

template <class Key, class Value, class Less>
void KRedBlackTree<Key, Value, Less>::EraseNode(Node* node) {
    Unlink(node);
    FreeNode(node);
}

template <class Key, class Value, class Less>
void KRedBlackTree<Key, Value, Less>::Clear() {
    FreeSubtree(mRoot);
    mRoot = nullptr;
    mCount = 0;
}

template <class Key, class Value, class Less>
void KRedBlackTree<Key, Value, Less>::FreeSubtree(KRedBlackLinks* node) {
    // Recursion depth is the tree height, at most 2 log2(count + 1).
    while (node) {
        FreeSubtree(node->mLeft);
        KRedBlackLinks* right = node->mRight;
        FreeNode(static_cast<Node*>(node));
        node = right;
    }
}

template <class Key, class Value, class Less>
void KRedBlackTree<Key, Value, Less>::FreeNode(Node* node) {
    node->~Node();
    KFree(node);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KREDBLACKTREE_H
