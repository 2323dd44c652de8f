/*
 * Moves a camera's keyframe motion between a record and two nodes of the database, one for the
 * camera and one for its target. A read finds both nodes, picks out their header and track chunks
 * and fills the record from them. A put goes the other way through one MotionPut3ds, which is
 * finished last. The record owns its tracks and names, so it has to go back through the release.
 */
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"

#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"

namespace rudsdk_20102 {
namespace {

constexpr Point3ds kOrigin{0.0f, 0.0f, 0.0f};
constexpr float kFreshFieldOfView = 60.0f;

}  // namespace

void InitCameraMotion3ds(CameraMotion3ds** motion, uint32_t positionKeys, uint32_t fieldOfViewKeys,
                         uint32_t rollKeys, uint32_t targetKeys)
{
    if (!MakeRecord3ds(motion))
        return;
    CameraMotion3ds& record = **motion;
    // Each track has its own count: counts 2, 0, 0, 1 give two position keys and one target key
    // and leave the field of view and roll alone.
    InitTrack3ds(record.mPosition, positionKeys, kOrigin);
    InitTrack3ds(record.mFieldOfView, fieldOfViewKeys, kFreshFieldOfView);
    InitTrack3ds(record.mRoll, rollKeys, 0.0f);
    InitTrack3ds(record.mTargetPosition, targetKeys, kOrigin);
}

void ReleaseCameraMotion3ds(CameraMotion3ds** motion)
{
    if (!motion || !*motion)
        return;
    // The tracks and names hang off the record, so they go before the slot that leads to them.
    FreeTrack3ds((*motion)->mPosition);
    FreeTrack3ds((*motion)->mFieldOfView);
    FreeTrack3ds((*motion)->mRoll);
    FreeTrack3ds((*motion)->mTargetPosition);
    FreeName3ds((*motion)->mName);
    FreeName3ds((*motion)->mParent);
    FreeName3ds((*motion)->mTargetParent);
    FreeRecordSlot3ds(motion);
}

uint32_t GetCameraNodeCount3ds(Database3ds* database)
{
    return CountNodesOfTag3ds(database, CAMERA_NODE_TAG);
}

void ReadCameraMotion3ds(Chunk3ds* node, Chunk3ds* target, CameraMotion3ds** motion)
{
    if (!node) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!MakeRecord3ds(motion))
        return;
    CameraMotion3ds& record = **motion;
    // The chunks come back in the order of the tags listed, which the indices below rely on.
    const auto chunks = FirstChildren3ds(node, {NODE_HDR, POS_TRACK_TAG, FOV_TRACK_TAG, ROLL_TRACK_TAG});
    ReadMotionNode3ds(chunks[0], &record.mName, record.mParent, &record.mFlags1, &record.mFlags2);
    ReadTrack3ds(chunks[1], record.mPosition);
    ReadTrack3ds(chunks[2], record.mFieldOfView);
    ReadTrack3ds(chunks[3], record.mRoll);
    const auto targetChunks = FirstChildren3ds(target, {NODE_HDR, POS_TRACK_TAG});
    // The target's own name is not asked for, as the record keeps one name for both nodes.
    ReadMotionNode3ds(targetChunks[0], nullptr, record.mTargetParent, &record.mTargetFlags1,
                      &record.mTargetFlags2);
    ReadTrack3ds(targetChunks[1], record.mTargetPosition);
}

void GetCameraMotionByIndex3ds(Database3ds* database, uint32_t index, CameraMotion3ds** motion)
{
    if (!motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (Chunk3ds* node = GetNodeByIndex3ds(database, index, CAMERA_NODE_TAG))
        ReadCameraMotion3ds(node, FindTargetOf3ds(database, node, TARGET_NODE_TAG), motion);
}

void PutCameraMotion3ds(Database3ds* database, const CameraMotion3ds* motion)
{
    if (!database || !motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!database->mTop || database->mTop->mTag != M3DMAGIC) {
        PushError3ds(ERR_INVALID_DATA);
        return;
    }
    // One copy of the name serves both nodes, since sharing it is what pairs a target with its
    // camera.
    char name[kObjectNameSize3ds];
    CopyName3ds(name, motion->mName);
    MotionPut3ds put(database, name, CAMERA_NODE_TAG, TARGET_NODE_TAG);
    // Without target keys no target node is added, and the target's flags and parent are not
    // written either.
    if (HasKeys3ds(motion->mTargetPosition))
        put.AddTarget(name, motion->mTargetFlags1, motion->mTargetFlags2, motion->mTargetParent,
                      motion->mTargetPosition);
    if (Chunk3ds* node = put.AddNode(name, motion->mFlags1, motion->mFlags2, motion->mParent)) {
        PutTrack3ds(node, POS_TRACK_TAG, motion->mPosition);
        PutTrack3ds(node, FOV_TRACK_TAG, motion->mFieldOfView);
        PutTrack3ds(node, ROLL_TRACK_TAG, motion->mRoll);
    }
    // Reached even when the camera node could not be added.
    put.Finish();
}

}  // namespace rudsdk_20102
