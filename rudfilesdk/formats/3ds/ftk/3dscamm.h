#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSCAMM_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSCAMM_H

// The keyframe motion of a camera: a CAMERA_NODE_TAG node in KFDATA with
// tracks of position, field of view and roll, and a TARGET_NODE_TAG node of
// the same name with the position track of the point it looks at.
//
// Camera nodes are counted and read by their position among the camera
// nodes in KFDATA; a camera node is read with its target node when there
// is one, with an empty target track when there is none. Reading takes the
// tracks' arrays over from the chunks without changing the database. A put
// writes the nodes in the place of those of the same name (whose extra data
// they keep) and names the parents by text, turned into numbers when the
// database is written (3dshier.h); the target node is written only when its
// track has keys. Camera motion belongs to mesh files: a put into a
// database without a tree or of another kind is ERR_INVALID_DATA.
//
// Records come from InitCameraMotion3ds and go back through
// ReleaseCameraMotion3ds. Failures go to the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct CameraMotion3ds {
    Name3ds mName;                        // NODE_HDR
    Name3ds mParent;                      // PARENT_NAME; "" for none
    uint16_t mFlags1, mFlags2;            // NODE_HDR
    PosTrack3ds mPosition;                // POS_TRACK_TAG; fresh keys at the origin
    FloatTrack3ds mFieldOfView;           // FOV_TRACK_TAG, degrees; fresh keys 60
    FloatTrack3ds mRoll;                  // ROLL_TRACK_TAG, degrees; fresh keys 0
    Name3ds mTargetParent;
    PosTrack3ds mTargetPosition;          // the target's POS_TRACK_TAG; fresh keys at the origin
    uint16_t mTargetFlags1, mTargetFlags2;
};

// Makes the record (names "", flags 0, no tracks) when the slot is empty;
// then each track given a count above 0 gets that many fresh keys (frame 0,
// no spline values) and values, in place of its old ones. A track given 0
// is left as it is.
void InitCameraMotion3ds(CameraMotion3ds** motion, uint32_t positionKeys, uint32_t fieldOfViewKeys,
                         uint32_t rollKeys, uint32_t targetKeys);
// Frees every track and the record and empties the slot; an empty slot is
// left alone.
void ReleaseCameraMotion3ds(CameraMotion3ds** motion);
// The CAMERA_NODE_TAG nodes.
uint32_t GetCameraNodeCount3ds(Database3ds* database);
// Reads a camera node and its target node (null for none) into the record,
// made or reset first.
void ReadCameraMotion3ds(Chunk3ds* node, Chunk3ds* target, CameraMotion3ds** motion);
// Reads the index-th camera node from 0; past the last, the record is left
// as it is.
void GetCameraMotionByIndex3ds(Database3ds* database, uint32_t index, CameraMotion3ds** motion);
void PutCameraMotion3ds(Database3ds* database, const CameraMotion3ds* motion);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSCAMM_H
