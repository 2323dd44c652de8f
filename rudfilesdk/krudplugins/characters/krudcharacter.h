#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTER_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTER_H

// KRudCharacter: maps the nodes of a skeleton onto a fixed vocabulary of
// 191 body slots, the character links ("Hips", "LeftUpLeg", "Spine1" ...),
// grouped into 13 character groups; a constraint of type eCHARACTER.
//
// Each link id 0-190 has one name and one slot (KRudCharacterLink); every
// id but eLINK_REFERENCE belongs to exactly one group. A slot's node is
// also the source of the slot's link property ("HipsLink" ..., user tag
// 1000 + id), and the two are kept in step both ways: SetCharacterLink can
// connect the node, and connecting a node to a link property fills the
// slot. Each node in a slot keeps a registration {character, 0, id, 0}
// (KRudNode::AddCharacterLink), so that a destroyed node empties its slots.
//
// The character owns one control set (KRudControlSet), whose nodes
// register with the character as well (kinds 1-3 below).
//
// The character's input is another character, connected to "SourceObject"
// and "Character", or a control-set plug, connected to "SourceObject" and
// "ControlSet"; a plug connected to the root property also loads the
// control set. Its solver parameters are properties made by Construct;
// the parameter table maps the flat parameter names of older files onto
// them. The SDK stores and copies characters; it does not solve them.

#include <memory>

#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"

namespace rudsdk_20102 {

class KRudControlSet;

class KRudCharacter : public KRudConstraint {
    KRUD_OBJECT_DECLARE(KRudCharacter)

public:
    enum {
        eLINK_REFERENCE = 67,
        eLINK_COUNT = 191,
        eLINK_TAG_BASE = 1000  // user tag of link 0's property
    };

    enum ECharacterGroupId {
        eGROUP_BASE = 0,
        eGROUP_AUXILIARY,
        eGROUP_SPINE,
        eGROUP_ROLL,
        eGROUP_SPECIAL,
        eGROUP_LEFTHAND,
        eGROUP_RIGHTHAND,
        eGROUP_PROPS,
        eGROUP_GAMEMODEPARENT,
        eGROUP_NECK,
        eGROUP_LEFTFOOT,
        eGROUP_RIGHTFOOT,
        eGROUP_FLOORCONTACT,
        eGROUP_COUNT
    };

    enum EInputType { eINPUT_CHARACTER = 1, eINPUT_CONTROLSET = 2, eINPUT_NONE = 4 };

    // The kinds of node registrations (KRudNode::AddCharacterLink): a
    // character link, and the control set's FK/IK links, effectors and
    // auxiliary effector nodes.
    enum ENodeReferenceKind {
        eREFERENCE_CHARACTER_LINK = 0,
        eREFERENCE_CONTROLSET_LINK = 1,
        eREFERENCE_EFFECTOR = 2,
        eREFERENCE_EFFECTOR_AUX = 3
    };

    // A new character made with container's manager and connected as a
    // source of container's root property; null for null.
    static KRudCharacter* Create(KRudObject* container, const char* name);

    int GetConstraintType() const override { return eCHARACTER; }
    // "Character".
    KStringList GetTypeFlags() const override;

    // --- Links -------------------------------------------------------------------
    // Fills slot linkId from link (its mPropertyLink aside) and moves the
    // node registration from the old node to the new one. With
    // updateObjectList the link property's sources are replaced by the new
    // node. False, with nothing changed, for an id outside 0-190.
    bool SetCharacterLink(int linkId, const KRudCharacterLink& link, bool updateObjectList = true);
    // Copies slot linkId to out when out is given. False for an id outside
    // 0-190 and for a slot with neither a node nor a template name.
    bool GetCharacterLink(int linkId, KRudCharacterLink* out) const;
    // A node that registration {this, kind, index, subIndex} names is being
    // destroyed: the slot (of the control set for kinds 1-3) forgets the
    // node, keeping its other fields.
    void ForgetNode(int kind, int index, int subIndex);

    // The character's own control set.
    KRudControlSet& GetControlSet() { return *mControlSet; }
    const KRudControlSet& GetControlSet() const { return *mControlSet; }

    // --- Input -------------------------------------------------------------------
    // eINPUT_CHARACTER with a character, eINPUT_CONTROLSET with a control-set
    // plug: input replaces the sources of "SourceObject" and of "Character"
    // (or "ControlSet"); the other of the two keeps its sources. Anything
    // else is ignored.
    void SetInput(int inputType, KRudObject* input);
    // eINPUT_CHARACTER or eINPUT_CONTROLSET by the class of the first source
    // of "SourceObject", else eINPUT_NONE.
    int GetInputType() const;
    // The first source of "SourceObject"; null when none.
    KRudObject* GetInputObject() const;

    // --- Groups (no character needed) ---------------------------------------------
    // Outside the groups, or the elements of a group, these give 0, -1 or
    // null. Elements carry version 4000 for link ids below 90, else 4500.
    static int GetCharacterGroupCount(int group);
    static int GetCharacterGroupElementByIndex(int group, int index);
    static const char* GetCharacterGroupNameByIndex(int group, int index);
    static int GetCharacterGroupVersionByIndex(int group, int index);
    // The first element named name (exact case), groups in order: all of
    // them, or with forceGroup groups 0 up to the group passed in. Group
    // and index are set only when found.
    static bool FindCharacterGroupIndexByName(const char* name, bool forceGroup, int& group,
                                              int& index);
    // The element of link id linkId; group and index set only when found.
    static bool FindCharacterGroupIndexByElement(int linkId, int& group, int& index);
    // The link id's name ("Reference" for eLINK_REFERENCE); false, with
    // name untouched, for ids outside 0-190.
    static bool GetCharacterGroupNameFromElement(int linkId, const char*& name);

    // --- Parameter table (no character needed) ------------------------------------
    // The parameters of older files' character blocks, 168 rows: each names
    // its mode and value properties (null when it has none), the component
    // of a vector value, and a unit code 0-6 that the SDK only hands on.
    struct KPropertyInfo {
        const char* mParameterName;
        const char* mModePropertyName;
        const char* mValuePropertyName;
        int mComponentIndex;
        int mUnitCode;
    };
    // 168.
    static int GetCharacterPropertyCount();
    // Row index's columns; outputs untouched outside 0-167.
    static void GetCharacterPropertyInfo(const char*& valuePropertyName,
                                         const char*& modePropertyName, int& unitCode,
                                         int& componentIndex, const char*& parameterName,
                                         int index);
    // The columns of the row named parameterName (exact case); outputs
    // untouched when there is none.
    static void GetCharacterPropertyInfoByName(const char*& valuePropertyName,
                                               const char*& modePropertyName, int& unitCode,
                                               int& componentIndex, const char* parameterName);
    // The first row named parameterName; null when none.
    static const KPropertyInfo* FindCharacterPropertyInfo(const char* parameterName);

    // --- Object ------------------------------------------------------------------
    // Names ("" both), every slot emptied with its node registration, the
    // control set reset.
    void Reset();
    // Takes source's names, input and every slot that has a node or a
    // template name (connecting the nodes); from its control set the type,
    // the FK/IK links, the effectors and auxiliary slot 1 of each (not the
    // later slots, nor the switches). Not its property values, takes or
    // error state.
    KRudCharacter& Copy(const KRudCharacter& source);
    // Clone type 2 only: a new character of this name filled by Copy, joined
    // to container when one is given; null otherwise.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // The character's construction: the take-node container's (the first
    // time only), then the 191 link properties and the 199 parameter
    // properties. Running it again resets every typed property to its
    // default and keeps the connections.
    bool Construct(KRudObject* source) override;
    // Refuses a second connection of the same source to the root; a
    // character connected to the root becomes the input, and so does a
    // control-set plug, after loading the control set; a node connected
    // to (disconnecting from) a link property fills (empties) the slot.
    bool ConnectNotify(const KRudConnectEvent& event) override;

protected:
    KRudCharacter(KRudObjectRegistrar* manager, const char* name);
    ~KRudCharacter() override;

    // Reset, the control set deleted, then the container's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    void CreateProperties();
    // Replaces the sources of the property named name by input.
    void ReplaceSources(const char* name, KRudObject* input);

    KRudCharacterLink mLinks[eLINK_COUNT];
    std::unique_ptr<KRudControlSet> mControlSet;
    // SetCharacterLink is replacing a link property's sources.
    bool mUpdatingLinkProperty = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCHARACTER_H
