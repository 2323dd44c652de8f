/*
 * Ties a selection node's membership in a set to the object it selects. The constructor lines up
 * the three index arrays for uniform walking, and the connection callback watches the root
 * property, taking the node out of a set once its object is gone.
 */
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"

#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"

namespace rudsdk_20102 {

KRudClassId KRudSelectionNode::ClassId;

KRudSelectionNode::KRudSelectionNode(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name)
{
    // These are pointers to the node's own members, so the list must not delete its entries.
    mSubTypeSelectedArray.Add(&mVertexIndexArray);
    mSubTypeSelectedArray.Add(&mEdgeIndexArray);
    mSubTypeSelectedArray.Add(&mPolygonIndexArray);
}

bool KRudSelectionNode::ConnectNotify(const KRudConnectEvent& event)
{
    // All four conditions must hold; a source whose handle id is not 0, or that has no object,
    // leaves the membership alone.
    const bool lostObject = event.mType == KRudConnectEvent::eDISCONNECTED &&
                            event.mDst.GetHandle() == GetRootProperty() &&
                            event.mSrc.GetHandle().GetId() == 0 && event.mSrc.GetRudObject();
    if (lostObject) {
        KRudProperty root(GetRootProperty());
        // Only the set at index 0 is left; a node in two sets stays in the other.
        if (KRudObject* set = root.GetDstObjectOfClass(KRudSelectionSet::ClassId, 0))
            root.DisconnectDstObject(set);
    }
    KRudObject::ConnectNotify(event);
    return true;
}

}  // namespace rudsdk_20102
