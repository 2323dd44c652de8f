#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSOMNM_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSOMNM_H

// The keyframe motion of an omni light: a LIGHT_NODE_TAG node in KFDATA
// with tracks of position and colour. Counted and read by its position
// among the omni light nodes; otherwise as spotlight motion (3dssptm.h),
// without a target.

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct OmnilightMotion3ds {
    Name3ds mName;                        // NODE_HDR
    Name3ds mParent;                      // PARENT_NAME; "" for none
    uint16_t mFlags1, mFlags2;            // NODE_HDR
    PosTrack3ds mPosition;                // POS_TRACK_TAG; fresh keys at the origin
    PosTrack3ds mColor;                   // COL_TRACK_TAG; fresh keys white
};

void InitOmnilightMotion3ds(OmnilightMotion3ds** motion, uint32_t positionKeys, uint32_t colorKeys);
void ReleaseOmnilightMotion3ds(OmnilightMotion3ds** motion);
// The LIGHT_NODE_TAG nodes.
uint32_t GetOmnilightNodeCount3ds(Database3ds* database);
void ReadOmnilightMotion3ds(Chunk3ds* node, OmnilightMotion3ds** motion);
void GetOmnilightMotionByIndex3ds(Database3ds* database, uint32_t index, OmnilightMotion3ds** motion);
void PutOmnilightMotion3ds(Database3ds* database, const OmnilightMotion3ds* motion);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSOMNM_H
