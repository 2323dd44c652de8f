#ifndef RUDFILESDK_FORMATS_3DS_FTK_CHUNKDATA3DS_H
#define RUDFILESDK_FORMATS_3DS_FTK_CHUNKDATA3DS_H

// The data records of 3DS chunks.
//
// A chunk's own data, the bytes after its header and before its children,
// is decoded into a record whose type the tag decides. A record holds the
// file's fields in file order (where a record differs, its comment says
// so); texts are owned zero-terminated blocks and arrays owned blocks with
// their count, all from the toolkit's memory calls (strdup.h), so that the
// record families can take an array over from a record and empty its
// pointer. Tags the toolkit does not decode keep their bytes whole in a
// RawData3ds and are written back unchanged; containers and flag chunks
// have no record.
//
// Reading trusts nothing: every count times its item size, and every fixed
// field, must fit the chunk's body before anything is allocated
// (ERR_INVALID_CHUNK), and the body must be in the file (ERR_READING_FILE).
// A text is read through its zero byte, however far past its tag's limit
// (files of other tools hold longer names than the format's fields), and
// one whose zero is missing runs to the end of the body; a text followed
// by other fields must leave them room. Writing refuses a text longer than
// its tag allows (ERR_STRING_TOO_LONG) and an array whose count is not
// backed by a block (ERR_INVALID_DATA), so that what is written reads
// back.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {

// M3D_VERSION, MESH_VERSION, SHADOW_RANGE, KFCURTIME.
struct DwordValue3ds {
    uint32_t mValue;
};

// FLOAT_PERCENTAGE, MASTER_SCALE, V_GRADIENT (mid point), the shadow biases,
// SHADOW_FILTER, RAY_BIAS, DL_SPOT_ROLL to DL_MULTIPLIER, MAT_WIRESIZE,
// MAT_MAP_TEXBLUR to MAT_MAP_ANG, MORPH_SMOOTH.
struct FloatValue3ds {
    float mValue;
};

// SHADOW_MAP_SIZE, SHADOW_SAMPLES, MAT_SHADING, MAT_BUMP_PERCENT,
// MAT_MAP_TILING.
struct WordValue3ds {
    uint16_t mValue;
};

// INT_PERCENTAGE; NODE_ID (-1 for none).
struct ShortValue3ds {
    int16_t mValue;
};

// MESH_COLOR.
struct ByteValue3ds {
    uint8_t mValue;
};

// COLOR_F, LIN_COLOR_F.
struct ColorF3ds {
    float mRed, mGreen, mBlue;
};

// COLOR_24, LIN_COLOR_24, MAT_MAP_COL1 to MAT_MAP_BCOL: 0 to 255, unscaled.
struct Color24_3ds {
    uint8_t mRed, mGreen, mBlue;
};

// One text. Characters at most, as a put writes it: NAMED_OBJECT, VIEW_CAMERA, DL_EXCLUDE and
// INSTANCE_NAME 10; BIT_MAP, PROC_NAME, DL_SPOT_PROJECTOR and MAT_MAPNAME
// 12; MAT_NAME 16; XDATA_APPNAME and XDATA_STRING their chunk's body;
// PARENT_NAME (memory only) any.
struct Text3ds {
    char* mText;
};

// An object name (NAMED_OBJECT, NODE_HDR, INSTANCE_NAME, DL_EXCLUDE) of at
// most 10 characters and its zero, as a put writes it.
constexpr size_t kObjectNameSize3ds = 11;
// A keyframe node's parent name (PARENT_NAME), as a put writes it: at most
// 22 characters and the zero, room for a name, a full stop and an instance
// name.
constexpr size_t kParentNameSize3ds = 23;

// O_CONSTS, N_DIRECT_LIGHT (position), PIVOT: a Point3ds.

// FOG, DISTANCE_CUE (near and far dimming for the densities).
struct Fog3ds {
    float mNearPlane, mNearDensity, mFarPlane, mFarDensity;
};

// LAYER_FOG.
struct LayerFog3ds {
    float mZMin, mZMax, mDensity;
    uint32_t mFlags;
};

// VIEW_TOP to VIEW_BACK; the file holds the width first.
struct ViewStandard3ds {
    Point3ds mTarget;
    float mWidth;
};

// VIEW_USER; the file holds the four floats first.
struct ViewUser3ds {
    Point3ds mTarget;
    float mWidth, mHorizontalAngle, mVerticalAngle, mBackAngle;
};

// POINT_ARRAY.
struct PointArray3ds {
    uint16_t mCount;
    Point3ds* mPoints;
};

// POINT_FLAG_ARRAY.
struct PointFlagArray3ds {
    uint16_t mCount;
    uint16_t* mFlags;
};

// FACE_ARRAY, whose material groups, smoothing groups and box map follow as
// children.
struct FaceArray3ds {
    uint16_t mCount;
    Face3ds* mFaces;
};

// MSH_MAT_GROUP: a material name of at most 16 characters and the indices
// of its faces.
struct MshMatGroup3ds {
    char* mMaterialName;
    uint16_t mCount;
    uint16_t* mFaces;
};

// TEX_VERTS.
struct TexVerts3ds {
    uint16_t mCount;
    TexVert3ds* mTexVerts;
};

// SMOOTH_GROUP: one group mask per face. The file holds no count; the masks
// fill the body.
struct SmoothGroup3ds {
    uint16_t mCount;
    uint32_t* mGroups;
};

// MESH_MATRIX: three axis rows and the origin.
struct MeshMatrix3ds {
    float mMatrix[12];
};

// MESH_TEXTURE_INFO (86 bytes).
struct MeshTextureInfo3ds {
    uint16_t mMapType;
    float mTileX, mTileY;
    Point3ds mIconPosition;
    float mIconScaling;
    float mMatrix[12];
    float mPlanarIconWidth, mPlanarIconHeight, mCylinderIconHeight;
};

// MSH_BOXMAP: the materials of the six box faces, at most 16 characters each.
struct MshBoxmap3ds {
    char* mMaterials[6];
};

// DL_SPOTLIGHT.
struct DlSpotlight3ds {
    Point3ds mTarget;
    float mHotSpot, mFallOff;
};

// DL_LOCAL_SHADOW2.
struct DlLocalShadow2_3ds {
    float mBias, mFilter;
    uint16_t mMapSize;
};

// N_CAMERA.
struct NCamera3ds {
    Point3ds mPosition, mTarget;
    float mRoll, mFocalLength;
};

// CAM_RANGES.
struct CamRanges3ds {
    float mNear, mFar;
};

// VIEWPORT_LAYOUT.
struct ViewportLayout3ds {
    uint16_t mValues[7];
};

// VIEWPORT_DATA, VIEWPORT_DATA_3; the camera name stands in an 11-byte field.
struct ViewportData3ds {
    uint16_t mValues[7];
    float mZoom;
    Point3ds mCenter;
    float mHorizontalAngle, mVerticalAngle;
    char* mCameraName;
};

// VIEWPORT_SIZE.
struct ViewportSize3ds {
    uint16_t mX, mY, mWidth, mHeight;
};

// MAT_ACUBIC.
struct MatAcubic3ds {
    uint8_t mShadeLevel, mAntiAlias;
    uint16_t mFlags;
    uint32_t mMapSize, mFrameInterval;
};

// KFSEG.
struct KfSeg3ds {
    uint32_t mFirst, mLast;
};

// KFHDR: a scene name of at most 512 characters.
struct KfHdr3ds {
    uint16_t mRevision;
    char* mSceneName;
    uint32_t mAnimationLength;
};

// NODE_HDR: an object name of at most 10 characters; -1 for no parent.
struct NodeHdr3ds {
    char* mObjectName;
    uint16_t mFlags1, mFlags2;
    int16_t mParentIndex;
};

// BOUNDBOX.
struct BoundBox3ds {
    Point3ds mMin, mMax;
};

// A key's value in ROT_TRACK_TAG: an angle about an axis.
struct RotKey3ds {
    float mAngle, mX, mY, mZ;
};

// A key's value in MORPH_TRACK_TAG: a target name of at most 9 characters
// (10 bytes with the zero in the file).
struct MorphName3ds {
    char mName[13];
};

// A keyframe track: the header, then per key its key header and its value.
// The header's key count is the length of both arrays.
template <typename Value>
struct Track3ds {
    TrackHeader3ds mHeader;
    KeyHeader3ds* mKeys;
    Value* mValues;
};

using PosTrack3ds = Track3ds<Point3ds>;         // POS_TRACK_TAG, SCL_TRACK_TAG, COL_TRACK_TAG
using RotTrack3ds = Track3ds<RotKey3ds>;        // ROT_TRACK_TAG
using FloatTrack3ds = Track3ds<float>;          // FOV, ROLL, HOT and FALL tracks
using MorphTrack3ds = Track3ds<MorphName3ds>;   // MORPH_TRACK_TAG

// HIDE_TRACK_TAG: keys without values.
struct HideTrack3ds {
    TrackHeader3ds mHeader;
    KeyHeader3ds* mKeys;
};

// PROC_DATA, the MAT_SXP_... chunks, XDATA_ENTRY (its whole body, children
// included), the 4 bytes of VPDATA and every undecoded tag: the bytes as
// they stand.
struct RawData3ds {
    uint32_t mSize;
    uint8_t* mBytes;
};

// Internal: what the toolkit knows of a tag, found through a small memo of
// the tags looked up last (a file holds few tags, each in many chunks), so
// that reading a file's chunks asks it at every chunk for little.
struct ChunkTagInfo3ds {
    const void* mLayout;      // how its record is read (chunkdata3ds.cpp); null for none
    uint32_t mFixedOwnData;   // bytes of own data before the children; kNotFixedOwnData3ds when they vary
    uint16_t mTag;
    bool mKnown;              // the slot holds mTag's facts
    bool mHasChildren;
};
constexpr uint32_t kNotFixedOwnData3ds = 0xFFFFFFFFu;
extern ChunkTagInfo3ds gChunkTagMemo3ds[256];
[[gnu::noinline]] const ChunkTagInfo3ds& LearnChunkTag3ds(ChunkTagInfo3ds& slot, uint16_t tag);
inline const ChunkTagInfo3ds& ChunkTagInfoOf3ds(uint16_t tag)
{
    ChunkTagInfo3ds& slot = gChunkTagMemo3ds[(tag ^ (tag >> 8)) & 0xFF];
    return slot.mTag == tag && slot.mKnown ? slot : LearnChunkTag3ds(slot, tag);
}

// True for the tags whose chunks carry children after their own data.
inline bool ChunkHasChildren3ds(uint16_t tag)
{
    return ChunkTagInfoOf3ds(tag).mHasChildren;
}
// False when a chunk of the tag and length can hold no children: its tag
// carries none, or, for a chunk that stands in its file whole (inFile), its
// own data has a fixed size that fills its body.
inline bool MayHoldChildren3ds(uint16_t tag, uint32_t length, bool inFile)
{
    const ChunkTagInfo3ds& info = ChunkTagInfoOf3ds(tag);
    if (!info.mHasChildren)
        return false;
    const bool filled = inFile && info.mFixedOwnData != kNotFixedOwnData3ds && length >= 6 &&
                        info.mFixedOwnData == length - 6;
    return !filled;
}

// Gives the chunk a fresh zeroed record for its tag, releasing any it had,
// and returns it: null for tags without a record (an XDATA_ENTRY built in
// memory holds its chunks as children); for an undecoded tag whose length
// exceeds 6, a RawData3ds of length - 6 zero bytes.
void* AllocChunkData3ds(Chunk3ds* chunk);
// The chunk's record, read from its read file first when the chunk holds
// none; null for a chunk without a record, and for one whose read file is
// not open.
void* ReadChunkData3ds(Chunk3ds* chunk);
// Room for any chunk's record and its short texts, for reading one without
// the chunk keeping it.
constexpr size_t kRecordStorage3ds = 96;
struct RecordStorage3ds {
    alignas(8) unsigned char mBytes[kRecordStorage3ds];
    char mTexts[64];
    // How the record in mBytes was read when it may hold blocks outside
    // the storage, else null; internal.
    const void* mLayout;
};
// The chunk's record as ReadChunkData3ds gives it, but one the chunk does
// not hold is decoded into storage and stays out of the chunk: a read that
// looks at a record and drops it costs no block of its own, nor do its
// texts that fit the storage. Such a record is released with
// FreeStoredRecord3ds (the blocks it owns outside the storage); a text of
// it that is to outlive the storage is copied, not taken.
const void* ReadChunkDataInto3ds(Chunk3ds* chunk, RecordStorage3ds& storage);
void FreeStoredBlocks3ds(RecordStorage3ds& storage);
// A track chunk whose values are floatsPerKey floats a key, decoded
// straight from its file's bytes into the header and two new arrays (none
// for no keys), without a record: for a chunk that holds no record, whose
// read file is held whole and whose track is sound, as most are. False,
// nothing done, for any other chunk, which is then read through its
// record, reporting what is wrong with it.
bool ReadTrackInPlace3ds(Chunk3ds* chunk, uint16_t floatsPerKey, TrackHeader3ds* header, KeyHeader3ds** keys,
                         void** values);
// As ReadTrackInPlace3ds for a chunk whose record is one counted array
// (POINT_ARRAY, POINT_FLAG_ARRAY, FACE_ARRAY, TEX_VERTS) or the dwords
// filling its body (SMOOTH_GROUP): its count and a new block of its items
// (none for none).
bool ReadArrayInPlace3ds(Chunk3ds* chunk, uint16_t* count, void** items);
inline void FreeStoredRecord3ds(RecordStorage3ds& storage)
{
    if (storage.mLayout)
        FreeStoredBlocks3ds(storage);
}
// Writes the record in the tag's layout at the current file's position;
// nothing for a chunk without one.
void WriteChunkData3ds(Chunk3ds* chunk);
// When the source holds a record and the destination none, gives the
// destination a deep copy.
void CopyChunkData3ds(const Chunk3ds* source, Chunk3ds* destination);
// Releases the record with what it owns.
void FreeChunkData3ds(Chunk3ds* chunk);
// The chunk's record for the caller to keep and take apart: a record that
// the chunk's open file can give again leaves the chunk, one built in
// memory stays and the caller gets a deep copy. Null for a chunk without a
// record. The caller releases it with FreeRecord3ds.
void* TakeChunkData3ds(Chunk3ds* chunk);
// Releases a record of a chunk of the tag with what it still owns.
void FreeRecord3ds(uint16_t tag, void* record);
// Releases the record only when it can be read again from an open file.
void FreeFileChunkData3ds(Chunk3ds* chunk);

// Moves the current file from behind the chunk's header past its own data:
// for a chunk with children to its first child, for any other to its end.
// Own data that does not fit the chunk's body is ERR_INVALID_CHUNK.
void SkipToFirstChild3ds(const Chunk3ds* chunk);
// Where SkipToFirstChild3ds would move the current file, which must be
// file, the chunk's read file; false, the error on the stack, where it
// fails. The file's position is left to the reads this takes.
bool FirstChildPosition3ds(const Chunk3ds* chunk, const File3ds* file, uint32_t* position);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_CHUNKDATA3DS_H
