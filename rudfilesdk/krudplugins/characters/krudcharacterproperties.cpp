// KRudCharacter: construction of the properties and the parameter table.

#include <cstdint>
#include <cstring>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// CreateProperties makes one reference property for each of these names, in this order, between
// the link properties and the rows of kProperties.
const char* const kReferenceNames[] = {"SourceObject", "DestinationObject", "Actor", "Character",
                                       "ControlSet"};

// Enumeration words, each list ending in null.
const char* const kPostureWords[] = {"Biped", "Quadruped", nullptr};
// Index 0 is "Off", 1 "Auto" and 2 "User". Most rows that use this list default to 1, "Auto";
// AnkleStabilizationDampingMode defaults to 0, "Off".
const char* const kOffAutoUser[] = {"Off", "Auto", "User", nullptr};
// "Auto" is index 0 here but index 1 in kOffAutoUser. Moving a row from one list to the other
// therefore needs its default changed too: DisplacementMemoryMode's 0 would turn from "Auto" into
// "Off".
const char* const kAutoUser[] = {"Auto", "User", nullptr};
// Used by RollExtractionMode, which starts at index 0, "Relative".
const char* const kRelativeAbsolute[] = {"Relative", "Absolute", nullptr};
// Shared by FootFloorPivot and HandFloorPivot, so a change to a word shows up in both properties,
// and the hand's choices read "Ankle" and "Toes" as well.
const char* const kAutoAnkleToes[] = {"Auto", "Ankle", "Toes", nullptr};
// Used by HipsTranslationMode, which starts at index 0, "World Rigid".
const char* const kWorldBodyRigid[] = {"World Rigid", "Body Rigid", nullptr};
// Runs parallel to kHandContactTypes: the same index stands for the matching contact type of the
// foot and of the hand.
const char* const kFootContactTypes[] = {"Normal", "Ankle", "ToeBase", "Hoof", nullptr};
const char* const kHandContactTypes[] = {"Normal", "Wrist", "FingerBase", "Hoof", nullptr};
// Shared by FootFingerContactMode and HandFingerContactMode. Both default to index 1, which is
// "Spread" and not the first word.
const char* const kContactModes[] = {"Sticky", "Spread", "Sticky & Spread", nullptr};
// Used by ContactBehaviour, which starts at index 0, "Never Sync".
const char* const kContactBehaviour[] = {"Never Sync", "Sync On Key", "Always Sync", nullptr};

// Selects the branch of CreateProperty, and with it the C++ type of the property. A new kind needs
// a case there, since the switch has no default and would create nothing for it.
enum EKind { eBOOL, eINTEGER, eNUMBER, eVECTOR, eENUM, eBOOL_NO_DEFAULT };

// A parameter property: its value kind, its default (vectors are (0, 0, 0);
// an enum's default is an index into its words) and its flags.
struct PropertyRow {
    // The property's name on the character. The value and mode columns of kParameters refer to
    // properties by this name, so a rename has to be made in both tables.
    const char* mName;
    EKind mKind;
    // One double serves all kinds: booleans test it against 0, integers and enums cast it to int,
    // and numbers take it as it is. The vector and no-default kinds do not read it.
    double mDefault;
    // Must be a list ending in null for eENUM rows, where it is read without a check; the other
    // kinds ignore it and have null here.
    const char* const* mWords;
    // Zero for nearly all rows. SyncMode has eFLAG_UIH, while Characterize, LockXForm and LockPick
    // have eFLAG_NOT_SAVED.
    uint32_t mFlags;
};

// In creation order, after the links and the references.
const PropertyRow kProperties[] = {
    {"Active", eBOOL, 1, nullptr, 0},
    {"Lock", eBOOL, 0, nullptr, 0},
    {"Weight", eNUMBER, 100.0, nullptr, 0},
    {"PullIterationCount", eINTEGER, 10, nullptr, 0},
    {"Posture", eENUM, 0, kPostureWords, 0},
    {"ForceActorSpace", eBOOL, 0, nullptr, 0},
    {"ScaleCompensation", eNUMBER, 100.0, nullptr, 0},
    {"ScaleCompensationMode", eENUM, 1, kOffAutoUser, 0},
    {"HipsHeightCompensation", eNUMBER, 0.0, nullptr, 0},
    {"HipsHeightCompensationMode", eENUM, 1, kOffAutoUser, 0},
    {"AnkleHeightCompensation", eNUMBER, 0.0, nullptr, 0},
    {"AnkleHeightCompensationMode", eENUM, 1, kOffAutoUser, 0},
    {"AnkleProximityCompensation", eNUMBER, 0.0, nullptr, 0},
    {"AnkleProximityCompensationMode", eENUM, 1, kOffAutoUser, 0},
    {"MassCenterCompensation", eNUMBER, 80.0, nullptr, 0},
    {"ApplyLimits", eBOOL, 0, nullptr, 0},
    {"ChestReduction", eNUMBER, 0.0, nullptr, 0},
    {"CollarReduction", eNUMBER, 0.0, nullptr, 0},
    {"NeckReduction", eNUMBER, 0.0, nullptr, 0},
    {"HeadReduction", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftAnkle", eNUMBER, 1.0, nullptr, 0},
    {"ReachActorRightAnkle", eNUMBER, 1.0, nullptr, 0},
    {"ReachActorLeftKnee", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightKnee", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorChest", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorHead", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftWrist", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightWrist", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftElbow", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightElbow", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftFingerBase", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightFingerBase", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftToesBase", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightToesBase", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftFingerBaseRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightFingerBaseRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftToesBaseRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightToesBaseRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftAnkleRotation", eNUMBER, 1.0, nullptr, 0},
    {"ReachActorRightAnkleRotation", eNUMBER, 1.0, nullptr, 0},
    {"ReachActorHeadRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLeftWristRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorRightWristRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorChestRotation", eNUMBER, 0.0, nullptr, 0},
    {"ReachActorLowerChestRotation", eNUMBER, 0.0, nullptr, 0},
    {"HipsTOffset", eVECTOR, 0, nullptr, 0},
    {"ChestTOffset", eVECTOR, 0, nullptr, 0},
    {"LeftUpLegRoll", eNUMBER, 0.6, nullptr, 0},
    {"LeftUpLegRollMode", eBOOL, 0, nullptr, 0},
    {"LeftLegRoll", eNUMBER, 0.6, nullptr, 0},
    {"LeftLegRollMode", eBOOL, 0, nullptr, 0},
    {"RightUpLegRoll", eNUMBER, 0.6, nullptr, 0},
    {"RightUpLegRollMode", eBOOL, 0, nullptr, 0},
    {"RightLegRoll", eNUMBER, 0.6, nullptr, 0},
    {"RightLegRollMode", eBOOL, 0, nullptr, 0},
    {"LeftArmRoll", eNUMBER, 0.6, nullptr, 0},
    {"LeftArmRollMode", eBOOL, 0, nullptr, 0},
    {"LeftForeArmRoll", eNUMBER, 0.6, nullptr, 0},
    {"LeftForeArmRollMode", eBOOL, 0, nullptr, 0},
    {"RightArmRoll", eNUMBER, 0.6, nullptr, 0},
    {"RightArmRollMode", eBOOL, 0, nullptr, 0},
    {"RightForeArmRoll", eNUMBER, 0.6, nullptr, 0},
    {"RightForeArmRollMode", eBOOL, 0, nullptr, 0},
    {"RollExtractionMode", eENUM, 0, kRelativeAbsolute, 0},
    {"FootFloorContact", eBOOL, 0, nullptr, 0},
    {"FootAutomaticToes", eBOOL, 0, nullptr, 0},
    {"FootFloorPivot", eENUM, 0, kAutoAnkleToes, 0},
    {"FootBottomToAnkle", eNUMBER, 0.0, nullptr, 0},
    {"FootBackToAnkle", eNUMBER, 4.5, nullptr, 0},
    {"FootMiddleToAnkle", eNUMBER, 13.0, nullptr, 0},
    {"FootFrontToMiddle", eNUMBER, 7.0, nullptr, 0},
    {"FootInToAnkle", eNUMBER, 5.0, nullptr, 0},
    {"FootOutToAnkle", eNUMBER, 5.0, nullptr, 0},
    {"FootContactSize", eNUMBER, 100.0, nullptr, 0},
    {"FootContactStiffness", eNUMBER, 0.0, nullptr, 0},
    {"FootFingerContactRollStiffness", eNUMBER, 0.0, nullptr, 0},
    {"HandFloorContact", eBOOL, 0, nullptr, 0},
    {"HandAutomaticFingers", eBOOL, 0, nullptr, 0},
    {"HandFloorPivot", eENUM, 0, kAutoAnkleToes, 0},
    {"HandBottomToWrist", eNUMBER, 0.0, nullptr, 0},
    {"HandBackToWrist", eNUMBER, 4.5, nullptr, 0},
    {"HandMiddleToWrist", eNUMBER, 13.0, nullptr, 0},
    {"HandFrontToMiddle", eNUMBER, 7.0, nullptr, 0},
    {"HandInToWrist", eNUMBER, 5.0, nullptr, 0},
    {"HandOutToWrist", eNUMBER, 5.0, nullptr, 0},
    {"HandContactSize", eNUMBER, 100.0, nullptr, 0},
    {"HandContactStiffness", eNUMBER, 0.0, nullptr, 0},
    {"HandFingerContactRollStiffness", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullLeftToeBase", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullLeftFoot", eNUMBER, 1.0, nullptr, 0},
    {"CtrlPullLeftKnee", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullRightToeBase", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullRightFoot", eNUMBER, 1.0, nullptr, 0},
    {"CtrlPullRightKnee", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullLeftFingerBase", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullLeftHand", eNUMBER, 1.0, nullptr, 0},
    {"CtrlPullLeftElbow", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullRightFingerBase", eNUMBER, 0.0, nullptr, 0},
    {"CtrlPullRightHand", eNUMBER, 1.0, nullptr, 0},
    {"CtrlPullRightElbow", eNUMBER, 0.0, nullptr, 0},
    {"CtrlChestPullLeftHand", eNUMBER, 1.0, nullptr, 0},
    {"CtrlChestPullRightHand", eNUMBER, 1.0, nullptr, 0},
    {"CtrlPullHead", eNUMBER, 0.0, nullptr, 0},
    {"CtrlResistHipsPosition", eNUMBER, 0.0, nullptr, 0},
    {"CtrlEnforceGravity", eNUMBER, 0.6, nullptr, 0},
    {"CtrlResistHipsOrientation", eNUMBER, 0.0, nullptr, 0},
    {"CtrlResistChestPosition", eNUMBER, 0.0, nullptr, 0},
    {"CtrlResistChestOrientation", eNUMBER, 0.0, nullptr, 0},
    {"CtrlResistLeftCollar", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistRightCollar", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistLeftKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistMaximumExtensionLeftKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistCompressionFactorLeftKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistRightKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistMaximumExtensionRightKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistCompressionFactorRightKnee", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistLeftElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistMaximumExtensionLeftElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistCompressionFactorLeftElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistRightElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistMaximumExtensionRightElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlResistCompressionFactorRightElbow", eNUMBER, 0.5, nullptr, 0},
    {"CtrlSpineStiffness", eNUMBER, 0.0, nullptr, 0},
    {"CtrlNeckStiffness", eNUMBER, 0.0, nullptr, 0},
    {"MirrorMode", eBOOL, 0, nullptr, 0},
    {"ShoulderCorrection", eNUMBER, 0.0, nullptr, 0},
    {"LeftKneeKillPitch", eBOOL, 0, nullptr, 0},
    {"RightKneeKillPitch", eBOOL, 0, nullptr, 0},
    {"LeftElbowKillPitch", eBOOL, 0, nullptr, 0},
    {"RightElbowKillPitch", eBOOL, 0, nullptr, 0},
    {"HipsTranslationMode", eENUM, 0, kWorldBodyRigid, 0},
    {"WriteReference", eBOOL, 0, nullptr, 0},
    {"SyncMode", eBOOL_NO_DEFAULT, 0, nullptr, eFLAG_UIH},
    {"Damping", eNUMBER, 0.0, nullptr, 0},
    {"OrientationDamping", eNUMBER, 0.0, nullptr, 0},
    {"OrientationDampingMode", eENUM, 1, kOffAutoUser, 0},
    {"DisplacementDamping", eNUMBER, 0.0, nullptr, 0},
    {"DisplacementDampingMode", eENUM, 1, kOffAutoUser, 0},
    {"DisplacementMemory", eNUMBER, 0.0, nullptr, 0},
    {"DisplacementMemoryMode", eENUM, 0, kAutoUser, 0},
    {"HipsDisplacementDamping", eNUMBER, 0.0, nullptr, 0},
    {"HipsDisplacementDampingMode", eENUM, 0, kAutoUser, 0},
    {"AnkleDisplacementDamping", eNUMBER, 0.0, nullptr, 0},
    {"AnkleDisplacementDampingMode", eENUM, 0, kAutoUser, 0},
    {"WristDisplacementDamping", eNUMBER, 0.0, nullptr, 0},
    {"WristDisplacementDampingMode", eENUM, 0, kAutoUser, 0},
    {"Stabilization", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationTime", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationTimeMode", eENUM, 0, kAutoUser, 0},
    {"AnkleStabilizationPerimeter", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationPerimeterMode", eENUM, 0, kAutoUser, 0},
    {"AnkleStabilizationAngularPerimeter", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationAngularPerimeterMode", eENUM, 1, kOffAutoUser, 0},
    {"AnkleStabilizationFloorProximity", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationFloorProximityMode", eENUM, 1, kOffAutoUser, 0},
    {"AnkleStabilizationDamping", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationDampingMode", eENUM, 0, kOffAutoUser, 0},
    {"AnkleStabilizationRecoveryTime", eNUMBER, 0.0, nullptr, 0},
    {"AnkleStabilizationRecoveryTimeMode", eENUM, 1, kOffAutoUser, 0},
    {"LeftHandThumbTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftHandIndexTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftHandMiddleTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftHandRingTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftHandPinkyTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftHandExtraFingerTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandThumbTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandIndexTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandMiddleTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandRingTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandPinkyTip", eNUMBER, 0.5, nullptr, 0},
    {"RightHandExtraFingerTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootThumbTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootIndexTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootMiddleTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootRingTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootPinkyTip", eNUMBER, 0.5, nullptr, 0},
    {"LeftFootExtraFingerTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootThumbTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootIndexTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootMiddleTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootRingTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootPinkyTip", eNUMBER, 0.5, nullptr, 0},
    {"RightFootExtraFingerTip", eNUMBER, 0.5, nullptr, 0},
    {"FingerSolving", eBOOL, 1, nullptr, 0},
    {"FootFingerContact", eBOOL, 0, nullptr, 0},
    {"FootContactType", eENUM, 0, kFootContactTypes, 0},
    {"FootFingerContactMode", eENUM, 1, kContactModes, 0},
    {"HandFingerContact", eBOOL, 0, nullptr, 0},
    {"HandContactType", eENUM, 0, kHandContactTypes, 0},
    {"HandFingerContactMode", eENUM, 1, kContactModes, 0},
    {"ContactBehaviour", eENUM, 0, kContactBehaviour, 0},
    {"Characterize", eBOOL, 1, nullptr, eFLAG_NOT_SAVED},
    {"LockXForm", eBOOL, 0, nullptr, eFLAG_NOT_SAVED},
    {"LockPick", eBOOL, 0, nullptr, eFLAG_NOT_SAVED},
};

// The columns are parameter name, mode property, value property, component index and unit code. A
// plain switch such as "ForceActorSpace" has only a mode property; a parameter without a mode,
// such as "ChestReduction", has null in the second column. No row has both null. The parameter
// name may differ from the property names: "Mirror" stands for MirrorMode and "ContactSize" for
// FootContactSize. A vector takes one row per component, so "HipsTOffsetY" is component 1 of
// HipsTOffset. Active, Lock, Weight, Characterize, LockXForm and LockPick have no row, so code
// that walks this table, like KRudCharacterPose::CopyCharacter, does not reach them through it.
const KRudCharacter::KPropertyInfo kParameters[] = {
    {"PullIterationCount", nullptr, "PullIterationCount", 0, 6},
    {"Posture", nullptr, "Posture", 0, 5},
    {"ForceActorSpace", "ForceActorSpace", nullptr, 0, 0},
    {"ScaleCompensation", "ScaleCompensationMode", "ScaleCompensation", 0, 6},
    {"HipsHeightCompensation", "HipsHeightCompensationMode", "HipsHeightCompensation", 0, 3},
    {"AnkleHeightCompensation", "AnkleHeightCompensationMode", "AnkleHeightCompensation", 0, 3},
    {"AnkleProximityCompensation", "AnkleProximityCompensationMode",
     "AnkleProximityCompensation", 0, 3},
    {"MassCenterCompensation", nullptr, "MassCenterCompensation", 0, 6},
    {"ApplyLimits", "ApplyLimits", nullptr, 0, 0},
    {"ChestReduction", nullptr, "ChestReduction", 0, 1},
    {"CollarReduction", nullptr, "CollarReduction", 0, 1},
    {"NeckReduction", nullptr, "NeckReduction", 0, 1},
    {"HeadReduction", nullptr, "HeadReduction", 0, 1},
    {"ParamFootContactStiffness", nullptr, "FootContactStiffness", 0, 1},
    {"ParamHandContactStiffness", nullptr, "HandContactStiffness", 0, 1},
    {"ParamFootFingerContactRollStiffness", nullptr, "FootFingerContactRollStiffness", 0, 1},
    {"ParamHandFingerContactRollStiffness", nullptr, "HandFingerContactRollStiffness", 0, 1},
    {"ReachActorLeftAnkle", nullptr, "ReachActorLeftAnkle", 0, 1},
    {"ReachActorRightAnkle", nullptr, "ReachActorRightAnkle", 0, 1},
    {"ReachActorLeftKnee", nullptr, "ReachActorLeftKnee", 0, 1},
    {"ReachActorRightKnee", nullptr, "ReachActorRightKnee", 0, 1},
    {"ReachActorChest", nullptr, "ReachActorChest", 0, 1},
    {"ReachActorHead", nullptr, "ReachActorHead", 0, 1},
    {"ReachActorLeftWrist", nullptr, "ReachActorLeftWrist", 0, 1},
    {"ReachActorRightWrist", nullptr, "ReachActorRightWrist", 0, 1},
    {"ReachActorLeftElbow", nullptr, "ReachActorLeftElbow", 0, 1},
    {"ReachActorRightElbow", nullptr, "ReachActorRightElbow", 0, 1},
    {"ReachActorRightFingerBase", nullptr, "ReachActorRightFingerBase", 0, 1},
    {"ReachActorLeftFingerBase", nullptr, "ReachActorLeftFingerBase", 0, 1},
    {"ReachActorRightToesBase", nullptr, "ReachActorRightToesBase", 0, 1},
    {"ReachActorLeftToesBase", nullptr, "ReachActorLeftToesBase", 0, 1},
    {"ReachActorRightFingerBaseRotation", nullptr, "ReachActorRightFingerBaseRotation", 0, 1},
    {"ReachActorLeftFingerBaseRotation", nullptr, "ReachActorLeftFingerBaseRotation", 0, 1},
    {"ReachActorRightToesBaseRotation", nullptr, "ReachActorRightToesBaseRotation", 0, 1},
    {"ReachActorLeftToesBaseRotation", nullptr, "ReachActorLeftToesBaseRotation", 0, 1},
    {"ReachActorLeftAnkleRotationRotation", nullptr, "ReachActorLeftAnkleRotation", 0, 1},
    {"ReachActorRightAnkleRotation", nullptr, "ReachActorRightAnkleRotation", 0, 1},
    {"ReachActorHeadRotation", nullptr, "ReachActorHeadRotation", 0, 1},
    {"ReachActorLeftWristRotation", nullptr, "ReachActorLeftWristRotation", 0, 1},
    {"ReachActorRightWristRotation", nullptr, "ReachActorRightWristRotation", 0, 1},
    {"ReachActorChestRotation", nullptr, "ReachActorChestRotation", 0, 1},
    {"ReachActorLowerChestRotation", nullptr, "ReachActorLowerChestRotation", 0, 1},
    {"HipsTOffsetX", nullptr, "HipsTOffset", 0, 3},
    {"HipsTOffsetY", nullptr, "HipsTOffset", 1, 3},
    {"HipsTOffsetZ", nullptr, "HipsTOffset", 2, 3},
    {"ChestTOffsetX", nullptr, "ChestTOffset", 0, 3},
    {"ChestTOffsetY", nullptr, "ChestTOffset", 1, 3},
    {"ChestTOffsetZ", nullptr, "ChestTOffset", 2, 3},
    {"LeftUpLegRoll", "LeftUpLegRollMode", "LeftUpLegRoll", 0, 1},
    {"LeftLegRoll", "LeftLegRollMode", "LeftLegRoll", 0, 1},
    {"RightUpLegRoll", "RightUpLegRollMode", "RightUpLegRoll", 0, 1},
    {"RightLegRoll", "RightLegRollMode", "RightLegRoll", 0, 1},
    {"LeftArmRoll", "LeftArmRollMode", "LeftArmRoll", 0, 1},
    {"LeftForeArmRoll", "LeftForeArmRollMode", "LeftForeArmRoll", 0, 1},
    {"RightArmRoll", "RightArmRollMode", "RightArmRoll", 0, 1},
    {"RightForeArmRoll", "RightForeArmRollMode", "RightForeArmRoll", 0, 1},
    {"FloorContact", "FootFloorContact", nullptr, 0, 0},
    {"AutomaticToes", "FootAutomaticToes", nullptr, 0, 0},
    {"RollExtractionMode", nullptr, "RollExtractionMode", 0, 5},
    {"FloorPivot", nullptr, "FootFloorPivot", 0, 5},
    {"FootBottomToAnkle", nullptr, "FootBottomToAnkle", 0, 3},
    {"FootBackToAnkle", nullptr, "FootBackToAnkle", 0, 3},
    {"FootMiddleToAnkle", nullptr, "FootMiddleToAnkle", 0, 3},
    {"FootFrontToMiddle", nullptr, "FootFrontToMiddle", 0, 3},
    {"FootInToAnkle", nullptr, "FootInToAnkle", 0, 3},
    {"FootOutToAnkle", nullptr, "FootOutToAnkle", 0, 3},
    {"ContactSize", nullptr, "FootContactSize", 0, 6},
    {"HandFloorContact", "HandFloorContact", nullptr, 0, 0},
    {"AutomaticFingers", "HandAutomaticFingers", nullptr, 0, 0},
    {"HandFloorPivot", nullptr, "HandFloorPivot", 0, 5},
    {"HandBottomToWrist", nullptr, "HandBottomToWrist", 0, 3},
    {"HandBackToWrist", nullptr, "HandBackToWrist", 0, 3},
    {"HandMiddleToWrist", nullptr, "HandMiddleToWrist", 0, 3},
    {"HandFrontToMiddle", nullptr, "HandFrontToMiddle", 0, 3},
    {"HandInToWrist", nullptr, "HandInToWrist", 0, 3},
    {"HandOutToWrist", nullptr, "HandOutToWrist", 0, 3},
    {"HandContactSize", nullptr, "HandContactSize", 0, 3},
    {"LeftHandThumbTip", nullptr, "LeftHandThumbTip", 0, 3},
    {"LeftHandIndexTip", nullptr, "LeftHandIndexTip", 0, 3},
    {"LeftHandMiddleTip", nullptr, "LeftHandMiddleTip", 0, 3},
    {"LeftHandRingTip", nullptr, "LeftHandRingTip", 0, 3},
    {"LeftHandPinkyTip", nullptr, "LeftHandPinkyTip", 0, 3},
    {"LeftHandExtraFingerTip", nullptr, "LeftHandExtraFingerTip", 0, 3},
    {"RightHandThumbTip", nullptr, "RightHandThumbTip", 0, 3},
    {"RightHandIndexTip", nullptr, "RightHandIndexTip", 0, 3},
    {"RightHandMiddleTip", nullptr, "RightHandMiddleTip", 0, 3},
    {"RightHandRingTip", nullptr, "RightHandRingTip", 0, 3},
    {"RightHandPinkyTip", nullptr, "RightHandPinkyTip", 0, 3},
    {"RightHandExtraFingerTip", nullptr, "RightHandExtraFingerTip", 0, 3},
    {"LeftFootThumbTip", nullptr, "LeftFootThumbTip", 0, 3},
    {"LeftFootIndexTip", nullptr, "LeftFootIndexTip", 0, 3},
    {"LeftFootMiddleTip", nullptr, "LeftFootMiddleTip", 0, 3},
    {"LeftFootRingTip", nullptr, "LeftFootRingTip", 0, 3},
    {"LeftFootPinkyTip", nullptr, "LeftFootPinkyTip", 0, 3},
    {"LeftFootExtraFingerTip", nullptr, "LeftFootExtraFingerTip", 0, 3},
    {"RightFootThumbTip", nullptr, "RightFootThumbTip", 0, 3},
    {"RightFootIndexTip", nullptr, "RightFootIndexTip", 0, 3},
    {"RightFootMiddleTip", nullptr, "RightFootMiddleTip", 0, 3},
    {"RightFootRingTip", nullptr, "RightFootRingTip", 0, 3},
    {"RightFootPinkyTip", nullptr, "RightFootPinkyTip", 0, 3},
    {"RightFootExtraFingerTip", nullptr, "RightFootExtraFingerTip", 0, 3},
    {"FingerSolving", "FingerSolving", nullptr, 0, 0},
    {"FootFingerContact", "FootFingerContact", nullptr, 0, 0},
    {"FootContactType", nullptr, "FootContactType", 0, 5},
    {"FootFingerContactMode", nullptr, "FootFingerContactMode", 0, 5},
    {"HandFingerContact", "HandFingerContact", nullptr, 0, 0},
    {"HandContactType", nullptr, "HandContactType", 0, 5},
    {"HandFingerContactMode", nullptr, "HandFingerContactMode", 0, 5},
    {"CtrlPullLeftToeBase", nullptr, "CtrlPullLeftToeBase", 0, 1},
    {"CtrlPullLeftFoot", nullptr, "CtrlPullLeftFoot", 0, 1},
    {"CtrlPullLeftKnee", nullptr, "CtrlPullLeftKnee", 0, 1},
    {"CtrlPullRightToeBase", nullptr, "CtrlPullRightToeBase", 0, 1},
    {"CtrlPullRightFoot", nullptr, "CtrlPullRightFoot", 0, 1},
    {"CtrlPullRightKnee", nullptr, "CtrlPullRightKnee", 0, 1},
    {"CtrlPullLeftFingerBase", nullptr, "CtrlPullLeftFingerBase", 0, 1},
    {"CtrlPullLeftHand", nullptr, "CtrlPullLeftHand", 0, 1},
    {"CtrlPullLeftElbow", nullptr, "CtrlPullLeftElbow", 0, 1},
    {"CtrlPullRightFingerBase", nullptr, "CtrlPullRightFingerBase", 0, 1},
    {"CtrlPullRightHand", nullptr, "CtrlPullRightHand", 0, 1},
    {"CtrlPullRightElbow", nullptr, "CtrlPullRightElbow", 0, 1},
    {"CtrlChestPullLeftHand", nullptr, "CtrlChestPullLeftHand", 0, 1},
    {"CtrlChestPullRightHand", nullptr, "CtrlChestPullRightHand", 0, 1},
    {"CtrlPullHead", nullptr, "CtrlPullHead", 0, 1},
    {"CtrlResistHipsPosition", nullptr, "CtrlResistHipsPosition", 0, 1},
    {"CtrlEnforceGravity", nullptr, "CtrlEnforceGravity", 0, 1},
    {"CtrlResistHipsOrientation", nullptr, "CtrlResistHipsOrientation", 0, 1},
    {"CtrlResistChestPosition", nullptr, "CtrlResistChestPosition", 0, 1},
    {"CtrlResistChestOrientation", nullptr, "CtrlResistChestOrientation", 0, 1},
    {"CtrlResistLeftCollar", nullptr, "CtrlResistLeftCollar", 0, 1},
    {"CtrlResistRightCollar", nullptr, "CtrlResistRightCollar", 0, 1},
    {"CtrlResistLeftKnee", nullptr, "CtrlResistLeftKnee", 0, 1},
    {"CtrlResistMaximumExtensionLeftKnee", nullptr, "CtrlResistMaximumExtensionLeftKnee", 0, 1},
    {"CtrlResistCompressionFactorLeftKnee", nullptr, "CtrlResistCompressionFactorLeftKnee", 0, 1},
    {"CtrlResistRightKnee", nullptr, "CtrlResistRightKnee", 0, 1},
    {"CtrlResistMaximumExtensionRightKnee", nullptr, "CtrlResistMaximumExtensionRightKnee", 0, 1},
    {"CtrlResistCompressionFactorRightKnee", nullptr, "CtrlResistCompressionFactorRightKnee", 0, 1},
    {"CtrlResistLeftElbow", nullptr, "CtrlResistLeftElbow", 0, 1},
    {"CtrlResistMaximumExtensionLeftElbow", nullptr, "CtrlResistMaximumExtensionLeftElbow", 0, 1},
    {"CtrlResistCompressionFactorLeftElbow", nullptr, "CtrlResistCompressionFactorLeftElbow", 0, 1},
    {"CtrlResistRightElbow", nullptr, "CtrlResistRightElbow", 0, 1},
    {"CtrlResistMaximumExtensionRightElbow", nullptr, "CtrlResistMaximumExtensionRightElbow", 0, 1},
    {"CtrlResistCompressionFactorRightElbow", nullptr,
     "CtrlResistCompressionFactorRightElbow", 0, 1},
    {"ParamCtrlSpineStiffness", nullptr, "CtrlSpineStiffness", 0, 1},
    {"ParamCtrlNeckStiffness", nullptr, "CtrlNeckStiffness", 0, 1},
    {"Mirror", "MirrorMode", nullptr, 0, 0},
    {"ShoulderCorrection", nullptr, "ShoulderCorrection", 0, 1},
    {"LeftKneeKillPitch", "LeftKneeKillPitch", nullptr, 0, 0},
    {"RightKneeKillPitch", "RightKneeKillPitch", nullptr, 0, 0},
    {"LeftElbowKillPitch", "LeftElbowKillPitch", nullptr, 0, 0},
    {"RightElbowKillPitch", "RightElbowKillPitch", nullptr, 0, 0},
    {"HipsTranslationMode", nullptr, "HipsTranslationMode", 0, 5},
    {"WriteReference", "WriteReference", nullptr, 0, 0},
    {"SyncMode", "SyncMode", nullptr, 0, 0},
    {"Damping", nullptr, "Damping", 0, 6},
    {"Orientation", "OrientationDampingMode", "OrientationDamping", 0, 2},
    {"Displacement", "DisplacementDampingMode", "DisplacementDamping", 0, 6},
    {"DisplacementMemory", "DisplacementMemoryMode", "DisplacementMemory", 0, 2},
    {"HipsDisplacementDamping", "HipsDisplacementDampingMode", "HipsDisplacementDamping", 0, 6},
    {"AnkleDisplacementDamping", "AnkleDisplacementDampingMode", "AnkleDisplacementDamping", 0, 6},
    {"WristDisplacementDamping", "WristDisplacementDampingMode", "WristDisplacementDamping", 0, 6},
    {"Stabilization", nullptr, "Stabilization", 0, 6},
    {"AnkleStabilizationTime", "AnkleStabilizationTimeMode", "AnkleStabilizationTime", 0, 2},
    {"AnkleStabilizationPerimeter", "AnkleStabilizationPerimeterMode",
     "AnkleStabilizationPerimeter", 0, 3},
    {"AnkleStabilizationAngularPerimeter", "AnkleStabilizationAngularPerimeterMode",
     "AnkleStabilizationAngularPerimeter", 0, 4},
    {"AnkleStabilizationFloorProximity", "AnkleStabilizationFloorProximityMode",
     "AnkleStabilizationFloorProximity", 0, 3},
    {"AnkleStabilizationDamping", "AnkleStabilizationDampingMode",
     "AnkleStabilizationDamping", 0, 2},
    {"AnkleStabilizationRecoveryTime", "AnkleStabilizationRecoveryTimeMode",
     "AnkleStabilizationRecoveryTime", 0, 2},
    {"ContactBehaviour", nullptr, "ContactBehaviour", 0, 0},
};

// Taken from the array, so a new row is counted without another edit. It bounds the index check in
// GetCharacterPropertyInfo and is what GetCharacterPropertyCount reports.
const int kParameterCount = int(sizeof kParameters / sizeof *kParameters);

// Creates or finds the row's property and writes its flags and default.
void CreateProperty(KRudObject* owner, const PropertyRow& row)
{
    // Each case picks the typed property that fits the row's kind and converts mDefault to that
    // type. Apart from the enum case, the typed property is a temporary: the property itself
    // belongs to owner and the handle is not needed afterwards.
    switch (row.mKind) {
    // Active's 1 becomes true and Lock's 0 becomes false.
    case eBOOL:
        KRudTypedProperty<rudBool1>().StaticInit(owner, row.mName, row.mDefault != 0.0, true,
                                                 row.mFlags);
        break;
    // The cast drops any fraction, so integer rows need whole defaults: PullIterationCount's 10
    // stays 10.
    case eINTEGER:
        KRudTypedProperty<rudInteger1>().StaticInit(owner, row.mName, int(row.mDefault), true,
                                                    row.mFlags);
        break;
    case eNUMBER:
        KRudTypedProperty<rudDouble1>().StaticInit(owner, row.mName, row.mDefault, true,
                                                   row.mFlags);
        break;
    // Used by HipsTOffset and ChestTOffset. The default is a fresh rudDouble3 and not the row's
    // mDefault, so putting a number in such a row has no effect.
    case eVECTOR:
        KRudTypedProperty<rudDouble3>().StaticInit(owner, row.mName, rudDouble3(), true,
                                                   row.mFlags);
        break;
    // The braces give the local property a scope of its own. Without them the later case label
    // would jump over its initialization, which C++ does not allow.
    case eENUM: {
        // Kept in a named variable, unlike in the other cases, because the words are added through
        // it after StaticInit.
        KRudTypedProperty<rudEnum> property;
        // The default index is written before the words are there. For ScaleCompensationMode the
        // value is set to 1 first, and the loop below then adds "Off", "Auto" and "User", which
        // makes 1 mean "Auto". The data type is passed explicitly here, which the other kinds do
        // not need.
        property.StaticInit(owner, row.mName, KRudGetDataType(eDT_ENUM), int(row.mDefault), true,
                            row.mFlags);
        // Construct can run again on the same character, and the property then still has its
        // words. Adding them only to an empty list keeps "Off", "Auto", "User" from being appended
        // a second time.
        if (property.GetEnumCount() == 0) {
            // Stops at the null that ends the list, so a list without it would be read past its
            // end. The words go in by array order, which is what ties mDefault to a word.
            for (const char* const* word = row.mWords; *word; ++word)
                property.AddEnumValue(*word);
        }
        break;
    }
    // SyncMode is the one row of this kind. It gets its flags but no default value, so its
    // mDefault of 0 is not used.
    case eBOOL_NO_DEFAULT:
        KRudTypedProperty<rudBool1>().StaticInitNoDefault(owner, row.mName, row.mFlags);
        break;
    }
}

// Shared by the lookup by index and the lookup by name. It leaves out the parameter name, which is
// an output of the first but the input of the second. The strings handed out are literals of the
// static table: callers may keep the pointers and must not free them.
void CopyOut(const KRudCharacter::KPropertyInfo& row, const char*& valuePropertyName,
             const char*& modePropertyName, int& unitCode, int& componentIndex)
{
    // All four outputs are overwritten, with null too where the row has no such property. For
    // "Posture" the mode name comes out null, and for "Mirror" the value name does, so callers
    // must test both before use.
    valuePropertyName = row.mValuePropertyName;
    modePropertyName = row.mModePropertyName;
    unitCode = row.mUnitCode;
    componentIndex = row.mComponentIndex;
}

}  // namespace

// A valid root property means the object was already built. The || then skips
// KRudConstraint::Construct, and the result is true. Otherwise the result is whatever the
// constraint's construction returned.
bool KRudCharacter::Construct(KRudObject* source)
{
    // The object and its takes are made once; a second run only resets
    // the properties.
    const bool constructed =
        GetRootProperty().IsValid() || KRudConstraint::Construct(source);
    // Runs on both paths, and even when the constraint's construction returned false. It has to
    // come after that construction, because the properties are made on this object.
    CreateProperties();
    // Reports only the construction of the base object; CreateProperties returns nothing that
    // could change the result.
    return constructed;
}

// Makes the properties in a fixed order: one link property per link id, then the references, then
// the rows of kProperties. Reordering the tables or these loops changes the order in which a new
// character gets its properties. Of the slots in mLinks it writes only mPropertyLink, so a second
// run leaves their nodes, offsets and limits as they were.
void KRudCharacter::CreateProperties()
{
    // The object data type is fetched once and used for the link properties as well as for the
    // references.
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    for (int linkId = 0; linkId < eLINK_COUNT; ++linkId) {
        // Starts as null because the lookup leaves it alone when it fails. That does not happen in
        // this loop, whose ids all lie within the range the lookup accepts, so the string below is
        // always built from a real name.
        const char* name = nullptr;
        // Asks by link id and not by group, so that "Reference" (id 67), which belongs to no
        // group, also gets its property, "ReferenceLink".
        GetCharacterGroupNameFromElement(linkId, name);
        // Link 0, "Hips", gives "HipsLink". The string is held in a local so that the buffer
        // passed to CreateOnObject stays valid during the call.
        const KString propertyName = KString(name) + "Link";
        KRudProperty property =
            KRudProperty::CreateOnObject(this, propertyName.Buffer(), objectType, "", true);
        // The tag carries the link id: subtracting eLINK_TAG_BASE from it gives the index into
        // mLinks again, without parsing the property's name.
        property.SetUserTag(eLINK_TAG_BASE + linkId);
        // Gives the slot its handle to the property, so later code can go from slot to property
        // without a search by name. KRudCharacterLink::Reset drops this handle, and copying a link
        // does not carry it over.
        mLinks[linkId].mPropertyLink = property;
    }
    // These share the object data type of the links but get no user tag and no entry in mLinks, so
    // they are found by name.
    for (const char* name : kReferenceNames)
        KRudTypedProperty<rudReference>().StaticInit(this, name, objectType);
    // Comes last, one property per row, through the switch in CreateProperty.
    for (const PropertyRow& row : kProperties)
        CreateProperty(this, row);
}

// The number of parameter rows, not of properties: HipsTOffset alone accounts for three rows, and
// some properties have none. Valid indexes for GetCharacterPropertyInfo run from 0 to one less
// than this.
int KRudCharacter::GetCharacterPropertyCount()
{
    return kParameterCount;
}

// Mind the order of the arguments: the value property comes before the mode property and the unit
// code before the component index, the reverse of the columns in kParameters. All four names and
// numbers are references, so swapping two of the same type compiles without complaint.
void KRudCharacter::GetCharacterPropertyInfo(const char*& valuePropertyName,
                                             const char*& modePropertyName, int& unitCode,
                                             int& componentIndex, const char*& parameterName,
                                             int index)
{
    // An index out of range leaves every output untouched and reports nothing. Callers should set
    // the outputs beforehand, as CopyCharacter does with null and 0, and so can tell a miss by a
    // parameter name that is still null.
    if (index < 0 || index >= kParameterCount)
        return;
    // Index 3, for example, gives the value property "ScaleCompensation", the mode property
    // "ScaleCompensationMode", unit code 6 and component 0.
    CopyOut(kParameters[index], valuePropertyName, modePropertyName, unitCode, componentIndex);
    // Set here because CopyOut does not handle it. It is the key that
    // GetCharacterPropertyInfoByName accepts, so the two lookups can be chained.
    parameterName = kParameters[index].mParameterName;
}

// The same row data, looked up by parameter name. A null or unknown name leaves the outputs as
// they were, with no other sign of the failure; FindCharacterPropertyInfo shows a miss directly by
// returning null.
void KRudCharacter::GetCharacterPropertyInfoByName(const char*& valuePropertyName,
                                                   const char*& modePropertyName, int& unitCode,
                                                   int& componentIndex, const char* parameterName)
{
    if (const KPropertyInfo* row = FindCharacterPropertyInfo(parameterName))
        CopyOut(*row, valuePropertyName, modePropertyName, unitCode, componentIndex);
}

// Searches the table from the top, which costs up to one string comparison per row, so callers
// with many lookups should keep the result. The row returned is part of a static constant table:
// it stays valid for the whole run and is not the caller's to free.
const KRudCharacter::KPropertyInfo* KRudCharacter::FindCharacterPropertyInfo(
    const char* parameterName)
{
    // strcmp may not be given null, so a null name has to leave before the loop.
    if (!parameterName)
        return nullptr;
    for (const KPropertyInfo& row : kParameters) {
        // Compares the parameter name only, exactly and with case. "FloorContact" finds the row of
        // the FootFloorContact property, while "FootFloorContact" is only a property name and
        // finds nothing. The first column is set in every row, so it can go to strcmp unchecked.
        if (std::strcmp(row.mParameterName, parameterName) == 0)
            return &row;
    }
    return nullptr;
}

}  // namespace rudsdk_20102
