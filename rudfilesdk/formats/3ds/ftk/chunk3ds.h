#ifndef RUDFILESDK_FORMATS_3DS_FTK_CHUNK3DS_H
#define RUDFILESDK_FORMATS_3DS_FTK_CHUNK3DS_H

// The chunk tree of the 3DS toolkit.
//
// A Chunk3ds is one node of a file's tree of chunks (3dstags.h): its tag,
// its length in the file, where its header stands, its data record and its
// children. A tree loaded from a file (dbase3ds.h) holds headers only; a
// chunk's data record (chunkdata3ds.h) is read from the chunk's read file
// when somebody asks for it and can be dropped again while that file stays
// open. A tree built in memory holds its records from the start and no
// lengths: they are measured when the tree is written.
//
// A chunk owns its data record, its first child and its next sibling, so
// releasing a chunk releases its subtree and every sibling after it. Trees
// are walked with recursion over children only; sibling chains of any
// length are walked in loops.
//
// Every operation reports a missing required argument as ERR_INVALID_ARG
// and exhaustion as ERR_NO_MEM on the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dstags.h"

namespace rudsdk_20102 {

// The small fields stand before the links, so that a node takes 40 bytes:
// a file of many small objects holds tens of thousands of them.
struct Chunk3ds {
    ChunkTag3ds mTag;       // NULL_CHUNK for a cleared chunk
    uint8_t mReadIndex;     // file slot the data can be read from, kNoFile3ds for none
    uint8_t mWriteIndex;    // file slot the chunk is being written to, kNoFile3ds for none
    uint32_t mLength;       // in the file; 0 for a chunk built in memory until written
    uint32_t mPosition;     // of the header in the read file; 0 when built in memory
    bool mMadeOnWrite;      // children made by the write's ChunkMaker3ds, dropped once written
    void* mData;            // the tag's data record (chunkdata3ds.h), or null
    Chunk3ds* mNext;        // next sibling
    Chunk3ds* mChildren;    // first child
};

// What gives a chunk marked mMadeOnWrite its children while it is
// written: a writer of a large file makes each object's content only when
// the write reaches it, so that it holds one object's arrays at a time
// instead of the whole file's.
class ChunkMaker3ds {
public:
    // Gives the chunk, which has no children, the children to write; a
    // failure is pushed on the error stack and ends the write.
    virtual void MakeChildren(Chunk3ds* chunk) = 0;

protected:
    ~ChunkMaker3ds() = default;
};

// A new chunk with no tag, length, data or links and no files.
void InitChunk3ds(Chunk3ds** chunk);
void InitChunkAs3ds(Chunk3ds** chunk, ChunkTag3ds tag);
// A new chunk with a fresh, zeroed data record for its tag (null for tags
// without one); the caller fills the record.
void* InitChunkAndData3ds(Chunk3ds** chunk, ChunkTag3ds tag);

// Depth first, the root itself first: the first chunk with the tag, or null.
void FindChunk3ds(Chunk3ds* root, ChunkTag3ds tag, Chunk3ds** found);
// The first chunk with the tag among chunk and the siblings after it.
void FindNextChunk3ds(Chunk3ds* chunk, ChunkTag3ds tag, Chunk3ds** found);

// Appends the child after the parent's last child.
void AddChild3ds(Chunk3ds* parent, Chunk3ds* child);
// Inserts the child in front of the first child whose sort value
// (GetChunkOrder3ds) is lower than its own, else last; equal values keep
// the order in which they were added. Inserting many children of one value
// into a long chain costs no walk of the chain each time: the last such
// insert is remembered until the chunks concerned are released. This holds
// while the chains are changed only through these operations and a cleared
// chunk is given back no tag ranking lower than its own.
void AddChildOrdered3ds(Chunk3ds* parent, Chunk3ds* child);
// A direct child with the tag is cleared and given the tag back; without
// one a new chunk with the tag is inserted by sort value. Either way it is
// returned through child, without data.
void ReplaceOrAddChild3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** child);

// Releases the children and the data and leaves a NULL_CHUNK in the
// sibling chain, which is not written (nor made on write).
void ClearChunk3ds(Chunk3ds* chunk);
// Releases the chunk, its subtree and every sibling after it; empties the
// slot.
void ReleaseChunk3ds(Chunk3ds** chunk);
// The number of chunks released in the process so far. What keeps
// pointers into trees (the name lists of dbase3ds.h) notes it, and knows
// that its chunks may be gone once it has changed.
uint64_t GetReleasedChunkCount3ds();
// Copies the chunk and its subtree (not its siblings). A file-backed record
// moves to the copy, since the source can read it again; a record built in
// memory is copied deep.
void CopyChunk3ds(Chunk3ds* source, Chunk3ds** copy);

// Reads the children of a chunk whose header was read from its read file:
// moves past the chunk's own data, then reads child headers, each child's
// children in turn, up to the chunk's end. A child that runs past its
// parent is kept as it stands, its own children read within the parent
// only; an XDATA_ENTRY, whose record is its whole body, children included,
// that does so is ERR_INVALID_CHUNK. Children of XDATA_ENTRY are kept only
// when they are extra-data chunks that end within their parent; a header
// that does not fit in the entry ends it. A length below 6 and nesting
// deeper than kMaxChunkDepth3ds are ERR_INVALID_CHUNK too; any failure
// adds ERR_READING_DATABASE per level. The chunks read whole before a
// failure stay in the tree. With found, it receives the first chunk read
// with the tag, the one a depth first walk of the chunk's subtree below it
// finds first (null for none), so that a load finds a section without
// walking the tree again.
void ReadChildren3ds(Chunk3ds* chunk, ChunkTag3ds tag = NULL_CHUNK, Chunk3ds** found = nullptr);
constexpr int kMaxChunkDepth3ds = 64;

// Writes the chunk, its data and its children to the file in slot
// fileIndex at its position: the header with the held length, then the
// data read on demand, then the children in order. A chunk marked
// mMadeOnWrite gets its children from the maker first (without a maker it
// is ERR_INVALID_ARG) and is left without them again once they are
// written. The measured length
// replaces the held one in the file and in memory. NULL_CHUNK and
// PARENT_NAME chunks are skipped with their subtrees. A record the write
// itself read from a file is dropped again once written, so a large tree
// is written without holding all its data; records held before, changed
// or not, stay.
void WriteChunk3ds(Chunk3ds* chunk, uint8_t fileIndex, ChunkMaker3ds* maker = nullptr);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_CHUNK3DS_H
