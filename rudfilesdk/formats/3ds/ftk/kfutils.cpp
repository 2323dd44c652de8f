/*
 * Builds the keyframe nodes under KFDATA that a motion put writes, and reads back their names,
 * flag words and parent names. MotionPut3ds carries one put: its constructor clears the old nodes
 * and keeps copies of their extra data, AddTarget and AddNode build the new ones, and Finish,
 * called once the tracks are filled, attaches the copies and lists the nodes. Failures go through
 * the toolkit's error stack, which the steps consult before going on, so an earlier error also
 * stops later work.
 */
#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"

#include <initializer_list>

#include "rudfilesdk/formats/3ds/ftk/strdup.h"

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
    // A failed copy is only recorded here; the check of the error stack at the end turns it into a
    // null result, while the chunk already inserted under node stays there.
    if (!record->mObjectName)
        PushError3ds(ERR_NO_MEM);
    record->mFlags1 = flags1;
    record->mFlags2 = flags2;
    record->mParentIndex = -1;
    AddParentName3ds(header, parentName);
    return HasErrors3ds() ? nullptr : header;
}

void AddParentName3ds(Chunk3ds* header, const char* text)
{
    if (text)
        AddTextChunk3ds(header, PARENT_NAME, text);
}

void GetParentName3ds(Chunk3ds* header, Name3ds& parent)
{
    const ChunkRecord3ds<Text3ds> text(FindTag3ds(header, PARENT_NAME));
    SetName3ds(parent, text ? text->mText : nullptr);
}

Chunk3ds* AddNode3ds(ChunkTag3ds tag, const char* name, uint16_t flags1, uint16_t flags2,
                     const char* parentName, Chunk3ds* keyframer)
{
    Chunk3ds* node = AddEmptyChild3ds(tag, keyframer);
    if (!node)
        return nullptr;
    AddNodeId3ds(node);
    AddNodeHeader3ds(name, flags1, flags2, parentName, node);
    return HasErrors3ds() ? nullptr : node;
}

Chunk3ds* AddTargetNode3ds(ChunkTag3ds tag, const char* name, uint16_t flags1, uint16_t flags2,
                           const char* parentName, const PosTrack3ds& track, Chunk3ds* keyframer)
{
    Chunk3ds* target = AddNode3ds(tag, name, flags1, flags2, parentName, keyframer);
    // A track without keys adds no chunk; the target then has just its NODE_ID and NODE_HDR and is
    // still returned.
    if (target)
        PutTrack3ds(target, POS_TRACK_TAG, track);
    return HasErrors3ds() ? nullptr : target;
}

Chunk3ds* ReplaceNodeKeepXData3ds(Database3ds* database, const char* name, ChunkTag3ds tag)
{
    Chunk3ds* old = FindNodeByName3ds(database, name, tag);
    if (!old)
        return nullptr;
    // The copy has to come before the clearing, because the XDATA_SECTION lies inside the subtree
    // of old.
    Chunk3ds* kept = CopyXData3ds(old);
    ClearChunk3ds(old);
    MarkNodeListDirty3ds(database);
    return kept;
}

MotionPut3ds::MotionPut3ds(Database3ds* database, const char* listName, ChunkTag3ds nodeTag,
                           ChunkTag3ds targetTag)
    : mDatabase(database), mNodeTag(nodeTag), mTargetTag(targetTag)
{
    mKeyframer = FindOrAddKfData3ds(database->mTop);
    // Both old nodes are looked up under the same listName and differ only by tag.
    if (mTargetTag != NULL_CHUNK && !HasErrors3ds())
        mTargetXData = ReplaceNodeKeepXData3ds(database, listName, mTargetTag);
    if (!HasErrors3ds())
        mNodeXData = ReplaceNodeKeepXData3ds(database, listName, mNodeTag);
}

MotionPut3ds::~MotionPut3ds()
{
    // Finish nulls each pointer it hands over, so what is released here is extra data that reached
    // no new node, as after a failed put.
    ReleaseChunk3ds(&mNodeXData);
    ReleaseChunk3ds(&mTargetXData);
}

Chunk3ds* MotionPut3ds::AddTarget(const char* name, uint16_t flags1, uint16_t flags2,
                                  const char* parentName, const PosTrack3ds& track)
{
    // A null parentName becomes "" in this buffer, so AddNodeHeader3ds gets a non-null text and
    // adds an empty PARENT_NAME rather than none.
    char parent[kParentNameSize3ds];
    CopyName3ds(parent, parentName);
    if (!HasErrors3ds())
        mTarget = AddTargetNode3ds(mTargetTag, name, flags1, flags2, parent, track, mKeyframer);
    return mTarget;
}

Chunk3ds* MotionPut3ds::AddNode(const char* name, uint16_t flags1, uint16_t flags2, const char* parentName)
{
    char parent[kParentNameSize3ds];
    CopyName3ds(parent, parentName);
    if (!HasErrors3ds())
        mNode = AddNode3ds(mNodeTag, name, flags1, flags2, parent, mKeyframer);
    return mNode;
}

void MotionPut3ds::Finish()
{
    // Once the copy hangs under node it belongs to the tree; emptying kept stops the destructor
    // from releasing it as well.
    const auto restore = [](Chunk3ds* node, Chunk3ds*& kept) {
        if (node && kept && !HasErrors3ds()) {
            AddChildOrdered3ds(node, kept);
            kept = nullptr;
        }
    };
    restore(mNode, mNodeXData);
    restore(mTarget, mTargetXData);
    for (Chunk3ds* added : {mTarget, mNode})
        if (added && !HasErrors3ds())
            AddNodeToList3ds(mDatabase, mKeyframer, added);
}

void ReadMotionNode3ds(Chunk3ds* headerChunk, Name3ds* name, Name3ds& parent, uint16_t* flags1, uint16_t* flags2)
{
    const ChunkRecord3ds<NodeHdr3ds> header(headerChunk);
    if (name)
        SetName3ds(*name, header ? header->mObjectName : nullptr);
    *flags1 = header ? header->mFlags1 : 0;
    *flags2 = header ? header->mFlags2 : 0;
    GetParentName3ds(headerChunk, parent);
}

Chunk3ds* FindTargetOf3ds(Database3ds* database, Chunk3ds* node, ChunkTag3ds targetTag)
{
    const ChunkRecord3ds<NodeHdr3ds> header(ChildWithTag3ds(node, NODE_HDR));
    if (!header || !header->mObjectName)
        return nullptr;
    // A node and its target share one name: for a node named Spot01 this looks up Spot01 again,
    // with targetTag as the tag.
    return FindNodeByName3ds(database, header->mObjectName, targetTag);
}

}  // namespace rudsdk_20102
