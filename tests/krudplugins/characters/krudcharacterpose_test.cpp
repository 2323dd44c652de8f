/*
 * Tests KRudCharacterPose, an object that owns a scene holding one character and the nodes that
 * character is linked to. Copying a pose rebuilds the node tree in the copy's own scene and then
 * finds each linked node there by name, so the two poses share no nodes. The tests follow that
 * path, then check who destroys the scene and what is left when the scene goes first. The last one
 * runs the node tree copy by itself, also with a destination inside its source.
 */
#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/characters/krudcharactertestsupport.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

class CharacterPoseTest : public SceneManagerTest {
protected:
    KRudCharacterPose* Pose(const char* name = "pose")
    {
        KRudCharacterPose* pose = KRudCharacterPose::Create(mManager, name);
        EXPECT_NE(pose, nullptr);
        return pose;
    }
    // Takes the first character connected to the pose's scene. Both this helper and RootOf need a
    // pose whose scene still exists.
    static KRudCharacter* CharacterOf(const KRudCharacterPose* pose)
    {
        return KRudObject::GetSrcObject<KRudCharacter>(pose->GetPoseScene(), 0);
    }
    static KRudNode* RootOf(const KRudCharacterPose* pose)
    {
        return pose->GetPoseScene()->GetRootNode();
    }
    // A new node named name below parent.
    KRudNode* Child(KRudNode* parent, const char* name)
    {
        KRudNode* node = KRudNode::Create(mManager, name);
        EXPECT_TRUE(parent->AddChild(node));
        return node;
    }
    // The names of node's children, each followed by its own children's in
    // brackets.
    static std::string Tree(const KRudNode* node)
    {
        std::string text;
        for (int index = 0; index < node->GetChildCount(); ++index) {
            const KRudNode* child = node->GetChild(index);
            // The space is added only when text already holds a name, so there is none at the
            // front. A node with child A, whose children are B and C, gives \"A(B C)\"; the
            // starting node's own name is left out.
            text += (text.empty() ? "" : " ") + std::string(child->GetName());
            if (child->GetChildCount() > 0)
                text += "(" + Tree(child) + ")";
        }
        return text;
    }
};

TEST_F(CharacterPoseTest, ANewPoseOwnsAnEmptySceneWithOnePoseCharacter)
{
    KRudCharacterPose* pose = Pose();
    KRudScene* scene = pose->GetPoseScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacter>(scene), 1);
    EXPECT_STREQ(CharacterOf(pose)->GetName(), "PoseCharacter");
    // The one node counted is the scene's root, which is why the root itself has no children.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(scene), 1);
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);

    EXPECT_STREQ(pose->GetRuntimeClassId().GetRudFileTypeName(false), "Pose");
    EXPECT_EQ(pose->GetTypeName(), "CharacterPose");
    EXPECT_EQ(pose->GetTypePrefix(), "Pose::");
    // The type name is \"Pose\", yet the class does not derive from KRudPose, so a cast or a
    // search for KRudPose will not find these objects.
    EXPECT_FALSE(pose->Is(KRudPose::ClassId));

    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudCharacterPose* contained = KRudCharacterPose::Create(container, "contained");
    ASSERT_NE(contained, nullptr);
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(contained));
    EXPECT_NE(contained->GetPoseScene(), scene);
    EXPECT_EQ(KRudCharacterPose::Create(static_cast<KRudObject*>(nullptr), "none"), nullptr);
}

// Fills a source pose with links that can and cannot be resolved in the copy, clones it, and
// checks what each kind turns into.
TEST_F(CharacterPoseTest, ACopyIsBoundByNameToItsOwnNodes)
{
    KRudCharacterPose* source = Pose("source");
    KRudNode* hips = Child(RootOf(source), "Hips");
    KRudNode* spine = Child(hips, "Spine");
    KRudNode* hand = Child(spine, "LeftHand");
    // The copy's scene will have no node of this name, so each reference to it stands for a failed
    // search by name.
    KRudNode* elsewhere = KRudNode::Create(mManager, "Elsewhere");  // in no pose scene
    KRudCharacter* character = CharacterOf(source);
    KRudCharacter* driver = KRudCharacter::Create(mManager, "driver");
    character->SetInput(KRudCharacter::eINPUT_CHARACTER, driver);

    KRudCharacterLink hipsLink = CharacterLinkTo(hips, "HipsTemplate");
    hipsLink.mOffsetT = KRudVector4(1, 2, 3, 1);
    hipsLink.mOffsetR = KRudVector4(10, 20, 30, 1);
    hipsLink.mOffsetS = KRudVector4(2, 2, 2, 1);
    hipsLink.mRotOrder = 4;
    ASSERT_TRUE(character->SetCharacterLink(0, hipsLink, true));
    ASSERT_TRUE(character->SetCharacterLink(1, CharacterLinkTo(nullptr, "TemplateOnly"), true));
    ASSERT_TRUE(character->SetCharacterLink(2, CharacterLinkTo(elsewhere), true));
    const double backToAnkle = 6.0;
    // Chosen property values do travel with a pose copy, unlike Weight in a plain character copy,
    // so these two are given recognisable numbers.
    ASSERT_TRUE(character->FindProperty("FootBackToAnkle").Set(&backToAnkle, eRUD_NUMBER));
    const int compensationMode = 2;
    ASSERT_TRUE(
        character->FindProperty("HipsHeightCompensationMode").Set(&compensationMode, eRUD_ENUM));

    KRudControlSet& controlSet = character->GetControlSet();
    controlSet.SetType(KRudControlSet::eFK_IK);
    controlSet.SetLockPick(true);
    controlSet.SetUseAxis(false);
    ASSERT_TRUE(controlSet.SetControlSetLink(0, ControlSetLinkTo(hips, "FkHips")));
    ASSERT_TRUE(controlSet.SetControlSetLink(1, ControlSetLinkTo(elsewhere, "FkElsewhere")));
    KRudControlSetEffector effector;
    effector.mNode = hand;
    effector.mShow = false;
    effector.mCandidateRActive = true;
    ASSERT_TRUE(controlSet.SetEffector(18, effector));
    // The same effector struct is used again with just the node changed, so effectors 18 and 19
    // differ only in whether their node can be found.
    effector.mNode = elsewhere;
    ASSERT_TRUE(controlSet.SetEffector(19, effector));
    ASSERT_TRUE(controlSet.SetEffectorAux(18, spine, 1));
    ASSERT_TRUE(controlSet.SetEffectorAux(18, hips, 2));

    KRudScene* holder = KRudScene::Create(mManager, "holder");
    KRudCharacterPose* copy = KRudCast<KRudCharacterPose>(source->Clone(holder, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(source->Clone(holder, 1), nullptr);
    EXPECT_TRUE(Root(holder).IsConnectedSrcObject(copy));
    EXPECT_STREQ(copy->GetName(), "source");
    ASSERT_NE(copy->GetPoseScene(), source->GetPoseScene());
    EXPECT_EQ(Tree(RootOf(copy)), "Hips(Spine(LeftHand))");
    // Spine and LeftHand lie deeper than the root's direct children, so these calls depend on
    // FindChild searching the whole tree below.
    KRudNode* copiedHips = RootOf(copy)->FindChild("Hips");
    KRudNode* copiedSpine = RootOf(copy)->FindChild("Spine");
    KRudNode* copiedHand = RootOf(copy)->FindChild("LeftHand");
    // Equal names are not enough: the copy has to hold a new node, or destroying the source would
    // take it away.
    ASSERT_NE(copiedHips, hips);

    KRudCharacter* copied = CharacterOf(copy);
    ASSERT_NE(copied, nullptr);
    // The input is no part of the pose's scene, so it is shared by source and copy and not looked
    // up by name.
    EXPECT_EQ(copied->GetInputObject(), driver);
    KRudCharacterLink link;
    ASSERT_TRUE(copied->GetCharacterLink(0, &link));
    EXPECT_EQ(link.mNode, copiedHips);
    // A character link loses its template name in a pose copy while the offsets and rotation order
    // are kept. Control set links behave differently and keep the name, as checked further down.
    EXPECT_EQ(link.mTemplateName, "");
    EXPECT_EQ(link.mOffsetT, KRudVector4(1, 2, 3, 1));
    EXPECT_EQ(link.mOffsetR, KRudVector4(10, 20, 30, 1));
    EXPECT_EQ(link.mOffsetS, KRudVector4(2, 2, 2, 1));
    EXPECT_EQ(link.mRotOrder, 4);
    EXPECT_TRUE(copied->FindProperty("HipsLink").IsConnectedSrcObject(copiedHips));
    EXPECT_FALSE(copied->GetCharacterLink(1, nullptr)) << "a template-only link is not copied";
    EXPECT_FALSE(copied->GetCharacterLink(2, nullptr)) << "a node not found leaves the slot";
    EXPECT_EQ(KRudGet<double>(copied->FindProperty("FootBackToAnkle")), 6.0);
    int mode = -1;
    ASSERT_TRUE(copied->FindProperty("HipsHeightCompensationMode").Get(&mode, eRUD_ENUM));
    EXPECT_EQ(mode, 2);

    const KRudControlSet& copiedSet = copied->GetControlSet();
    EXPECT_EQ(copiedSet.GetType(), KRudControlSet::eFK_IK);
    EXPECT_TRUE(copiedSet.GetLockPick());
    EXPECT_TRUE(copiedSet.GetUseAxis()) << "the use-axis switch is not copied";
    KRudControlSetLink controlLink;
    ASSERT_TRUE(copiedSet.GetControlSetLink(0, &controlLink));
    EXPECT_EQ(controlLink.mNode, copiedHips);
    EXPECT_EQ(controlLink.mTemplateName, "FkHips");
    ASSERT_TRUE(copiedSet.GetControlSetLink(1, &controlLink));
    // The link still reads as filled because of its name, so code using it has to check mNode for
    // null.
    EXPECT_EQ(controlLink.mNode, nullptr) << "a node not found is dropped, the name kept";
    EXPECT_EQ(controlLink.mTemplateName, "FkElsewhere");
    KRudControlSetEffector copiedEffector;
    ASSERT_TRUE(copiedSet.GetEffector(18, &copiedEffector));
    EXPECT_EQ(copiedEffector.mNode, copiedHand);
    EXPECT_FALSE(copiedEffector.mShow);
    EXPECT_TRUE(copiedEffector.mCandidateRActive);
    // An effector whose node is not found is left out altogether, in contrast to the control set
    // link above.
    EXPECT_FALSE(copiedSet.GetEffector(19, nullptr));
    KRudNode* aux = nullptr;
    ASSERT_TRUE(copiedSet.GetEffectorAux(18, &aux, 1));
    EXPECT_EQ(aux, copiedSpine);
    // Auxiliary slot 2 pointed at hips, which does exist in the copy. It is missing because only
    // the first auxiliary slot is copied.
    EXPECT_FALSE(copiedSet.GetEffectorAux(18, nullptr, 2));

    // The copy outlives its source.
    source->Destroy();
    ASSERT_TRUE(copied->GetCharacterLink(0, &link));
    EXPECT_EQ(link.mNode, copiedHips);
}

// Compares the manager's totals before and after, so a scene or node left behind by either pose
// shows up as a difference.
TEST_F(CharacterPoseTest, DestroyingAPoseTakesItsWholeSceneAlong)
{
    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    const int scenes = KRudSdkManager::GetSceneCount(mManager);
    KRudCharacterPose* source = Pose("source");
    KRudNode* hips = Child(RootOf(source), "Hips");
    Child(hips, "Spine");
    ASSERT_TRUE(CharacterOf(source)->SetCharacterLink(0, CharacterLinkTo(hips), true));
    // A null container is accepted here and gives a clone, whereas Create with a null container
    // object returns null.
    KRudCharacterPose* copy = KRudCast<KRudCharacterPose>(source->Clone(nullptr, 2));
    ASSERT_NE(copy, nullptr);
    // Two more scenes than at the start: one for the source and one for its clone.
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), scenes + 2);
    ASSERT_NE(RootOf(copy)->FindChild("Spine"), nullptr);

    source->Destroy();
    copy->Destroy();
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), scenes);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodes);
}

TEST_F(CharacterPoseTest, APoseWhoseSceneWasDestroyedElsewhereStaysSafe)
{
    KRudCharacterPose* pose = Pose();
    KRudCharacterPose* other = Pose("other");
    pose->GetPoseScene()->Destroy(true, true);
    // The pose has to notice that its scene is gone and give null; a pointer kept from before
    // would refer to a destroyed object in the calls below.
    EXPECT_EQ(pose->GetPoseScene(), nullptr);
    // Runs the copy both ways, first with the scene missing from the source and then with it
    // missing from the destination.
    other->Copy(*pose);
    pose->Copy(*other);
    EXPECT_STREQ(pose->GetName(), "pose");
    pose->Destroy();

    // The manager destroys every scene before any other object.
    KRudScene* holder = KRudScene::Create(mManager, "holder");
    // The return value is an index, so 0 is already a success. The held pose is needed so that the
    // sweep below meets a pose whose scene has gone before it.
    ASSERT_GE(holder->CreateCharacterPose("held"), 0);
    mManager->DestroyAllObjects(nullptr, false);
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 0);
}

TEST_F(CharacterPoseTest, CopyNodeHierarchyAppendsChildrenInOrderEvenInsideItsOwnSource)
{
    KRudCharacterPose* pose = Pose();
    KRudNode* root = RootOf(pose);
    KRudNode* a = Child(root, "A");
    Child(a, "B");
    KRudNode* c = Child(a, "C");
    Child(c, "D");

    KRudNode* target = KRudNode::Create(mManager, "target");
    Child(target, "existing");
    // Copies what lies below root, not root itself, and appends it after the children that target
    // already has.
    KRudCharacterPose::CopyNodeHierarchy(root, target);
    EXPECT_EQ(Tree(target), "existing A(B C(D))");

    // The destination lies inside the copied subtree: only what was there
    // before the copy is copied.
    KRudCharacterPose::CopyNodeHierarchy(a, c);
    EXPECT_EQ(Tree(root), "A(B C(D B C(D)))");
    // A null source or destination makes the call do nothing, so target still has the tree from
    // the first copy.
    KRudCharacterPose::CopyNodeHierarchy(nullptr, target);
    KRudCharacterPose::CopyNodeHierarchy(root, nullptr);
    EXPECT_EQ(Tree(target), "existing A(B C(D))");
}

}  // namespace
