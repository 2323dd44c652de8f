#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSSPTM_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSSPTM_H

// The keyframe motion of a spotlight: a SPOTLIGHT_NODE_TAG node in KFDATA
// with tracks of position, colour, hotspot, falloff and roll, and an
// L_TARGET_NODE_TAG node of the same name with the position track of the
// point it shines at.
//
// Spotlight nodes are counted (CountNodesOfTag3ds) and read by their
// position among the spotlight nodes in KFDATA; a spotlight node without a
// target node is not read. Otherwise as camera motion (3dscamm.h), except
// that puts go into mesh and project files (ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct SpotlightMotion3ds {
    Name3ds mName;                        // NODE_HDR
    Name3ds mParent;                      // PARENT_NAME; "" for none
    uint16_t mFlags1, mFlags2;            // NODE_HDR
    PosTrack3ds mPosition;                // POS_TRACK_TAG; fresh keys at the origin
    PosTrack3ds mColor;                   // COL_TRACK_TAG; fresh keys black
    FloatTrack3ds mHotspot;               // HOT_TRACK_TAG, degrees; fresh keys 90
    FloatTrack3ds mFalloff;               // FALL_TRACK_TAG, degrees; fresh keys 90
    FloatTrack3ds mRoll;                  // ROLL_TRACK_TAG, degrees; fresh keys 0
    Name3ds mTargetParent;
    PosTrack3ds mTargetPosition;          // the target's POS_TRACK_TAG; fresh keys at the origin
    uint16_t mTargetFlags1, mTargetFlags2;
};

// As InitCameraMotion3ds, one count per track in record order.
void InitSpotlightMotion3ds(SpotlightMotion3ds** motion, uint32_t positionKeys, uint32_t colorKeys,
                            uint32_t hotspotKeys, uint32_t falloffKeys, uint32_t rollKeys,
                            uint32_t targetKeys);
void ReleaseSpotlightMotion3ds(SpotlightMotion3ds** motion);
// Reads a spotlight node and its target node (null: the target's fields
// are empty) into the record, made or reset first.
void ReadSpotlightMotion3ds(Chunk3ds* node, Chunk3ds* target, SpotlightMotion3ds** motion);
void GetSpotlightMotionByIndex3ds(Database3ds* database, uint32_t index, SpotlightMotion3ds** motion);
void PutSpotlightMotion3ds(Database3ds* database, const SpotlightMotion3ds* motion);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSSPTM_H
