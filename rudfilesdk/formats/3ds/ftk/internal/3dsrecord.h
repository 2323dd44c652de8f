#ifndef RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSRECORD_H
#define RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSRECORD_H

// Internal to the 3DS toolkit: what the record families share.
//
// A family reads a record from chunks without changing the database: it
// reads a chunk's data record aside, into storage of its own, for the
// length of the read, or takes the record over for its arrays, which then
// pass to the family's record without a copy.
// A family puts a record by building chunks with their data records and
// inserting them in the toolkit's order.

#include <array>
#include <cstddef>
#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {

// The first direct child of parent with the tag, or null.
Chunk3ds* ChildWithTag3ds(Chunk3ds* parent, ChunkTag3ds tag);
// True when the chunk has a direct child with the tag.
bool HasChildWithTag3ds(const Chunk3ds* parent, ChunkTag3ds tag);
// The first child of node (null: none) with each of the tags, in one walk
// of its children; null for a tag it has none of.
template <size_t N>
std::array<Chunk3ds*, N> FirstChildren3ds(Chunk3ds* node, const ChunkTag3ds (&tags)[N])
{
    std::array<Chunk3ds*, N> found{};
    for (Chunk3ds* child = node ? node->mChildren : nullptr; child; child = child->mNext)
        for (size_t i = 0; i < N; ++i)
            if (child->mTag == tags[i] && !found[i])
                found[i] = child;
    return found;
}
// The first chunk with the tag found depth first from root, root included;
// null for a null root.
Chunk3ds* FindTag3ds(Chunk3ds* root, ChunkTag3ds tag);
// The first sibling behind chunk with the tag, or null.
Chunk3ds* NextWithTag3ds(Chunk3ds* chunk, ChunkTag3ds tag);

// A chunk's data record while a family reads its values: the record the
// chunk holds, or else one read from the chunk's file into the reader's own
// storage and dropped on destruction, leaving the chunk as it was. Null
// when the chunk has no record or it cannot be read (the error is then on
// the stack).
template <typename Record>
class ChunkRecord3ds {
public:
    explicit ChunkRecord3ds(Chunk3ds* chunk)
    {
        static_assert(sizeof(Record) <= kRecordStorage3ds, "the record fits the storage");
        if (!chunk)
            return;
        mRecord = static_cast<const Record*>(ReadChunkDataInto3ds(chunk, mStorage));
        mStored = static_cast<const void*>(mRecord) == mStorage.mBytes;
    }
    ~ChunkRecord3ds()
    {
        if (mStored)
            FreeStoredRecord3ds(mStorage);
    }
    ChunkRecord3ds(const ChunkRecord3ds&) = delete;
    ChunkRecord3ds& operator=(const ChunkRecord3ds&) = delete;

    explicit operator bool() const { return mRecord != nullptr; }
    const Record* operator->() const { return mRecord; }
    const Record& operator*() const { return *mRecord; }

private:
    const Record* mRecord = nullptr;
    bool mStored = false;   // the record is in mStorage
    RecordStorage3ds mStorage;
};

// A chunk's data record taken over by a family so that its arrays can move
// into the family's record; what is left in it is released on destruction.
// A record the chunk holds is taken with TakeChunkData3ds; one it does not
// is read into the taker's own storage.
template <typename Record>
class TakenRecord3ds {
public:
    explicit TakenRecord3ds(Chunk3ds* chunk) : mTag(chunk ? chunk->mTag : NULL_CHUNK)
    {
        static_assert(sizeof(Record) <= kRecordStorage3ds, "the record fits the storage");
        if (!chunk)
            return;
        if (chunk->mData) {
            mRecord = static_cast<Record*>(TakeChunkData3ds(chunk));
        } else if (ReadChunkDataInto3ds(chunk, mStorage)) {
            mRecord = reinterpret_cast<Record*>(mStorage.mBytes);
            mStored = true;
        }
    }
    ~TakenRecord3ds()
    {
        if (mStored)
            FreeStoredRecord3ds(mStorage);
        else
            FreeRecord3ds(mTag, mRecord);
    }
    TakenRecord3ds(const TakenRecord3ds&) = delete;
    TakenRecord3ds& operator=(const TakenRecord3ds&) = delete;

    explicit operator bool() const { return mRecord != nullptr; }
    Record* operator->() const { return mRecord; }
    Record& operator*() const { return *mRecord; }

private:
    uint16_t mTag;
    bool mStored = false;
    Record* mRecord = nullptr;
    RecordStorage3ds mStorage;
};

// Makes a zeroed record in an empty slot: ERR_INVALID_ARG for a missing
// slot, ERR_NO_MEM on exhaustion; false after a failure. A slot that holds
// a record keeps it.
template <typename Record>
bool MakeRecord3ds(Record** slot)
{
    if (!slot) {
        PushError3ds(ERR_INVALID_ARG);
        return false;
    }
    if (!*slot)
        *slot = static_cast<Record*>(AllocZeroed3ds(1, sizeof(Record)));
    if (!*slot)
        PushError3ds(ERR_NO_MEM);
    return *slot != nullptr;
}

// Frees a record made by MakeRecord3ds and empties the slot.
template <typename Record>
void FreeRecordSlot3ds(Record** slot)
{
    if (slot) {
        FreeMemory3ds(*slot);
        *slot = nullptr;
    }
}

// The value of a float chunk (FloatValue3ds) into value; false, value
// untouched, for a null chunk or one whose value cannot be read.
bool ReadFloatChunk3ds(Chunk3ds* chunk, float* value);
// The colour of the first chunk with the tag first found depth first in
// root, else of the first with the tag second (NULL_CHUNK for none): a
// COLOR_F or LIN_COLOR_F, or a colour of three bytes (COLOR_24,
// LIN_COLOR_24, MAT_MAP_COL1 ...) whose bytes are divided by byteSteps.
// False, colour untouched, when neither is there.
bool FindColor3ds(Chunk3ds* root, ChunkTag3ds first, ChunkTag3ds second, float byteSteps,
                  ColorF3ds* color);

// Moves an owned block out of a record field, leaving the field empty.
template <typename Item>
Item* TakeBlock3ds(Item*& field)
{
    Item* block = field;
    field = nullptr;
    return block;
}

// A copy of count items in a new block; null for none, and on exhaustion
// (ERR_NO_MEM).
void* CopyBlock3ds(const void* items, size_t count, size_t itemSize);

// The checks of a put: the database has a tree (ERR_INVALID_DATABASE)
// whose top is one of the accepted kinds (ERR_WRONG_DATABASE).
enum AcceptedDatabases3ds : uint8_t {
    eACCEPT3DS_MESH_FILE = 1,
    eACCEPT3DS_PROJECT_FILE = 2,
    eACCEPT3DS_MATERIAL_FILE = 4
};
bool CheckDatabase3ds(const Database3ds* database, unsigned accepted);

// The chunk with the tag found depth first from root, or a new one
// inserted under root in order; added tells which. Null after a failure.
Chunk3ds* FindOrAddChunk3ds(Chunk3ds* root, ChunkTag3ds tag, bool* added = nullptr);
// MDATA found depth first from the top, or a new one under the top.
Chunk3ds* FindOrAddMeshData3ds(Database3ds* database);

// A new chunk with a fresh zeroed record for its tag, inserted under parent
// in order; the record, or null after a failure. made receives the chunk.
void* AddRecordChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made = nullptr);
template <typename Record>
Record* AddRecord3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made = nullptr)
{
    return static_cast<Record*>(AddRecordChunk3ds(parent, tag, made));
}
// The direct child of parent with the tag cleared (or a new one inserted
// in order), with a fresh zeroed record; null after a failure. made
// receives the chunk.
void* ReplaceRecordChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made = nullptr);
template <typename Record>
Record* ReplaceRecord3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made = nullptr)
{
    return static_cast<Record*>(ReplaceRecordChunk3ds(parent, tag, made));
}
// A new chunk of the tag without data under parent, in order (a flag
// chunk, or a container to fill); null after a failure.
Chunk3ds* AddEmptyChild3ds(ChunkTag3ds tag, Chunk3ds* parent);
// A new chunk holding one value.
void AddFloatChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, float value);
void AddTextChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, const char* text);
void AddColorChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, const ColorF3ds& color);

// The text cut to fit a field of size bytes, its zero included; a null
// text gives "".
void CopyName3ds(char* field, size_t size, const char* text);
template <size_t N>
void CopyName3ds(char (&field)[N], const char* text)
{
    CopyName3ds(field, N, text);
}

// A colour of three bytes as fractions, each byte divided by steps.
ColorF3ds ColorOfBytes3ds(const Color24_3ds& bytes, float steps);
// value x scale truncated toward zero, within low to high; NaN gives 0.
// The product is first moved a thousandth away from zero, so that a whole
// number that a file held, divided by scale when read, comes back whole
// although the division left it a little short (53 / 100 x 100 gives
// 52.99999).
int32_t TruncatedScaled3ds(float value, float scale, int32_t low, int32_t high);
// A fraction as a colour byte: times 255, truncated.
uint8_t ColorByte3ds(float component);
// A fraction as a whole percentage: times 100, truncated.
int16_t Percent3ds(float fraction);

// The NAMED_OBJECT into which a put writes the object of that name, with a
// copy of the name and no children. An existing object of the name is
// cleared first, its first XDATA_SECTION kept in keptXData; with inPlace it
// becomes the put's object where it stands, otherwise it stays a removed
// chunk and a new object goes last. Null after a failure.
Chunk3ds* PutNamedObject3ds(Database3ds* database, const char* name, bool inPlace, Chunk3ds** keptXData);
// A copy of the first XDATA_SECTION in the chunk's subtree, or null.
Chunk3ds* CopyXData3ds(Chunk3ds* chunk);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_INTERNAL_3DSRECORD_H
