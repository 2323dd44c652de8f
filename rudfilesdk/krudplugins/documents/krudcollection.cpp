/*
 * Keeps membership wholly in the root property's source connections, so adding, removing and
 * testing a member are connection calls with no list to keep in step. Selection is a flag on the
 * member itself, so collections that share a member also share its selected state.
 */
#include "rudfilesdk/krudplugins/documents/krudcollection.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudCollection::ClassId;

void KRudCollection::Clear() {}

bool KRudCollection::AddMember(KRudObject* member)
{
    return Members().ConnectSrcObject(member);
}

bool KRudCollection::RemoveMember(KRudObject* member)
{
    return Members().DisconnectSrcObject(member);
}

bool KRudCollection::IsMember(KRudObject* member) const
{
    return Members().IsConnectedSrcObject(member);
}

void KRudCollection::SetSelectedAll(bool selected)
{
    const KRudProperty members = Members();
    const int count = members.GetSrcObjectCountOfClass(KRudObject::ClassId);
    // Each member goes through the virtual SetMemberSelected, so a derived class that overrides it
    // also governs this loop.
    for (int index = 0; index < count; ++index)
        SetMemberSelected(members.GetSrcObjectOfClass(KRudObject::ClassId, index), selected);
}

// Membership is not checked: an object outside the collection is selected just the same.
void KRudCollection::SetMemberSelected(KRudObject* member, bool selected)
{
    if (member)
        member->SetSelected(selected);
}

bool KRudCollection::GetMemberSelected(KRudObject* member) const
{
    return member && member->GetSelected();
}

KRudObject* KRudCollection::Clone(KRudObject* container, int cloneType) const
{
    // The collection's own class: a clone of a selection set or a display
    // layer is one too.
    KRudObject* clone = KRudNewClone(*this, GetClassId(), container, cloneType);
    // Type 2 starts as a fresh object and takes this collection's values by assignment; type 1 was
    // created from this collection and is left as it is.
    if (clone && cloneType == 2)
        *clone = *this;
    return clone;
}

KRudCollection* KRudCollection::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
