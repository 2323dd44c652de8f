/*
 * Checks the properties a newly created KRudCharacter carries and the static table that maps
 * parameter names onto them. One group of tests walks or searches the properties of a live
 * character: their order, types, defaults, enum words and flags, and what a second Construct does
 * to them. The other group queries the table by row index and by parameter name, and one test
 * joins the two by looking up on a character each property that a row names. The order of the name
 * list matters as much as its content, because it is compared position by position with the
 * property walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// The parameter properties in creation order, after the 191 link properties.
const char* const kParameterProperties[] = {
    "SourceObject", "DestinationObject", "Actor", "Character", "ControlSet", "Active", "Lock",
    "Weight", "PullIterationCount", "Posture", "ForceActorSpace", "ScaleCompensation",
    "ScaleCompensationMode", "HipsHeightCompensation", "HipsHeightCompensationMode",
    "AnkleHeightCompensation", "AnkleHeightCompensationMode", "AnkleProximityCompensation",
    "AnkleProximityCompensationMode", "MassCenterCompensation", "ApplyLimits", "ChestReduction",
    "CollarReduction", "NeckReduction", "HeadReduction", "ReachActorLeftAnkle",
    "ReachActorRightAnkle", "ReachActorLeftKnee", "ReachActorRightKnee", "ReachActorChest",
    "ReachActorHead", "ReachActorLeftWrist", "ReachActorRightWrist", "ReachActorLeftElbow",
    "ReachActorRightElbow", "ReachActorLeftFingerBase", "ReachActorRightFingerBase",
    "ReachActorLeftToesBase", "ReachActorRightToesBase", "ReachActorLeftFingerBaseRotation",
    "ReachActorRightFingerBaseRotation", "ReachActorLeftToesBaseRotation",
    "ReachActorRightToesBaseRotation", "ReachActorLeftAnkleRotation",
    "ReachActorRightAnkleRotation", "ReachActorHeadRotation", "ReachActorLeftWristRotation",
    "ReachActorRightWristRotation", "ReachActorChestRotation", "ReachActorLowerChestRotation",
    "HipsTOffset", "ChestTOffset", "LeftUpLegRoll", "LeftUpLegRollMode", "LeftLegRoll",
    "LeftLegRollMode", "RightUpLegRoll", "RightUpLegRollMode", "RightLegRoll", "RightLegRollMode",
    "LeftArmRoll", "LeftArmRollMode", "LeftForeArmRoll", "LeftForeArmRollMode", "RightArmRoll",
    "RightArmRollMode", "RightForeArmRoll", "RightForeArmRollMode", "RollExtractionMode",
    "FootFloorContact", "FootAutomaticToes", "FootFloorPivot", "FootBottomToAnkle",
    "FootBackToAnkle", "FootMiddleToAnkle", "FootFrontToMiddle", "FootInToAnkle",
    "FootOutToAnkle", "FootContactSize", "FootContactStiffness", "FootFingerContactRollStiffness",
    "HandFloorContact", "HandAutomaticFingers", "HandFloorPivot", "HandBottomToWrist",
    "HandBackToWrist", "HandMiddleToWrist", "HandFrontToMiddle", "HandInToWrist",
    "HandOutToWrist", "HandContactSize", "HandContactStiffness", "HandFingerContactRollStiffness",
    "CtrlPullLeftToeBase", "CtrlPullLeftFoot", "CtrlPullLeftKnee", "CtrlPullRightToeBase",
    "CtrlPullRightFoot", "CtrlPullRightKnee", "CtrlPullLeftFingerBase", "CtrlPullLeftHand",
    "CtrlPullLeftElbow", "CtrlPullRightFingerBase", "CtrlPullRightHand", "CtrlPullRightElbow",
    "CtrlChestPullLeftHand", "CtrlChestPullRightHand", "CtrlPullHead", "CtrlResistHipsPosition",
    "CtrlEnforceGravity", "CtrlResistHipsOrientation", "CtrlResistChestPosition",
    "CtrlResistChestOrientation", "CtrlResistLeftCollar", "CtrlResistRightCollar",
    "CtrlResistLeftKnee", "CtrlResistMaximumExtensionLeftKnee",
    "CtrlResistCompressionFactorLeftKnee", "CtrlResistRightKnee",
    "CtrlResistMaximumExtensionRightKnee", "CtrlResistCompressionFactorRightKnee",
    "CtrlResistLeftElbow", "CtrlResistMaximumExtensionLeftElbow",
    "CtrlResistCompressionFactorLeftElbow", "CtrlResistRightElbow",
    "CtrlResistMaximumExtensionRightElbow", "CtrlResistCompressionFactorRightElbow",
    "CtrlSpineStiffness", "CtrlNeckStiffness", "MirrorMode", "ShoulderCorrection",
    "LeftKneeKillPitch", "RightKneeKillPitch", "LeftElbowKillPitch", "RightElbowKillPitch",
    "HipsTranslationMode", "WriteReference", "SyncMode", "Damping", "OrientationDamping",
    "OrientationDampingMode", "DisplacementDamping", "DisplacementDampingMode",
    "DisplacementMemory", "DisplacementMemoryMode", "HipsDisplacementDamping",
    "HipsDisplacementDampingMode", "AnkleDisplacementDamping", "AnkleDisplacementDampingMode",
    "WristDisplacementDamping", "WristDisplacementDampingMode", "Stabilization",
    "AnkleStabilizationTime", "AnkleStabilizationTimeMode", "AnkleStabilizationPerimeter",
    "AnkleStabilizationPerimeterMode", "AnkleStabilizationAngularPerimeter",
    "AnkleStabilizationAngularPerimeterMode", "AnkleStabilizationFloorProximity",
    "AnkleStabilizationFloorProximityMode", "AnkleStabilizationDamping",
    "AnkleStabilizationDampingMode", "AnkleStabilizationRecoveryTime",
    "AnkleStabilizationRecoveryTimeMode", "LeftHandThumbTip", "LeftHandIndexTip",
    "LeftHandMiddleTip", "LeftHandRingTip", "LeftHandPinkyTip", "LeftHandExtraFingerTip",
    "RightHandThumbTip", "RightHandIndexTip", "RightHandMiddleTip", "RightHandRingTip",
    "RightHandPinkyTip", "RightHandExtraFingerTip", "LeftFootThumbTip", "LeftFootIndexTip",
    "LeftFootMiddleTip", "LeftFootRingTip", "LeftFootPinkyTip", "LeftFootExtraFingerTip",
    "RightFootThumbTip", "RightFootIndexTip", "RightFootMiddleTip", "RightFootRingTip",
    "RightFootPinkyTip", "RightFootExtraFingerTip", "FingerSolving", "FootFingerContact",
    "FootContactType", "FootFingerContactMode", "HandFingerContact", "HandContactType",
    "HandFingerContactMode", "ContactBehaviour", "Characterize", "LockXForm", "LockPick",
};

using CharacterPropertiesTest = SceneManagerTest;

// Builds the expected sequence from two sources, the link names the class itself reports and the
// fixed list of parameter names, then compares it with a full walk over the character's
// properties. A property that is added, dropped or moved makes the two vectors differ.
TEST_F(CharacterPropertiesTest, LinkPropertiesThenParameterPropertiesInOrder)
{
    KRudCharacter* character = KRudCharacter::Create(mManager, "character");
    std::vector<std::string> expected;
    // Link ids are also property positions: the property for link id n is the n-th one, named
    // after the link's group name with "Link" appended. Link 0 gives "HipsLink", for example.
    for (int linkId = 0; linkId < KRudCharacter::eLINK_COUNT; ++linkId) {
        const char* name = nullptr;
        KRudCharacter::GetCharacterGroupNameFromElement(linkId, name);
        expected.push_back(std::string(name) + "Link");
    }
    expected.insert(expected.end(), std::begin(kParameterProperties),
                    std::end(kParameterProperties));
    // 191 links plus 199 parameter names make 390. Checking the expected list first separates a
    // slip in the name list from a real difference in the character.
    ASSERT_EQ(expected.size(), 390u);

    std::vector<std::string> actual;
    for (KRudProperty p = character->GetFirstProperty(); p.IsValid();
         p = character->GetNextProperty(p)) {
        actual.push_back(p.GetName().Buffer());
        // The size already includes the property just added, so the comparison is "less than or
        // equal" and the tag below subtracts one. The first property gives size 1 and tag 1000,
        // the last link gives size 191 and tag 1190, and the first parameter property gives size
        // 192 and is skipped.
        if (actual.size() <= KRudCharacter::eLINK_COUNT) {
            EXPECT_EQ(p.GetUserTag(), 1000 + int(actual.size()) - 1) << actual.back();
            EXPECT_STREQ(p.GetPropertyDataType().GetName(), "object");
        }
    }
    EXPECT_EQ(actual, expected);
    // Ties one tag to a name independently of the walk: 1067 is 1000 plus 67, so the reference
    // link has id 67.
    EXPECT_EQ(character->FindProperty("ReferenceLink").GetUserTag(), 1067);
}

// Samples the parameter properties instead of covering all of them: first type and default value,
// then the words of some enums, then the flags.
TEST_F(CharacterPropertiesTest, TypesDefaultsWordsAndFlags)
{
    KRudCharacter* character = KRudCharacter::Create(mManager, "character");
    // Defaults of every listed type are held as double, so a Bool that is on is written as 1 and
    // an Enum as the index of its word.
    const struct {
        const char* mName;
        const char* mDataType;
        double mDefault;
    } values[] = {{"Active", "Bool", 1},
                  {"Weight", "Number", 100.0},
                  {"PullIterationCount", "Integer", 10},
                  {"ScaleCompensationMode", "Enum", 1},
                  {"MassCenterCompensation", "Number", 80.0},
                  {"ReachActorLeftAnkleRotation", "Number", 1.0},
                  {"LeftForeArmRoll", "Number", 0.6},
                  {"LeftForeArmRollMode", "Bool", 0},
                  {"FootMiddleToAnkle", "Number", 13.0},
                  {"CtrlChestPullRightHand", "Number", 1.0},
                  {"CtrlPullHead", "Number", 0.0},
                  {"CtrlResistCompressionFactorRightElbow", "Number", 0.5},
                  {"DisplacementMemoryMode", "Enum", 0},
                  {"AnkleStabilizationDampingMode", "Enum", 0},
                  {"AnkleStabilizationRecoveryTimeMode", "Enum", 1},
                  {"FootFingerContactMode", "Enum", 1},
                  {"FingerSolving", "Bool", 1},
                  {"Characterize", "Bool", 1}};
    // Reading through KRudGet<double> lets one loop serve Bool, Integer, Number and Enum alike.
    // The type name is checked separately because the converted value no longer shows it.
    for (const auto& v : values) {
        SCOPED_TRACE(v.mName);
        const KRudProperty property = character->FindProperty(v.mName);
        ASSERT_TRUE(property.IsValid());
        EXPECT_STREQ(property.GetPropertyDataType().GetName(), v.mDataType);
        EXPECT_EQ(KRudGet<double>(property), v.mDefault);
    }
    // A vector has no single default to put in the table above, so only its type is checked here.
    EXPECT_STREQ(character->FindProperty("HipsTOffset").GetPropertyDataType().GetName(), "Vector");

    // The position of a word is the value the enum stores. AnkleStabilizationDampingMode starts
    // with "Off", so its default of 0 means "Off", while in AnkleStabilizationTimeMode index 0 is
    // "Auto". The word lists of similar modes are therefore not interchangeable.
    const struct {
        const char* mName;
        std::vector<std::string> mWords;
    } enums[] = {{"Posture", {"Biped", "Quadruped"}},
                 {"AnkleStabilizationDampingMode", {"Off", "Auto", "User"}},
                 {"AnkleStabilizationTimeMode", {"Auto", "User"}},
                 {"HandFloorPivot", {"Auto", "Ankle", "Toes"}},
                 {"HandContactType", {"Normal", "Wrist", "FingerBase", "Hoof"}},
                 {"ContactBehaviour", {"Never Sync", "Sync On Key", "Always Sync"}}};
    for (const auto& e : enums) {
        const KRudProperty property = character->FindProperty(e.mName);
        std::vector<std::string> words;
        // Collects the words the property really has, so that a missing word, an extra one and a
        // changed order all fail in the single comparison below.
        for (int i = 0; i < property.GetEnumCount(); ++i)
            words.push_back(property.GetEnumValue(i));
        EXPECT_EQ(words, e.mWords) << e.mName;
    }

    // Despite the "Mode" in its name, SyncMode is a Bool and has no word list.
    const KRudProperty syncMode = character->FindProperty("SyncMode");
    EXPECT_STREQ(syncMode.GetPropertyDataType().GetName(), "Bool");
    EXPECT_TRUE(syncMode.GetFlag(eFLAG_UIH));
    for (const char* notSaved : {"Characterize", "LockXForm", "LockPick"})
        EXPECT_TRUE(character->FindProperty(notSaved).GetFlag(eFLAG_NOT_SAVED)) << notSaved;
    // The mask 0xFFFF asks about the low sixteen flag bits in one call, in contrast to the
    // specially flagged properties above.
    EXPECT_FALSE(character->FindProperty("Weight").GetFlag(0xFFFF));
    EXPECT_FALSE(character->FindProperty("SourceObject").GetFlag(0xFFFF));
}

// Runs Construct on a character that already has changed values and a filled link. Values must
// return to their defaults, while the properties, the enum words and the connected node must
// survive without being duplicated.
TEST_F(CharacterPropertiesTest, ConstructingAgainResetsTheValuesAndKeepsTheLinks)
{
    KRudCharacter* character = KRudCharacter::Create(mManager, "character");
    KRudNode* hips = KRudNode::Create(mManager, "hips");
    KRudCharacterLink link;
    link.mNode = hips;
    ASSERT_TRUE(character->SetCharacterLink(0, link, true));
    // Each value differs from its default (100.0, 0 and true), so a reset that skipped one of the
    // three types would show.
    const double weight = 5.0;
    const int posture = 1;
    const bool characterize = false;
    // Set receives the address of the value together with a type id, so the variable's C++ type
    // has to match that id: double for eRUD_NUMBER, int for eRUD_ENUM, bool for eRUD_BOOL.
    ASSERT_TRUE(character->FindProperty("Weight").Set(&weight, eRUD_NUMBER));
    ASSERT_TRUE(character->FindProperty("Posture").Set(&posture, eRUD_ENUM));
    ASSERT_TRUE(character->FindProperty("Characterize").Set(&characterize, eRUD_BOOL));

    character->Construct(nullptr);
    EXPECT_EQ(KRudGet<double>(character->FindProperty("Weight")), 100.0);
    EXPECT_EQ(KRudGet<int32_t>(character->FindProperty("Posture")), 0);
    EXPECT_TRUE(KRudGet<bool>(character->FindProperty("Characterize")));
    // Still two words, "Biped" and "Quadruped". Had the second Construct appended its words again,
    // the count would be 4.
    EXPECT_EQ(character->FindProperty("Posture").GetEnumCount(), 2);
    EXPECT_EQ(character->GetTakeNodeCount(), 1);
    // The count has to stay at 390. A second set of properties would raise it even though every
    // lookup by name might still succeed.
    int count = 0;
    for (KRudProperty p = character->GetFirstProperty(); p.IsValid();
         p = character->GetNextProperty(p))
        ++count;
    EXPECT_EQ(count, 390);
    EXPECT_TRUE(character->FindProperty("HipsLink").IsConnectedSrcObject(hips));

    // The slot still knows its property.
    link.mNode = KRudNode::Create(mManager, "other");
    // Filling slot 0 again has to go through the property that existed before Construct. The new
    // node replaces the old one, so one source object is left, not two.
    ASSERT_TRUE(character->SetCharacterLink(0, link, true));
    EXPECT_EQ(character->FindProperty("HipsLink").GetSrcObject(0), link.mNode);
    EXPECT_EQ(character->FindProperty("HipsLink").GetSrcObjectCount(), 1);
}

// Guards the link between the static table and the character: a property renamed on one side only
// would leave a row whose name finds nothing.
TEST_F(CharacterPropertiesTest, EveryParameterRowNamesPropertiesOfTheCharacter)
{
    KRudCharacter* character = KRudCharacter::Create(mManager, "character");
    // The loop bound is a literal, so the row count is asserted first. When rows are added, this
    // number, the bound and the out-of-range index 168 in the last test change together.
    ASSERT_EQ(KRudCharacter::GetCharacterPropertyCount(), 168);
    for (int row = 0; row < 168; ++row) {
        // The starting values lie outside what a row may hold, so an output that is not written
        // fails the checks below: a null parameter name is rejected, and so is a unit of -1.
        const char *value = nullptr, *mode = nullptr, *parameter = nullptr;
        int unit = -1, component = -1;
        KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, parameter, row);
        SCOPED_TRACE(parameter);
        ASSERT_NE(parameter, nullptr);
        // A row may name a value property, a mode property or both, but not neither. Each one is
        // therefore looked up only when it is present.
        EXPECT_TRUE(value || mode);
        if (value) {
            EXPECT_TRUE(character->FindProperty(value).IsValid()) << value;
        }
        if (mode) {
            const KRudProperty property = character->FindProperty(mode);
            ASSERT_TRUE(property.IsValid()) << mode;
            // A mode selects between states, so its property must be a Bool or an Enum. The type
            // is compared by id here, not by its name.
            const int type = property.GetPropertyDataType().GetType();
            EXPECT_TRUE(type == eRUD_BOOL || type == eRUD_ENUM) << mode;
        }
        EXPECT_GE(unit, 0);
        EXPECT_LE(unit, 6);
        // EXPECT_EQ on two const char* compares addresses, not text, so the lookup by name has to
        // lead back to the very string this row returned.
        EXPECT_EQ(KRudCharacter::FindCharacterPropertyInfo(parameter)->mParameterName, parameter)
            << "parameter names are unique";
    }
}

// Pins individual rows and shows that parameter names and property names are separate sets, even
// where they look alike.
TEST_F(CharacterPropertiesTest, ParameterRowsAndLookUps)
{
    // The mode starts as a non-null string, so the null expected below proves that the call writes
    // an absent mode as null instead of leaving the variable alone.
    const char *value = nullptr, *mode = "preset", *parameter = nullptr;
    int unit = -1, component = -1;
    // Row 44 describes one axis of a vector: the parameter "HipsTOffsetZ" maps to the property
    // "HipsTOffset" with component 2, counting X as 0.
    KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, parameter, 44);
    EXPECT_STREQ(parameter, "HipsTOffsetZ");
    EXPECT_STREQ(value, "HipsTOffset");
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(component, 2);
    EXPECT_EQ(unit, 3);

    // The opposite shape: this row has a mode and no value. The variable still holds "HipsTOffset"
    // from the call before, so it must be overwritten with null.
    KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, parameter, 152);
    EXPECT_STREQ(mode, "SyncMode");
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(unit, 0);

    // The parameter is called "Orientation" while its properties are "OrientationDamping" and
    // "OrientationDampingMode". The name passed in is always the parameter's.
    KRudCharacter::GetCharacterPropertyInfoByName(value, mode, unit, component, "Orientation");
    EXPECT_STREQ(mode, "OrientationDampingMode");
    EXPECT_STREQ(value, "OrientationDamping");
    EXPECT_EQ(unit, 2);

    // This text is a valid property name but not a parameter name, so the lookup finds no row. The
    // parameter for that property repeats the word "Rotation" at its end.
    EXPECT_EQ(KRudCharacter::FindCharacterPropertyInfo("ReachActorLeftAnkleRotation"), nullptr);
    const KRudCharacter::KPropertyInfo* row =
        KRudCharacter::FindCharacterPropertyInfo("ReachActorLeftAnkleRotationRotation");
    ASSERT_NE(row, nullptr);
    const char* rowParameter = nullptr;
    KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, rowParameter, 35);
    // Both routes, by name and by index 35, must yield the same string address and so the same
    // table entry.
    EXPECT_EQ(row->mParameterName, rowParameter);
    EXPECT_STREQ(row->mValuePropertyName, "ReachActorLeftAnkleRotation");
    EXPECT_EQ(KRudCharacter::FindCharacterPropertyInfo(nullptr), nullptr);
}

// Callers can preset defaults before a lookup, because a miss changes none of the outputs. This
// differs from a hit, which writes null for an absent value or mode.
TEST_F(CharacterPropertiesTest, LookUpsThatFindNoRowLeaveTheOutputsUntouched)
{
    const char *value = "v", *mode = "m", *parameter = "p";
    int unit = 77, component = 88;
    // Valid rows run from 0 to 167, so these indexes cover one below the range, the first one past
    // it and one far beyond.
    for (int index : {-1, 168, 100000})
        KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, parameter, index);
    KRudCharacter::GetCharacterPropertyInfoByName(value, mode, unit, component, "Nothing");
    KRudCharacter::GetCharacterPropertyInfoByName(value, mode, unit, component, nullptr);
    EXPECT_STREQ(value, "v");
    EXPECT_STREQ(mode, "m");
    EXPECT_STREQ(parameter, "p");
    EXPECT_EQ(unit, 77);
    EXPECT_EQ(component, 88);
}

}  // namespace
