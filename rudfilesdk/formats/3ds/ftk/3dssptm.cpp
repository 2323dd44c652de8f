/*
 * Moves the keyframe motion of a spotlight between the database and one record. In the database it
 * is spread over two nodes, the light's own with five tracks and its target's with a position
 * track. A read by index needs both nodes before it makes a record; a write puts the target first,
 * if it has keys, and then the light under the same name.
 */
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"

#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"

namespace rudsdk_20102 {
namespace {

// Also the start value of colour keys, where three zeros mean black.
constexpr Point3ds kOrigin{0.0f, 0.0f, 0.0f};
// Hotspot and falloff both start from this value, so a fresh light has equal cones.
constexpr float kFreshCone = 90.0f;

}  // namespace

void InitSpotlightMotion3ds(SpotlightMotion3ds** motion, uint32_t positionKeys, uint32_t colorKeys,
                            uint32_t hotspotKeys, uint32_t falloffKeys, uint32_t rollKeys,
                            uint32_t targetKeys)
{
    if (!MakeRecord3ds(motion))
        return;
    SpotlightMotion3ds& record = **motion;
    InitTrack3ds(record.mPosition, positionKeys, kOrigin);
    InitTrack3ds(record.mColor, colorKeys, kOrigin);
    InitTrack3ds(record.mHotspot, hotspotKeys, kFreshCone);
    InitTrack3ds(record.mFalloff, falloffKeys, kFreshCone);
    InitTrack3ds(record.mRoll, rollKeys, 0.0f);
    InitTrack3ds(record.mTargetPosition, targetKeys, kOrigin);
}

void ReleaseSpotlightMotion3ds(SpotlightMotion3ds** motion)
{
    if (!motion || !*motion)
        return;
    // Tracks and names are freed before the record that holds them; a track or name added to the
    // struct needs its own line here.
    SpotlightMotion3ds& record = **motion;
    FreeTrack3ds(record.mPosition);
    FreeTrack3ds(record.mColor);
    FreeTrack3ds(record.mHotspot);
    FreeTrack3ds(record.mFalloff);
    FreeTrack3ds(record.mRoll);
    FreeTrack3ds(record.mTargetPosition);
    FreeName3ds(record.mName);
    FreeName3ds(record.mParent);
    FreeName3ds(record.mTargetParent);
    FreeRecordSlot3ds(motion);
}

void ReadSpotlightMotion3ds(Chunk3ds* node, Chunk3ds* target, SpotlightMotion3ds** motion)
{
    if (!node) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!MakeRecord3ds(motion))
        return;
    SpotlightMotion3ds& record = **motion;
    // The indices below follow the order of this tag list, so both have to change together.
    const auto chunks = FirstChildren3ds(
        node, {NODE_HDR, POS_TRACK_TAG, COL_TRACK_TAG, HOT_TRACK_TAG, FALL_TRACK_TAG, ROLL_TRACK_TAG});
    ReadMotionNode3ds(chunks[0], &record.mName, record.mParent, &record.mFlags1, &record.mFlags2);
    ReadTrack3ds(chunks[1], record.mPosition);
    ReadTrack3ds(chunks[2], record.mColor);
    ReadTrack3ds(chunks[3], record.mHotspot);
    ReadTrack3ds(chunks[4], record.mFalloff);
    ReadTrack3ds(chunks[5], record.mRoll);
    const auto targetChunks = FirstChildren3ds(target, {NODE_HDR, POS_TRACK_TAG});
    // Null in place of the name: the target's own name is not kept, since a put writes the target
    // under the light's name.
    ReadMotionNode3ds(targetChunks[0], nullptr, record.mTargetParent, &record.mTargetFlags1,
                      &record.mTargetFlags2);
    ReadTrack3ds(targetChunks[1], record.mTargetPosition);
}

void GetSpotlightMotionByIndex3ds(Database3ds* database, uint32_t index, SpotlightMotion3ds** motion)
{
    if (!motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    Chunk3ds* node = GetNodeByIndex3ds(database, index, SPOTLIGHT_NODE_TAG);
    // A light whose target is not found yields no record, and the slot is left as it was.
    if (Chunk3ds* target = node ? FindTargetOf3ds(database, node, L_TARGET_NODE_TAG) : nullptr)
        ReadSpotlightMotion3ds(node, target, motion);
}

void PutSpotlightMotion3ds(Database3ds* database, const SpotlightMotion3ds* motion)
{
    if (!database || !motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    char name[kObjectNameSize3ds];
    // Both nodes get this copy of the name, cut to the buffer's size, so they still match when the
    // record's name is longer.
    CopyName3ds(name, motion->mName);
    MotionPut3ds put(database, name, SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG);
    // Without target keys no target is added, and the target's flags and parent in the record are
    // not written.
    if (HasKeys3ds(motion->mTargetPosition))
        put.AddTarget(name, motion->mTargetFlags1, motion->mTargetFlags2, motion->mTargetParent,
                      motion->mTargetPosition);
    if (Chunk3ds* node = put.AddNode(name, motion->mFlags1, motion->mFlags2, motion->mParent)) {
        PutTrack3ds(node, POS_TRACK_TAG, motion->mPosition);
        PutTrack3ds(node, COL_TRACK_TAG, motion->mColor);
        PutTrack3ds(node, HOT_TRACK_TAG, motion->mHotspot);
        PutTrack3ds(node, FALL_TRACK_TAG, motion->mFalloff);
        PutTrack3ds(node, ROLL_TRACK_TAG, motion->mRoll);
    }
    // Reached even when AddNode gave no node and the tracks were skipped.
    put.Finish();
}

}  // namespace rudsdk_20102
