#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONSET_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONSET_H

// KRudSelectionSet: a named selection, kept with the scene.
//
// Its members are whole objects and KRudSelectionNodes, which each stand
// for chosen parts (vertices, edges, polygons) of one object. Files store
// a selection set as a collection; "SelectionSetAnnotation" carries the
// user's note on it.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

namespace rudsdk_20102 {

class KRudSelectionNode;

class KRudSelectionSet : public KRudCollection {
    KRUD_OBJECT_DECLARE(KRudSelectionSet)

public:
    KRudTypedProperty<KString> SelectionSetAnnotation;  // ""

    // Clone, keeping the result only when it is a selection set.
    KRudSelectionSet* TypedClone(KRudObject* container, int cloneType) const;

    // Appends each member, in order, to nodes when its class is exactly
    // KRudSelectionNode, else to objects. Neither array is emptied first.
    void GetSelectionNodesAndDirectObjects(KArrayTemplate<KRudSelectionNode*>& nodes,
                                           KArrayTemplate<KRudObject*>& objects) const;

    KString GetTypeName() const override { return KString("SelectionSet"); }

protected:
    KRudSelectionSet(KRudObjectRegistrar* manager, const char* name) : KRudCollection(manager, name) {}
    ~KRudSelectionSet() override = default;

    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSELECTIONSET_H
