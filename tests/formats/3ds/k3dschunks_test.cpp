// The 3DS chunk format: how chunks nest, their data layouts, their order and
// how they are written back.

#include <gtest/gtest.h>

#include <string>

#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Chunks3dsTest = Toolkit3dsTest;

TEST_F(Chunks3dsTest, ALoneMeshFileHeaderLoadsAndWritesBackAsItStands)
{
    // A chunk without a body is six bytes, a two-byte tag and a four-byte length that counts the
    // header too.
    const std::string bytes = Chunk(M3DMAGIC);
    Database3ds* database = Load(bytes);
    ASSERT_TRUE(Errors().empty());
    EXPECT_EQ(Shape(database->mTop), "M3DMAGIC");
    EXPECT_EQ(GetDatabaseType3ds(database), eDB3DS_MESH_FILE);
    EXPECT_EQ(WriteChunk(database->mTop), bytes);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, AnUnknownTopChunkIsALoneChunk)
{
    // A child put into a top chunk of unknown tag is not looked for, as nothing says where that
    // chunk's own data ends; mChildren stays null and no error is raised.
    Database3ds* database = Load(Chunk(0x1234, Chunk(MDATA)));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(GetDatabaseType3ds(database), eDB3DS_UNKNOWN);
    EXPECT_EQ(database->mTop->mChildren, nullptr);
    EXPECT_STREQ(GetChunkName3ds(0x1234), "UNKNOWN_CHUNK");
    EXPECT_STREQ(GetChunkName3ds(C_DXFNAME_SRC), "C_DXFNAME_SRC ");
    EXPECT_STREQ(GetChunkName3ds(DUMMY), "DUMMY");
}

TEST_F(Chunks3dsTest, ChildrenFollowTheirParentsOwnData)
{
    // A face array: its count and two faces, then its groups; a node
    // header: a name, flags and a parent, then nothing; a view: a width,
    // then a point.
    const std::string faces =
        Chunk(FACE_ARRAY, Bytes()
                              .Word(2)
                              .Word(0).Word(1).Word(2).Word(6)
                              .Word(0).Word(2).Word(3).Word(6)
                              .Append(Chunk(MSH_MAT_GROUP, Bytes().Text("RED").Word(1).Word(1)))
                              .Append(Chunk(SMOOTH_GROUP, Bytes().Dword(1).Dword(2).Dword(4))));
    const std::string keyframer =
        Chunk(KFDATA, Chunk(OBJECT_NODE_TAG,
                            Chunk(NODE_HDR, Bytes().Text("ABCDEFGHIJ").Word(1).Word(2).Word(0xFFFF))));
    const std::string view = Chunk(VIEW_TOP, Bytes().Float(40).Float(1).Float(2).Float(3));
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(MDATA, Chunk(N_TRI_OBJECT, faces) + view) + keyframer));
    ASSERT_TRUE(Errors().empty());
    // Shape writes the tree as tag names with the children in brackets. The nesting shows that the
    // reader got past a parent's own data to the right byte: in the face array a count of two
    // bytes and two faces of eight bytes, 18 in all, come before the first group.
    EXPECT_EQ(Shape(database->mTop),
              "M3DMAGIC(MDATA(N_TRI_OBJECT(FACE_ARRAY(MSH_MAT_GROUP SMOOTH_GROUP)) VIEW_TOP) "
              "KFDATA(OBJECT_NODE_TAG(NODE_HDR)))");

    // ReadChunkData3ds returns an untyped record whose struct follows from the tag, so cast and
    // tag have to match.
    auto* faceArray = static_cast<FaceArray3ds*>(ReadChunkData3ds(Find(database->mTop, FACE_ARRAY)));
    ASSERT_NE(faceArray, nullptr);
    ASSERT_EQ(faceArray->mCount, 2);
    EXPECT_EQ(faceArray->mFaces[1].mV3, 3);
    EXPECT_EQ(faceArray->mFaces[1].mFlags, 6);
    auto* group = static_cast<MshMatGroup3ds*>(ReadChunkData3ds(Find(database->mTop, MSH_MAT_GROUP)));
    EXPECT_STREQ(group->mMaterialName, "RED");
    EXPECT_EQ(group->mFaces[0], 1);
    auto* smoothing = static_cast<SmoothGroup3ds*>(ReadChunkData3ds(Find(database->mTop, SMOOTH_GROUP)));
    // No count is stored: 12 bytes of body make three groups of four bytes.
    ASSERT_EQ(smoothing->mCount, 3);
    EXPECT_EQ(smoothing->mGroups[2], 4u);
    auto* header = static_cast<NodeHdr3ds*>(ReadChunkData3ds(Find(database->mTop, NODE_HDR)));
    EXPECT_STREQ(header->mObjectName, "ABCDEFGHIJ");
    EXPECT_EQ(header->mFlags2, 2);
    // The index is signed, so the word 0xFFFF reads as -1.
    EXPECT_EQ(header->mParentIndex, -1);
    auto* top = static_cast<ViewStandard3ds*>(ReadChunkData3ds(Find(database->mTop, VIEW_TOP)));
    EXPECT_EQ(top->mWidth, 40.0f);
    EXPECT_EQ(top->mTarget.mZ, 3.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, TextsReadWholeThroughTheirZeroOrToTheirBodysEndAndAreWrittenToTheirLimits)
{
    // Names longer than the format's fields, as other tools write them, the
    // last without its zero, filling its chunk; in a file held whole, and
    // behind a chunk that leaves the file too large for that, where a text
    // of more than one piece is looked for through the window.
    const std::string longName(600, 'n');
    // The second pass puts 5 << 20 = 5,242,880 bytes of an unknown chunk in front, and the same
    // expectations hold for both.
    for (const size_t padding : {size_t{0}, size_t{5} << 20}) {
        SCOPED_TRACE(padding);
        Database3ds* database = Load(Chunk(
            M3DMAGIC, Chunk(0x1234, std::string(padding, 'p')) +
                          Chunk(KFDATA, Chunk(OBJECT_NODE_TAG,
                                              Chunk(NODE_HDR, Bytes().Text("ABCDEFGHIJK").Word(1).Word(2).Word(0xFFFF)) +
                                                  Chunk(INSTANCE_NAME, Bytes().Text(longName.c_str())))) +
                          Chunk(DL_EXCLUDE, longName + "END")));
        ASSERT_TRUE(Errors().empty());
        auto* header = static_cast<NodeHdr3ds*>(ReadChunkData3ds(Find(database->mTop, NODE_HDR)));
        ASSERT_NE(header, nullptr);
        EXPECT_STREQ(header->mObjectName, "ABCDEFGHIJK");
        // The numbers follow the zero that ends the name, so reading them right shows that the
        // eleven characters were taken whole.
        EXPECT_EQ(header->mFlags2, 2);
        EXPECT_EQ(header->mParentIndex, -1);
        auto* instance = static_cast<Text3ds*>(ReadChunkData3ds(Find(database->mTop, INSTANCE_NAME)));
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->mText, longName);
        auto* unterminated = static_cast<Text3ds*>(ReadChunkData3ds(Find(database->mTop, DL_EXCLUDE)));
        ASSERT_NE(unterminated, nullptr);
        // This text has no zero, so it ends with its chunk after 603 characters.
        EXPECT_EQ(unterminated->mText, longName + "END");
        EXPECT_TRUE(Errors().empty());
    }

    // A text without its zero leaves the fields behind it no room.
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(MSH_MAT_GROUP, "NO ZERO")));
    // The record needs a face count after the name. The seven bytes hold no zero, so the name
    // takes them all, and the result is a null record with one error.
    EXPECT_EQ(ReadChunkData3ds(Find(database->mTop, MSH_MAT_GROUP)), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_CHUNK});
    ClearErrors3ds();

    // A text written longer than its tag allows is refused.
    Chunk3ds* name = nullptr;
    // Loading took eleven characters in the node header above; writing as many to a NAMED_OBJECT
    // is an error.
    static_cast<Text3ds*>(InitChunkAndData3ds(&name, NAMED_OBJECT))->mText = Text("ELEVENCHARS");
    WriteChunk(name);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_STRING_TOO_LONG});
    ReleaseChunk3ds(&name);
}

TEST_F(Chunks3dsTest, SmoothingGroupsFillTheirChunk)
{
    // The count comes from the body's length, so an empty body gives zero groups. That is still a
    // record, with a null array, and raises no error.
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(SMOOTH_GROUP, Bytes().Dword(1).Dword(2).Dword(3)) +
                                                     Chunk(SMOOTH_GROUP)));
    Chunk3ds* three = Find(database->mTop, SMOOTH_GROUP);
    EXPECT_EQ(static_cast<SmoothGroup3ds*>(ReadChunkData3ds(three))->mCount, 3);
    auto* none = static_cast<SmoothGroup3ds*>(ReadChunkData3ds(three->mNext));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->mCount, 0);
    EXPECT_EQ(none->mGroups, nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, AnUnknownChunkIsWrittenBackByteForByte)
{
    const std::string unknown = Chunk(0x1234, "0123456789");
    Database3ds* database = Load(Chunk(CMAGIC, Chunk(0x1234, "0123456789")));
    Chunk3ds* chunk = database->mTop->mChildren;
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->mTag, 0x1234);
    EXPECT_STREQ(GetChunkName3ds(chunk->mTag), "UNKNOWN_CHUNK");
    // Written while its record is still unread, so a chunk need not be loaded to be copied out;
    // the record read next holds the ten bytes of the body without the header.
    EXPECT_EQ(WriteChunk(chunk), unknown);
    auto* raw = static_cast<RawData3ds*>(ReadChunkData3ds(chunk));
    ASSERT_EQ(raw->mSize, 10u);
    EXPECT_EQ(raw->mBytes[9], '9');
}

TEST_F(Chunks3dsTest, ParentNamesAndClearedChunksAreNotWritten)
{
    Chunk3ds* node = nullptr;
    InitChunkAs3ds(&node, OBJECT_NODE_TAG);
    NodeHdr3ds* header = Add<NodeHdr3ds>(node, NODE_HDR);
    header->mObjectName = Text("BOX");
    header->mParentIndex = -1;
    AddText(Find(node, NODE_HDR), PARENT_NAME, "ROOT");
    Add<ShortValue3ds>(node, NODE_ID)->mValue = 3;
    // Clearing keeps the chunk in the chain and turns its tag into NULL_CHUNK, so its siblings
    // stay linked; leaving it out is up to the writer.
    ClearChunk3ds(Find(node, NODE_ID));
    EXPECT_EQ(Shape(node), "OBJECT_NODE_TAG(NODE_HDR(PARENT_NAME) NULL_CHUNK)");

    // The expected length of the node covers the header chunk alone: neither the parent name below
    // it nor the cleared chunk counts. Flags that were not set are written as zero and the index
    // -1 as 0xFFFF.
    EXPECT_EQ(WriteChunk(node),
              Chunk(OBJECT_NODE_TAG, Chunk(NODE_HDR, Bytes().Text("BOX").Word(0).Word(0).Word(0xFFFF))));
    EXPECT_TRUE(Errors().empty());
    ReleaseChunk3ds(&node);
}

TEST_F(Chunks3dsTest, ChildrenBuiltInMemoryAreWrittenInTheToolkitsOrder)
{
    InitDatabase3ds(&mDatabase);
    InitChunkAs3ds(&mDatabase->mTop, M3DMAGIC);
    // Added in reverse, and the unknown chunk before OBJ_HIDDEN, so that keeping the order of the
    // calls would fail. The unknown tag ranks last here; 4660 is 0x1234 in decimal.
    for (ChunkTag3ds tag : {KFDATA, MDATA, M3D_VERSION})
        Add(mDatabase->mTop, tag);
    Add(mDatabase->mTop, static_cast<ChunkTag3ds>(0x1234));
    Add(mDatabase->mTop, OBJ_HIDDEN);
    EXPECT_EQ(Shape(mDatabase->mTop), "M3DMAGIC(M3D_VERSION MDATA KFDATA OBJ_HIDDEN UNKNOWN_CHUNK#4660)");

    // Writing adds the version chunks of release 2 in place.
    Load(Write(mDatabase));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Shape(mDatabase->mTop),
              "M3DMAGIC(M3D_VERSION MDATA(MESH_VERSION) KFDATA(KFHDR) OBJ_HIDDEN UNKNOWN_CHUNK#4660)");
    ExpectRelease2(mDatabase->mTop, "", 30);
}

TEST_F(Chunks3dsTest, LongChainsBuiltInMemoryKeepTheOrderOfTheirRanks)
{
    // Thousands of inserts of mixed ranks into two parents, with chunks
    // cleared and chains released between them, against the rule applied
    // to a plain list: in front of the first sibling of a lower rank.
    const ChunkTag3ds tags[] = {NAMED_OBJECT, MAT_ENTRY, OBJECT_NODE_TAG, LIGHT_NODE_TAG, AMBIENT_NODE_TAG,
                                MASTER_SCALE, static_cast<ChunkTag3ds>(0x1234)};
    Chunk3ds* parents[2] = {nullptr, nullptr};
    InitChunkAs3ds(&parents[0], MDATA);
    InitChunkAs3ds(&parents[1], KFDATA);
    std::vector<ChunkTag3ds> expected[2];
    // A fixed start value makes the sequence the same in each run, so a failure can be repeated.
    uint32_t random = 12345;
    const auto next = [&random](uint32_t bound) {
        random = random * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the number is taken from
        // the upper half.
        return (random >> 16) % bound;
    };
    for (int round = 0; round < 3; ++round) {
        for (int insert = 0; insert < 1500; ++insert) {
            const int which = static_cast<int>(next(2));
            const ChunkTag3ds tag = tags[next(which == 0 ? 3 : 7)];
            Chunk3ds* child = nullptr;
            InitChunkAs3ds(&child, tag);
            AddChildOrdered3ds(parents[which], child);
            std::vector<ChunkTag3ds>& list = expected[which];
            auto at = list.begin();
            // Siblings of equal rank are passed too, so a new chunk goes behind those that came
            // before it: with ranks 9 9 5, another 9 becomes the third.
            while (at != list.end() && GetChunkOrder3ds(*at) >= GetChunkOrder3ds(tag))
                ++at;
            list.insert(at, tag);
            if (insert % 97 == 0) {
                // A cleared chunk stays in its chain, ranking above all.
                Chunk3ds* cleared = parents[which]->mChildren;
                // The list has just grown by one, so the bound is not zero; the index serves the
                // chain as well, since list and chain should hold the same chunks in the same
                // order.
                const size_t index = next(static_cast<uint32_t>(list.size()));
                for (size_t i = 0; i < index; ++i)
                    cleared = cleared->mNext;
                ClearChunk3ds(cleared);
                list[index] = NULL_CHUNK;
            }
        }
        for (int which = 0; which < 2; ++which) {
            std::vector<ChunkTag3ds> actual;
            for (Chunk3ds* child = parents[which]->mChildren; child; child = child->mNext)
                actual.push_back(child->mTag);
            EXPECT_EQ(actual, expected[which]) << "round " << round << ", parent " << which;
        }
        // Round 0 empties the MDATA chain and round 1 the KFDATA chain, and the inserts of the
        // next round start it afresh. A place remembered from the released chain would lead them
        // to freed chunks.
        ReleaseChunk3ds(&parents[round % 2]->mChildren);
        expected[round % 2].clear();
    }
    ReleaseChunk3ds(&parents[0]);
    ReleaseChunk3ds(&parents[1]);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, ATreeBuiltInMemoryIsWrittenWithMeasuredLengths)
{
    InitDatabase3ds(&mDatabase);
    BuildScene(mDatabase);
    ASSERT_TRUE(Errors().empty());
    const std::string bytes = Write(mDatabase);
    ASSERT_TRUE(Errors().empty());
    // Writing fills in the lengths of the chunks in memory; the top's includes its own header and
    // so equals the size of the file.
    EXPECT_EQ(mDatabase->mTop->mLength, bytes.size());
    // Taken after the write, because the writer may add version chunks to the tree.
    const std::string shape = Shape(mDatabase->mTop);

    // Every length read back encloses its children exactly; the parent
    // names a load gives the keyframe nodes stand in memory only.
    Database3ds* loaded = Load(bytes);
    ASSERT_TRUE(Errors().empty());
    EXPECT_EQ(Shape(loaded->mTop), shape);
    // A lambda cannot name itself, so it is passed to itself as an argument; the stated return
    // type is what lets it call itself before its body is complete.
    const auto check = [](const Chunk3ds* chunk, const auto& self) -> void {
        for (const Chunk3ds* child = chunk->mChildren; child && child->mTag != PARENT_NAME; child = child->mNext) {
            // Position plus length is summed in 64 bits, so a wrong length cannot wrap around and
            // seem to fit.
            EXPECT_LE(uint64_t{child->mPosition} + child->mLength, uint64_t{chunk->mPosition} + chunk->mLength)
                << GetChunkName3ds(child->mTag);
            // Siblings have to lie end to end, the last one ending with its parent: in a parent at
            // 100 of length 50, the last child ends at 150.
            if (child->mNext)
                EXPECT_EQ(child->mPosition + child->mLength, child->mNext->mPosition);
            else
                EXPECT_EQ(child->mPosition + child->mLength, chunk->mPosition + chunk->mLength);
            self(child, self);
        }
    };
    check(loaded->mTop, check);
}

TEST_F(Chunks3dsTest, LoadWriteAndLoadAgainGiveTheSameTreeAndBytes)
{
    InitDatabase3ds(&mDatabase);
    BuildScene(mDatabase);
    const std::string first = Write(mDatabase, "first.3ds");
    const std::string shape = Shape(mDatabase->mTop);

    // Every record is read, held through the write, then written again.
    Load(first);
    const auto readAll = [](Chunk3ds* chunk, const auto& self) -> void {
        for (; chunk; chunk = chunk->mNext) {
            ReadChunkData3ds(chunk);
            self(chunk->mChildren, self);
        }
    };
    readAll(mDatabase->mTop, readAll);
    ASSERT_TRUE(Errors().empty());
    // The tree in memory is backed by first.3ds, so the second write goes to a file of its own.
    const std::string second = Write(mDatabase, "second.3ds");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(second, first);

    Load(second);
    EXPECT_EQ(Shape(mDatabase->mTop), shape);
    auto* position = static_cast<PosTrack3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, POS_TRACK_TAG)));
    ASSERT_EQ(position->mHeader.mKeyCount, 2u);
    EXPECT_EQ(position->mKeys[1].mEaseFrom, 5.0f);
    EXPECT_EQ(position->mValues[1].mY, 5.0f);
    auto* morph = static_cast<MorphTrack3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, MORPH_TRACK_TAG)));
    EXPECT_STREQ(morph->mValues[0].mName, "TARGET");
    auto* viewport = static_cast<ViewportData3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, VIEWPORT_DATA_3)));
    EXPECT_STREQ(viewport->mCameraName, "CAM1");
    auto* entry = static_cast<RawData3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, XDATA_ENTRY)));
    // The entry's raw record spans both of its child chunks, headers included, although they also
    // stand in the tree.
    EXPECT_EQ(entry->mSize, Chunk(XDATA_APPNAME, Bytes().Text("APP")).size() +
                                Chunk(XDATA_STRING, Bytes().Text("some text")).size());
}

TEST_F(Chunks3dsTest, ExtraDataKeepsOnlyItsOwnChunksWithinItsEntry)
{
    // A string that claims to run past the entry is dropped and reading goes
    // on behind its header; the first foreign tag ends the entry.
    const std::string entry = Chunk(XDATA_ENTRY, Chunk(XDATA_APPNAME, Bytes().Text("APP")) +
                                                     ChunkWithLength(XDATA_STRING, 40) +
                                                     Chunk(XDATA_LONG, Bytes().Dword(5)) + Chunk(MDATA) +
                                                     Chunk(XDATA_SHORT, "ab"));
    // The string claims 34 bytes behind its header where the entry has 10 + 6 + 8 = 24 left.
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(XDATA_SECTION, entry) + Chunk(MDATA)));
    EXPECT_TRUE(Errors().empty());
    // XDATA_SHORT is missing because it stands behind the foreign MDATA. The MDATA after the
    // section is read, as the top goes on at the section's stated end whatever was found inside.
    EXPECT_EQ(Shape(database->mTop), "M3DMAGIC(XDATA_SECTION(XDATA_ENTRY(XDATA_APPNAME XDATA_LONG)) MDATA)");
    // The entry's record is its whole body, written as it stands.
    EXPECT_EQ(WriteChunk(Find(database->mTop, XDATA_ENTRY)), entry);
}

TEST_F(Chunks3dsTest, AnExtraDataEntryReadsAsItsOwnBytesSayWhateverFollowsIt)
{
    // The entry's last two bytes begin a header that does not fit in it.
    // Followed by a cleared chunk, which is not written, it stands last in
    // the written file: it must load there as it loaded before.
    const std::string entry =
        Chunk(XDATA_ENTRY, Chunk(XDATA_APPNAME, Bytes().Text("APP")) + Bytes().Word(XDATA_STRING).Str());
    // The bytes of the cleared chunk could complete the two left over to a whole header, if the
    // reader looked past the entry's end.
    Load(Chunk(M3DMAGIC, entry + Chunk(NULL_CHUNK)));
    ASSERT_TRUE(Errors().empty());
    // This write drops the cleared chunk, so the entry's two odd bytes are now the last of the
    // file.
    const std::string written = Write(mDatabase);
    ASSERT_TRUE(Errors().empty());
    Load(written);
    ASSERT_TRUE(Errors().empty());
    EXPECT_EQ(Shape(Find(mDatabase->mTop, XDATA_ENTRY)), "XDATA_ENTRY(XDATA_APPNAME)");
    EXPECT_EQ(WriteChunk(Find(mDatabase->mTop, XDATA_ENTRY)), entry);
}

TEST_F(Chunks3dsTest, ALoadReportsTheChunkOfATagADepthFirstWalkFindsFirst)
{
    // A keyframer inside the mesh section comes before the top's own, and
    // an extra-data string dropped for running past its entry is no chunk.
    const std::string entry =
        Chunk(XDATA_ENTRY, Chunk(XDATA_APPNAME, Bytes().Text("APP")) + ChunkWithLength(XDATA_STRING, 40));
    const std::string meshData = Chunk(MDATA, Chunk(NAMED_OBJECT, Bytes().Text("BOX").Append(Chunk(N_TRI_OBJECT))) +
                                                  Chunk(KFDATA) + Chunk(XDATA_SECTION, entry));
    const std::string keyframer =
        Chunk(KFDATA, Chunk(OBJECT_NODE_TAG, Chunk(NODE_HDR, Bytes().Text("BOX").Word(0).Word(0).Word(0xFFFF))));
    Database3ds* database = Load(Chunk(M3DMAGIC, meshData + keyframer));
    ASSERT_TRUE(Errors().empty());
    // XDATA_STRING was dropped and CAMERA_NODE_TAG does not occur, so for these two the search
    // must give null.
    for (const ChunkTag3ds tag : {KFDATA, MDATA, N_TRI_OBJECT, NODE_HDR, XDATA_APPNAME, XDATA_STRING, CAMERA_NODE_TAG}) {
        // The top's children read again, as a load reads them.
        Chunk3ds* top = nullptr;
        InitChunkAs3ds(&top, M3DMAGIC);
        // Length and read index tie the new top to the same bytes of the open file; its children
        // are then read anew.
        top->mLength = database->mTop->mLength;
        top->mReadIndex = database->mTop->mReadIndex;
        // Starts as something other than null, so a search without result has to set it.
        Chunk3ds* found = top;
        ReadChildren3ds(top, tag, &found);
        EXPECT_EQ(found, Find(top, tag)) << GetChunkName3ds(tag);
        EXPECT_EQ(Shape(top), Shape(database->mTop));
        ReleaseChunk3ds(&top);
    }
    EXPECT_EQ(Find(database->mTop, XDATA_STRING), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, AFileBackedRecordIsReadOnDemandAndDroppedAgain)
{
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(MDATA, Chunk(NAMED_OBJECT, Bytes().Text("BOX")))));
    Chunk3ds* object = Find(database->mTop, NAMED_OBJECT);
    // A load builds the tree alone; this record is fetched by the first ReadChunkData3ds.
    EXPECT_EQ(object->mData, nullptr);
    EXPECT_STREQ(static_cast<Text3ds*>(ReadChunkData3ds(object))->mText, "BOX");
    // Lets go of the record and keeps the chunk, which can fetch it from the file again.
    FreeFileChunkData3ds(object);
    EXPECT_EQ(object->mData, nullptr);
    EXPECT_STREQ(static_cast<Text3ds*>(ReadChunkData3ds(object))->mText, "BOX");

    // A copy takes a file-backed record over; a memory-built one is copied.
    Chunk3ds* copy = nullptr;
    CopyChunk3ds(object, &copy);
    EXPECT_EQ(object->mData, nullptr);
    EXPECT_STREQ(static_cast<Text3ds*>(copy->mData)->mText, "BOX");
    ReleaseChunk3ds(&copy);
    Chunk3ds* built = nullptr;
    InitChunkAndData3ds(&built, NAMED_OBJECT);
    static_cast<Text3ds*>(built->mData)->mText = Text("PLANE");
    AddEmpty(built, OBJ_HIDDEN);
    CopyChunk3ds(built, &copy);
    // Record and text are both duplicated, so either chunk can be released without harming the
    // other.
    ASSERT_NE(copy->mData, built->mData);
    EXPECT_STREQ(static_cast<Text3ds*>(copy->mData)->mText, "PLANE");
    EXPECT_NE(static_cast<Text3ds*>(copy->mData)->mText, static_cast<Text3ds*>(built->mData)->mText);
    EXPECT_EQ(Shape(copy), "NAMED_OBJECT(OBJ_HIDDEN)");
    ReleaseChunk3ds(&copy);
    ReleaseChunk3ds(&built);
    // Once its file is closed a chunk has nothing more to read.
    CloseAllFiles3ds();
    // The object holds no record here, since the copy took it, so the read would need the closed
    // file. It gives null and reports no error.
    EXPECT_EQ(ReadChunkData3ds(object), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Chunks3dsTest, ReplacingAChildReusesItsPlace)
{
    Chunk3ds* meshData = nullptr;
    InitChunkAs3ds(&meshData, MDATA);
    // The scale goes in first, yet the version ranks above it and becomes the first child.
    Add<FloatValue3ds>(meshData, MASTER_SCALE)->mValue = 2;
    Add<DwordValue3ds>(meshData, MESH_VERSION)->mValue = 1;
    AddEmpty(Find(meshData, MESH_VERSION), OBJ_HIDDEN);
    Chunk3ds* version = nullptr;
    // The existing chunk loses its record and its OBJ_HIDDEN child but stays the first in the
    // chain. A tag that is not there yet, like AMBIENT_LIGHT below, is added at the place its rank
    // gives it.
    ReplaceOrAddChild3ds(meshData, MESH_VERSION, &version);
    EXPECT_EQ(version, meshData->mChildren);
    EXPECT_EQ(version->mData, nullptr);
    EXPECT_EQ(version->mChildren, nullptr);
    Chunk3ds* ambient = nullptr;
    ReplaceOrAddChild3ds(meshData, AMBIENT_LIGHT, &ambient);
    EXPECT_EQ(Shape(meshData), "MDATA(MESH_VERSION MASTER_SCALE AMBIENT_LIGHT)");
    ReleaseChunk3ds(&meshData);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace k3dstest
