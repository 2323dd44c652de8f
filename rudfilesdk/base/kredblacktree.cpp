/*
 * Balances a red-black tree by its node links, without looking at keys. Insertion hangs a red node
 * at a place the caller has already found and repairs upwards; removal splices a node out and
 * repairs only when a black one left its path. Rotations and removal both swap a subtree's top
 * through Replace, which keeps the root pointer right. Between calls the root is black, no red
 * node has a red child, and every path down to a null link passes equally many black nodes.
 */
#include "rudfilesdk/base/kredblacktree.h"

#include <cstring>

#include "rudfilesdk/base/kstringlist.h"

namespace rudsdk_20102 {

namespace {

using Links = KRedBlackLinks;

// A null link is not red here and is black in IsBlack, so the repairs can test missing children
// directly.
bool IsRed(const Links* node) { return node && node->IsRed(); }
bool IsBlack(const Links* node) { return !node || node->IsBlack(); }
// Both colour bits are cleared first and the other flags survive: 14 painted black becomes 12 | 1
// = 13.
void Paint(Links* node, Links::EColor color) { node->mFlags = (node->mFlags & ~3u) | color; }

}  // namespace

bool KStringPairLess::operator()(const KStringPair& a, const KStringPair& b) const {
    // The first strings count only on a tie, so (b, x) sorts before (a, y).
    const int bySecond = a.mSecond.Compare(b.mSecond.Buffer());
    return bySecond != 0 ? bySecond < 0 : a.mFirst.Compare(b.mFirst.Buffer()) < 0;
}

bool KCStringLess::operator()(const char* a, const char* b) const {
    // Null compares as empty text, so null and "" are one key.
    return std::strcmp(a ? a : "", b ? b : "") < 0;
}

Links* KRedBlackTreeBase::Leftmost(Links* node) {
    while (node && node->mLeft) node = node->mLeft;
    return node;
}

Links* KRedBlackTreeBase::Successor(Links* node) {
    if (!node) return nullptr;
    // Without a right subtree the next node is the first ancestor reached from its left side;
    // after the last node that is null.
    if (node->mRight) return Leftmost(node->mRight);
    Links* parent = node->mParent;
    while (parent && node == parent->mRight) {
        node = parent;
        parent = parent->mParent;
    }
    return parent;
}

// Puts replacement where node hangs (as its parent's child or the root).
void KRedBlackTreeBase::Replace(Links* node, Links* replacement) {
    Links* parent = node->mParent;
    if (!parent) {
        mRoot = replacement;
    } else if (parent->mLeft == node) {
        parent->mLeft = replacement;
    } else {
        parent->mRight = replacement;
    }
    if (replacement) replacement->mParent = parent;
}

void KRedBlackTreeBase::RotateLeft(Links* node) {
    Links* pivot = node->mRight;
    node->mRight = pivot->mLeft;
    if (pivot->mLeft) pivot->mLeft->mParent = node;
    // Must run while node still has its old parent, which the last line of the rotation
    // overwrites.
    Replace(node, pivot);
    pivot->mLeft = node;
    node->mParent = pivot;
}

void KRedBlackTreeBase::RotateRight(Links* node) {
    Links* pivot = node->mLeft;
    node->mLeft = pivot->mRight;
    if (pivot->mRight) pivot->mRight->mParent = node;
    Replace(node, pivot);
    pivot->mRight = node;
    node->mParent = pivot;
}

void KRedBlackTreeBase::LinkAndRebalance(Links* node, Links* parent, bool asRightChild) {
    node->mParent = parent;
    node->mLeft = nullptr;
    node->mRight = nullptr;
    // Red leaves the black count of every path as it was, so only a red parent can need repair.
    Paint(node, Links::eRED);
    if (!parent) {
        mRoot = node;
    } else if (asRightChild) {
        parent->mRight = node;
    } else {
        parent->mLeft = node;
    }
    ++mCount;
    RebalanceAfterInsert(node);
}

void KRedBlackTreeBase::RebalanceAfterInsert(Links* node) {
    while (node != mRoot && IsRed(node->mParent)) {
        Links* parent = node->mParent;
        Links* grandparent = parent->mParent;  // a red parent is never the root
        const bool parentIsLeft = parent == grandparent->mLeft;
        Links* uncle = parentIsLeft ? grandparent->mRight : grandparent->mLeft;
        // Recolouring keeps the black counts and moves a possible red pair two levels up.
        if (IsRed(uncle)) {
            Paint(parent, Links::eBLACK);
            Paint(uncle, Links::eBLACK);
            Paint(grandparent, Links::eRED);
            node = grandparent;
            continue;
        }
        // An inner grandchild is first turned to the outside, so that one rotation at the
        // grandparent finishes the repair.
        if (parentIsLeft && node == parent->mRight) {
            RotateLeft(parent);
            node = parent;
        } else if (!parentIsLeft && node == parent->mLeft) {
            RotateRight(parent);
            node = parent;
        }
        parent = node->mParent;
        Paint(parent, Links::eBLACK);
        Paint(grandparent, Links::eRED);
        if (parentIsLeft) {
            RotateRight(grandparent);
        } else {
            RotateLeft(grandparent);
        }
        break;
    }
    Paint(mRoot, Links::eBLACK);
}

void KRedBlackTreeBase::Unlink(Links* node) {
    Links* child;
    Links* childParent;
    bool removedBlack = node->IsBlack();
    if (!node->mLeft || !node->mRight) {
        child = node->mLeft ? node->mLeft : node->mRight;
        childParent = node->mParent;
        Replace(node, child);
    } else {
        // Two children: the successor takes the node's place and colour.
        Links* successor = Leftmost(node->mRight);
        // The successor takes over the node's colour, so the colour that goes missing is the one
        // at the successor's old place.
        removedBlack = successor->IsBlack();
        child = successor->mRight;
        if (successor->mParent == node) {
            childParent = successor;
        } else {
            childParent = successor->mParent;
            Replace(successor, child);
            successor->mRight = node->mRight;
            successor->mRight->mParent = successor;
        }
        Replace(node, successor);
        successor->mLeft = node->mLeft;
        successor->mLeft->mParent = successor;
        Paint(successor, node->IsBlack() ? Links::eBLACK : Links::eRED);
    }
    --mCount;
    if (removedBlack) {
        RebalanceAfterErase(childParent, child);
    }
}

// child (possibly null) carries an extra black below parent.
void KRedBlackTreeBase::RebalanceAfterErase(Links* parent, Links* child) {
    while (child != mRoot && IsBlack(child)) {
        // A null child still tells its side: a removed black node had a non-null sibling, or the
        // black counts would have differed.
        const bool isLeft = child == parent->mLeft;
        Links* sibling = isLeft ? parent->mRight : parent->mLeft;
        // Turning a red sibling up gives child a black one, which the cases below rely on.
        if (IsRed(sibling)) {
            Paint(sibling, Links::eBLACK);
            Paint(parent, Links::eRED);
            if (isLeft) {
                RotateLeft(parent);
            } else {
                RotateRight(parent);
            }
            sibling = isLeft ? parent->mRight : parent->mLeft;
        }
        Links* nearChild = isLeft ? sibling->mLeft : sibling->mRight;
        Links* farChild = isLeft ? sibling->mRight : sibling->mLeft;
        // A red sibling evens out both sides, and the missing black moves up to parent; if that is
        // red, the loop ends and it is painted black.
        if (IsBlack(nearChild) && IsBlack(farChild)) {
            Paint(sibling, Links::eRED);
            child = parent;
            parent = child->mParent;
            continue;
        }
        if (IsBlack(farChild)) {
            Paint(nearChild, Links::eBLACK);
            Paint(sibling, Links::eRED);
            if (isLeft) {
                RotateRight(sibling);
            } else {
                RotateLeft(sibling);
            }
            sibling = isLeft ? parent->mRight : parent->mLeft;
            farChild = isLeft ? sibling->mRight : sibling->mLeft;
        }
        Paint(sibling, parent->IsBlack() ? Links::eBLACK : Links::eRED);
        Paint(parent, Links::eBLACK);
        Paint(farChild, Links::eBLACK);
        if (isLeft) {
            RotateLeft(parent);
        } else {
            RotateRight(parent);
        }
        // Ends the loop, as the rotation has restored the missing black.
        child = mRoot;
    }
    if (child) Paint(child, Links::eBLACK);
}

}  // namespace rudsdk_20102
