// KRudCharacter: link slots, input, connections, copies and destruction.

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"

#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"

namespace rudsdk_20102 {

namespace {

// Guards each index into mLinks that comes from outside, including ids worked out from user tags,
// which can be negative.
bool IsLinkId(int linkId)
{
    return linkId >= 0 && linkId < KRudCharacter::eLINK_COUNT;
}

// A slot with a template name but no node still counts as filled, so GetCharacterLink reports it
// and Copy carries it over.
bool HasContent(const KRudCharacterLink& link)
{
    return link.mNode || !link.mTemplateName.IsEmpty();
}

// The owner of property when property is its root property.
KRudObject* RootOwner(const KRudProperty& property)
{
    // Comparing handles tells a connection made by the object itself from one made by one of its
    // ordinary properties, which gives null.
    KRudObject* owner = property.GetRudObject();
    return owner && property.GetHandle() == owner->GetRootProperty() ? owner : nullptr;
}

}  // namespace

KRudCharacter::KRudCharacter(KRudObjectRegistrar* manager, const char* name)
    : KRudConstraint(manager, name), mControlSet(std::make_unique<KRudControlSet>(this))
{
}

// Defined here because the header only forward-declares KRudControlSet, and unique_ptr needs the
// complete type to delete it.
KRudCharacter::~KRudCharacter() = default;

KRudCharacter* KRudCharacter::Create(KRudObject* container, const char* name)
{
    return KRudCreateInContainer<KRudCharacter>(container, name);
}

KStringList KRudCharacter::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("Character");
    return flags;
}

// ---------------------------------------------------------------- links

bool KRudCharacter::SetCharacterLink(int linkId, const KRudCharacterLink& link,
                                     bool updateObjectList)
{
    if (!IsLinkId(linkId))
        return false;
    KRudCharacterLink& slot = mLinks[linkId];
    // The old node must be unregistered before the assignment below overwrites the only pointer to
    // it in this slot.
    if (slot.mNode)
        slot.mNode->RemoveCharacterLink(this, eREFERENCE_CHARACTER_LINK, linkId, 0);
    // The slot keeps its own mPropertyLink, so the reconnection below works on this character's
    // property even when link comes from another character.
    slot = link;
    if (slot.mNode)
        slot.mNode->AddCharacterLink(this, eREFERENCE_CHARACTER_LINK, linkId, 0);
    if (updateObjectList && slot.mPropertyLink.IsValid()) {
        // The slot is final: the connection events must not feed back.
        mUpdatingLinkProperty = true;
        KRudProperty property = slot.mPropertyLink;
        // Clearing first leaves the new node as the sole source; with a null node the property
        // ends up with none.
        property.DisconnectAllSrcObject();
        if (slot.mNode)
            property.ConnectSrcObject(slot.mNode);
        mUpdatingLinkProperty = false;
    }
    return true;
}

bool KRudCharacter::GetCharacterLink(int linkId, KRudCharacterLink* out) const
{
    if (!IsLinkId(linkId) || !HasContent(mLinks[linkId]))
        return false;
    if (out)
        *out = mLinks[linkId];
    return true;
}

void KRudCharacter::ForgetNode(int kind, int index, int subIndex)
{
    // For a character link, index is the link id and subIndex is unused. The node is not asked to
    // drop its registration, since it is already being destroyed.
    if (kind != eREFERENCE_CHARACTER_LINK)
        mControlSet->ForgetNode(kind, index, subIndex);
    else if (IsLinkId(index))
        mLinks[index].mNode = nullptr;
}

// ---------------------------------------------------------------- input

void KRudCharacter::ReplaceSources(const char* name, KRudObject* input)
{
    KRudProperty property = FindProperty(name, true);
    if (property.IsValid()) {
        property.DisconnectAllSrcObject();
        property.ConnectSrcObject(input);
    }
}

void KRudCharacter::SetInput(int inputType, KRudObject* input)
{
    const char* typedInput = nullptr;
    if (inputType == eINPUT_CHARACTER && KRudCast<KRudCharacter>(input))
        typedInput = "Character";
    else if (inputType == eINPUT_CONTROLSET && KRudCast<KRudControlSetPlug>(input))
        typedInput = "ControlSet";
    // Type and class must agree: eINPUT_CHARACTER with a control-set plug ends here and leaves the
    // current input connected.
    if (!typedInput)
        return;
    // "SourceObject" takes either kind of input, which is why GetInputObject and GetInputType read
    // only this property.
    ReplaceSources("SourceObject", input);
    ReplaceSources(typedInput, input);
}

KRudObject* KRudCharacter::GetInputObject() const
{
    return FindProperty("SourceObject", true).GetSrcObject(0);
}

int KRudCharacter::GetInputType() const
{
    KRudObject* input = GetInputObject();
    if (KRudCast<KRudCharacter>(input))
        return eINPUT_CHARACTER;
    return KRudCast<KRudControlSetPlug>(input) ? eINPUT_CONTROLSET : eINPUT_NONE;
}

// ---------------------------------------------------------------- connections

bool KRudCharacter::ConnectNotify(const KRudConnectEvent& event)
{
    // Only changes to this character's own properties concern it.
    if (event.mDst.GetRudObject() == this) {
        KRudObject* source = RootOwner(event.mSrc);
        if (event.mDst.GetHandle() == GetRootProperty()) {
            // Returning false at the request stage refuses the connection before it is made.
            if (event.mType == KRudConnectEvent::eCONNECT_REQUEST && source &&
                KRudProperty(source->GetRootProperty()).IsConnectedDstObject(this))
                return false;
            if (event.mType == KRudConnectEvent::eCONNECTED) {
                if (KRudControlSetPlug* plug = KRudCast<KRudControlSetPlug>(source)) {
                    // The control set is loaded before the plug becomes the input. The connections
                    // SetInput makes end at ordinary properties, not the root, so they do not
                    // enter this branch again.
                    mControlSet->FromPlug(plug);
                    SetInput(eINPUT_CONTROLSET, plug);
                } else if (KRudCast<KRudCharacter>(source)) {
                    SetInput(eINPUT_CHARACTER, source);
                }
            }
        } else if (KRudNode* node =
                       mUpdatingLinkProperty ? nullptr : KRudCast<KRudNode>(source)) {
            // A tag of 1067 gives link 67, eLINK_REFERENCE; a property with tag 0 gives -1000,
            // which IsLinkId rejects.
            const int linkId = event.mDst.GetUserTag() - eLINK_TAG_BASE;
            const bool connected = event.mType == KRudConnectEvent::eCONNECTED;
            if (IsLinkId(linkId) &&
                (connected || event.mType == KRudConnectEvent::eDISCONNECTING)) {
                // Starting from a copy of the slot changes only the node, so a template name
                // survives a disconnection.
                KRudCharacterLink link(mLinks[linkId]);
                link.mNode = connected ? node : nullptr;
                // Passes false because the link property's sources are already changing; true
                // would replace them in the middle of that change.
                SetCharacterLink(linkId, link, false);
            }
        }
    }
    // The base class sees every event except a refused duplicate.
    return KRudConstraint::ConnectNotify(event);
}

// ---------------------------------------------------------------- copies

KRudCharacter& KRudCharacter::Copy(const KRudCharacter& source)
{
    if (this == &source)
        return *this;
    KRudObject::operator=(source);
    // When source has no input, the type is eINPUT_NONE and SetInput does nothing, so this
    // character keeps the input it had.
    SetInput(source.GetInputType(), source.GetInputObject());
    for (int linkId = 0; linkId < eLINK_COUNT; ++linkId) {
        // Slots that are empty in source are skipped, so whatever this character holds in them
        // stays.
        if (HasContent(source.mLinks[linkId]))
            SetCharacterLink(linkId, source.mLinks[linkId], true);
    }
    mControlSet->CopyFrom(source.GetControlSet());
    return *this;
}

KRudObject* KRudCharacter::Clone(KRudObject* container, int cloneType) const
{
    if (cloneType != 2)
        return nullptr;
    KRudCharacter* clone =
        KRudCast<KRudCharacter>(KRudNewClone(*this, ClassId, container, cloneType));
    if (clone)
        clone->Copy(*this);
    return clone;
}

// ---------------------------------------------------------------- lifetime

void KRudCharacter::Reset()
{
    SetNameAndInitialName("");
    for (int linkId = 0; linkId < eLINK_COUNT; ++linkId) {
        KRudCharacterLink& slot = mLinks[linkId];
        // Unregistering comes before the slot is cleared; otherwise the node would go on naming a
        // slot that no longer holds it.
        if (slot.mNode)
            slot.mNode->RemoveCharacterLink(this, eREFERENCE_CHARACTER_LINK, linkId, 0);
        slot.Reset();
    }
    mControlSet->Reset();
}

void KRudCharacter::Destruct(bool recursive, bool dependents)
{
    // Reset comes first because it calls into the control set, which the next line deletes; in the
    // other order it would go through a null pointer.
    Reset();
    mControlSet.reset();
    KRudConstraint::Destruct(recursive, dependents);
}

}  // namespace rudsdk_20102
