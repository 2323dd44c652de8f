#include "rudfilesdk/formats/rud/blocks/internal/krudrudconnections.h"

#include <unordered_set>
#include <vector>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

namespace {

// True when source, hung under destination, would become its own ancestor:
// destination is source or lies below it. Connections can give a node
// several parents, so every path up is followed, each node once.
bool WouldCloseCycle(KRudObject* source, KRudObject* destination)
{
    const KRudNode* child = KRudCast<KRudNode>(source);
    KRudNode* start = KRudCast<KRudNode>(destination);
    if (!child || !start)
        return false;
    // A node without children is nobody's ancestor, and most nodes are hung
    // under a node with no parent yet: files list their nodes from the top
    // down or from the bottom up, so a deep chain is read without a walk
    // per link, which would take time of the square of its depth.
    if (!KRudHasSourceObject<KRudNode>(child->GetRootProperty()) ||
        !KRudFirstDstObjectOfClass(KRudConnectionPointOf(start->GetRootProperty()), KRudNode::ClassId))
        return start == child;
    // The parents are read on the plain lists: a class query would make and
    // keep a filtered view on every node the walk passes.
    std::vector<KRudNode*> pending{start};
    std::vector<KRudNode*> parents;
    std::unordered_set<const KRudNode*> visited{start};
    while (!pending.empty()) {
        KRudNode* node = pending.back();
        pending.pop_back();
        if (node == child)
            return true;
        KRudDstObjectsOfClass(node->GetRootProperty(), KRudNode::ClassId, parents);
        for (KRudNode* parent : parents) {
            if (parent && visited.insert(parent).second)
                pending.push_back(parent);
        }
    }
    return false;
}

}  // namespace

KRudProperty KRudFindPropertyPath(KRudObject* object, const char* path)
{
    return object ? object->FindPropertyHierarchical(path, true) : KRudProperty();
}

void KRudConnect(const KRudConnectionEnd& source, const KRudConnectionEnd& destination)
{
    if (!source.mObject || !destination.mObject ||
        WouldCloseCycle(source.mObject, destination.mObject))
        return;
    KRudProperty target = destination.mProperty.IsValid()
                              ? destination.mProperty
                              : KRudProperty(destination.mObject->GetRootProperty());
    if (source.mProperty.IsValid()) {
        if (!target.IsConnectedSrcProperty(source.mProperty))
            target.ConnectSrcProperty(source.mProperty);
    } else if (!target.IsConnectedSrcObject(source.mObject)) {
        target.ConnectSrcObject(source.mObject);
    }
}

}  // namespace rudsdk_20102
