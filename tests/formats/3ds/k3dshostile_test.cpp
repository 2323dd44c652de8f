// Damaged and hostile 3DS files: each gives a clear error, in bounded time
// and memory, and keeps every chunk read whole before the damage.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dstestsupport.h"
#include "tests/formats/support/klargestrequest.h"

namespace k3dstest {
namespace {

using Hostile3dsTest = Toolkit3dsTest;

// A file, the chunk whose data is then read (NULL_CHUNK: the load fails
// already), the first error and the tree the load keeps.
struct HostileCase {
    const char* mName;
    std::string mBytes;
    ChunkTag3ds mReadTag;
    int32_t mFirstError;
    const char* mShape;
};

// Above the stream buffer, far below what any count in these files asks.
constexpr size_t kSmallAllocation = 64 * 1024;

TEST_F(Hostile3dsTest, DamagedFilesFailClearlyAndKeepTheirWholeChunks)
{
    const std::string object = Chunk(NAMED_OBJECT, Bytes().Text("BOX"));
    const std::string track = Bytes().Word(0).Dword(0).Dword(0);
    const HostileCase cases[] = {
        {"ChunkOfLengthZero", Chunk(M3DMAGIC, object + ChunkWithLength(MDATA, 0) + object), NULL_CHUNK,
         ERR_INVALID_CHUNK, "M3DMAGIC(NAMED_OBJECT)"},
        {"ChunkOfLengthFive", Chunk(M3DMAGIC, object + ChunkWithLength(0x1234, 5)), NULL_CHUNK,
         ERR_INVALID_CHUNK, "M3DMAGIC(NAMED_OBJECT)"},
        {"TopChunkOfLengthFive", ChunkWithLength(M3DMAGIC, 5), NULL_CHUNK, ERR_INVALID_CHUNK, "M3DMAGIC"},
        {"TopChunkLongerThanTheFile", ChunkWithLength(M3DMAGIC, 1000, object + object), NULL_CHUNK,
         ERR_READING_FILE, "M3DMAGIC(NAMED_OBJECT NAMED_OBJECT)"},
        {"TopChunkOfFourGigabytes", ChunkWithLength(M3DMAGIC, 0xFFFFFFFFu, object), NULL_CHUNK,
         ERR_READING_FILE, "M3DMAGIC(NAMED_OBJECT)"},
        {"TrackOfTwoBillionKeys",
         Chunk(M3DMAGIC, Chunk(POS_TRACK_TAG, Bytes().Append(track).Dword(0x80000000u).Dword(0).Word(0).Str())),
         POS_TRACK_TAG, ERR_INVALID_CHUNK, "M3DMAGIC(POS_TRACK_TAG)"},
        {"PointCountReadingIntoTheNextChunk",
         Chunk(M3DMAGIC, Chunk(POINT_ARRAY, Bytes().Word(60000).Float(1)) + object), POINT_ARRAY,
         ERR_INVALID_CHUNK, "M3DMAGIC(POINT_ARRAY NAMED_OBJECT)"},
        {"FaceCountReadingIntoTheNextChunk",
         Chunk(M3DMAGIC, Chunk(FACE_ARRAY, Bytes().Word(5000).Word(0)) + object), NULL_CHUNK,
         ERR_INVALID_CHUNK, "M3DMAGIC(FACE_ARRAY)"},
        {"FaceIndexCountReadingIntoTheNextChunk",
         Chunk(M3DMAGIC, Chunk(MSH_MAT_GROUP, Bytes().Text("RED").Word(40000).Word(1)) + object),
         MSH_MAT_GROUP, ERR_INVALID_CHUNK, "M3DMAGIC(MSH_MAT_GROUP NAMED_OBJECT)"},
        {"RawChunkLongerThanTheFile", Chunk(M3DMAGIC, ChunkWithLength(0x1234, 0x7FFFFFFF, "abc")),
         static_cast<ChunkTag3ds>(0x1234), ERR_READING_FILE, "M3DMAGIC(UNKNOWN_CHUNK#4660)"},
        {"TextWithoutItsZeroCutByTheFilesEnd", Chunk(M3DMAGIC, ChunkWithLength(DL_EXCLUDE, 100, "ABC")),
         DL_EXCLUDE, ERR_READING_FILE, "M3DMAGIC(DL_EXCLUDE)"},
        {"ValueShorterThanItsLayout", Chunk(M3DMAGIC, Chunk(CAM_RANGES, Bytes().Float(1)) + object), CAM_RANGES,
         ERR_INVALID_CHUNK, "M3DMAGIC(CAM_RANGES NAMED_OBJECT)"},
        // An entry's record is its whole body: one reaching past its
        // parent would take bytes out of the parent that its chunks, read
        // within the parent, never showed.
        {"ExtraDataEntryRunningPastTheTopChunk",
         ChunkWithLength(M3DMAGIC, 8) + ChunkWithLength(XDATA_ENTRY, 8, "\x41\x80"), NULL_CHUNK,
         ERR_INVALID_CHUNK, "M3DMAGIC"},
        {"ExtraDataEntryRunningPastItsSection",
         Chunk(M3DMAGIC, ChunkWithLength(XDATA_SECTION, 8) + Chunk(XDATA_ENTRY, Chunk(XDATA_VOID)) + object),
         NULL_CHUNK, ERR_INVALID_CHUNK, "M3DMAGIC(XDATA_SECTION)"},
        {"OwnDataShorterThanItsLayout", Chunk(M3DMAGIC, Chunk(COLOR_F, Bytes().Float(1)) + object), NULL_CHUNK,
         ERR_INVALID_CHUNK, "M3DMAGIC(COLOR_F)"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.mName);
        KLargestRequest largest;
        Database3ds* database = Load(c.mBytes);
        if (c.mReadTag != NULL_CHUNK) {
            EXPECT_TRUE(Errors().empty());
            EXPECT_EQ(ReadChunkData3ds(Find(database->mTop, c.mReadTag)), nullptr);
        }
        EXPECT_EQ(GetErrorEntry3ds(0).mCode, c.mFirstError);
        EXPECT_EQ(Shape(database->mTop), c.mShape);
        EXPECT_LE(KLargestRequest::Largest(), kSmallAllocation);
        ReleaseDatabase3ds(&mDatabase);
        CloseAllFiles3ds();
        ClearErrors3ds();
    }
}

TEST_F(Hostile3dsTest, AnObjectInsideAMaterialGoesWithTheMaterial)
{
    // The object list finds the mesh inside the material entry; putting the
    // material again clears the entry and the mesh with it.
    const std::string mesh = Chunk(NAMED_OBJECT, Bytes().Text("BOX").Append(Chunk(N_TRI_OBJECT)));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Text("M")) + mesh))));
    ASSERT_EQ(GetMeshCount3ds(mDatabase), 1u);
    Material3ds* material = nullptr;
    InitMaterial3ds(&material);
    SetName3ds(material->mName, "M");
    PutMaterial3ds(mDatabase, material);
    ReleaseMaterial3ds(&material);
    EXPECT_EQ(GetMeshCount3ds(mDatabase), 0u);
    MeshObject3ds* read = nullptr;
    GetMeshByIndex3ds(mDatabase, 0, &read);
    EXPECT_EQ(read, nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Hostile3dsTest, ChunksOverrunningTheirParentsAreReadOnce)
{
    // Each pair: a chunk of 12 bytes whose child claims the rest of the
    // file. Were the child's children read to its claimed end, every pair
    // would double the chunks read.
    constexpr int kPairs = 40;
    std::string pairs;
    for (int pair = 0; pair < kPairs; ++pair) {
        const uint32_t rest = static_cast<uint32_t>((kPairs - pair) * 12 - 6);
        pairs += ChunkWithLength(MDATA, 12, ChunkWithLength(MDATA, rest));
    }
    Database3ds* database = Load(Chunk(M3DMAGIC, pairs));
    EXPECT_TRUE(Errors().empty());
    int chunks = 0;
    for (const Chunk3ds* chunk = database->mTop->mChildren; chunk; chunk = chunk->mNext) {
        ++chunks;
        ASSERT_NE(chunk->mChildren, nullptr);
        EXPECT_EQ(chunk->mChildren->mChildren, nullptr);
    }
    EXPECT_EQ(chunks, kPairs);
}

TEST_F(Hostile3dsTest, AHundredThousandNestedChunksStopAtTheDepthBound)
{
    constexpr int kDepth = 100000;
    std::string file;
    file.reserve((kDepth + 1) * 6);
    for (int level = 0; level <= kDepth; ++level)
        file += Bytes().Word(level == 0 ? M3DMAGIC : MDATA).Dword(static_cast<uint32_t>((kDepth - level + 1) * 6)).Str();
    Database3ds* database = Load(file);
    EXPECT_EQ(GetErrorEntry3ds(0).mCode, ERR_INVALID_CHUNK);
    int depth = 0;
    for (const Chunk3ds* chunk = database->mTop->mChildren; chunk; chunk = chunk->mChildren)
        ++depth;
    EXPECT_EQ(depth, kMaxChunkDepth3ds);
}

}  // namespace
}  // namespace k3dstest
