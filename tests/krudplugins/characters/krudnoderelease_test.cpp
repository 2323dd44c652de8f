// A destroyed node lets go of everything that names it: the slots of
// characters and control sets and the entries of poses, which the character
// library hands to the node library, and the connections of constraints and
// selection sets, which the object model's notifications end.

#include <gtest/gtest.h>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaxes.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/characters/krudcharactertestsupport.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// Everything that can name a node, each naming both nodes it is given.
struct Referrers {
    KRudCharacter* mCharacter;
    KRudPose* mBindPose;
    KRudPose* mRestPose;
    KRudConstraintPosition* mConstraint;
    KRudSelectionSet* mSelection;
    KRudSelectionNode* mParts[2];
};

class NodeReleaseTest : public SceneManagerTest {
protected:
    // Creates the referrers and puts nodes[0] and nodes[1] at matching positions in each, so a
    // test can destroy one node and use the other as a control.
    Referrers Refer(KRudNode* nodes[2])
    {
        KRudScene* scene = KRudScene::Create(mManager, "scene");
        KRudScene* other = KRudScene::Create(mManager, "other");
        Referrers r{KRudCharacter::Create(mManager, "character"),
                    KRudPose::Create(mManager, "bind"),
                    KRudPose::Create(mManager, "rest"),
                    KRudConstraintPosition::Create(mManager, "constraint"),
                    KRudSelectionSet::Create(mManager, "selection"),
                    {KRudSelectionNode::Create(mManager, "part0"),
                     KRudSelectionNode::Create(mManager, "part1")}};
        // One pose is a bind pose and the other stays a rest pose, so the release is checked for
        // both kinds.
        r.mBindPose->SetIsBindPose(true);
        // Both poses are connected to a scene, because a pose is reached through the scenes that
        // hold it.
        KRudProperty(scene->GetRootProperty()).ConnectSrcObject(r.mBindPose);
        KRudProperty(scene->GetRootProperty()).ConnectSrcObject(r.mRestPose);
        // A pose that two scenes hold is reached twice.
        KRudProperty(other->GetRootProperty()).ConnectSrcObject(r.mRestPose);
        KRudControlSetEffector effector;
        for (int i = 0; i < 2; ++i) {
            // The node's index is also its slot number, and the name "slot" is there to show later
            // that only the node is taken out of a character link.
            EXPECT_TRUE(r.mCharacter->SetCharacterLink(i, CharacterLinkTo(nodes[i], "slot"), true));
            effector.mNode = nodes[i];
            EXPECT_TRUE(r.mCharacter->GetControlSet().SetEffector(i, effector));
            EXPECT_TRUE(r.mCharacter->GetControlSet().SetEffectorAux(i, nodes[i], 1));
            // Add returns the index of the new entry, so node 0 is entry 0 and node 1 is entry 1
            // in both poses.
            EXPECT_EQ(r.mBindPose->Add(nodes[i], KRudMatrix()), i);
            EXPECT_EQ(r.mRestPose->Add(nodes[i], KRudMatrix()), i);
            EXPECT_TRUE(r.mConstraint->mSource.ConnectSrcObject(nodes[i]));
            EXPECT_TRUE(r.mSelection->AddMember(r.mParts[i]));
            // The selection set holds the parts and not the nodes, so the loss of a node has to
            // reach it through the part connected to it.
            EXPECT_TRUE(KRudProperty(r.mParts[i]->GetRootProperty()).ConnectSrcObject(nodes[i]));
        }
        // nodes[0] is both a source and the constrained object, so its destruction has to end two
        // connections of one constraint.
        EXPECT_TRUE(r.mConstraint->mConstrainedObject.ConnectSrcObject(nodes[0]));
        return r;
    }
};

TEST_F(NodeReleaseTest, ADestroyedNodeLeavesEveryReferrerAndTheOtherNodesStay)
{
    KRudNode* nodes[2] = {KRudNode::Create(mManager, "gone"), KRudNode::Create(mManager, "kept")};
    const Referrers r = Refer(nodes);
    KRudNode* kept = nodes[1];

    // The first node goes, not the last, so the survivor has to move down or stay put correctly in
    // each ordered list.
    nodes[0]->Destroy();

    KRudCharacterLink link;
    // A character link is still reported without a node here because it has a name, unlike an
    // effector slot, for which GetEffector returns false once the node is gone.
    ASSERT_TRUE(r.mCharacter->GetCharacterLink(0, &link));
    EXPECT_EQ(link.mNode, nullptr);
    EXPECT_EQ(link.mTemplateName, "slot") << "the slot's other fields stay";
    ASSERT_TRUE(r.mCharacter->GetCharacterLink(1, &link));
    EXPECT_EQ(link.mNode, kept);
    KRudControlSet& set = r.mCharacter->GetControlSet();
    KRudControlSetEffector effector;
    EXPECT_FALSE(set.GetEffector(0, nullptr));
    EXPECT_FALSE(set.GetEffectorAux(0, nullptr, 1));
    ASSERT_TRUE(set.GetEffector(1, &effector));
    EXPECT_EQ(effector.mNode, kept);

    for (KRudPose* pose : {r.mBindPose, r.mRestPose}) {
        // Entry 0 is removed and the kept node moves from index 1 to index 0.
        ASSERT_EQ(pose->GetCount(), 1);
        EXPECT_EQ(pose->GetNode(0), kept);
    }

    EXPECT_EQ(r.mConstraint->mConstrainedObject.GetSrcObjectCount(), 0);
    ASSERT_EQ(r.mConstraint->mSource.GetSrcObjectCount(), 1);
    EXPECT_EQ(r.mConstraint->mSource.GetSrcObject(0), kept);

    // A part leaves the selection when its node is destroyed, while the part of the kept node
    // remains a member.
    EXPECT_FALSE(r.mSelection->IsMember(r.mParts[0]));
    EXPECT_TRUE(r.mSelection->IsMember(r.mParts[1]));

    // The kept node still holds every registration it had.
    EXPECT_NE(kept->FindCharacterLink(r.mCharacter, KRudCharacter::eREFERENCE_CHARACTER_LINK, 1, 0), -1);
    // The effector and auxiliary registrations are separate entries, so each is looked up by
    // itself; auxiliary slot 1 has sub-index 0.
    EXPECT_NE(kept->FindCharacterLink(r.mCharacter, KRudCharacter::eREFERENCE_EFFECTOR, 1, 0), -1);
    EXPECT_NE(kept->FindCharacterLink(r.mCharacter, KRudCharacter::eREFERENCE_EFFECTOR_AUX, 1, 0), -1);
}

}  // namespace
