#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERBLOCKS_H

// Internal to the RUD readers: the character, constraint and pose blocks
// that every RUD version stores alike.
//
// Each function reads from the block the caller has entered in rud. What
// differs between versions comes in as a parameter: how a link block is
// stored, how a pose entry names its node (by name, or by id).
//
// A character pose embeds a whole scene, which is imported through a
// temporary importer. That scene may embed poses in turn; each level is a
// whole import on the call stack, so levels past a small bound are refused
// rather than followed.

#include <functional>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudCharacter;
class KRudCharacterLink;
class KRudCharacterPose;
class KRudConstraint;
class KRudNode;
class KRudPose;
class KRudSdkManager;
class KRudWarnings;

// A character link block into slot linkId: its template name ("NAME", when
// not empty), offsets and rotation space; node, when given, fills the slot.
void KRudReadCharacterLink(KRud& rud, KRudCharacter& character, int linkId, KRudNode* node);

// The link's nine offsets ("TOFFSETX" ... "SOFFSETZ", scaling 1 by default,
// the others 0) and its parent rotation offset ("PARENTROFFSETX" ...).
void KRudReadCharacterLinkOffsets(KRud& rud, KRudCharacterLink& link);

// The link's rotation space: without a "ROTATIONSPACE" field it has none;
// with one, its pre- and post-rotation, axis length, rotation order and
// rotation limits come from the field's block ("ACTIVE", when there is one,
// turns the limits on or off).
void KRudReadCharacterLinkRotationSpace(KRud& rud, KRudCharacterLink& link);

// The link blocks of a character or a control set, each read by
// readLink(link id) inside its block: the single links ("REFERENCE",
// "LEFT_FLOOR" ...; a control set has only "REFERENCE"), then the group
// blocks ("BASE", "AUXILIARY", "SPINE", "NECK", ...; a control set has no
// "PROPS", and only characters of the legacy encoding a "GAMEMODEPARENT").
enum class KRudLinkBlocks { eCHARACTER, eLEGACY_CHARACTER, eCONTROL_SET };
void KRudReadCharacterLinkBlocks(KRud& rud, KRudLinkBlocks blocks,
                                 const std::function<void(int linkId)>& readLink);

// The "LINK" fields of a group block of group: when the first one is named,
// each is the element of that name among groups 0 up to group; otherwise
// the n-th is element n of group (links past its elements are skipped).
// readLink(link id) runs inside each link's block.
void KRudReadCharacterGroupLinks(KRud& rud, int group,
                                 const std::function<void(int linkId)>& readLink);

// Whether constraints are imported ("Constraint", on by default); a
// constraint refused is not kept.
bool KRudConstraintImportAsked();

// A parent constraint of "Version" 101 keeps the offsets of its first
// source in an "Offset" field: the rotation offset of the first property
// named "<source>.Offset R", then the translation offset of
// "<source>.Offset T" when the constraint has it. Other constraints and
// versions keep what their property block gave.
void KRudReadParentConstraintOffsets(KRud& rud, KRudConstraint& constraint);

// The "PoseNode" entries of pose: "NbPoseNodes" of them, but never more
// than there are "PoseNode" fields. findNode reads an entry's node from its
// block (null: the entry adds nothing); "Local" counts for rest poses only.
void KRudReadPoseNodes(KRud& rud, KRudPose& pose, const std::function<KRudNode*(KRud&)>& findNode);

// The eight content options an embedded pose scene is imported without
// ("Model", "Material", "Texture", "Shape", "Gobo", "Pivot", "Animation",
// "Global_Settings"): off while the scope lives, as they were afterwards.
class KRudPoseSceneOptionsScope {
public:
    KRudPoseSceneOptionsScope();
    ~KRudPoseSceneOptionsScope();
    KRudPoseSceneOptionsScope(const KRudPoseSceneOptionsScope&) = delete;
    KRudPoseSceneOptionsScope& operator=(const KRudPoseSceneOptionsScope&) = delete;

    static constexpr int kOptionCount = 8;
    static const char* const kOptions[kOptionCount];

private:
    bool mSaved[kOptionCount];
};

// Pose scenes inside pose scenes are imported up to this depth.
constexpr int kRudMaxPoseSceneDepth = 4;

// Imports the pose scene that stands at rud's current block (the content of
// a "PoseScene" block) into pose's scene, with the eight options off. Every
// version writes that scene as older RUD 5 files hold their main section
// ("Model" blocks, no "Objects"), so rud reads in that encoding for the
// import. The current take option is left as it was. False when the import
// fails, when the pose has no scene, and past
// kRudMaxPoseSceneDepth; an import that ran out of memory throws
// std::bad_alloc on, for the read around it. What the import warns of is
// added to warnings, a line each, naming the pose.
bool KRudImportPoseScene(KRudSdkManager& manager, KRud& rud, KRudCharacterPose& pose, KRudWarnings& warnings);
// Writes pose's scene into rud's current block in that encoding, through an
// exporter (KRudExporter::ExportToRud), with the export options of media,
// geometry, takes, gobos and settings off for its length. False when the
// write fails or the pose has no scene; a write that fails with rud still
// sound fails rud, whose block it left open, and one that ran out of
// memory throws std::bad_alloc on, for the write around it. What the write
// warns of (what the RUD 5 form of the scene leaves out) is added to
// warnings, a line each, naming the pose.
bool KRudExportPoseScene(KRudSdkManager& manager, KRud& rud, KRudCharacterPose& pose, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCHARACTERBLOCKS_H
