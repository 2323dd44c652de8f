/*
 * Moves the keyframe motion of an omni light between a LIGHT_NODE_TAG node and a record in memory.
 * A read by index finds the node, makes the record and fills it from the node's child chunks; a
 * write checks the database and then puts a node with the same parts. Failures are pushed as
 * toolkit errors and not returned, so a caller has to test for them after a call.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"

#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"

namespace rudsdk_20102 {

void InitOmnilightMotion3ds(OmnilightMotion3ds** motion, uint32_t positionKeys, uint32_t colorKeys)
{
    if (!MakeRecord3ds(motion))
        return;
    InitTrack3ds((*motion)->mPosition, positionKeys, Point3ds{0.0f, 0.0f, 0.0f});
    InitTrack3ds((*motion)->mColor, colorKeys, Point3ds{1.0f, 1.0f, 1.0f});
}

void ReleaseOmnilightMotion3ds(OmnilightMotion3ds** motion)
{
    // A null slot and a slot without a record both end here with no error.
    if (!motion || !*motion)
        return;
    FreeTrack3ds((*motion)->mPosition);
    FreeTrack3ds((*motion)->mColor);
    FreeName3ds((*motion)->mName);
    FreeName3ds((*motion)->mParent);
    FreeRecordSlot3ds(motion);
}

uint32_t GetOmnilightNodeCount3ds(Database3ds* database)
{
    return CountNodesOfTag3ds(database, LIGHT_NODE_TAG);
}

void ReadOmnilightMotion3ds(Chunk3ds* node, OmnilightMotion3ds** motion)
{
    if (!node) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!MakeRecord3ds(motion))
        return;
    OmnilightMotion3ds& record = **motion;
    // The code below counts on the chunks standing in the order of the tags listed; a tag added in
    // the middle would shift the indices.
    const auto chunks = FirstChildren3ds(node, {NODE_HDR, POS_TRACK_TAG, COL_TRACK_TAG});
    ReadMotionNode3ds(chunks[0], &record.mName, record.mParent, &record.mFlags1, &record.mFlags2);
    ReadTrack3ds(chunks[1], record.mPosition);
    ReadTrack3ds(chunks[2], record.mColor);
}

void GetOmnilightMotionByIndex3ds(Database3ds* database, uint32_t index, OmnilightMotion3ds** motion)
{
    if (!motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // When no node is found, the slot is left as it was.
    if (Chunk3ds* node = GetNodeByIndex3ds(database, index, LIGHT_NODE_TAG))
        ReadOmnilightMotion3ds(node, motion);
}

void PutOmnilightMotion3ds(Database3ds* database, const OmnilightMotion3ds* motion)
{
    if (!database || !motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    char name[kObjectNameSize3ds];
    CopyName3ds(name, motion->mName);
    // NULL_CHUNK takes the place of the target's tag, as an omni light has none.
    MotionPut3ds put(database, name, LIGHT_NODE_TAG, NULL_CHUNK);
    if (Chunk3ds* node = put.AddNode(name, motion->mFlags1, motion->mFlags2, motion->mParent)) {
        PutTrack3ds(node, POS_TRACK_TAG, motion->mPosition);
        PutTrack3ds(node, COL_TRACK_TAG, motion->mColor);
    }
    put.Finish();
}

}  // namespace rudsdk_20102
