/*
 * Builds, reads and replaces keyframe nodes, whose NODE_HDR carries the parent's name in a
 * PARENT_NAME chunk below it. The adders report through the shared error stack, and
 * AddTargetNode3ds chains them into a whole node. To replace a node, ReplaceNodeKeepXData3ds
 * clears the old one and hands out a copy of its XData, which RestoreXData3ds must then take.
 */
#include "rudfilesdk/rudioplugins/3ds/3dsftk/kfutils.h"

#include <cstring>

#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"

namespace rudsdk_20102 {

Chunk3ds* FindOrAddKfData3ds(Chunk3ds* top)
{
    Chunk3ds* keyframer = ChildWithTag3ds(top, KFDATA);
    return keyframer ? keyframer : AddEmptyChild3ds(KFDATA, top);
}

void AddNodeId3ds(Chunk3ds* node)
{
    if (ShortValue3ds* id = AddRecord3ds<ShortValue3ds>(node, NODE_ID))
        id->mValue = -1;
}

Chunk3ds* AddNodeHeader3ds(const char* name, uint16_t flags1, uint16_t flags2,
                           const char* parentName, Chunk3ds* node)
{
    Chunk3ds* header = nullptr;
    NodeHdr3ds* record = AddRecord3ds<NodeHdr3ds>(node, NODE_HDR, &header);
    if (!record)
        return nullptr;
    record->mObjectName = DuplicateString3ds(name ? name : "");
    if (!record->mObjectName)
        PushError3ds(ERR_NO_MEM);
    record->mFlags1 = flags1;
    record->mFlags2 = flags2;
    record->mParentIndex = -1;
    AddParentName3ds(header, parentName);
    // Null means that some error is on the stack, even an older one; the header already added is
    // not taken out of the node here.
    return HasErrors3ds() ? nullptr : header;
}

void AddParentName3ds(Chunk3ds* header, const char* text)
{
    if (text)
        AddTextChunk3ds(header, PARENT_NAME, text);
}

void GetParentName3ds(Chunk3ds* header, char* field, size_t size)
{
    const ChunkRecord3ds<Text3ds> parent(FindTag3ds(header, PARENT_NAME));
    CopyName3ds(field, size, parent ? parent->mText : nullptr);
}

Chunk3ds* AddTargetNode3ds(ChunkTag3ds tag, const char* name, uint16_t flags1, uint16_t flags2,
                           const char* parentName, const PosTrack3ds& track, Chunk3ds* keyframer)
{
    Chunk3ds* target = AddEmptyChild3ds(tag, keyframer);
    if (!target)
        return nullptr;
    AddNodeId3ds(target);
    AddNodeHeader3ds(name, flags1, flags2, parentName, target);
    PutTrack3ds(target, POS_TRACK_TAG, track);
    // The steps above are not checked one by one; this single test catches an error left by any of
    // them.
    return HasErrors3ds() ? nullptr : target;
}

Chunk3ds* ReplaceNodeKeepXData3ds(Database3ds* database, const char* name, ChunkTag3ds tag)
{
    Chunk3ds* old = FindNodeByName3ds(database, name, tag);
    if (!old)
        return nullptr;
    // The copy must be made before the old node is cleared, and from then on the caller owns it.
    Chunk3ds* kept = CopyXData3ds(old);
    ClearChunk3ds(old);
    // The node list may still point to the old node, so it must be rebuilt before the next lookup.
    MarkNodeListDirty3ds(database);
    return kept;
}

// Takes over keptXData on both paths: it is added to the node, or released when there is no node
// or an error is pending. The caller must not release it again.
void RestoreXData3ds(Chunk3ds* node, Chunk3ds* keptXData)
{
    if (keptXData && node && !HasErrors3ds())
        AddChildOrdered3ds(node, keptXData);
    else
        ReleaseChunk3ds(&keptXData);
}

bool ReadNodeHeader3ds(Chunk3ds* node, char* name, size_t nameSize, char* parent, size_t parentSize,
                       uint16_t* flags1, uint16_t* flags2)
{
    Chunk3ds* headerChunk = FindTag3ds(node, NODE_HDR);
    const ChunkRecord3ds<NodeHdr3ds> header(headerChunk);
    // False leaves the names and flags as they were, so callers must test the result before using
    // them.
    if (!header)
        return false;
    CopyName3ds(name, nameSize, header->mObjectName);
    *flags1 = header->mFlags1;
    *flags2 = header->mFlags2;
    GetParentName3ds(headerChunk, parent, parentSize);
    return true;
}

void GetNodeName3ds(Chunk3ds* node, char (&name)[kObjectNameSize3ds])
{
    const ChunkRecord3ds<NodeHdr3ds> header(ChildWithTag3ds(node, NODE_HDR));
    CopyName3ds(name, header ? header->mObjectName : nullptr);
}

}  // namespace rudsdk_20102
