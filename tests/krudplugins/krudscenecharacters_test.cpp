/*
 * Checks that creating a character in a scene connects it to the scene's root property and returns
 * its position among the scene's characters.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/krudcharacter.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "tests/krudplugins/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using SceneCharactersTest = SceneManagerTest;

TEST_F(SceneCharactersTest, CreateCharacterAppendsAMemberAndGivesItsIndex)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    ASSERT_NE(scene, nullptr);
    // Other members do not count.
    ASSERT_NE(KRudNode::CreateInScene(scene, "node"), nullptr);
    // The node made above is a member of the scene too, yet the first character still gets 0.
    EXPECT_EQ(scene->CreateCharacter("first"), 0);
    EXPECT_EQ(scene->CreateCharacter("second"), 1);

    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudCharacter>(scene), 2);
    const KRudProperty root(scene->GetRootProperty());
    // The index that CreateCharacter returned is valid for this lookup by class.
    KRudObject* second = root.GetSrcObjectOfClass(KRudCharacter::ClassId, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "second");
    EXPECT_EQ(second->GetScene(), scene);
    EXPECT_EQ(second->GetDocument(), scene);
}

}  // namespace
