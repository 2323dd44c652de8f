#ifndef RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_KFUTILS_H
#define RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_KFUTILS_H

// Internal to the 3DS toolkit: what the keyframe motion families share.
//
// A keyframe node is a ..._NODE_TAG chunk in KFDATA holding a NODE_ID, a
// NODE_HDR (object name, two flag words, parent number) and tracks of keys.
// In memory the parent is named by a PARENT_NAME under the NODE_HDR
// (3dshier.h). A motion record holds the node's name, parent name and flag
// words and one Track3ds per track: its header (flags and key count), its
// keys and one value per key. Reading takes a track's arrays over from the
// track chunk's record; putting copies them.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"

namespace rudsdk_20102 {

// KFDATA among the top chunk's children, or a new one inserted in order.
Chunk3ds* FindOrAddKfData3ds(Chunk3ds* top);
// Adds a NODE_ID of -1 (numbered when the database is written).
void AddNodeId3ds(Chunk3ds* node);
// Adds a NODE_HDR {name, flags, no parent number} holding a PARENT_NAME
// with the parent name, when there is one ("" included).
Chunk3ds* AddNodeHeader3ds(const char* name, uint16_t flags1, uint16_t flags2,
                           const char* parentName, Chunk3ds* node);
// Adds a PARENT_NAME holding a copy of the text; nothing for none.
void AddParentName3ds(Chunk3ds* header, const char* text);
// The text of the header's PARENT_NAME (found depth first), whole, or ""
// when there is none.
void GetParentName3ds(Chunk3ds* header, Name3ds& parent);

// A new node of the tag in KFDATA with its NODE_ID and NODE_HDR; null
// after a failure.
Chunk3ds* AddNode3ds(ChunkTag3ds tag, const char* name, uint16_t flags1, uint16_t flags2,
                     const char* parentName, Chunk3ds* keyframer);
// Adds a target node (TARGET_NODE_TAG or L_TARGET_NODE_TAG) to KFDATA with
// its NODE_ID, NODE_HDR and position track; the node, or null.
Chunk3ds* AddTargetNode3ds(ChunkTag3ds tag, const char* name, uint16_t flags1, uint16_t flags2,
                           const char* parentName, const PosTrack3ds& track, Chunk3ds* keyframer);
// When the database holds a node of the tag and name, clears it (it is
// not written and its list is rebuilt) and returns a copy of its first
// XDATA_SECTION, or null. An object node is named name.instance when it
// has an instance name.
Chunk3ds* ReplaceNodeKeepXData3ds(Database3ds* database, const char* name, ChunkTag3ds tag);

// The nodes one put of a motion record writes: a node, and for cameras and
// spotlights a target node, each in the place of the node of the same tag
// and name, whose extra data it takes over.
class MotionPut3ds {
public:
    // Finds or adds KFDATA and clears the old target node (targetTag
    // NULL_CHUNK: none) and the old node.
    MotionPut3ds(Database3ds* database, const char* listName, ChunkTag3ds nodeTag, ChunkTag3ds targetTag);
    ~MotionPut3ds();
    MotionPut3ds(const MotionPut3ds&) = delete;
    MotionPut3ds& operator=(const MotionPut3ds&) = delete;

    // The parent names are cut to fields of kParentNameSize3ds.
    Chunk3ds* AddTarget(const char* name, uint16_t flags1, uint16_t flags2, const char* parentName,
                        const PosTrack3ds& track);
    Chunk3ds* AddNode(const char* name, uint16_t flags1, uint16_t flags2, const char* parentName);
    // Once the nodes are filled: gives them the old nodes' extra data and
    // enters them in the node list.
    void Finish();

private:
    Database3ds* mDatabase;
    ChunkTag3ds mNodeTag;
    ChunkTag3ds mTargetTag;
    Chunk3ds* mKeyframer = nullptr;
    Chunk3ds* mNode = nullptr;
    Chunk3ds* mTarget = nullptr;
    Chunk3ds* mNodeXData = nullptr;
    Chunk3ds* mTargetXData = nullptr;
};

// The name, parent name and flag words of a NODE_HDR; "", "" and 0 for
// none. name may be null.
void ReadMotionNode3ds(Chunk3ds* header, Name3ds* name, Name3ds& parent, uint16_t* flags1, uint16_t* flags2);
// The node of targetTag named as the node's NODE_HDR names it, or null.
Chunk3ds* FindTargetOf3ds(Database3ds* database, Chunk3ds* node, ChunkTag3ds targetTag);

// The tracks of a record: Track3ds<Value> or HideTrack3ds, keys only.
template <typename Track>
constexpr bool kHasValues3ds = !std::is_same_v<Track, HideTrack3ds>;

// Frees a track's arrays and leaves it empty.
template <typename Track>
void FreeTrack3ds(Track& track)
{
    FreeMemory3ds(track.mKeys);
    if constexpr (kHasValues3ds<Track>)
        FreeMemory3ds(track.mValues);
    track = Track{};
}

// For a count above 0: count zeroed keys and count copies of fresh, in
// place of the arrays the track had (ERR_NO_MEM: the track keeps what was
// done so far). A count of 0 leaves the track as it is.
template <typename Track, typename Value>
void InitTrack3ds(Track& track, uint32_t count, const Value& fresh)
{
    if (count == 0 || HasErrors3ds())
        return;
    FreeTrack3ds(track);
    track.mHeader.mKeyCount = count;
    track.mKeys = static_cast<KeyHeader3ds*>(AllocZeroed3ds(count, sizeof(KeyHeader3ds)));
    if (!track.mKeys) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    if constexpr (kHasValues3ds<Track>) {
        track.mValues = static_cast<decltype(track.mValues)>(AllocZeroed3ds(count, sizeof(fresh)));
        if (!track.mValues) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            track.mValues[i] = fresh;
    }
}

// The floats of one key's value of a track, 0 for a value of another kind.
template <typename Track>
inline constexpr uint16_t kFloatsPerKey3ds = 0;
template <>
inline constexpr uint16_t kFloatsPerKey3ds<PosTrack3ds> = 3;
template <>
inline constexpr uint16_t kFloatsPerKey3ds<RotTrack3ds> = 4;
template <>
inline constexpr uint16_t kFloatsPerKey3ds<FloatTrack3ds> = 1;

// Takes over the arrays of a track chunk; none leaves the track empty.
template <typename Track>
void ReadTrack3ds(Chunk3ds* chunk, Track& track)
{
    FreeTrack3ds(track);
    if constexpr (kFloatsPerKey3ds<Track> > 0) {
        void* values = nullptr;
        if (chunk && ReadTrackInPlace3ds(chunk, kFloatsPerKey3ds<Track>, &track.mHeader, &track.mKeys, &values)) {
            track.mValues = static_cast<decltype(track.mValues)>(values);
            return;
        }
    }
    const TakenRecord3ds<Track> taken(chunk);
    if (!taken)
        return;
    track.mHeader = taken->mHeader;
    track.mKeys = TakeBlock3ds(taken->mKeys);
    if constexpr (kHasValues3ds<Track>)
        track.mValues = TakeBlock3ds(taken->mValues);
}

// True when the track has keys to write: a count above 0 with its arrays.
template <typename Track>
bool HasKeys3ds(const Track& track)
{
    if constexpr (kHasValues3ds<Track>)
        return track.mHeader.mKeyCount > 0 && track.mKeys && track.mValues;
    else
        return track.mHeader.mKeyCount > 0 && track.mKeys;
}

// Adds a track chunk of the tag to the node: the track's flags, two zero
// words, the key count and copies of both arrays. Nothing for a track
// without keys.
template <typename Track>
void PutTrack3ds(Chunk3ds* node, ChunkTag3ds tag, const Track& track)
{
    if (!HasKeys3ds(track))
        return;
    Track* record = AddRecord3ds<Track>(node, tag);
    if (!record)
        return;
    const uint32_t count = track.mHeader.mKeyCount;
    record->mHeader = TrackHeader3ds{track.mHeader.mFlags, 0, 0, 0};
    record->mKeys = static_cast<KeyHeader3ds*>(CopyBlock3ds(track.mKeys, count, sizeof(KeyHeader3ds)));
    if constexpr (kHasValues3ds<Track>)
        record->mValues = static_cast<decltype(record->mValues)>(
            CopyBlock3ds(track.mValues, count, sizeof(*track.mValues)));
    if (!HasErrors3ds())
        record->mHeader.mKeyCount = count;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_KFUTILS_H
