#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONNODE_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONNODE_H

// KRudSelectionNode: a part of one object chosen for a selection set.
//
// The chosen object is the selection node's source (on its root property);
// the node itself lists which vertices, edges and polygons of that object
// are chosen. A selection node is a member of a KRudSelectionSet, and it
// leaves its set when it loses its object: a selection of nothing is no
// selection.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudSelectionNode : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudSelectionNode)

public:
    // When the object (a source of the root property) is disconnected, the
    // node disconnects itself from its first selection set. Never refuses.
    bool ConnectNotify(const KRudConnectEvent& event) override;

    bool mIsTheNodeInSet = false;
    KArrayTemplate<int> mVertexIndexArray;
    KArrayTemplate<int> mEdgeIndexArray;
    KArrayTemplate<int> mPolygonIndexArray;
    // The three index arrays above, in that order, for walking them alike.
    KArrayTemplate<KArrayTemplate<int>*> mSubTypeSelectedArray;

protected:
    KRudSelectionNode(KRudObjectRegistrar* manager, const char* name);
    ~KRudSelectionNode() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONNODE_H
