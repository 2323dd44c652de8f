#include "rudfilesdk/rudioplugins/rud/krudrudconnections.h"

#include <unordered_set>
#include <vector>

#include "rudfilesdk/krudplugins/krudnode.h"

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
    // Most nodes are hung under a node with no parent, the root: no walk.
    if (KRudProperty(start->GetRootProperty()).GetDstObjectCountOfClass(KRudNode::ClassId) == 0)
        return start == child;
    std::vector<KRudNode*> pending{start};
    std::unordered_set<const KRudNode*> visited{start};
    while (!pending.empty()) {
        KRudNode* node = pending.back();
        pending.pop_back();
        if (node == child)
            return true;
        const KRudProperty root(node->GetRootProperty());
        for (int i = 0; i < root.GetDstObjectCountOfClass(KRudNode::ClassId); ++i) {
            auto* parent = KRudCast<KRudNode>(root.GetDstObjectOfClass(KRudNode::ClassId, i));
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
