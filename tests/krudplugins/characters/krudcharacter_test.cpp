/*
 * Exercises KRudCharacter: its link slots, its input, copying, cloning, resetting and destruction,
 * and the control set reached through GetControlSet. A link shows up in three places that the
 * tests compare: the slot read with GetCharacterLink, the source object of a property such as
 * HipsLink, and the registration a node answers for through FindCharacterLink. Tests write through
 * a slot or a property and read the other places back, then destroy the node or the character to
 * see the remaining side let go. Connecting an object to a character's root property is a further
 * way in, since it sets the input and, for a plug, loads the control set.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/characters/krudcharactertestsupport.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// Supplies short-hand for creating objects in the fixture's mManager and for asking both sides of
// a link, the character's slot and the node's registration.
class CharacterTest : public SceneManagerTest {
protected:
    KRudCharacter* Character(const char* name = "character")
    {
        // The check is EXPECT because a fatal ASSERT can only be used in a function returning
        // void. On failure the null pointer still reaches the caller, so the test would go on and
        // dereference it.
        KRudCharacter* character = KRudCharacter::Create(mManager, name);
        EXPECT_NE(character, nullptr);
        return character;
    }
    KRudNode* Node(const char* name) { return KRudNode::Create(mManager, name); }

    // Gives null in two cases: when GetCharacterLink reports the slot as empty and when the slot
    // is filled by a template name alone. Tests that must tell these apart call GetCharacterLink
    // directly.
    static KRudNode* NodeOf(const KRudCharacter& character, int linkId)
    {
        KRudCharacterLink link;
        return character.GetCharacterLink(linkId, &link) ? link.mNode : nullptr;
    }
    // FindCharacterLink returns a position, so 0 is a valid hit and only -1 means not registered.
    // Testing the result as a boolean would turn both cases round.
    static bool Registered(KRudNode* node, KRudCharacter* character, int linkId)
    {
        return node->FindCharacterLink(character, KRudCharacter::eREFERENCE_CHARACTER_LINK, linkId,
                                       0) != -1;
    }
};

TEST_F(CharacterTest, NewCharacterIsAConstraintOfTypeCharacter)
{
    KRudCharacter* character = Character();
    EXPECT_EQ(character->GetConstraintType(), KRudConstraint::eCHARACTER);
    EXPECT_TRUE(character->Is(KRudConstraint::ClassId));
    EXPECT_EQ(character->GetTypeName(), "Character");
    const KStringList flags = character->GetTypeFlags();
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags[0], "Character");
    EXPECT_STREQ(character->GetRuntimeClassId().GetRudFileSubTypeName(), "Character");
    EXPECT_EQ(character->GetTypePrefix(), "Constraint::");
    EXPECT_EQ(character->GetTakeNodeCount(), 1);
    EXPECT_EQ(character->GetInputType(), KRudCharacter::eINPUT_NONE);
    EXPECT_EQ(character->GetInputObject(), nullptr);
    // A null output pointer makes GetCharacterLink a plain question about whether the slot is
    // filled. The ids include the first slot, 0, and the last, 190.
    for (int linkId : {0, 67, 190})
        EXPECT_FALSE(character->GetCharacterLink(linkId, nullptr));

    // Creating with an object in place of the manager also connects the new character to that
    // object's root property. With no container there is nothing to connect to and Create returns
    // null; the cast on the null pointer selects this overload.
    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudCharacter* contained = KRudCharacter::Create(container, "contained");
    ASSERT_NE(contained, nullptr);
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(contained));
    EXPECT_EQ(KRudCharacter::Create(static_cast<KRudObject*>(nullptr), "none"), nullptr);
}

// Follows slot 0 from node A to B, back to A and then to empty, checking after the changes which
// node is registered and which one the property holds.
TEST_F(CharacterTest, SettingALinkAgainMovesTheRegistrationAndTheLinkPropertysSource)
{
    KRudCharacter* character = Character();
    KRudNode* a = Node("A");
    KRudNode* b = Node("B");
    ASSERT_TRUE(character->SetCharacterLink(0, CharacterLinkTo(a), true));
    ASSERT_TRUE(character->SetCharacterLink(0, CharacterLinkTo(b), true));

    EXPECT_FALSE(Registered(a, character, 0));
    EXPECT_EQ(b->FindCharacterLink(character, 0, 0, 0), 0);
    // Removing the entry and searching again is how the test proves there was a single
    // registration: a duplicate would still be found after one removal.
    EXPECT_EQ(b->RemoveCharacterLink(character, 0, 0, 0), 0);
    EXPECT_EQ(b->FindCharacterLink(character, 0, 0, 0), -1) << "registered once only";
    // Puts back the entry that was taken out as a probe. Without it, the later check that B is no
    // longer registered would pass even if SetCharacterLink had failed to remove anything.
    b->AddCharacterLink(character, 0, 0, 0);

    const KRudProperty hipsLink = character->FindProperty("HipsLink");
    ASSERT_EQ(hipsLink.GetSrcObjectCount(), 1);
    EXPECT_EQ(hipsLink.GetSrcObject(0), b);
    EXPECT_EQ(NodeOf(*character, 0), b);

    // Without the object list the property keeps its source.
    ASSERT_TRUE(character->SetCharacterLink(0, CharacterLinkTo(a), false));
    // Slot and property now disagree on purpose: the slot names A while HipsLink still has B as
    // its source. The registration follows the slot, not the property.
    EXPECT_EQ(NodeOf(*character, 0), a);
    EXPECT_EQ(hipsLink.GetSrcObject(0), b);
    EXPECT_TRUE(Registered(a, character, 0));
    EXPECT_FALSE(Registered(b, character, 0));

    // Clearing the slot disconnects every source.
    ASSERT_TRUE(character->SetCharacterLink(0, KRudCharacterLink(), true));
    // The property held B while the slot held A, so disconnecting just the slot's own node would
    // have left a count of 1 here.
    EXPECT_EQ(hipsLink.GetSrcObjectCount(), 0);
    EXPECT_FALSE(Registered(a, character, 0));
}

// Slots run from 0 to 190. The ids tried are the nearest one on either side, -1 and 191, and one
// far beyond.
TEST_F(CharacterTest, LinkIdsOutsideTheSlotsAreRefused)
{
    KRudCharacter* character = Character();
    KRudNode* node = Node("node");
    // The template name is a marker: if a refused GetCharacterLink wrote to its output or reset
    // it, the text would be gone after the loop.
    KRudCharacterLink out = CharacterLinkTo(nullptr, "untouched");
    for (int linkId : {-1, 191, 1000}) {
        EXPECT_FALSE(character->SetCharacterLink(linkId, CharacterLinkTo(node), true));
        EXPECT_FALSE(character->GetCharacterLink(linkId, &out));
    }
    EXPECT_EQ(out.mTemplateName, "untouched");
    // The refusal has to come before the node is touched, otherwise the node would keep an entry
    // for a slot that does not exist.
    EXPECT_EQ(node->FindCharacterLink(character, 0, -1, 0), -1);
}

// Drives the link from the property side: connecting and disconnecting a source must change the
// slot and the node's registration without any call to SetCharacterLink.
TEST_F(CharacterTest, ConnectingANodeToALinkPropertyFillsTheSlot)
{
    KRudCharacter* character = Character();
    KRudNode* node = Node("N");
    KRudProperty leftArm = character->FindProperty("LeftArmLink");
    // The user tag carries the slot number with 1000 added, so 1012 belongs to slot 12, the one
    // read below.
    ASSERT_EQ(leftArm.GetUserTag(), 1012);

    ASSERT_TRUE(leftArm.ConnectSrcObject(node));
    EXPECT_EQ(NodeOf(*character, 12), node);
    EXPECT_TRUE(Registered(node, character, 12));

    ASSERT_TRUE(leftArm.DisconnectSrcObject(node));
    EXPECT_EQ(NodeOf(*character, 12), nullptr);
    EXPECT_FALSE(Registered(node, character, 12));

    // Other objects and other properties leave the slots alone.
    ASSERT_TRUE(leftArm.ConnectSrcObject(KRudObject::Create(mManager, "plain")));
    ASSERT_TRUE(character->FindProperty("Actor").ConnectSrcObject(node));
    // A plain object is still connected to LeftArmLink and the node is connected to Actor. Neither
    // may count as a link: the first is no node, the second property serves no slot.
    EXPECT_EQ(NodeOf(*character, 12), nullptr);
}

// A slot counts as filled when it has either a node or a template name, so a caller may get true
// from GetCharacterLink and still find mNode null.
TEST_F(CharacterTest, SlotsWithOnlyATemplateNameAreReported)
{
    KRudCharacter* character = Character();
    ASSERT_TRUE(character->SetCharacterLink(5, CharacterLinkTo(nullptr, "RightUpLegTemplate"), true));
    KRudCharacterLink out;
    ASSERT_TRUE(character->GetCharacterLink(5, &out));
    EXPECT_EQ(out.mTemplateName, "RightUpLegTemplate");
    EXPECT_EQ(out.mNode, nullptr);
    EXPECT_TRUE(character->GetCharacterLink(5, nullptr));
    EXPECT_FALSE(character->GetCharacterLink(6, &out));
}

// Sends a link through a slot and back with values that differ from the defaults, so a field
// dropped on the way in or out shows up.
TEST_F(CharacterTest, LinkCopiesCarryEveryFieldButTheProperty)
{
    KRudCharacter* character = Character();
    KRudCharacterLink link = CharacterLinkTo(Node("node"), "template");
    link.mOffsetT = KRudVector4(1, 2, 3, 1);
    link.mOffsetS = KRudVector4(2, 2, 2, 1);
    link.mHasRotSpace = true;
    // The y flag is left off between two that are on, so mixing up the axes or treating the three
    // flags as one would be noticed.
    link.mRLimits.SetMinEnabled(true, false, true);
    link.mRLimits.SetMax(KRudVector4(10, 20, 30, 1));
    link.mRotOrder = 3;
    link.mAxisLen = 7.5;
    // Points the link at an unrelated property to show that this field is ignored when the link is
    // stored, read back or copy-constructed.
    link.mPropertyLink = character->FindProperty("Actor");
    ASSERT_TRUE(character->SetCharacterLink(3, link, false));

    KRudCharacterLink out;
    ASSERT_TRUE(character->GetCharacterLink(3, &out));
    EXPECT_EQ(out.mOffsetT, KRudVector4(1, 2, 3, 1));
    EXPECT_EQ(out.mOffsetS, KRudVector4(2, 2, 2, 1));
    EXPECT_TRUE(out.mHasRotSpace);
    bool x, y, z;
    out.mRLimits.GetMinEnabled(x, y, z);
    EXPECT_TRUE(x && !y && z);
    EXPECT_EQ(out.mRLimits.GetMax(), KRudVector4(10, 20, 30, 1));
    EXPECT_EQ(out.mRotOrder, 3);
    EXPECT_EQ(out.mAxisLen, 7.5);
    // The slot keeps its own link property; copies belong to none.
    EXPECT_FALSE(out.mPropertyLink.IsValid());
    EXPECT_TRUE(KRudCharacterLink(link).mTemplateName == "template");
    EXPECT_FALSE(KRudCharacterLink(link).mPropertyLink.IsValid());

    out.Reset();
    EXPECT_EQ(out.mNode, nullptr);
    // Reset restores working defaults, not zeros: the scale offset goes back to 1 on each axis and
    // the axis length to 1.0.
    EXPECT_EQ(out.mOffsetS, KRudVector4(1, 1, 1, 1));
    EXPECT_EQ(out.mAxisLen, 1.0);
    EXPECT_FALSE(out.mRLimits.GetAnyMinMaxEnabled());
}

// Uses three kinds of slot: 0 has a node and a template name, 9 has a node only, and 20 has a node
// that was never connected to its link property.
TEST_F(CharacterTest, DestroyingALinkedNodeEmptiesItsSlots)
{
    KRudCharacter* character = Character();
    KRudNode* connected = Node("connected");
    KRudNode* unconnected = Node("unconnected");
    ASSERT_TRUE(character->SetCharacterLink(0, CharacterLinkTo(connected, "hips"), true));
    ASSERT_TRUE(character->SetCharacterLink(9, CharacterLinkTo(connected), true));
    // With false as the last argument the node is not a source of the link property, so no
    // disconnect from that property can empty slot 20. The node's own registration is what leads
    // back to it.
    ASSERT_TRUE(character->SetCharacterLink(20, CharacterLinkTo(unconnected), false));

    connected->Destroy();
    unconnected->Destroy();
    KRudCharacterLink out;
    // Slot 0 still reads as filled because its template name survives the node. Slots 9 and 20 had
    // nothing but the node, so they read as empty below.
    ASSERT_TRUE(character->GetCharacterLink(0, &out));
    EXPECT_EQ(out.mNode, nullptr);
    EXPECT_EQ(out.mTemplateName, "hips") << "the other fields stay";
    EXPECT_FALSE(character->GetCharacterLink(9, nullptr));
    EXPECT_FALSE(character->GetCharacterLink(20, nullptr));
    EXPECT_EQ(character->FindProperty("HipsLink").GetSrcObjectCount(), 0);

    // A slot set again afterwards registers only with its new node.
    KRudNode* replacement = Node("replacement");
    ASSERT_TRUE(character->SetCharacterLink(0, CharacterLinkTo(replacement), true));
    EXPECT_TRUE(Registered(replacement, character, 0));
}

// The release must also work from the character's side: a node that kept an entry for a destroyed
// character would follow it when the node itself is destroyed.
TEST_F(CharacterTest, DestroyingTheCharacterRemovesItsRegistrations)
{
    KRudCharacter* character = Character();
    KRudNode* node = Node("node");
    ASSERT_TRUE(character->SetCharacterLink(14, CharacterLinkTo(node), true));
    character->Destroy();
    EXPECT_EQ(node->FindCharacterLink(character, 0, 14, 0), -1);
    node->Destroy();  // no slot left to reach
}

TEST_F(CharacterTest, ACharacterConnectedToTheRootBecomesTheInput)
{
    KRudCharacter* character = Character();
    KRudCharacter* input = Character("input");
    // Connecting to the root property has the effect of SetInput: the source becomes the input
    // object and is also connected to the property named Character.
    ASSERT_TRUE(Root(character).ConnectSrcObject(input));
    EXPECT_EQ(character->GetInputType(), KRudCharacter::eINPUT_CHARACTER);
    EXPECT_EQ(character->GetInputObject(), input);
    EXPECT_TRUE(character->FindProperty("Character").IsConnectedSrcObject(input));
    // The same source a second time is refused.
    EXPECT_FALSE(Root(character).ConnectSrcObject(input));
}

// Setting an input replaces the one before it, and calls whose type and object do not fit together
// leave the current input as it was.
TEST_F(CharacterTest, SetInputTakesCharactersOnly)
{
    KRudCharacter* character = Character();
    KRudCharacter* first = Character("first");
    KRudCharacter* second = Character("second");
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, first);
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, second);
    const KRudProperty sourceObject = character->FindProperty("SourceObject");
    // After two calls a single source remains in SourceObject, and likewise in Character below.
    // The second input is therefore a replacement and not an addition.
    ASSERT_EQ(sourceObject.GetSrcObjectCount(), 1);
    EXPECT_EQ(character->GetInputObject(), second);
    EXPECT_EQ(character->FindProperty("Character").GetSrcObjectCount(), 1);

    // Ignored: null, another class, another type.
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, nullptr);
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, Node("node"));
    character->SetInput(KRudCharacter::eINPUT_NONE, first);
    // The object is a character but the type asks for a control set source, so the pair is refused
    // although first would be valid with eINPUT_CHARACTER.
    character->SetInput(KRudCharacter::eINPUT_CONTROLSET, first);
    EXPECT_EQ(character->GetInputObject(), second);

    // Any other first source reads as no input type.
    KRudProperty(sourceObject).DisconnectAllSrcObject();
    KRudProperty(sourceObject).ConnectSrcObject(Node("other"));
    // The input type is worked out from the class of the first source, not stored by SetInput. A
    // node placed there directly gives eINPUT_NONE.
    EXPECT_EQ(character->GetInputType(), KRudCharacter::eINPUT_NONE);
}

// Copy merges into the destination: filled source slots overwrite, empty ones leave the
// destination's slots alone, and property values such as Weight are not transferred.
TEST_F(CharacterTest, CopyTakesNamesInputAndFilledSlotsButNoValues)
{
    KRudCharacter* source = Character("source");
    KRudCharacter* input = Character("input");
    KRudNode* hips = Node("hips");
    source->SetInput(KRudCharacter::eINPUT_CHARACTER, input);
    ASSERT_TRUE(source->SetCharacterLink(0, CharacterLinkTo(hips), true));
    ASSERT_TRUE(source->SetCharacterLink(67, CharacterLinkTo(nullptr, "reference"), true));
    const double weight = 5.0;
    ASSERT_TRUE(source->FindProperty("Weight").Set(&weight, eRUD_NUMBER));

    KRudCharacter* copy = Character("copy");
    // Slot 1 is filled in the copy and empty in the source, so it shows whether Copy clears slots
    // before filling them.
    ASSERT_TRUE(copy->SetCharacterLink(1, CharacterLinkTo(Node("kept")), true));
    copy->Copy(*source);
    EXPECT_STREQ(copy->GetName(), "source");
    EXPECT_EQ(copy->GetInputObject(), input);
    EXPECT_EQ(NodeOf(*copy, 0), hips);
    EXPECT_TRUE(copy->FindProperty("HipsLink").IsConnectedSrcObject(hips));
    EXPECT_TRUE(Registered(hips, copy, 0));
    // One node can be registered for several characters at once. Copying must add an entry for the
    // copy without taking away the source's.
    EXPECT_TRUE(Registered(hips, source, 0));
    EXPECT_TRUE(copy->GetCharacterLink(67, nullptr));
    EXPECT_TRUE(copy->GetCharacterLink(1, nullptr)) << "slots empty in the source stay";
    // The source was set to 5.0, so reading 100.0 shows that the copy kept its own value.
    EXPECT_EQ(KRudGet<double>(copy->FindProperty("Weight")), 100.0);
}

// Of the clone types tried, 0 and 1 give null and 2 gives a filled copy, so callers need to check
// the result before using it.
TEST_F(CharacterTest, ClonesAreType2CopiesThatOutliveTheSource)
{
    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudCharacter* source = Character("source");
    KRudNode* hips = Node("hips");
    ASSERT_TRUE(source->SetCharacterLink(0, CharacterLinkTo(hips), true));
    EXPECT_EQ(source->Clone(container, 1), nullptr);
    EXPECT_EQ(source->Clone(container, 0), nullptr);

    KRudCharacter* clone = KRudCast<KRudCharacter>(source->Clone(container, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(clone));
    EXPECT_STREQ(clone->GetName(), "source");
    EXPECT_EQ(NodeOf(*clone, 0), hips);

    // Destroying the source removes its own registration on hips. The clone's entry has to survive
    // that, because it is what empties the clone's slot when hips is destroyed next.
    source->Destroy();
    EXPECT_EQ(NodeOf(*clone, 0), hips);
    EXPECT_TRUE(Registered(hips, clone, 0));
    hips->Destroy();
    EXPECT_EQ(NodeOf(*clone, 0), nullptr);
}

TEST_F(CharacterTest, ResetEmptiesEverySlotAndTheNames)
{
    KRudCharacter* character = Character("named");
    KRudNode* node = Node("node");
    // The slot gets both a node and a name, since either one alone would keep it reading as filled
    // after an incomplete reset.
    ASSERT_TRUE(character->SetCharacterLink(190, CharacterLinkTo(node, "toe"), true));
    character->Reset();
    EXPECT_STREQ(character->GetName(), "");
    EXPECT_STREQ(character->GetInitialName(), "");
    EXPECT_FALSE(character->GetCharacterLink(190, nullptr));
    EXPECT_FALSE(Registered(node, character, 190));
}

TEST_F(CharacterTest, APlugConnectedToTheRootLoadsTheControlSetAndBecomesTheInput)
{
    KRudCharacter* character = Character();
    KRudNode* hips = Node("hips");
    KRudNode* wrist = Node("wrist");
    // Set before the plug is connected so that the later check can tell whether loading starts
    // from a reset control set or writes over the old one.
    character->GetControlSet().SetLockPick(true);
    KRudControlSetPlug* plug = KRudControlSetPlug::Create(mManager, "plug");
    ASSERT_NE(plug, nullptr);
    const int type = KRudControlSet::eIK_ONLY;
    ASSERT_TRUE(plug->FindProperty("ControlSetType").Set(&type, eRUD_ENUM));
    ASSERT_TRUE(plug->FindProperty("Hips").ConnectSrcObject(hips));
    ASSERT_TRUE(plug->FindProperty("LeftWristEffector").ConnectSrcObject(wrist));

    // Making this connection loads the control set from the plug, so the plug's type and nodes are
    // filled in before it.
    ASSERT_TRUE(Root(character).ConnectSrcObject(plug));
    EXPECT_EQ(character->GetInputType(), KRudCharacter::eINPUT_CONTROLSET);
    EXPECT_EQ(character->GetInputObject(), plug);
    EXPECT_TRUE(character->FindProperty("ControlSet").IsConnectedSrcObject(plug));
    EXPECT_EQ(character->FindProperty("Character").GetSrcObjectCount(), 0);
    const KRudControlSet& controlSet = character->GetControlSet();
    EXPECT_EQ(controlSet.GetType(), KRudControlSet::eIK_ONLY);
    EXPECT_FALSE(controlSet.GetLockPick()) << "loading resets first";
    KRudControlSetLink link;
    ASSERT_TRUE(controlSet.GetControlSetLink(0, &link));
    EXPECT_EQ(link.mNode, hips);
    KRudControlSetEffector effector;
    // The node connected to LeftWristEffector arrives as effector 3, while the Hips source arrives
    // as control set link 0.
    ASSERT_TRUE(controlSet.GetEffector(3, &effector));
    EXPECT_EQ(effector.mNode, wrist);
    EXPECT_EQ(NodeOf(*character, 0), nullptr) << "the character's own links stay";

    // Input type 2 wants a plug; a character input replaces the plug.
    KRudCharacter* input = Character("input");
    character->SetInput(KRudCharacter::eINPUT_CONTROLSET, input);
    // A character offered with the control set type is ignored, so the plug stays in place until
    // the matching type is used below.
    EXPECT_EQ(character->GetInputObject(), plug);
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, input);
    EXPECT_EQ(character->GetInputType(), KRudCharacter::eINPUT_CHARACTER);
    EXPECT_TRUE(character->FindProperty("ControlSet").IsConnectedSrcObject(plug))
        << "the other input property keeps its source";
}

// Copy takes the control set's type, links, effectors and auxiliary slot 1. The switches for axis
// use and transform lock, and auxiliary slot 2, stay behind.
TEST_F(CharacterTest, CopyTakesTheControlSetsLinksEffectorsAndFirstAuxiliarySlotOnly)
{
    KRudCharacter* source = Character("source");
    KRudNode* head = Node("head");
    KRudNode* first = Node("first");
    KRudNode* second = Node("second");
    KRudControlSet& sourceSet = source->GetControlSet();
    sourceSet.SetType(KRudControlSet::eFK_IK);
    // Both switches are moved away from the values a new control set has, so a copied switch would
    // differ from what is expected below.
    sourceSet.SetUseAxis(false);
    sourceSet.SetLockTransform(true);
    ASSERT_TRUE(sourceSet.SetControlSetLink(20, ControlSetLinkTo(head, "HeadTemplate")));
    KRudControlSetEffector effector;
    effector.mNode = head;
    effector.mShow = false;
    effector.mRActive = true;
    ASSERT_TRUE(sourceSet.SetEffector(15, effector));
    ASSERT_TRUE(sourceSet.SetEffectorAux(15, first, 1));
    ASSERT_TRUE(sourceSet.SetEffectorAux(15, second, 2));

    KRudCharacter* copy = Character("copy");
    copy->Copy(*source);
    const KRudControlSet& copySet = copy->GetControlSet();
    EXPECT_EQ(copySet.GetType(), KRudControlSet::eFK_IK);
    EXPECT_TRUE(copySet.GetUseAxis()) << "the switches are not copied";
    EXPECT_FALSE(copySet.GetLockTransform());
    KRudControlSetLink copiedLink;
    ASSERT_TRUE(copySet.GetControlSetLink(20, &copiedLink));
    EXPECT_EQ(copiedLink.mNode, head);
    EXPECT_EQ(copiedLink.mTemplateName, "HeadTemplate");
    KRudControlSetEffector copiedEffector;
    ASSERT_TRUE(copySet.GetEffector(15, &copiedEffector));
    EXPECT_EQ(copiedEffector.mNode, head);
    EXPECT_FALSE(copiedEffector.mShow);
    EXPECT_TRUE(copiedEffector.mRActive);
    KRudNode* aux = nullptr;
    ASSERT_TRUE(copySet.GetEffectorAux(15, &aux, 1));
    EXPECT_EQ(aux, first);
    EXPECT_FALSE(copySet.GetEffectorAux(15, nullptr, 2));
    EXPECT_NE(head->FindCharacterLink(copy, KRudCharacter::eREFERENCE_EFFECTOR, 15, 0), -1);
    // Auxiliary slots are numbered from 1 but looked up on the node from 0, so slot 2 is searched
    // for with index 1.
    EXPECT_EQ(second->FindCharacterLink(copy, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 15, 1), -1);
}

// Covers two ways of letting go of a node: Reset, after which the character stays usable, and
// Destroy.
TEST_F(CharacterTest, ResetAndDestructionReleaseTheControlSetsNodes)
{
    KRudCharacter* character = Character();
    KRudNode* node = Node("node");
    KRudControlSet& controlSet = character->GetControlSet();
    controlSet.SetType(KRudControlSet::eFK_IK);
    ASSERT_TRUE(controlSet.SetControlSetLink(3, ControlSetLinkTo(node)));
    character->Reset();
    // The reference taken before Reset is still used here and further down. Reset empties the
    // control set in place and does not replace it.
    EXPECT_EQ(controlSet.GetType(), KRudControlSet::eNODE);
    EXPECT_FALSE(controlSet.GetControlSetLink(3, nullptr));
    EXPECT_EQ(node->FindCharacterLink(character, KRudCharacter::eREFERENCE_CONTROLSET_LINK, 3, 0),
              -1);

    // Reset has released everything, so the node is attached again, as effector and as auxiliary,
    // to give Destroy something to remove.
    KRudControlSetEffector effector;
    effector.mNode = node;
    ASSERT_TRUE(controlSet.SetEffector(1, effector));
    ASSERT_TRUE(controlSet.SetEffectorAux(1, node, 14));
    character->Destroy();
    // Kind 3 is searched with index 13, which goes with the auxiliary slot 14 set above; kind 2
    // uses index 0.
    for (int kind : {2, 3})
        EXPECT_EQ(node->FindCharacterLink(character, kind, 1, kind == 3 ? 13 : 0), -1) << kind;
    node->Destroy();  // no slot left to reach
}

}  // namespace
