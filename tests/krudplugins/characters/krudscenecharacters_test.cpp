/*
 * Checks the indexes a scene gives to the characters, control set plugs and character poses
 * created through it. The tests build a new scene on the fixture's manager, create members of
 * mixed kinds and read them back by class and index. An index counts the members of one class in
 * creation order, so it is a position and not a lasting handle.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using SceneCharactersTest = SceneManagerTest;

TEST_F(SceneCharactersTest, CreateCharacterAppendsAMemberAndGivesItsIndex)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    ASSERT_NE(scene, nullptr);
    // Other members do not count.
    ASSERT_NE(KRudNode::CreateInScene(scene, "node"), nullptr);
    EXPECT_EQ(scene->CreateCharacter("first"), 0);
    EXPECT_EQ(scene->CreateCharacter("second"), 1);

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacter>(scene), 2);
    const KRudProperty root(scene->GetRootProperty());
    // The lookup takes a class and a position within that class, so index 1 skips both the node
    // and the first character.
    KRudObject* second = root.GetSrcObjectOfClass(KRudCharacter::ClassId, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "second");
    EXPECT_EQ(second->GetScene(), scene);
    EXPECT_EQ(second->GetDocument(), scene);
}

TEST_F(SceneCharactersTest, PlugsAndPosesAreCountedByTheirOwnClass)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->CreateCharacter("character"), 0);
    EXPECT_EQ(scene->CreateControlSetPlug("character_Ctrl"), 0);
    EXPECT_EQ(scene->CreateCharacterPose("first"), 0);
    EXPECT_EQ(scene->CreateCharacterPose("second"), 1);
    // This is the fifth member created here, yet its index is 1, because one plug came before it
    // and the character and poses do not count.
    EXPECT_EQ(scene->CreateControlSetPlug("other_Ctrl"), 1);
    EXPECT_STREQ(KRudObject::GetSrcObject<KRudControlSetPlug>(scene, 1)->GetName(), "other_Ctrl");

    KRudCharacterPose* second = KRudObject::GetSrcObject<KRudCharacterPose>(scene, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetPoseScene(), scene);
    // Removing pose 0 moves the later pose down: the object held in second is found at index 0
    // from here on.
    scene->DestroyCharacterPose(0);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(scene), 1);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudCharacterPose>(scene, 0), second);
    // With one pose left, 1 is just past the end and -1 lies before the start; neither call may
    // remove it.
    for (int index : {1, -1})
        scene->DestroyCharacterPose(index);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(scene), 1);
}

}  // namespace
