#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSET_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSET_H

// KRudControlSet: the rig of controls that drives a character. It holds
// one FK/IK link per character link id (a node and a template name), 44
// effectors ("HipsEffector" ... "RightFootExtraFingerEffector"), each with
// a node, a show flag, four activity flags and up to 14 auxiliary nodes in
// slots 1-14, the control set type and three switches.
//
// Every character owns exactly one control set, made and deleted with it.
// Each node in a slot keeps a registration (KRudNode::AddCharacterLink)
// whose object is the character: {character, 1, link id, 0} for an FK/IK
// link, {character, 2, effector id, 0} for an effector and {character, 3,
// effector id, slot - 1} for an auxiliary node. A destroyed node finds its
// slots through them and empties them (KRudCharacter::ForgetNode).
//
// KRudControlSetPlug is the scene-object form of a control set: ToPlug and
// FromPlug convert between the two, and a plug connected to a character's
// root property loads the character's control set.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudCharacter;
class KRudControlSetPlug;
class KRudNode;

// An FK/IK link: empty while it has neither a node nor a template name.
struct KRudControlSetLink {
    KRudNode* mNode = nullptr;  // not owned
    KString mTemplateName;
};

// An effector; the files' keys of the flags are in brackets.
struct KRudControlSetEffector {
    KRudNode* mNode = nullptr;       // not owned
    bool mShow = true;               // "SHOW"
    bool mTActive = false;           // "TACTIVE": translation active
    bool mRActive = false;           // "RACTIVE": rotation active
    bool mCandidateTActive = false;  // "CANDIDATE_TACTIVE"
    bool mCandidateRActive = false;  // "CANDIDATE_RACTIVE"
};

class KRudControlSet {
public:
    enum EType { eNODE = 0, eFK_IK = 1, eIK_ONLY = 2 };
    enum {
        eLINK_COUNT = 191,      // one per character link id
        eEFFECTOR_COUNT = 44,
        eAUX_SLOT_COUNT = 14    // auxiliary slots are numbered 1-14
    };

    // The control set of character, which registers its nodes; in the
    // reset state.
    explicit KRudControlSet(KRudCharacter* character);
    // Reset: the nodes lose their registrations.
    ~KRudControlSet();
    KRudControlSet(const KRudControlSet&) = delete;
    KRudControlSet& operator=(const KRudControlSet&) = delete;

    // --- Type and switches (plain fields; the type is not range-tested) -------
    void SetType(int type) { mType = type; }
    int GetType() const { return mType; }
    void SetUseAxis(bool useAxis) { mUseAxis = useAxis; }
    bool GetUseAxis() const { return mUseAxis; }
    void SetLockTransform(bool lock) { mLockTransform = lock; }  // "LOCK_XFORM"
    bool GetLockTransform() const { return mLockTransform; }
    void SetLockPick(bool lock) { mLock3DPick = lock; }  // "LOCK_PICK"
    bool GetLockPick() const { return mLock3DPick; }

    // --- FK/IK links --------------------------------------------------------------
    // Stores link in slot linkId and moves the registration to its node; a
    // link with neither node nor name empties the slot. False, with nothing
    // changed, for an id outside 0-190.
    bool SetControlSetLink(int linkId, const KRudControlSetLink& link);
    // Copies slot linkId to out when given; false for an id outside 0-190
    // and for an empty slot.
    bool GetControlSetLink(int linkId, KRudControlSetLink* out) const;

    // --- Effectors ----------------------------------------------------------------
    // With a node, stores the node and the five flags; without one, the slot
    // loses its node and its flags go back to show only. The registration
    // moves with the node. False, with nothing changed, for an id outside
    // 0-43.
    bool SetEffector(int effectorId, KRudControlSetEffector effector);
    // Copies the effector to out when given; false for an id outside 0-43
    // and for an effector without a node.
    bool GetEffector(int effectorId, KRudControlSetEffector* out) const;
    // Copies the effector's flags (and node) to out, with or without a
    // node; false only for an id outside 0-43.
    bool GetEffectorState(int effectorId, KRudControlSetEffector& out) const;
    // Stores node (null empties the slot) in auxiliary slot auxSlot of the
    // effector and moves the registration. False, with nothing changed, for
    // an effector outside 0-43 or a slot outside 1-14.
    bool SetEffectorAux(int effectorId, KRudNode* node, int auxSlot);
    // Stores the slot's node to out when given; false out of range and for
    // an empty slot.
    bool GetEffectorAux(int effectorId, KRudNode** out, int auxSlot) const;

    // "HipsEffector" ...; null outside 0-43.
    static const char* GetEffectorNodeName(int effectorId);
    // The id of the effector named name (exact case); -1 when none is.
    static int GetEffectorNodeId(const char* name);

    // --- Whole set ------------------------------------------------------------------
    // Type 0 and both locks off (the use-axis switch stays); every node
    // leaves its slot and its registration, and the effectors take their
    // presets. An FK/IK link without a node keeps its template name.
    void Reset();
    // Writes the type, the use-axis switch and the nodes into plug: each of
    // its link properties gets the FK/IK link's node as its only source,
    // each effector property the effector's node followed by the auxiliary
    // nodes in slot order. Properties whose user tag names no link or
    // effector only lose their sources. Nothing for null.
    void ToPlug(KRudControlSetPlug* plug) const;
    // Reset, then the type, the use-axis switch and the nodes read back from
    // plug. An effector takes its first node with the show flag only and
    // the later ones as auxiliary slots 1-14, so gaps between slots close.
    // Properties whose user tag names no link or effector are skipped.
    // Nothing for null.
    void FromPlug(KRudControlSetPlug* plug);

    // Takes source's type (not its switches), its FK/IK links, its effectors
    // and the first auxiliary slot of each (not the later slots). With
    // rebindRoot every node is replaced by the node of the same name below
    // rebindRoot (KRudNode::FindChild): an FK/IK link whose node is not
    // found keeps only its template name, and an effector or auxiliary slot
    // whose node is not found is left as it is.
    void CopyFrom(const KRudControlSet& source, const KRudNode* rebindRoot = nullptr);

    // A node that registration {character, kind, index, subIndex} names is
    // being destroyed: the slot forgets the node and keeps its other fields.
    void ForgetNode(int kind, int index, int subIndex);

private:
    // No node, show only, then the effector's preset activity flags.
    void ResetEffector(int effectorId);
    // Moves registration {character, kind, index, subIndex} from oldNode to
    // newNode; either may be null.
    void Reregister(KRudNode* oldNode, KRudNode* newNode, int kind, int index, int subIndex);

    KRudCharacter* mCharacter;  // the owner
    int mType = eNODE;
    bool mUseAxis = true;
    bool mLockTransform = false;
    bool mLock3DPick = false;
    KRudControlSetLink mLinks[eLINK_COUNT];
    KRudControlSetEffector mEffectors[eEFFECTOR_COUNT];
    // By effector and auxiliary slot - 1.
    KRudNode* mAuxNodes[eEFFECTOR_COUNT][eAUX_SLOT_COUNT] = {};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONTROLSET_H
