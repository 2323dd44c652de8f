#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSOBJM_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSOBJM_H

// The keyframe motion of an object: an OBJECT_NODE_TAG node in KFDATA with
// its pivot, instance name, bounding box and morph smoothing angle, and
// tracks of position, rotation, scale, morph target and visibility.
//
// An object may stand in the keyframer more than once: each node is an
// instance, named by the object's name and its instance name ("box.1"),
// the name by which a put replaces a node and children name their parent.
// The bounding box is written for dummy objects, named "$$$DUMMY", only;
// the morph smoothing angle when bit 0 of the second flag word is set.
// Object nodes are counted and read by their position among the object
// nodes in KFDATA; otherwise as spotlight motion (3dssptm.h), without a
// target.

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct ObjectMotion3ds {
    Name3ds mName;                        // NODE_HDR
    Name3ds mParent;                      // PARENT_NAME; "" for none
    uint16_t mFlags1, mFlags2;            // NODE_HDR
    Point3ds mPivot;                      // PIVOT; the origin
    Name3ds mInstance;                    // INSTANCE_NAME; ""
    Point3ds mBoundMin, mBoundMax;        // BOUNDBOX; the origin
    PosTrack3ds mPosition;                // POS_TRACK_TAG; fresh keys at the origin
    RotTrack3ds mRotation;                // ROT_TRACK_TAG; fresh keys angle 0 about z
    PosTrack3ds mScale;                   // SCL_TRACK_TAG; fresh keys (1, 1, 1)
    MorphTrack3ds mMorph;                 // MORPH_TRACK_TAG; fresh keys " "
    HideTrack3ds mHide;                   // HIDE_TRACK_TAG: keys only
    float mMorphSmooth;                   // MORPH_SMOOTH, degrees; 24 when made, 0 when read without
};

// As InitCameraMotion3ds, one count per track in record order; a record
// made here has the morph smoothing angle 24.
void InitObjectMotion3ds(ObjectMotion3ds** motion, uint32_t positionKeys, uint32_t rotationKeys,
                         uint32_t scaleKeys, uint32_t morphKeys, uint32_t hideKeys);
void ReleaseObjectMotion3ds(ObjectMotion3ds** motion);
// The OBJECT_NODE_TAG nodes.
uint32_t GetObjectNodeCount3ds(Database3ds* database);
// Reads an object node into the record, made or reset first; another node
// is ERR_WRONG_OBJECT.
void ReadObjectMotion3ds(Chunk3ds* node, ObjectMotion3ds** motion);
// Reads the index-th object node from 0; past the last, the record is left
// as it is. The database must be a mesh or project file.
void GetObjectMotionByIndex3ds(Database3ds* database, uint32_t index, ObjectMotion3ds** motion);
void PutObjectMotion3ds(Database3ds* database, const ObjectMotion3ds* motion);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSOBJM_H
