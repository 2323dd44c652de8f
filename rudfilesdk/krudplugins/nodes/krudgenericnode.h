#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDGENERICNODE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDGENERICNODE_H

// KRudGenericNode: an animatable object outside the node hierarchy. It is
// no node attribute and has no property of its own; its animation lives in
// its takes ("Default" is current from the start).

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

class KRudGenericNode : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudGenericNode)

public:
    // "GenericNode" and {"GenericNode"}.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // Type 1 an instance of this node's properties; type 2 a new generic
    // node with this name, copies of its takes and its last error. Other
    // types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudGenericNode* TypedClone(KRudObject* container, int cloneType) const;

    // Take errors, with code 0 ("Error") and the take's message.
    KError& GetError() { return mError; }

protected:
    KRudGenericNode(KRudObjectRegistrar* manager, const char* name);
    ~KRudGenericNode() override = default;

private:
    KError* TakeErrors() override { return &mError; }

    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDGENERICNODE_H
