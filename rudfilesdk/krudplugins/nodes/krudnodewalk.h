#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEWALK_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEWALK_H

// KRudWalkNodes and the visits made of it: walks of a node hierarchy that
// keep the nodes under way on a list of their own rather than on the call
// stack, so that a hierarchy of any depth (a file decides it) is as safe
// as a flat one.
//
// Every walk goes depth first from the node it is given, the children of
// a node in child order, and asks a node for its next child only once the
// subtree of the one before is done: it meets the hierarchy as a recursive
// walk of it would. A node under way already, which connections made
// outside the node's own operations can hang below itself, is not walked
// into again: a ring ends the walk's way down rather than the walk.

#include <unordered_set>
#include <utility>
#include <vector>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

// Calls enter(node) as the walk comes to each node of node's hierarchy,
// which returns whether the walk goes below the node, and leave(node) once
// the subtree of a node it went below is done.
template <class Enter, class Leave>
void KRudWalkNodes(KRudNode& node, Enter&& enter, Leave&& leave)
{
    struct Open {
        KRudNode* mNode;
        int mNextChild;
    };
    if (!enter(node))
        return;
    std::vector<Open> open{{&node, 0}};
    std::unordered_set<const KRudNode*> underWay{&node};
    while (!open.empty()) {
        Open& top = open.back();
        if (top.mNextChild < top.mNode->GetChildCount()) {
            KRudNode* child = top.mNode->GetChild(top.mNextChild++);
            if (child && !underWay.count(child) && enter(*child)) {
                open.push_back({child, 0});
                underWay.insert(child);
            }
        } else {
            KRudNode* done = top.mNode;
            open.pop_back();
            underWay.erase(done);
            leave(*done);
        }
    }
}

// Whether node is its parent's last child: once a walk has entered it,
// it has entered all of its parent's children, and what it kept for them
// of the parent is needed no more.
inline bool KRudIsLastChild(const KRudNode& node)
{
    const KRudNode* parent = node.GetParent();
    return parent && parent->GetChild(parent->GetChildCount() - 1) == &node;
}

// Calls visit(node) with node and every node below it, a node before its
// children.
template <class Visit>
void KRudVisitNodes(KRudNode& node, Visit&& visit)
{
    KRudWalkNodes(
        node,
        [&visit](KRudNode& entered) {
            visit(entered);
            return true;
        },
        [](KRudNode&) {});
}

// The same, where node is handed first and every other node what visit
// returned for its parent: visit(node, handed) returns what the node's
// children are handed.
template <class T, class Visit>
void KRudVisitNodes(KRudNode& node, T first, Visit&& visit)
{
    std::vector<T> handed;
    handed.push_back(std::move(first));
    KRudWalkNodes(
        node,
        [&](KRudNode& entered) {
            T forChildren = visit(entered, handed.back());
            handed.push_back(std::move(forChildren));
            return true;
        },
        [&handed](KRudNode&) { handed.pop_back(); });
}

// Calls visit(node) with node and every node below it, a node after its
// children.
template <class Visit>
void KRudVisitNodesAfter(KRudNode& node, Visit&& visit)
{
    KRudWalkNodes(node, [](KRudNode&) { return true; }, visit);
}

// The first of node and the nodes below it, a node before its children,
// for which match(node) is true; null when there is none. No node is
// matched after it.
template <class Match>
KRudNode* KRudFindNode(KRudNode& node, Match&& match)
{
    KRudNode* found = nullptr;
    KRudWalkNodes(
        node,
        [&](KRudNode& entered) {
            if (!found && match(entered))
                found = &entered;
            return !found;
        },
        [](KRudNode&) {});
    return found;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODEWALK_H
