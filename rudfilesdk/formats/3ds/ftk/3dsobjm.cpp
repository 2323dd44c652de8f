/*
 * Converts an object's keyframer node to a record and back. A read gathers the node's chunks in
 * one list, resets the record's own fields and then fills them from the chunks present. A put goes
 * through one MotionPut3ds, which is given the name in the node list, makes the node, and is
 * finished after the node's chunks are added. The record owns its names and tracks, so they are
 * released with it.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"

#include <cstring>

#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"

namespace rudsdk_20102 {
namespace {

constexpr Point3ds kOrigin{0.0f, 0.0f, 0.0f};
constexpr float kFreshMorphSmooth = 24.0f;
constexpr const char* kDummyName = "$$$DUMMY";
// Governs writing only: a read takes the angle from its chunk whatever the flag says.
constexpr uint16_t kMorphSmoothFlag = 0x0001;

// The node's fields other than its header and tracks, as a record without
// them holds them.
void ClearObjectFields(ObjectMotion3ds& record)
{
    record.mPivot = kOrigin;
    // A reader sets the instance name only when the node has one, so without this a reused record
    // would keep the name of the node read before.
    FreeName3ds(record.mInstance);
    record.mBoundMin = record.mBoundMax = kOrigin;
    record.mMorphSmooth = 0.0f;
}

}  // namespace

void InitObjectMotion3ds(ObjectMotion3ds** motion, uint32_t positionKeys, uint32_t rotationKeys,
                         uint32_t scaleKeys, uint32_t morphKeys, uint32_t hideKeys)
{
    // Has to be noted before MakeRecord3ds fills the slot. Only a new record gets the fresh
    // smoothing angle; a reused one keeps its own.
    const bool made = motion && !*motion;
    if (!MakeRecord3ds(motion))
        return;
    ObjectMotion3ds& record = **motion;
    if (made)
        record.mMorphSmooth = kFreshMorphSmooth;
    InitTrack3ds(record.mPosition, positionKeys, kOrigin);
    // The last argument is the value of a fresh key. No rotation still names an axis, here z, and
    // scale starts at 1 because 0 would shrink the object to a point.
    InitTrack3ds(record.mRotation, rotationKeys, RotKey3ds{0.0f, 0.0f, 0.0f, 1.0f});
    InitTrack3ds(record.mScale, scaleKeys, Point3ds{1.0f, 1.0f, 1.0f});
    InitTrack3ds(record.mMorph, morphKeys, MorphName3ds{" "});
    InitTrack3ds(record.mHide, hideKeys, 0);
}

// Tracks and names go before the record, which holds the pointers to them. A second call finds the
// slot empty and does nothing.
void ReleaseObjectMotion3ds(ObjectMotion3ds** motion)
{
    if (!motion || !*motion)
        return;
    ObjectMotion3ds& record = **motion;
    FreeTrack3ds(record.mPosition);
    FreeTrack3ds(record.mRotation);
    FreeTrack3ds(record.mScale);
    FreeTrack3ds(record.mMorph);
    FreeTrack3ds(record.mHide);
    FreeName3ds(record.mName);
    FreeName3ds(record.mParent);
    FreeName3ds(record.mInstance);
    FreeRecordSlot3ds(motion);
}

// Gives the range for GetObjectMotionByIndex3ds: with 3 nodes the valid indices are 0 to 2.
uint32_t GetObjectNodeCount3ds(Database3ds* database)
{
    return CountNodesOfTag3ds(database, OBJECT_NODE_TAG);
}

void ReadObjectMotion3ds(Chunk3ds* node, ObjectMotion3ds** motion)
{
    if (!node) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Tested before the record is made or changed, so a wrong node leaves the caller's record
    // untouched.
    if (node->mTag != OBJECT_NODE_TAG) {
        PushError3ds(ERR_WRONG_OBJECT);
        return;
    }
    if (!MakeRecord3ds(motion))
        return;
    ObjectMotion3ds& record = **motion;
    // The results stand in the order of the tags listed and are used by number below, chunks[4]
    // being MORPH_SMOOTH. A tag inserted in the middle shifts every number after it.
    const auto chunks = FirstChildren3ds(node, {NODE_HDR, INSTANCE_NAME, PIVOT, BOUNDBOX, MORPH_SMOOTH, POS_TRACK_TAG,
                                                ROT_TRACK_TAG, SCL_TRACK_TAG, MORPH_TRACK_TAG, HIDE_TRACK_TAG});
    ReadMotionNode3ds(chunks[0], &record.mName, record.mParent, &record.mFlags1, &record.mFlags2);
    // Must come before the reads below, which leave a field alone when its chunk is missing.
    ClearObjectFields(record);
    {
        const ChunkRecord3ds<Text3ds> instance(chunks[1]);
        if (instance)
            SetName3ds(record.mInstance, instance->mText);
    }
    {
        const ChunkRecord3ds<Point3ds> pivot(chunks[2]);
        if (pivot)
            record.mPivot = *pivot;
    }
    {
        const ChunkRecord3ds<BoundBox3ds> box(chunks[3]);
        if (box) {
            record.mBoundMin = box->mMin;
            record.mBoundMax = box->mMax;
        }
    }
    ReadFloatChunk3ds(chunks[4], &record.mMorphSmooth);
    ReadTrack3ds(chunks[5], record.mPosition);
    ReadTrack3ds(chunks[6], record.mRotation);
    ReadTrack3ds(chunks[7], record.mScale);
    ReadTrack3ds(chunks[8], record.mMorph);
    ReadTrack3ds(chunks[9], record.mHide);
}

void GetObjectMotionByIndex3ds(Database3ds* database, uint32_t index, ObjectMotion3ds** motion)
{
    if (!motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    // Past the last node there is nothing to read, and an empty slot stays empty.
    if (Chunk3ds* node = GetNodeByIndex3ds(database, index, OBJECT_NODE_TAG))
        ReadObjectMotion3ds(node, motion);
}

void PutObjectMotion3ds(Database3ds* database, const ObjectMotion3ds* motion)
{
    if (!database || !motion) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    char name[kObjectNameSize3ds];
    char instance[kObjectNameSize3ds];
    CopyName3ds(name, motion->mName);
    CopyName3ds(instance, motion->mInstance);
    // The node list knows an instance by both names joined.
    char listName[2 * kObjectNameSize3ds];
    // The buffer just fits the longest case: with names of size n, two of n - 1 characters, the
    // dot and the closing zero make 2n. "box" with instance "1" gives "box.1"; without an instance
    // the name stands alone.
    std::strcpy(listName, name);
    if (instance[0]) {
        std::strcat(listName, ".");
        std::strcat(listName, instance);
    }
    MotionPut3ds put(database, listName, OBJECT_NODE_TAG, NULL_CHUNK);
    // The node itself gets the plain name; the instance goes into a chunk of its own, from which a
    // read takes it back.
    if (Chunk3ds* node = put.AddNode(name, motion->mFlags1, motion->mFlags2, motion->mParent)) {
        if (instance[0])
            AddTextChunk3ds(node, INSTANCE_NAME, instance);
        // The plain name is compared, so every instance of a dummy gets its box. For other objects
        // the record's bounds are not written.
        if (std::strcmp(name, kDummyName) == 0)
            if (BoundBox3ds* box = AddRecord3ds<BoundBox3ds>(node, BOUNDBOX))
                *box = BoundBox3ds{motion->mBoundMin, motion->mBoundMax};
        // With the bit clear, as in flags 0x0002, the angle is dropped and a later read gives 0.
        if (motion->mFlags2 & kMorphSmoothFlag)
            AddFloatChunk3ds(node, MORPH_SMOOTH, motion->mMorphSmooth);
        if (Point3ds* pivot = AddRecord3ds<Point3ds>(node, PIVOT))
            *pivot = motion->mPivot;
        PutTrack3ds(node, POS_TRACK_TAG, motion->mPosition);
        PutTrack3ds(node, ROT_TRACK_TAG, motion->mRotation);
        PutTrack3ds(node, SCL_TRACK_TAG, motion->mScale);
        PutTrack3ds(node, MORPH_TRACK_TAG, motion->mMorph);
        PutTrack3ds(node, HIDE_TRACK_TAG, motion->mHide);
    }
    // Called also when no node could be made.
    put.Finish();
}

}  // namespace rudsdk_20102
