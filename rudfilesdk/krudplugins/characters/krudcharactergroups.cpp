// KRudCharacter: link names and character groups.

#include <cstring>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"

namespace rudsdk_20102 {

namespace {

// By link id.
const char* const kLinkNames[KRudCharacter::eLINK_COUNT] = {
    "Hips", "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "RightUpLeg", "RightLeg",
    "RightFoot", "RightToeBase", "Spine", "Spine1", "LeftShoulder", "LeftArm", "LeftForeArm",
    "LeftHand", "RightShoulder", "RightArm", "RightForeArm", "RightHand", "Neck", "Head",
    "LeftUpLegRoll", "LeftLegRoll", "RightUpLegRoll", "RightLegRoll", "LeftArmRoll",
    "LeftForeArmRoll", "RightArmRoll", "RightForeArmRoll", "Spine2", "Spine3", "Spine4", "Spine5",
    "Spine6", "Spine7", "Spine8", "Spine9", "LeftHandThumb1", "LeftHandThumb2", "LeftHandThumb3",
    "LeftHandIndex1", "LeftHandIndex2", "LeftHandIndex3", "LeftHandMiddle1", "LeftHandMiddle2",
    "LeftHandMiddle3", "LeftHandRing1", "LeftHandRing2", "LeftHandRing3", "LeftHandPinky1",
    "LeftHandPinky2", "LeftHandPinky3", "RightHandThumb1", "RightHandThumb2", "RightHandThumb3",
    "RightHandIndex1", "RightHandIndex2", "RightHandIndex3", "RightHandMiddle1",
    "RightHandMiddle2", "RightHandMiddle3", "RightHandRing1", "RightHandRing2", "RightHandRing3",
    "RightHandPinky1", "RightHandPinky2", "RightHandPinky3", "Reference", "LeftFloorContact",
    "RightFloorContact", "HipsTranslation", "Props0", "Props1", "Props2", "Props3", "Props4",
    "GameModeParentLeftHipRoll", "GameModeParentLeftKnee", "GameModeParentLeftKneeRoll",
    "GameModeParentRightHipRoll", "GameModeParentRightKnee", "GameModeParentRightKneeRoll",
    "GameModeParentLeftShoulderRoll", "GameModeParentLeftElbow", "GameModeParentLeftElbowRoll",
    "GameModeParentRightShoulderRoll", "GameModeParentRightElbow", "GameModeParentRightElbowRoll",
    "LeftHandFloorContact", "RightHandFloorContact", "LeftFingerBase", "RightFingerBase", "Neck1",
    "Neck2", "Neck3", "Neck4", "Neck5", "Neck6", "Neck7", "Neck8", "Neck9", "LeftInHandThumb",
    "LeftHandThumb4", "LeftInHandIndex", "LeftHandIndex4", "LeftInHandMiddle", "LeftHandMiddle4",
    "LeftInHandRing", "LeftHandRing4", "LeftInHandPinky", "LeftHandPinky4",
    "LeftInHandExtraFinger", "LeftHandExtraFinger1", "LeftHandExtraFinger2",
    "LeftHandExtraFinger3", "LeftHandExtraFinger4", "RightInHandThumb", "RightHandThumb4",
    "RightInHandIndex", "RightHandIndex4", "RightInHandMiddle", "RightHandMiddle4",
    "RightInHandRing", "RightHandRing4", "RightInHandPinky", "RightHandPinky4",
    "RightInHandExtraFinger", "RightHandExtraFinger1", "RightHandExtraFinger2",
    "RightHandExtraFinger3", "RightHandExtraFinger4", "LeftInFootThumb", "LeftFootThumb1",
    "LeftFootThumb2", "LeftFootThumb3", "LeftFootThumb4", "LeftInFootIndex", "LeftFootIndex1",
    "LeftFootIndex2", "LeftFootIndex3", "LeftFootIndex4", "LeftInFootMiddle", "LeftFootMiddle1",
    "LeftFootMiddle2", "LeftFootMiddle3", "LeftFootMiddle4", "LeftInFootRing", "LeftFootRing1",
    "LeftFootRing2", "LeftFootRing3", "LeftFootRing4", "LeftInFootPinky", "LeftFootPinky1",
    "LeftFootPinky2", "LeftFootPinky3", "LeftFootPinky4", "LeftInFootExtraFinger",
    "LeftFootExtraFinger1", "LeftFootExtraFinger2", "LeftFootExtraFinger3",
    "LeftFootExtraFinger4", "RightInFootThumb", "RightFootThumb1", "RightFootThumb2",
    "RightFootThumb3", "RightFootThumb4", "RightInFootIndex", "RightFootIndex1",
    "RightFootIndex2", "RightFootIndex3", "RightFootIndex4", "RightInFootMiddle",
    "RightFootMiddle1", "RightFootMiddle2", "RightFootMiddle3", "RightFootMiddle4",
    "RightInFootRing", "RightFootRing1", "RightFootRing2", "RightFootRing3", "RightFootRing4",
    "RightInFootPinky", "RightFootPinky1", "RightFootPinky2", "RightFootPinky3",
    "RightFootPinky4", "RightInFootExtraFinger", "RightFootExtraFinger1", "RightFootExtraFinger2",
    "RightFootExtraFinger3", "RightFootExtraFinger4",
};

// Each group's link ids in element order.
const int kBaseGroup[] = {0, 1, 2, 3, 5, 6, 7, 9, 12, 13, 14, 16, 17, 18, 20};
// Ids in a group need not run on. Elements 0 to 4 are below 90, but elements 5 and 6 jump to 90
// and 91, the finger bases, so members of this one group report two different versions.
const int kAuxiliaryGroup[] = {4, 8, 11, 15, 19, 90, 91};
// Element 0 is Spine1 (id 10) and elements 1 to 8 are Spine2 to Spine9 (ids 29 to 36). Spine
// itself, id 9, sits in the base group.
const int kSpineGroup[] = {10, 29, 30, 31, 32, 33, 34, 35, 36};
const int kRollGroup[] = {21, 22, 23, 24, 25, 26, 27, 28};
const int kSpecialGroup[] = {70};
// Elements 0 to 14 are joints 1 to 3 of the five fingers; the in-hand bones, fourth joints and
// extra finger follow from element 15. LeftHandThumb4 is therefore element 16, not element 3.
const int kLeftHandGroup[] = {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 101, 102,
    103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115};
// Same layout as the left hand, so one element index names the same joint on both sides: element
// 15 is id 101 there and 116 here.
const int kRightHandGroup[] = {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 116,
    117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130};
const int kPropsGroup[] = {71, 72, 73, 74, 75};
const int kGameModeParentGroup[] = {76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87};
const int kNeckGroup[] = {92, 93, 94, 95, 96, 97, 98, 99, 100};
// Five consecutive ids per digit, the in-foot bone first: element 7 is id 138, LeftFootIndex2. The
// right foot's element is the same id plus 30.
const int kLeftFootGroup[] = {131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144,
    145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160};
const int kRightFootGroup[] = {161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
    174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190};
const int kFloorContactGroup[] = {68, 69, 88, 89};

// Points into one of the static id lists above and owns nothing.
struct Group {
    const int* mLinkIds;
    int mCount;
};

// The count comes from sizeof, so ids must be the array itself; a pointer would give a wrong count
// without an error.
#define KRUD_GROUP(ids) {ids, int(sizeof ids / sizeof *ids)}
// A row's position is its group number, so reordering rows renumbers the groups for callers and
// changes the order in which the searches visit them.
const Group kGroups[KRudCharacter::eGROUP_COUNT] = {
    KRUD_GROUP(kBaseGroup),      KRUD_GROUP(kAuxiliaryGroup),      KRUD_GROUP(kSpineGroup),
    KRUD_GROUP(kRollGroup),      KRUD_GROUP(kSpecialGroup),        KRUD_GROUP(kLeftHandGroup),
    KRUD_GROUP(kRightHandGroup), KRUD_GROUP(kPropsGroup),          KRUD_GROUP(kGameModeParentGroup),
    KRUD_GROUP(kNeckGroup),      KRUD_GROUP(kLeftFootGroup),       KRUD_GROUP(kRightFootGroup),
    KRUD_GROUP(kFloorContactGroup),
};
#undef KRUD_GROUP

// Link ids from here on came with version 4500 of the character.
const int kFirstLinkOfVersion4500 = 90;

bool IsLinkId(int linkId)
{
    return linkId >= 0 && linkId < KRudCharacter::eLINK_COUNT;
}

// The link id of the element; -1 outside the groups and their elements.
int ElementAt(int group, int index)
{
    // The group has to be checked before kGroups is indexed; the element is checked against that
    // group's own count afterwards.
    if (group < 0 || group >= KRudCharacter::eGROUP_COUNT)
        return -1;
    const Group& g = kGroups[group];
    return index >= 0 && index < g.mCount ? g.mLinkIds[index] : -1;
}

}  // namespace

// An unknown group counts as empty, so a loop over its elements simply does not run.
int KRudCharacter::GetCharacterGroupCount(int group)
{
    return group >= 0 && group < eGROUP_COUNT ? kGroups[group].mCount : 0;
}

int KRudCharacter::GetCharacterGroupElementByIndex(int group, int index)
{
    return ElementAt(group, index);
}

// Goes from group and element to link id, then from link id to name: group 1, element 4 gives id
// 19 and so "Neck".
const char* KRudCharacter::GetCharacterGroupNameByIndex(int group, int index)
{
    const int linkId = ElementAt(group, index);
    // The -1 of a failed lookup must be caught here, as it would index in front of the name table.
    return linkId == -1 ? nullptr : kLinkNames[linkId];
}

// The version depends on the link id alone, not on the group: id 89 gives 4000 and id 90 gives
// 4500. An element that does not exist gives 0.
int KRudCharacter::GetCharacterGroupVersionByIndex(int group, int index)
{
    const int linkId = ElementAt(group, index);
    if (linkId == -1)
        return 0;
    return linkId < kFirstLinkOfVersion4500 ? 4000 : 4500;
}

// Returns the first match in group order, then element order. group and index are written only on
// a match and keep their values otherwise.
bool KRudCharacter::FindCharacterGroupIndexByName(const char* name, bool forceGroup, int& group,
                                                  int& index)
{
    if (!name)
        return false;
    // With forceGroup, the incoming group is the last one searched: 3 searches groups 0 to 3. Too
    // large a value is cut to the last group, and a negative one searches nothing.
    const int lastGroup = forceGroup ? (group < eGROUP_COUNT ? group : eGROUP_COUNT - 1)
                                     : eGROUP_COUNT - 1;
    for (int g = 0; g <= lastGroup; ++g) {
        for (int i = 0; i < kGroups[g].mCount; ++i) {
            if (std::strcmp(kLinkNames[kGroups[g].mLinkIds[i]], name) == 0) {
                group = g;
                index = i;
                return true;
            }
        }
    }
    return false;
}

// The inverse of GetCharacterGroupElementByIndex. No id is in two groups, so the match is unique.
// Id 67, "Reference", is in none and gives false, as does an id out of range.
bool KRudCharacter::FindCharacterGroupIndexByElement(int linkId, int& group, int& index)
{
    for (int g = 0; g < eGROUP_COUNT; ++g) {
        for (int i = 0; i < kGroups[g].mCount; ++i) {
            if (kGroups[g].mLinkIds[i] == linkId) {
                group = g;
                index = i;
                return true;
            }
        }
    }
    return false;
}

// Reads the name table directly, not the groups, so it also names id 67. On false, name is left as
// the caller set it.
bool KRudCharacter::GetCharacterGroupNameFromElement(int linkId, const char*& name)
{
    if (!IsLinkId(linkId))
        return false;
    name = kLinkNames[linkId];
    return true;
}

}  // namespace rudsdk_20102
