#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"

#include <cstddef>

#include "rudfilesdk/base/internal/kmemorypoison.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr uint32_t kHeaderSize = 6;

// Where ordered inserts into long sibling chains went last. A hint holds,
// for a parent and a sort value, a child such that every sibling up to it
// ranks at least that value; an insert never breaks that, so the next
// insert of the value into the parent starts its walk there instead of at
// the first child. A hint is kept only once a walk grew long, so the
// chains a put builds of a few children leave the hints of the long ones
// alone, and is forgotten when its parent or child is released.
struct InsertHint {
    const Chunk3ds* mParent;
    Chunk3ds* mChild;
    int mOrder;
};

constexpr int kInsertHints = 8;
constexpr int kLongWalk = 16;

struct InsertHints {
    InsertHint mHints[kInsertHints];
    int mUsed;
    int mNextReplaced;
};

uint64_t gReleasedChunks = 0;

InsertHints& Hints()
{
    static InsertHints hints{};
    return hints;
}

InsertHint* FindHint(const Chunk3ds* parent, int order)
{
    InsertHints& hints = Hints();
    for (int i = 0; i < hints.mUsed; ++i)
        if (hints.mHints[i].mParent == parent && hints.mHints[i].mOrder == order)
            return &hints.mHints[i];
    return nullptr;
}

void KeepHint(const Chunk3ds* parent, Chunk3ds* child, int order)
{
    InsertHints& hints = Hints();
    if (hints.mUsed < kInsertHints) {
        hints.mHints[hints.mUsed++] = InsertHint{parent, child, order};
        return;
    }
    hints.mHints[hints.mNextReplaced] = InsertHint{parent, child, order};
    hints.mNextReplaced = (hints.mNextReplaced + 1) % kInsertHints;
}

void ForgetHintsOf(const Chunk3ds* released)
{
    InsertHints& hints = Hints();
    for (int i = 0; i < hints.mUsed;) {
        const InsertHint& hint = hints.mHints[i];
        if (hint.mParent == released || hint.mChild == released)
            hints.mHints[i] = hints.mHints[--hints.mUsed];
        else
            ++i;
    }
    hints.mNextReplaced = 0;
}

// Chunk nodes come from slabs of many, not from one heap block each: a
// file of many small objects has tens of thousands of chunks, and a block
// per chunk made the allocator's work the largest share of a load and of
// its release. A released node goes on a free list for the next one; the
// slabs go back to the heap once no chunk is live, which is the case after
// every database has been released.

constexpr size_t kSlabChunks = 1024;
static_assert(sizeof(void*) != 8 || sizeof(Chunk3ds) == 40, "a chunk node holds no padding beyond its end");

struct ChunkSlab {
    ChunkSlab* mNext;
    Chunk3ds mChunks[kSlabChunks];
};

struct ChunkPool {
    ChunkSlab* mSlabs;
    size_t mSlabUsed;       // nodes handed out of the newest slab
    Chunk3ds* mFree;        // released nodes, linked through mNext
    uint64_t mLive;
};

ChunkPool& Pool()
{
    static ChunkPool pool{};
    return pool;
}

// A new slab for the nodes to come; false on exhaustion. Apart from the
// node taking, which runs once per chunk of a load.
[[gnu::noinline]] bool StartChunkSlab(ChunkPool& pool)
{
    auto* slab = static_cast<ChunkSlab*>(AllocMemory3ds(sizeof(ChunkSlab)));
    if (!slab)
        return false;
    slab->mNext = pool.mSlabs;
    pool.mSlabs = slab;
    pool.mSlabUsed = 0;
    return true;
}

inline Chunk3ds* TakeNode()
{
    ChunkPool& pool = Pool();
    Chunk3ds* node = pool.mFree;
    if (node) {
        KSetMemoryPoisoned(node, sizeof *node, false);
        pool.mFree = node->mNext;
    } else {
        if ((!pool.mSlabs || pool.mSlabUsed == kSlabChunks) && !StartChunkSlab(pool))
            return nullptr;
        node = &pool.mSlabs->mChunks[pool.mSlabUsed++];
    }
    ++pool.mLive;
    *node = Chunk3ds{};
    return node;
}

void GiveBackNode(Chunk3ds* node)
{
    ChunkPool& pool = Pool();
    if (--pool.mLive == 0) {
        while (ChunkSlab* slab = pool.mSlabs) {
            pool.mSlabs = slab->mNext;
            KSetMemoryPoisoned(slab, sizeof *slab, false);
            FreeMemory3ds(slab);
        }
        pool = ChunkPool{};
        return;
    }
    node->mNext = pool.mFree;
    pool.mFree = node;
    // Nodes on the free list stay out of bounds, so that a chunk used
    // after its release is still reported.
    KSetMemoryPoisoned(node, sizeof *node, true);
}

inline Chunk3ds* NewChunk(ChunkTag3ds tag)
{
    Chunk3ds* chunk = TakeNode();
    if (!chunk) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    chunk->mTag = tag;
    chunk->mReadIndex = kNoFile3ds;
    chunk->mWriteIndex = kNoFile3ds;
    return chunk;
}

Chunk3ds* FindInSubtree(Chunk3ds* root, ChunkTag3ds tag)
{
    if (root->mTag == tag)
        return root;
    for (Chunk3ds* child = root->mChildren; child; child = child->mNext)
        if (Chunk3ds* found = FindInSubtree(child, tag))
            return found;
    return nullptr;
}

// Extra-data chunks kept under XDATA_ENTRY: XDATA_APPNAME to XDATA_RFU1.
bool IsXDataTag(uint16_t tag)
{
    return tag >= XDATA_APPNAME && tag <= XDATA_RFU1;
}

// Reads the children of a chunk at the given depth (the top is 0), up to
// its end or the limit its parent sets, whichever comes first. A chunk that
// overruns its parent is kept as it stands, but its own children are read
// only within the parent: were they read to its own end, each level could
// read the rest of the file once more, doubling the work level by level.
// The file is the parent's read file, which the children share; it is the
// current file throughout. The chunks are made in the order of a depth
// first walk, so the first one made with the tag sought is the one such a
// walk finds first.
struct Sought {
    ChunkTag3ds mTag;
    Chunk3ds* mFirst;
};

void ReadChildrenAt(Chunk3ds* parent, const File3ds* file, int depth, uint64_t limit, Sought& sought)
{
    // A container's children start right behind its header; other chunks
    // are read past their own data.
    uint32_t firstChild = parent->mPosition + kHeaderSize;
    const bool container = ChunkTagInfoOf3ds(parent->mTag).mFixedOwnData == 0 && parent->mLength >= kHeaderSize;
    if (!container && !FirstChildPosition3ds(parent, file, &firstChild)) {
        PushError3ds(ERR_READING_DATABASE);
        return;
    }
    const bool extraData = parent->mTag == XDATA_ENTRY;
    const uint64_t claimedEnd = uint64_t{parent->mPosition} + parent->mLength;
    const uint64_t end = claimedEnd < limit ? claimedEnd : limit;
    uint64_t position = firstChild;
    const uint8_t* whole = WholeFileBytes3ds(file);
    Chunk3ds* last = nullptr;
    while (!HasErrors3ds() && position < end) {
        if (depth >= kMaxChunkDepth3ds) {
            PushError3ds(ERR_INVALID_CHUNK);
            break;
        }
        // An extra-data entry is read from its own bytes only, the ones its
        // record holds and a write gives back: a header that does not fit
        // in it ends it, as any chunk standing there would.
        if (extraData && position + kHeaderSize > end)
            break;
        if (position + kHeaderSize > file->mSize) {
            PushError3ds(ERR_READING_FILE);
            break;
        }
        uint16_t tag = 0;
        uint32_t length = 0;
        if (whole) {
            // The file stands in memory whole: the header is read there.
            tag = WordAt3ds(whole + position);
            length = DwordAt3ds(whole + position + 2);
        } else {
            SetFilePosition3ds(static_cast<uint32_t>(position));
            if (!HasErrors3ds())
                ReadHeader3ds(&tag, &length);
            if (HasErrors3ds())
                break;
        }
        if (length < kHeaderSize) {
            PushError3ds(ERR_INVALID_CHUNK);
            break;
        }
        if (extraData) {
            // A foreign chunk ends the entry; one that overruns it is
            // dropped and reading goes on behind its header.
            if (!IsXDataTag(tag))
                break;
            if (position + length > end) {
                position += kHeaderSize;
                continue;
            }
        } else if (tag == XDATA_ENTRY && position + length > end) {
            // An entry's record is its whole body, children included, but
            // its chunks would be read within the parent only: written back
            // inside its parent, the bytes it carried out of it would be
            // read as its chunks too.
            PushError3ds(ERR_INVALID_CHUNK);
            break;
        }
        Chunk3ds* child = NewChunk(static_cast<ChunkTag3ds>(tag));
        if (!child)
            break;
        child->mLength = length;
        child->mPosition = static_cast<uint32_t>(position);
        child->mReadIndex = parent->mReadIndex;
        if (tag == sought.mTag && !sought.mFirst)
            sought.mFirst = child;
        if (last)
            last->mNext = child;
        else
            parent->mChildren = child;
        last = child;
        // A chunk whose own data fills it, within the file, holds no
        // children to look for.
        if (MayHoldChildren3ds(tag, length, position + length <= file->mSize)) {
            ReadChildrenAt(child, file, depth + 1, end, sought);
            // The reads below may have moved the window.
            whole = WholeFileBytes3ds(file);
        }
        position += length;
    }
    if (HasErrors3ds())
        PushError3ds(ERR_READING_DATABASE);
}

void WriteOne(Chunk3ds* chunk, uint8_t fileIndex, ChunkMaker3ds* maker)
{
    if (chunk->mTag == NULL_CHUNK || chunk->mTag == PARENT_NAME)
        return;
    File3ds* file = GetFileByIndex3ds(fileIndex);
    if (!file) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    SetCurrentFile3ds(file);
    chunk->mWriteIndex = fileIndex;
    const uint32_t start = GetFilePosition3ds();
    // Reading goes to the chunk's own file, never to the one written.
    const bool hadData = chunk->mData != nullptr;
    ReadChunkData3ds(chunk);
    if (HasErrors3ds())
        return;
    SetCurrentFile3ds(file);
    WriteHeader3ds(chunk->mTag, chunk->mLength);
    if (!HasErrors3ds())
        WriteChunkData3ds(chunk);
    if (chunk->mMadeOnWrite && !HasErrors3ds()) {
        if (maker && !chunk->mChildren)
            maker->MakeChildren(chunk);
        else
            PushError3ds(ERR_INVALID_ARG);
    }
    // An extra-data entry's record holds its children's bytes already.
    const bool childrenInData = chunk->mTag == XDATA_ENTRY && chunk->mData;
    for (Chunk3ds* child = childrenInData ? nullptr : chunk->mChildren;
         child && !HasErrors3ds(); child = child->mNext)
        WriteOne(child, fileIndex, maker);
    if (chunk->mMadeOnWrite)
        ReleaseChunk3ds(&chunk->mChildren);
    if (HasErrors3ds())
        return;
    SetCurrentFile3ds(file);
    const uint32_t end = GetFilePosition3ds();
    if (end - start != chunk->mLength) {
        FinishHeader3ds(start, end);
        chunk->mLength = end - start;
    }
    if (!HasErrors3ds() && !hadData)
        FreeFileChunkData3ds(chunk);
}

}  // namespace

void InitChunk3ds(Chunk3ds** chunk)
{
    InitChunkAs3ds(chunk, NULL_CHUNK);
}

void InitChunkAs3ds(Chunk3ds** chunk, ChunkTag3ds tag)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *chunk = NewChunk(tag);
}

void* InitChunkAndData3ds(Chunk3ds** chunk, ChunkTag3ds tag)
{
    InitChunkAs3ds(chunk, tag);
    if (HasErrors3ds() || !*chunk)
        return nullptr;
    return AllocChunkData3ds(*chunk);
}

void FindChunk3ds(Chunk3ds* root, ChunkTag3ds tag, Chunk3ds** found)
{
    if (!root || !found) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *found = FindInSubtree(root, tag);
}

void FindNextChunk3ds(Chunk3ds* chunk, ChunkTag3ds tag, Chunk3ds** found)
{
    if (!found) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    while (chunk && chunk->mTag != tag)
        chunk = chunk->mNext;
    *found = chunk;
}

void AddChild3ds(Chunk3ds* parent, Chunk3ds* child)
{
    if (!parent || !child) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    Chunk3ds** slot = &parent->mChildren;
    while (*slot)
        slot = &(*slot)->mNext;
    *slot = child;
}

void AddChildOrdered3ds(Chunk3ds* parent, Chunk3ds* child)
{
    if (!parent || !child) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    const int order = GetChunkOrder3ds(child->mTag);
    InsertHint* hint = FindHint(parent, order);
    Chunk3ds** slot = hint ? &hint->mChild->mNext : &parent->mChildren;
    int walked = 0;
    for (; *slot && GetChunkOrder3ds((*slot)->mTag) >= order; ++walked)
        slot = &(*slot)->mNext;
    child->mNext = *slot;
    *slot = child;
    if (hint)
        hint->mChild = child;
    else if (walked >= kLongWalk)
        KeepHint(parent, child, order);
}

void ReplaceOrAddChild3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** child)
{
    if (!parent || !child) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    FindNextChunk3ds(parent->mChildren, tag, child);
    if (*child) {
        ClearChunk3ds(*child);
        (*child)->mTag = tag;
        return;
    }
    *child = NewChunk(tag);
    if (*child)
        AddChildOrdered3ds(parent, *child);
}

void ClearChunk3ds(Chunk3ds* chunk)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    ReleaseChunk3ds(&chunk->mChildren);
    FreeChunkData3ds(chunk);
    chunk->mTag = NULL_CHUNK;
    chunk->mMadeOnWrite = false;
    chunk->mLength = 0;
    chunk->mPosition = 0;
    chunk->mReadIndex = kNoFile3ds;
    chunk->mWriteIndex = kNoFile3ds;
}

void ReleaseChunk3ds(Chunk3ds** chunk)
{
    if (!chunk)
        return;
    Chunk3ds* next = *chunk;
    *chunk = nullptr;
    // A release adds no hint: without one now, there is none to forget.
    const bool hinted = Hints().mUsed > 0;
    while (next) {
        Chunk3ds* released = next;
        next = released->mNext;
        if (hinted)
            ForgetHintsOf(released);
        ++gReleasedChunks;
        if (released->mChildren)
            ReleaseChunk3ds(&released->mChildren);
        if (released->mData)
            FreeChunkData3ds(released);
        GiveBackNode(released);
    }
}

uint64_t GetReleasedChunkCount3ds()
{
    return gReleasedChunks;
}

void CopyChunk3ds(Chunk3ds* source, Chunk3ds** copy)
{
    if (!source || !copy) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *copy = NewChunk(source->mTag);
    Chunk3ds* made = *copy;
    if (!made)
        return;
    made->mLength = source->mLength;
    made->mPosition = source->mPosition;
    made->mReadIndex = source->mReadIndex;
    made->mWriteIndex = source->mWriteIndex;
    made->mMadeOnWrite = source->mMadeOnWrite;
    if (source->mData) {
        if (source->mReadIndex == kNoFile3ds) {
            CopyChunkData3ds(source, made);
        } else {
            made->mData = source->mData;
            source->mData = nullptr;
        }
    }
    Chunk3ds* last = nullptr;
    for (Chunk3ds* child = source->mChildren; child && !HasErrors3ds(); child = child->mNext) {
        Chunk3ds* childCopy = nullptr;
        CopyChunk3ds(child, &childCopy);
        if (!childCopy)
            break;
        if (last)
            last->mNext = childCopy;
        else
            made->mChildren = childCopy;
        last = childCopy;
    }
}

void ReadChildren3ds(Chunk3ds* chunk, ChunkTag3ds tag, Chunk3ds** found)
{
    if (found)
        *found = nullptr;
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    SetCurrentFileByIndex3ds(chunk->mReadIndex);
    const File3ds* file = GetCurrentFile3ds();
    if (!file) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    Sought sought{tag, nullptr};
    ReadChildrenAt(chunk, file, 0, uint64_t{chunk->mPosition} + chunk->mLength, sought);
    if (found)
        *found = sought.mFirst;
}

void WriteChunk3ds(Chunk3ds* chunk, uint8_t fileIndex, ChunkMaker3ds* maker)
{
    if (!chunk) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    WriteOne(chunk, fileIndex, maker);
}

}  // namespace rudsdk_20102
