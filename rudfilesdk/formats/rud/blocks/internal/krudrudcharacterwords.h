// Internal header of the RUD plug-in: the blocks in which a character's
// links are stored, for its readers and writers alike.
//
// A character block holds the floor-contact links one block each, then its
// groups of links one block each, in the order of these tables.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERWORDS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERWORDS_H

namespace rudsdk_20102 {

// A floor-contact link's block and its link id.
struct KRudCharacterLinkBlock {
    const char* mName;
    int mLinkId;
};

inline constexpr KRudCharacterLinkBlock kRudCharacterSingleLinks[] = {
    {"REFERENCE", 67},      {"LEFT_FLOOR", 68},      {"RIGHT_FLOOR", 69},
    {"LEFT_HANDFLOOR", 88}, {"RIGHT_HANDFLOOR", 89}};

// A group's block and its group (KRudCharacter::ECharacterGroupId).
struct KRudCharacterGroupBlock {
    const char* mName;
    int mGroup;
};

// The groups of a character block; older files end with one more,
// "GAMEMODEPARENT", and control sets stop after "RIGHTFOOT".
inline constexpr KRudCharacterGroupBlock kRudCharacterGroups[] = {
    {"BASE", 0},      {"AUXILIARY", 1},  {"SPINE", 2},     {"NECK", 9},
    {"ROLL", 3},      {"SPECIAL", 4},    {"LEFTHAND", 5},  {"RIGHTHAND", 6},
    {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}, {"PROPS", 7},     {"GAMEMODEPARENT", 8}};
inline constexpr int kRudCharacterGroupBlockCount = 11;  // up to "PROPS"
inline constexpr int kRudControlSetGroupBlockCount = 10;  // up to "RIGHTFOOT"

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERWORDS_H
