/*
 * Checks the control set that a KRudCharacter owns: its link, effector and auxiliary effector
 * slots, and the plug object that stores them as properties. The fixture creates one character per
 * test, and the tests reach its control set through Set(). Data goes in through the setters or
 * FromPlug and comes back through the getters or ToPlug, while each node keeps its own
 * registrations naming the character, the kind of slot and its indices. Many tests therefore look
 * at both sides, the slot and the node, since the two have to change together. The last tests
 * cover the plug alone: its types, its tagged properties and its clones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/characters/krudcharactertestsupport.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

class ControlSetTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because Create below needs the inherited mManager.
        SceneManagerTest::SetUp();
        mCharacter = KRudCharacter::Create(mManager, "character");
        // A fatal failure here keeps googletest from running the test body, so Set() can
        // dereference mCharacter without a check of its own.
        ASSERT_NE(mCharacter, nullptr);
    }

    // Returns a reference to the character's own control set, so changes made through it last
    // until the end of the test.
    KRudControlSet& Set() { return mCharacter->GetControlSet(); }
    KRudNode* Node(const char* name) { return KRudNode::Create(mManager, name); }
    KRudControlSetPlug* Plug(const char* name = "plug")
    {
        KRudControlSetPlug* plug = KRudControlSetPlug::Create(mManager, name);
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // pointer; EXPECT_NE records the failure and carries on.
        EXPECT_NE(plug, nullptr);
        return plug;
    }
    // Reads a slot through GetEffectorState, which succeeds for an empty slot too. GetEffector
    // returns false when the slot has no node, so it cannot show the flags of an empty slot.
    KRudControlSetEffector State(int effectorId)
    {
        KRudControlSetEffector state;
        EXPECT_TRUE(Set().GetEffectorState(effectorId, state));
        return state;
    }
    // Asks the node's side of the relation: FindCharacterLink gives -1 when the node has no entry
    // for this character, kind and pair of indices.
    bool Registered(KRudNode* node, int kind, int index, int subIndex)
    {
        return node->FindCharacterLink(mCharacter, kind, index, subIndex) != -1;
    }
    // Sets the flags to the opposite of an emptied slot, which shows and has nothing active. A
    // flag that was lost or reset on the way is then visible in each of the five fields.
    static KRudControlSetEffector EffectorOn(KRudNode* node)
    {
        KRudControlSetEffector effector;
        effector.mNode = node;
        effector.mShow = false;
        effector.mTActive = effector.mRActive = true;
        effector.mCandidateTActive = effector.mCandidateRActive = true;
        return effector;
    }
    // Collects the connected objects in connection order, so that comparing the vectors checks
    // order and count as well as membership.
    static std::vector<KRudObject*> Sources(const KRudProperty& property)
    {
        std::vector<KRudObject*> sources;
        for (int index = 0; index < property.GetSrcObjectCount(); ++index)
            sources.push_back(property.GetSrcObject(index));
        return sources;
    }

    KRudCharacter* mCharacter = nullptr;
};

TEST_F(ControlSetTest, ANewControlSetHasTheResetStateAndTheEffectorPresets)
{
    EXPECT_EQ(Set().GetType(), KRudControlSet::eNODE);
    EXPECT_TRUE(Set().GetUseAxis());
    EXPECT_FALSE(Set().GetLockTransform());
    EXPECT_FALSE(Set().GetLockPick());

    // Translation, rotation, candidate translation, candidate rotation.
    const struct {
        // A sample of the ids: 0 is active without being a candidate, 1 and 2 have every flag, 3
        // and 4 translation only, and 5 and 43 none.
        int mEffector;
        bool mFlags[4];
    } presets[] = {
        {0, {true, true, false, false}},  {1, {true, true, true, true}},
        {2, {true, true, true, true}},    {3, {true, false, true, false}},
        {4, {true, false, true, false}},  {5, {false, false, false, false}},
        {43, {false, false, false, false}},
    };
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.mEffector);
        // The presets have to be read through State(), as no slot has a node yet.
        const KRudControlSetEffector state = State(preset.mEffector);
        EXPECT_TRUE(state.mShow);
        EXPECT_EQ(state.mNode, nullptr);
        EXPECT_EQ(state.mTActive, preset.mFlags[0]);
        EXPECT_EQ(state.mRActive, preset.mFlags[1]);
        EXPECT_EQ(state.mCandidateTActive, preset.mFlags[2]);
        EXPECT_EQ(state.mCandidateRActive, preset.mFlags[3]);
    }
    // No effector has a node, so none is reported; nor is any link.
    for (int effectorId = 0; effectorId < KRudControlSet::eEFFECTOR_COUNT; ++effectorId)
        EXPECT_FALSE(Set().GetEffector(effectorId, nullptr)) << effectorId;
    // A null output pointer is accepted here, which turns the getter into a plain test of whether
    // the slot is filled.
    for (int linkId = 0; linkId < KRudControlSet::eLINK_COUNT; ++linkId)
        EXPECT_FALSE(Set().GetControlSetLink(linkId, nullptr)) << linkId;
}

TEST_F(ControlSetTest, AnEffectorSetWithoutANodeGoesBackToShowOnly)
{
    KRudNode* node = Node("node");
    // Fills the slot with flags that differ from the emptied state, so that the second SetEffector
    // has something to undo.
    ASSERT_TRUE(Set().SetEffector(7, EffectorOn(node)));
    KRudControlSetEffector out;
    ASSERT_TRUE(Set().GetEffector(7, &out));
    EXPECT_EQ(out.mNode, node);
    EXPECT_FALSE(out.mShow);
    EXPECT_TRUE(out.mTActive && out.mRActive && out.mCandidateTActive && out.mCandidateRActive);

    // Setting a null node succeeds and empties the slot. The flags passed along are ignored:
    // EffectorOn asks for hidden and active, yet the slot ends up shown and inactive.
    EXPECT_TRUE(Set().SetEffector(7, EffectorOn(nullptr)));
    const KRudControlSetEffector state = State(7);
    EXPECT_EQ(state.mNode, nullptr);
    EXPECT_TRUE(state.mShow);
    EXPECT_FALSE(state.mTActive || state.mRActive || state.mCandidateTActive ||
                 state.mCandidateRActive);
    EXPECT_FALSE(Set().GetEffector(7, nullptr));
    // Emptying the slot also has to take the registration off the node, or the node would go on
    // naming a slot that no longer holds it.
    EXPECT_FALSE(Registered(node, KRudCharacter::eREFERENCE_EFFECTOR, 7, 0));
}

TEST_F(ControlSetTest, IdsAndSlotsOutsideTheirRangesAreRefusedWithoutChange)
{
    KRudNode* node = Node("node");
    // Starts out as a known pointer, so a refused GetEffectorAux that cleared or replaced its
    // output would be caught by the comparison at the end.
    KRudNode* untouched = node;
    KRudControlSetEffector state;
    // Serves as a marker: empty slots report true here, so a refused getter that wrote such a
    // state into its output would flip it.
    state.mShow = false;
    // Auxiliary slots count from 1 to 14, so 0 and 15 are the nearest values outside the range.
    for (int auxSlot : {0, 15, -1}) {
        EXPECT_FALSE(Set().SetEffectorAux(0, node, auxSlot)) << auxSlot;
        EXPECT_FALSE(Set().GetEffectorAux(0, &untouched, auxSlot)) << auxSlot;
    }
    // Effector ids run from 0 to 43, which makes 44 the first one too large.
    for (int effectorId : {44, -1}) {
        EXPECT_FALSE(Set().SetEffector(effectorId, EffectorOn(node))) << effectorId;
        EXPECT_FALSE(Set().GetEffector(effectorId, &state)) << effectorId;
        EXPECT_FALSE(Set().GetEffectorState(effectorId, state)) << effectorId;
        // Slot 1 is valid, so the refusal can come only from the effector id.
        EXPECT_FALSE(Set().SetEffectorAux(effectorId, node, 1)) << effectorId;
    }
    // Link ids run from 0 to 190.
    for (int linkId : {191, -1}) {
        EXPECT_FALSE(Set().SetControlSetLink(linkId, ControlSetLinkTo(node))) << linkId;
        EXPECT_FALSE(Set().GetControlSetLink(linkId, nullptr)) << linkId;
    }
    EXPECT_EQ(untouched, node);
    EXPECT_FALSE(state.mShow);
    // A refused setter must leave nothing on the node either, so each of the three kinds of
    // control set registration is looked up.
    for (int kind : {1, 2, 3})
        EXPECT_EQ(node->FindCharacterLink(mCharacter, kind, 0, 0), -1) << kind;
}

TEST_F(ControlSetTest, EffectorNamesAndIdsMatch)
{
    EXPECT_STREQ(KRudControlSet::GetEffectorNodeName(0), "HipsEffector");
    EXPECT_STREQ(KRudControlSet::GetEffectorNodeName(9), "ChestOriginEffector");
    EXPECT_STREQ(KRudControlSet::GetEffectorNodeName(43), "RightFootExtraFingerEffector");
    EXPECT_EQ(KRudControlSet::GetEffectorNodeName(44), nullptr);
    EXPECT_EQ(KRudControlSet::GetEffectorNodeName(-1), nullptr);
    for (int effectorId = 0; effectorId < KRudControlSet::eEFFECTOR_COUNT; ++effectorId) {
        // Going from id to name and back proves that the names are unique, since two ids sharing a
        // name could not both return.
        EXPECT_EQ(KRudControlSet::GetEffectorNodeId(KRudControlSet::GetEffectorNodeName(effectorId)),
                  effectorId);
    }
    // The lookup is case-sensitive and wants the whole name: "Hips" is the name of a link
    // property, not of an effector. Unknown names and null give -1.
    EXPECT_EQ(KRudControlSet::GetEffectorNodeId("hipsEffector"), -1);
    EXPECT_EQ(KRudControlSet::GetEffectorNodeId("Hips"), -1);
    EXPECT_EQ(KRudControlSet::GetEffectorNodeId(nullptr), -1);
}

TEST_F(ControlSetTest, NodesRegisterPerSlotAndADestroyedNodeLeavesEachSlot)
{
    KRudNode* node = Node("node");
    // One node goes into three slots of different kinds, and each use needs a registration of its
    // own so that each slot can be found when the node is destroyed.
    ASSERT_TRUE(Set().SetControlSetLink(5, ControlSetLinkTo(node)));
    ASSERT_TRUE(Set().SetEffector(2, EffectorOn(node)));
    ASSERT_TRUE(Set().SetEffectorAux(2, node, 3));
    EXPECT_TRUE(Registered(node, KRudCharacter::eREFERENCE_CONTROLSET_LINK, 5, 0));
    EXPECT_TRUE(Registered(node, KRudCharacter::eREFERENCE_EFFECTOR, 2, 0));
    // Auxiliary slots count from 1 but are registered from 0, so slot 3 appears as sub-index 2.
    EXPECT_TRUE(Registered(node, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 2, 2));
    // The kind is part of the key: control set link 5 must not be mistaken for character link 5.
    EXPECT_FALSE(Registered(node, KRudCharacter::eREFERENCE_CHARACTER_LINK, 5, 0));

    // Another node in a slot takes the registration over.
    KRudNode* other = Node("other");
    ASSERT_TRUE(Set().SetEffectorAux(2, other, 3));
    EXPECT_FALSE(Registered(node, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 2, 2));
    EXPECT_TRUE(Registered(other, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 2, 2));
    // Puts the first node back, so that its destruction has an auxiliary slot to clear along with
    // the link and the effector.
    ASSERT_TRUE(Set().SetEffectorAux(2, node, 3));

    // Destroying the node has to empty every slot that names it, as the control set would
    // otherwise keep a dangling pointer.
    node->Destroy();
    EXPECT_FALSE(Set().GetControlSetLink(5, nullptr));
    EXPECT_FALSE(Set().GetEffector(2, nullptr));
    EXPECT_FALSE(Set().GetEffectorAux(2, nullptr, 3));
    // The flags stay with the slot.
    EXPECT_FALSE(State(2).mShow);
    // Setting the slots again registers only the new nodes.
    ASSERT_TRUE(Set().SetEffector(2, EffectorOn(other)));
    // The slot emptied by the destruction has to register its new node in the usual way, and
    // destroying that node must empty it once more.
    EXPECT_TRUE(Registered(other, KRudCharacter::eREFERENCE_EFFECTOR, 2, 0));
    other->Destroy();
    EXPECT_FALSE(Set().GetEffector(2, nullptr));
}

TEST_F(ControlSetTest, ResetEmptiesTheSlotsButKeepsTemplateOnlyLinksAndTheUseAxisSwitch)
{
    KRudNode* node = Node("node");
    // The type, both locks and the axis switch are all moved off their initial values, so the
    // checks after Reset can tell what was reset from what was left alone.
    Set().SetType(KRudControlSet::eIK_ONLY);
    Set().SetUseAxis(false);
    Set().SetLockTransform(true);
    Set().SetLockPick(true);
    // Link 0 has a template name and no node, link 1 has both. Reset treats them differently: the
    // first survives, the second is emptied completely.
    ASSERT_TRUE(Set().SetControlSetLink(0, ControlSetLinkTo(nullptr, "HipsTemplate")));
    ASSERT_TRUE(Set().SetControlSetLink(1, ControlSetLinkTo(node, "LeftUpLegTemplate")));
    ASSERT_TRUE(Set().SetEffector(0, EffectorOn(node)));
    ASSERT_TRUE(Set().SetEffectorAux(0, node, 14));

    Set().Reset();
    EXPECT_EQ(Set().GetType(), KRudControlSet::eNODE);
    // The axis switch keeps the false set above, although a new control set starts with true.
    EXPECT_FALSE(Set().GetUseAxis());
    EXPECT_FALSE(Set().GetLockTransform());
    EXPECT_FALSE(Set().GetLockPick());
    KRudControlSetLink link;
    ASSERT_TRUE(Set().GetControlSetLink(0, &link));
    EXPECT_EQ(link.mTemplateName, "HipsTemplate");
    EXPECT_FALSE(Set().GetControlSetLink(1, nullptr)) << "a link with a node loses its name too";
    EXPECT_FALSE(Set().GetEffectorAux(0, nullptr, 14));
    const KRudControlSetEffector hips = State(0);
    EXPECT_EQ(hips.mNode, nullptr);
    // The hips effector returns to its preset, with translation and rotation active, and not to
    // the inactive state that setting a null node leaves behind.
    EXPECT_TRUE(hips.mShow && hips.mTActive && hips.mRActive);
    EXPECT_FALSE(hips.mCandidateTActive || hips.mCandidateRActive);
    // The node was in auxiliary slot 14, hence sub-index 13 for kind 3. Its link was number 1,
    // which the check after this loop covers.
    for (int kind : {1, 2, 3})
        EXPECT_EQ(node->FindCharacterLink(mCharacter, kind, 0, kind == 3 ? 13 : 0), -1) << kind;
    EXPECT_FALSE(Registered(node, KRudCharacter::eREFERENCE_CONTROLSET_LINK, 1, 0));
}

TEST_F(ControlSetTest, APlugCarriesTheControlSetThereAndBack)
{
    KRudNode* n1 = Node("N1");
    KRudNode* n2 = Node("N2");
    KRudNode* n3 = Node("N3");
    Set().SetType(KRudControlSet::eFK_IK);
    Set().SetUseAxis(false);
    ASSERT_TRUE(Set().SetControlSetLink(0, ControlSetLinkTo(n1, "HipsTemplate")));
    ASSERT_TRUE(Set().SetEffector(0, EffectorOn(n2)));
    // Uses auxiliary slot 2 and leaves slot 1 empty on purpose, to see what happens to the gap on
    // the way through the plug.
    ASSERT_TRUE(Set().SetEffectorAux(0, n3, 2));

    KRudControlSetPlug* plug = Plug();
    Set().ToPlug(plug);
    int type = -1;
    // Reads the property as an enum index: eFK_IK is stored as 1, the position of "FK IK" in the
    // plug's enum list.
    ASSERT_TRUE(plug->FindProperty("ControlSetType").Get(&type, eRUD_ENUM));
    EXPECT_EQ(type, 1);
    EXPECT_FALSE(KRudGet<rudBool1>(plug->FindProperty("UseAxis")));
    EXPECT_EQ(Sources(plug->FindProperty("Hips")), std::vector<KRudObject*>{n1});
    // An effector property lists its main node first and the auxiliary nodes after it. The empty
    // slot 1 leaves no mark, so n3 follows n2 directly.
    EXPECT_EQ(Sources(plug->FindProperty("HipsEffector")), (std::vector<KRudObject*>{n2, n3}));
    EXPECT_EQ(plug->FindProperty("LeftUpLeg").GetSrcObjectCount(), 0);

    KRudCharacter* other = KRudCharacter::Create(mManager, "other");
    KRudControlSet& loaded = other->GetControlSet();
    // Loads into a second character, so that nothing found there can be left over from the first.
    loaded.FromPlug(plug);
    EXPECT_EQ(loaded.GetType(), KRudControlSet::eFK_IK);
    EXPECT_FALSE(loaded.GetUseAxis());
    KRudControlSetLink link;
    ASSERT_TRUE(loaded.GetControlSetLink(0, &link));
    EXPECT_EQ(link.mNode, n1);
    EXPECT_EQ(link.mTemplateName, "") << "plugs carry no template names";
    KRudControlSetEffector effector;
    ASSERT_TRUE(loaded.GetEffector(0, &effector));
    EXPECT_EQ(effector.mNode, n2);
    // The plug holds the effector's nodes but not its flags. The source had show off and the rest
    // on, and the loaded slot comes back shown and inactive, not even with the hips preset.
    EXPECT_TRUE(effector.mShow);
    EXPECT_FALSE(effector.mTActive || effector.mRActive || effector.mCandidateTActive ||
                 effector.mCandidateRActive);
    KRudNode* aux = nullptr;
    // The sources are numbered by position when loaded: n3 is source 1 and so lands in auxiliary
    // slot 1, although it came from slot 2.
    ASSERT_TRUE(loaded.GetEffectorAux(0, &aux, 1)) << "the auxiliary nodes close up";
    EXPECT_EQ(aux, n3);
    EXPECT_FALSE(loaded.GetEffectorAux(0, nullptr, 2));
    // Loading registers the nodes with the receiving character as well, so their destruction will
    // clear its slots too.
    EXPECT_TRUE(n1->FindCharacterLink(other, KRudCharacter::eREFERENCE_CONTROLSET_LINK, 0, 0) != -1);
    EXPECT_TRUE(n3->FindCharacterLink(other, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 0, 0) != -1);

    // Writing again replaces the plug's sources.
    ASSERT_TRUE(Set().SetControlSetLink(0, ControlSetLinkTo(n2)));
    // Old sources are dropped before the new ones are connected; if they were not, the property
    // would list n1 as well as n2.
    Set().ToPlug(plug);
    EXPECT_EQ(Sources(plug->FindProperty("Hips")), std::vector<KRudObject*>{n2});
}

TEST_F(ControlSetTest, LoadingFromAPlugDropsSourcesBeyondTheLastAuxiliarySlot)
{
    KRudControlSetPlug* plug = Plug();
    KRudProperty leftWrist = plug->FindProperty("LeftWristEffector");
    std::vector<KRudNode*> nodes;
    // The 17 sources are one main node, 14 auxiliary nodes and two too many, at indices 15 and 16.
    for (int index = 0; index < 17; ++index) {
        nodes.push_back(Node(("node" + std::to_string(index)).c_str()));
        ASSERT_TRUE(leftWrist.ConnectSrcObject(nodes.back()));
    }
    Set().FromPlug(plug);
    KRudControlSetEffector effector;
    ASSERT_TRUE(Set().GetEffector(3, &effector));
    EXPECT_EQ(effector.mNode, nodes[0]);
    for (int auxSlot = 1; auxSlot <= KRudControlSet::eAUX_SLOT_COUNT; ++auxSlot) {
        KRudNode* aux = nullptr;
        ASSERT_TRUE(Set().GetEffectorAux(3, &aux, auxSlot)) << auxSlot;
        // Source 0 is the main node, so the source index equals the auxiliary slot: nodes[1] is in
        // slot 1 and nodes[14] in slot 14.
        EXPECT_EQ(aux, nodes[auxSlot]) << auxSlot;
    }
    // Sub-index 14 would belong to a slot 15. A registration there would name a slot that does not
    // exist.
    for (KRudNode* node : {nodes[15], nodes[16]})
        EXPECT_EQ(node->FindCharacterLink(mCharacter, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 3, 14),
                  -1);
}

TEST_F(ControlSetTest, PlugPropertiesWhoseTagsNameNoSlotAreSkippedBothWays)
{
    KRudNode* node = Node("node");
    KRudNode* stray = Node("stray");
    ASSERT_TRUE(Set().SetControlSetLink(0, ControlSetLinkTo(node)));
    ASSERT_TRUE(Set().SetEffector(0, EffectorOn(node)));

    // Plugs come from files: a property may carry any tag.
    for (int tag : {1191, 999}) {
        SCOPED_TRACE(tag);
        KRudControlSetPlug* plug = Plug();
        // The properties are fetched by id before the tags change, and the names are checked to
        // make sure that the right ones get the wrong tags.
        KRudProperty hips = plug->GetLinkProperty(0);
        KRudProperty hipsEffector = plug->GetEffectorProperty(0);
        ASSERT_EQ(hips.GetName(), "Hips");
        ASSERT_EQ(hipsEffector.GetName(), "HipsEffector");
        // Gives ToPlug an old source to remove, which shows that the property is cleared even
        // though its tag leads to no slot.
        ASSERT_TRUE(hips.ConnectSrcObject(stray));
        hips.SetUserTag(tag);
        hipsEffector.SetUserTag(tag);

        Set().ToPlug(plug);
        EXPECT_EQ(hips.GetSrcObjectCount(), 0) << "its sources go, no node comes";
        EXPECT_EQ(hipsEffector.GetSrcObjectCount(), 0);

        KRudCharacter* reader = KRudCharacter::Create(mManager, "reader");
        ASSERT_TRUE(hips.ConnectSrcObject(stray));
        ASSERT_TRUE(hipsEffector.ConnectSrcObject(stray));
        reader->GetControlSet().FromPlug(plug);
        // Neither the slot that the property's position suggests, 0, nor the ids computed from the
        // tags, 191 and -1, may hold a link.
        for (int id : {0, 191, 999 - 1000})
            EXPECT_FALSE(reader->GetControlSet().GetControlSetLink(id, nullptr)) << id;
        EXPECT_FALSE(reader->GetControlSet().GetEffector(0, nullptr));
        EXPECT_EQ(stray->FindCharacterLink(reader, KRudCharacter::eREFERENCE_CONTROLSET_LINK, 0, 0),
                  -1);
        // The next round creates another plug, whose tags are unchanged.
        plug->Destroy();
    }
}

TEST_F(ControlSetTest, ANewPlugHasItsTypedAndTaggedProperties)
{
    KRudControlSetPlug* plug = Plug("rig");
    EXPECT_EQ(plug->GetTypeName(), "ControlSetPlug");
    const KStringList flags = plug->GetTypeFlags();
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags[0], "ControlSetPlug");
    EXPECT_STREQ(plug->GetRuntimeClassId().GetRudFileTypeName(false), "ControlSetPlug");
    EXPECT_EQ(plug->GetTypePrefix(), "ControlSetPlug::");
    EXPECT_EQ(plug->GetTakeNodeCount(), 1);

    EXPECT_TRUE(KRudGet<rudBool1>(plug->FindProperty("UseAxis")));
    const KRudProperty type = plug->FindProperty("ControlSetType");
    ASSERT_EQ(type.GetEnumCount(), 3);
    EXPECT_STREQ(type.GetEnumValue(0), "Node");
    EXPECT_STREQ(type.GetEnumValue(1), "FK IK");
    EXPECT_STREQ(type.GetEnumValue(2), "IK Only");
    int typeIndex = -1;
    type.Get(&typeIndex, eRUD_ENUM);
    EXPECT_EQ(typeIndex, 0);
    EXPECT_TRUE(plug->FindProperty("Character").IsValid());

    // The links, then the effectors, in id order.
    const struct {
        const char* mName;
        // Links and effectors both count from 1000, so "Hips" and "HipsEffector" carry the same
        // tag, and the tag alone does not tell the two groups apart.
        int mTag;
    } tagged[] = {{"Hips", 1000}, {"Reference", 1067}, {"RightFootExtraFinger4", 1190},
                  {"HipsEffector", 1000}, {"RightFootExtraFingerEffector", 1043}};
    for (const auto& entry : tagged)
        EXPECT_EQ(plug->FindProperty(entry.mName).GetUserTag(), entry.mTag) << entry.mName;
    EXPECT_EQ(plug->GetLinkProperty(67).GetName(), "Reference");
    EXPECT_EQ(plug->GetEffectorProperty(43).GetName(), "RightFootExtraFingerEffector");
    // Ids outside the range give an invalid property and not a failure, so callers have to test
    // IsValid().
    EXPECT_FALSE(plug->GetLinkProperty(191).IsValid());
    EXPECT_FALSE(plug->GetEffectorProperty(-1).IsValid());

    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudControlSetPlug* contained = KRudControlSetPlug::Create(container, "contained");
    ASSERT_NE(contained, nullptr);
    // Creating a plug in an object connects it to that object's root property; with a null
    // container no plug is made at all.
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(contained));
    EXPECT_EQ(KRudControlSetPlug::Create(static_cast<KRudObject*>(nullptr), "none"), nullptr);
}

TEST_F(ControlSetTest, APlugCloneHasPropertiesOfItsOwnThatOutliveTheSource)
{
    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudControlSetPlug* plug = Plug("rig");
    // Adds a second take node to the one a new plug has, so the count of 2 on the clone can only
    // come from the source.
    ASSERT_NE(plug->CreateTakeNode("Walk"), nullptr);
    const rudBool1 off = false;
    ASSERT_TRUE(plug->FindProperty("UseAxis").Set(&off, eRUD_BOOL));
    ASSERT_TRUE(plug->FindProperty("Hips").ConnectSrcObject(Node("hips")));
    // Of the clone types tried, 1 and 3 are refused with null, and 2 yields a clone connected to
    // the container.
    EXPECT_EQ(plug->Clone(container, 1), nullptr);
    EXPECT_EQ(plug->Clone(container, 3), nullptr);

    KRudControlSetPlug* clone = KRudCast<KRudControlSetPlug>(plug->Clone(container, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(clone));
    EXPECT_STREQ(clone->GetName(), "rig");
    EXPECT_EQ(clone->GetTakeNodeCount(), 2);
    // The clone's stored property handles have to refer to the clone itself. Handles copied from
    // the source would write into the wrong plug.
    EXPECT_EQ(clone->GetLinkProperty(0).GetRudObject(), clone);
    EXPECT_EQ(clone->GetEffectorProperty(0).GetRudObject(), clone);
    EXPECT_EQ(clone->mUseAxis.GetRudObject(), clone);
    EXPECT_TRUE(KRudGet<rudBool1>(clone->FindProperty("UseAxis"))) << "values are not copied";
    EXPECT_EQ(clone->FindProperty("Hips").GetSrcObjectCount(), 0) << "nor connections";

    // With the source gone, ToPlug can work only if the clone's handles do not depend on the
    // source's properties.
    plug->Destroy();
    KRudNode* node = Node("node");
    ASSERT_TRUE(Set().SetControlSetLink(0, ControlSetLinkTo(node)));
    Set().ToPlug(clone);
    EXPECT_EQ(Sources(clone->FindProperty("Hips")), std::vector<KRudObject*>{node});
}

}  // namespace
