/*
 * Holds the nodes that drive a character, in tables indexed by link id, by effector id and by
 * effector id plus auxiliary slot. The setters pass through Reregister, which keeps the character
 * links stored on the nodes in step with these tables; ForgetNode clears the table side alone.
 * Reset empties the nodes through the same setters, and both the destructor and FromPlug rely on
 * it. ToPlug and FromPlug carry the set to and from the properties of a KRudControlSetPlug,
 * matching them by id and not by position.
 */
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"

#include <cstring>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// The position in this table is the effector id, so "HipsEffector" is 0 and "HeadEffector" is 15.
// The order must follow the effector enum. An entry left out at the end would be null and break
// the strcmp in GetEffectorNodeId.
const char* const kEffectorNames[KRudControlSet::eEFFECTOR_COUNT] = {
    "HipsEffector",
    "LeftAnkleEffector",
    "RightAnkleEffector",
    "LeftWristEffector",
    "RightWristEffector",
    "LeftKneeEffector",
    "RightKneeEffector",
    "LeftElbowEffector",
    "RightElbowEffector",
    "ChestOriginEffector",
    "ChestEndEffector",
    "LeftFootEffector",
    "RightFootEffector",
    "LeftShoulderEffector",
    "RightShoulderEffector",
    "HeadEffector",
    "LeftHipEffector",
    "RightHipEffector",
    "LeftHandEffector",
    "RightHandEffector",
    "LeftHandThumbEffector",
    "LeftHandIndexEffector",
    "LeftHandMiddleEffector",
    "LeftHandRingEffector",
    "LeftHandPinkyEffector",
    "LeftHandExtraFingerEffector",
    "RightHandThumbEffector",
    "RightHandIndexEffector",
    "RightHandMiddleEffector",
    "RightHandRingEffector",
    "RightHandPinkyEffector",
    "RightHandExtraFingerEffector",
    "LeftFootThumbEffector",
    "LeftFootIndexEffector",
    "LeftFootMiddleEffector",
    "LeftFootRingEffector",
    "LeftFootPinkyEffector",
    "LeftFootExtraFingerEffector",
    "RightFootThumbEffector",
    "RightFootIndexEffector",
    "RightFootMiddleEffector",
    "RightFootRingEffector",
    "RightFootPinkyEffector",
    "RightFootExtraFingerEffector",
};

// The activity flags of the effectors that start active: translation,
// rotation, candidate translation, candidate rotation.
struct EffectorPreset {
    bool mTActive;
    bool mRActive;
    bool mCandidateTActive;
    bool mCandidateRActive;
};
// Rows are matched to effector ids 0 to 4 by position, so a new preset can only be appended for id
// 5 and must not be inserted in between. The wrists start with translation active but not
// rotation.
const EffectorPreset kPresets[] = {
    {true, true, false, false},  // HipsEffector
    {true, true, true, true},    // LeftAnkleEffector
    {true, true, true, true},    // RightAnkleEffector
    {true, false, true, false},  // LeftWristEffector
    {true, false, true, false},  // RightWristEffector
};
const int kPresetCount = int(sizeof kPresets / sizeof *kPresets);

bool IsLinkId(int linkId)
{
    return linkId >= 0 && linkId < KRudControlSet::eLINK_COUNT;
}

bool IsEffectorId(int effectorId)
{
    return effectorId >= 0 && effectorId < KRudControlSet::eEFFECTOR_COUNT;
}

// Auxiliary slots count from 1 for callers, while the arrays and the character links count from 0.
// Slot 1 is therefore column 0 of mAuxNodes.
bool IsAuxSlot(int auxSlot)
{
    return auxSlot >= 1 && auxSlot <= KRudControlSet::eAUX_SLOT_COUNT;
}

// The id a plug property stands for: its user tag less the tag base.
int PlugPropertyId(const KRudProperty& property)
{
    // A property tagged eID_TAG_BASE + 3 stands for id 3. A tag below the base gives a negative
    // id, which IsLinkId and IsEffectorId reject.
    return property.GetUserTag() - KRudControlSetPlug::eID_TAG_BASE;
}

// The index counts only the connected sources of class KRudNode, in line with
// GetSrcObjectCountOfClass in FromPlug.
KRudNode* NodeSource(const KRudProperty& property, int index)
{
    return KRudCast<KRudNode>(property.GetSrcObjectOfClass(KRudNode::ClassId, index));
}

// node itself, or with rebindRoot the node of the same name below it (null
// when there is none).
KRudNode* Rebind(KRudNode* node, const KRudNode* rebindRoot)
{
    // Without a root the node is returned as it is, and a null node stays null in either case.
    return rebindRoot && node ? rebindRoot->FindChild(node->GetName()) : node;
}

}  // namespace

KRudControlSet::KRudControlSet(KRudCharacter* character) : mCharacter(character)
{
    // The effector slots start from their presets, not from plain defaults, as they do again after
    // Reset.
    for (int effectorId = 0; effectorId < eEFFECTOR_COUNT; ++effectorId)
        ResetEffector(effectorId);
}

KRudControlSet::~KRudControlSet()
{
    // The nodes may outlive this set, so the links they hold to the character for its slots have
    // to be removed here.
    Reset();
}

// Moves one character link from the old node to the new one; either may be null. Kind, index and
// subIndex identify the slot.
void KRudControlSet::Reregister(KRudNode* oldNode, KRudNode* newNode, int kind, int index,
                                int subIndex)
{
    // Removal comes first so that setting the same node again ends with its link in place. The
    // other order could take off the link just added.
    if (oldNode)
        oldNode->RemoveCharacterLink(mCharacter, kind, index, subIndex);
    if (newNode)
        newNode->AddCharacterLink(mCharacter, kind, index, subIndex);
}

// ---------------------------------------------------------------- links

bool KRudControlSet::SetControlSetLink(int linkId, const KRudControlSetLink& link)
{
    if (!IsLinkId(linkId))
        return false;
    KRudControlSetLink& slot = mLinks[linkId];
    // This has to run before the slot is overwritten, because the old node is read from it.
    Reregister(slot.mNode, link.mNode, KRudCharacter::eREFERENCE_CONTROLSET_LINK, linkId, 0);
    slot.mNode = link.mNode;
    slot.mTemplateName = link.mTemplateName;
    return true;
}

bool KRudControlSet::GetControlSetLink(int linkId, KRudControlSetLink* out) const
{
    if (!IsLinkId(linkId))
        return false;
    const KRudControlSetLink& slot = mLinks[linkId];
    // A link counts as set when it has a node or just a template name, so the caller may receive a
    // null mNode along with success.
    if (!slot.mNode && slot.mTemplateName.IsEmpty())
        return false;
    // A null out is allowed and simply asks whether the link is set.
    if (out)
        *out = slot;
    return true;
}

// ---------------------------------------------------------------- effectors

void KRudControlSet::ResetEffector(int effectorId)
{
    // Overwrites the slot without touching the node's character link, so the slot's node must be
    // released beforehand. The constructor has none yet, and Reset calls SetEffector first.
    mEffectors[effectorId] = KRudControlSetEffector();
    if (effectorId < kPresetCount) {
        const EffectorPreset& preset = kPresets[effectorId];
        KRudControlSetEffector& effector = mEffectors[effectorId];
        effector.mTActive = preset.mTActive;
        effector.mRActive = preset.mRActive;
        effector.mCandidateTActive = preset.mCandidateTActive;
        effector.mCandidateRActive = preset.mCandidateRActive;
    }
}

bool KRudControlSet::SetEffector(int effectorId, KRudControlSetEffector effector)
{
    if (!IsEffectorId(effectorId))
        return false;
    KRudControlSetEffector& slot = mEffectors[effectorId];
    Reregister(slot.mNode, effector.mNode, KRudCharacter::eREFERENCE_EFFECTOR, effectorId, 0);
    // Without a node the rest of the passed effector is dropped too, and the slot gets plain
    // defaults, not the values in kPresets. Reset follows up with ResetEffector to bring those
    // back.
    slot = effector.mNode ? effector : KRudControlSetEffector();
    return true;
}

bool KRudControlSet::GetEffector(int effectorId, KRudControlSetEffector* out) const
{
    // An effector without a node counts as unset here. GetEffectorState below reports the slot in
    // that case too, including its activity flags.
    if (!IsEffectorId(effectorId) || !mEffectors[effectorId].mNode)
        return false;
    if (out)
        *out = mEffectors[effectorId];
    return true;
}

bool KRudControlSet::GetEffectorState(int effectorId, KRudControlSetEffector& out) const
{
    if (!IsEffectorId(effectorId))
        return false;
    out = mEffectors[effectorId];
    return true;
}

bool KRudControlSet::SetEffectorAux(int effectorId, KRudNode* node, int auxSlot)
{
    if (!IsEffectorId(effectorId) || !IsAuxSlot(auxSlot))
        return false;
    KRudNode*& slot = mAuxNodes[effectorId][auxSlot - 1];
    // The link is recorded with the zero-based column, the same form in which ForgetNode takes
    // subIndex.
    Reregister(slot, node, KRudCharacter::eREFERENCE_EFFECTOR_AUX, effectorId, auxSlot - 1);
    slot = node;
    return true;
}

bool KRudControlSet::GetEffectorAux(int effectorId, KRudNode** out, int auxSlot) const
{
    if (!IsEffectorId(effectorId) || !IsAuxSlot(auxSlot))
        return false;
    KRudNode* node = mAuxNodes[effectorId][auxSlot - 1];
    if (!node)
        return false;
    if (out)
        *out = node;
    return true;
}

const char* KRudControlSet::GetEffectorNodeName(int effectorId)
{
    return IsEffectorId(effectorId) ? kEffectorNames[effectorId] : nullptr;
}

int KRudControlSet::GetEffectorNodeId(const char* name)
{
    // A null name ends the loop at once and gives -1, as an unknown name does. The comparison is
    // exact, so "LeftAnkleEffector" gives 1 but "leftankleeffector" gives -1.
    for (int effectorId = 0; name && effectorId < eEFFECTOR_COUNT; ++effectorId) {
        if (std::strcmp(kEffectorNames[effectorId], name) == 0)
            return effectorId;
    }
    return -1;
}

// ---------------------------------------------------------------- whole set

void KRudControlSet::Reset()
{
    mType = eNODE;
    mLockTransform = false;
    mLock3DPick = false;
    for (int linkId = 0; linkId < eLINK_COUNT; ++linkId) {
        if (mLinks[linkId].mNode)
            SetControlSetLink(linkId, KRudControlSetLink());
    }
    for (int effectorId = 0; effectorId < eEFFECTOR_COUNT; ++effectorId) {
        // The setters go first so that the nodes lose their character links; only then may
        // ResetEffector overwrite the slot and restore its preset flags.
        SetEffector(effectorId, KRudControlSetEffector());
        for (int auxSlot = 1; auxSlot <= eAUX_SLOT_COUNT; ++auxSlot)
            SetEffectorAux(effectorId, nullptr, auxSlot);
        ResetEffector(effectorId);
    }
}

void KRudControlSet::CopyFrom(const KRudControlSet& source, const KRudNode* rebindRoot)
{
    // Copying a set onto itself would only remove and add its own links again, or rebind its nodes
    // to others.
    if (&source == this)
        return;
    mType = source.mType;
    for (int linkId = 0; linkId < eLINK_COUNT; ++linkId) {
        KRudControlSetLink link;
        // Entries that are unset in the source leave this set's own entries as they are, so the
        // copy is laid over the existing content.
        if (source.GetControlSetLink(linkId, &link)) {
            // The link is stored even if no node of that name lies below rebindRoot; it then keeps
            // its template name with a null node.
            link.mNode = Rebind(link.mNode, rebindRoot);
            SetControlSetLink(linkId, link);
        }
    }
    for (int effectorId = 0; effectorId < eEFFECTOR_COUNT; ++effectorId) {
        KRudControlSetEffector effector;
        // Unlike a link, an effector with no counterpart below rebindRoot is skipped. Otherwise it
        // is copied with its flags, and only the node is exchanged.
        if (source.GetEffector(effectorId, &effector) &&
            (effector.mNode = Rebind(effector.mNode, rebindRoot)) != nullptr)
            SetEffector(effectorId, effector);
        KRudNode* aux = nullptr;
        if (source.GetEffectorAux(effectorId, &aux, 1) &&
            (aux = Rebind(aux, rebindRoot)) != nullptr)
            SetEffectorAux(effectorId, aux, 1);
    }
}

// Clears the slot named by the same kind, index and subIndex that Reregister records on a node. It
// does not call back into the node, so the node's own link must be dealt with by the caller. A
// link's template name and an effector's flags stay.
void KRudControlSet::ForgetNode(int kind, int index, int subIndex)
{
    switch (kind) {
    case KRudCharacter::eREFERENCE_CONTROLSET_LINK:
        if (IsLinkId(index))
            mLinks[index].mNode = nullptr;
        break;
    case KRudCharacter::eREFERENCE_EFFECTOR:
        if (IsEffectorId(index))
            mEffectors[index].mNode = nullptr;
        break;
    case KRudCharacter::eREFERENCE_EFFECTOR_AUX:
        // subIndex is zero-based, so 0 is checked as slot 1. Bad indexes and other kinds are
        // ignored.
        if (IsEffectorId(index) && IsAuxSlot(subIndex + 1))
            mAuxNodes[index][subIndex] = nullptr;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- plugs

void KRudControlSet::ToPlug(KRudControlSetPlug* plug) const
{
    if (!plug)
        return;
    // Set reads the value through a pointer according to the given type, so the members are first
    // copied into variables of exactly that type.
    const int type = mType;
    plug->mControlSetType.Set(&type, eRUD_ENUM);
    const rudBool1 useAxis = mUseAxis;
    plug->mUseAxis.Set(&useAxis, eRUD_BOOL);

    for (int index = 0; index < plug->GetLinkPropertyCount(); ++index) {
        KRudProperty property = plug->GetLinkProperty(index);
        // Old connections go first, so a property whose link has no node, or whose tag is no link
        // id, ends up with no source.
        property.DisconnectAllSrcObject();
        const int linkId = PlugPropertyId(property);
        if (IsLinkId(linkId) && mLinks[linkId].mNode)
            property.ConnectSrcObject(mLinks[linkId].mNode);
    }
    for (int index = 0; index < plug->GetEffectorPropertyCount(); ++index) {
        KRudProperty property = plug->GetEffectorProperty(index);
        property.DisconnectAllSrcObject();
        const int effectorId = PlugPropertyId(property);
        if (!IsEffectorId(effectorId))
            continue;
        // The effector's node is connected ahead of the auxiliary ones because FromPlug takes
        // source 0 as the effector itself.
        if (mEffectors[effectorId].mNode)
            property.ConnectSrcObject(mEffectors[effectorId].mNode);
        for (KRudNode* node : mAuxNodes[effectorId]) {
            if (node)
                property.ConnectSrcObject(node);
        }
    }
}

void KRudControlSet::FromPlug(KRudControlSetPlug* plug)
{
    if (!plug)
        return;
    // Releases the current nodes first, so properties with no source leave their slots empty
    // instead of keeping earlier nodes.
    Reset();
    int type = 0;
    plug->mControlSetType.Get(&type, eRUD_ENUM);
    mType = type;
    mUseAxis = plug->mUseAxis.Get();

    for (int index = 0; index < plug->GetLinkPropertyCount(); ++index) {
        const KRudProperty property = plug->GetLinkProperty(index);
        KRudControlSetLink link;
        link.mNode = NodeSource(property, 0);
        // No id check is needed here, since SetControlSetLink refuses an id outside the range. The
        // plug supplies only nodes, so the template name is stored empty.
        SetControlSetLink(PlugPropertyId(property), link);
    }
    for (int index = 0; index < plug->GetEffectorPropertyCount(); ++index) {
        const KRudProperty property = plug->GetEffectorProperty(index);
        const int effectorId = PlugPropertyId(property);
        if (!IsEffectorId(effectorId))
            continue;
        const int count = property.GetSrcObjectCountOfClass(KRudNode::ClassId);
        // The first node is the effector's, the next ones fill the
        // auxiliary slots in order; any beyond the last slot are dropped.
        for (int source = 0; source < count && source <= eAUX_SLOT_COUNT; ++source) {
            KRudNode* node = NodeSource(property, source);
            if (source == 0) {
                KRudControlSetEffector effector;
                effector.mNode = node;
                SetEffector(effectorId, effector);
            } else {
                SetEffectorAux(effectorId, node, source);
            }
        }
    }
}

}  // namespace rudsdk_20102
