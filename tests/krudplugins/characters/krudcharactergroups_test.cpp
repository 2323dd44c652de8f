/*
 * Checks the static lookups of KRudCharacter that lead from a link id to its name and its group
 * position, and back again. The central test walks each group and feeds every id and name it finds
 * into the reverse lookups, so the directions must agree. The others pin down chosen names, how a
 * name search can be limited to the leading groups, and what queries outside the ranges return. No
 * manager or character is created, as the calls need no object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"

using namespace rudsdk_20102;

namespace {

TEST(CharacterGroupsTest, LinkNamesByElement)
{
    const struct {
        int mLinkId;
        const char* mName;
    } cases[] = {{0, "Hips"},           {12, "LeftArm"},          {29, "Spine2"},
                 {36, "Spine9"},        {38, "LeftHandThumb2"},   {67, "Reference"},
                 {70, "HipsTranslation"}, {74, "Props3"},         {96, "Neck5"},
                 {102, "LeftHandThumb4"}, {132, "LeftFootThumb1"}, {181, "RightInFootPinky"},
                 {190, "RightFootExtraFinger4"}};
    for (const auto& c : cases) {
        const char* name = nullptr;
        ASSERT_TRUE(KRudCharacter::GetCharacterGroupNameFromElement(c.mLinkId, name)) << c.mLinkId;
        EXPECT_STREQ(name, c.mName);
    }
    for (int outside : {191, -1}) {
        // The marker text shows that a refused lookup leaves the caller's pointer as it was and
        // does not set it to null.
        const char* name = "untouched";
        EXPECT_FALSE(KRudCharacter::GetCharacterGroupNameFromElement(outside, name));
        EXPECT_STREQ(name, "untouched");
    }
}

// The group sizes add up to 190, and the reference link, which belongs to no group, makes 191.
// Each id must turn up exactly once.
TEST(CharacterGroupsTest, GroupsAndReferenceCoverEveryLinkOnce)
{
    std::vector<int> seen(KRudCharacter::eLINK_COUNT, 0);
    // Counted in advance because the loop over the groups never reaches the reference link.
    seen[KRudCharacter::eLINK_REFERENCE] = 1;
    const int counts[] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30, 4};
    for (int group = 0; group < KRudCharacter::eGROUP_COUNT; ++group) {
        ASSERT_EQ(KRudCharacter::GetCharacterGroupCount(group), counts[group]);
        for (int index = 0; index < counts[group]; ++index) {
            const int linkId = KRudCharacter::GetCharacterGroupElementByIndex(group, index);
            // These bounds are fatal checks because linkId indexes the vector next; going on with
            // -1 would write outside it.
            ASSERT_GE(linkId, 0);
            ASSERT_LT(linkId, KRudCharacter::eLINK_COUNT);
            ++seen[linkId];
            const char* name = nullptr;
            KRudCharacter::GetCharacterGroupNameFromElement(linkId, name);
            EXPECT_STREQ(KRudCharacter::GetCharacterGroupNameByIndex(group, index), name);
            // The version depends on the id alone: ids up to 89 give 4000 and those from 90 give
            // 4500, so link 74 is 4000 and link 96 is 4500.
            EXPECT_EQ(KRudCharacter::GetCharacterGroupVersionByIndex(group, index),
                      linkId < 90 ? 4000 : 4500);
            int foundGroup = -1, foundIndex = -1;
            ASSERT_TRUE(KRudCharacter::FindCharacterGroupIndexByElement(linkId, foundGroup,
                                                                        foundIndex));
            EXPECT_EQ(foundGroup, group);
            EXPECT_EQ(foundIndex, index);
            ASSERT_TRUE(KRudCharacter::FindCharacterGroupIndexByName(name, false, foundGroup,
                                                                     foundIndex));
            EXPECT_EQ(foundGroup, group);
            EXPECT_EQ(foundIndex, index);
        }
    }
    // A count of 0 would mean an id that no group lists, and 2 an id listed twice, for which the
    // reverse lookup could return just one position.
    for (int linkId = 0; linkId < KRudCharacter::eLINK_COUNT; ++linkId)
        EXPECT_EQ(seen[linkId], 1) << linkId;
    int group = -1, index = -1;
    EXPECT_FALSE(KRudCharacter::FindCharacterGroupIndexByElement(KRudCharacter::eLINK_REFERENCE,
                                                                 group, index));
}

TEST(CharacterGroupsTest, FindByName)
{
    int group = -1, index = -1;
    ASSERT_TRUE(KRudCharacter::FindCharacterGroupIndexByName("Neck3", false, group, index));
    EXPECT_EQ(group, KRudCharacter::eGROUP_NECK);
    // Names count from 1 and indexes from 0, so Neck3 sits at index 2.
    EXPECT_EQ(index, 2);

    // forceGroup searches groups 0 up to the one passed in only.
    group = KRudCharacter::eGROUP_SPINE;
    // On entry group is the search limit and on success it receives the group found. A failed
    // search must leave both variables alone, which the odd value 7 makes visible.
    index = 7;
    EXPECT_FALSE(KRudCharacter::FindCharacterGroupIndexByName("Neck3", true, group, index));
    EXPECT_EQ(group, KRudCharacter::eGROUP_SPINE);
    EXPECT_EQ(index, 7);
    // The limit itself is included: the same name is found once the limit is the neck group.
    group = KRudCharacter::eGROUP_NECK;
    EXPECT_TRUE(KRudCharacter::FindCharacterGroupIndexByName("Neck3", true, group, index));
    group = 40;  // beyond the last group: all of them
    EXPECT_TRUE(
        KRudCharacter::FindCharacterGroupIndexByName("RightFootThumb1", true, group, index));
    EXPECT_EQ(group, KRudCharacter::eGROUP_RIGHTFOOT);

    // The search respects case, the reference link has no group, and an empty or null name is a
    // normal miss.
    for (const char* name : {"neck3", "Reference", "", static_cast<const char*>(nullptr)}) {
        group = 3;
        index = 4;
        EXPECT_FALSE(KRudCharacter::FindCharacterGroupIndexByName(name, false, group, index));
        EXPECT_EQ(group, 3);
        EXPECT_EQ(index, 4);
    }
}

TEST(CharacterGroupsTest, VersionsOfElements)
{
    // Versions are kept per element, and this auxiliary entry belongs to the later one. Base index
    // 0 below gives the earlier one.
    EXPECT_EQ(KRudCharacter::GetCharacterGroupVersionByIndex(KRudCharacter::eGROUP_AUXILIARY, 5),
              4500);
    EXPECT_STREQ(KRudCharacter::GetCharacterGroupNameByIndex(KRudCharacter::eGROUP_AUXILIARY, 5),
                 "LeftFingerBase");
    EXPECT_EQ(KRudCharacter::GetCharacterGroupVersionByIndex(KRudCharacter::eGROUP_BASE, 0), 4000);
}

TEST(CharacterGroupsTest, QueriesOutsideTheGroupsGiveNeutralAnswers)
{
    // The pairs step just past each edge: group 13 follows the last group, index 15 follows the
    // fifteen entries of group 0, and the special group has a single entry.
    const int outside[][2] = {{13, 0}, {-1, 0}, {0, -1}, {0, 15}, {KRudCharacter::eGROUP_SPECIAL, 1}};
    for (const auto& at : outside) {
        SCOPED_TRACE(testing::Message() << at[0] << ", " << at[1]);
        // The answer for no element is -1, since 0 is the id of Hips. Names give null and versions
        // 0.
        EXPECT_EQ(KRudCharacter::GetCharacterGroupElementByIndex(at[0], at[1]), -1);
        EXPECT_EQ(KRudCharacter::GetCharacterGroupNameByIndex(at[0], at[1]), nullptr);
        EXPECT_EQ(KRudCharacter::GetCharacterGroupVersionByIndex(at[0], at[1]), 0);
    }
    EXPECT_EQ(KRudCharacter::GetCharacterGroupCount(13), 0);
    EXPECT_EQ(KRudCharacter::GetCharacterGroupCount(-1), 0);
}

}  // namespace
