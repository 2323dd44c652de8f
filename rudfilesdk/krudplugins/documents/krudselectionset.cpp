/*
 * Adds an annotation property to a collection and sorts the collection's members into selection
 * nodes and everything else. Sorting only reads the connections, and the caller's arrays receive
 * plain pointers to members that stay in the set.
 */
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudSelectionSet::ClassId;

bool KRudSelectionSet::ConstructProperties(bool forceSet)
{
    // The collection's own properties are set up before the annotation is added.
    KRudCollection::ConstructProperties(forceSet);
    SelectionSetAnnotation.StaticInit(this, "SelectionSetAnnotation", KRudGetDataType(eDT_KSTRING),
                                      KString(), forceSet);
    return true;
}

KRudSelectionSet* KRudSelectionSet::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// Both arrays keep member order within themselves, but their relative order is lost: members A,
// node N, B give nodes {N} and objects {A, B}.
void KRudSelectionSet::GetSelectionNodesAndDirectObjects(KArrayTemplate<KRudSelectionNode*>& nodes,
                                                         KArrayTemplate<KRudObject*>& objects) const
{
    const KRudProperty members = Members();
    const int count = members.GetSrcObjectCountOfClass(KRudObject::ClassId);
    for (int index = 0; index < count; ++index) {
        KRudObject* member = members.GetSrcObjectOfClass(KRudObject::ClassId, index);
        // The exact class: an object of a class derived from the
        // selection node counts as a plain member.
        if (member->GetClassId() == KRudSelectionNode::ClassId)
            nodes.Add(static_cast<KRudSelectionNode*>(member));
        else
            objects.Add(member);
    }
}

}  // namespace rudsdk_20102
