// The 3DS keyframer: the node hierarchy named in memory and numbered in
// files, the motion records of its nodes and its settings.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rudfilesdk/formats/3ds/ftk/3dshier.h"
#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Keyframer3dsTest = Toolkit3dsTest;

// The parent word a node header holds when the node has no parent. Headers keep parents as signed
// 16-bit numbers once read, so the tests below see it as -1.
constexpr uint16_t kNoParent = 0xFFFF;

// The number is signed in a node record but chunk bytes are built from unsigned words, hence the
// cast; -1 would go out as 0xFFFF.
std::string NodeId(int16_t id)
{
    return Chunk(NODE_ID, Bytes().Word(static_cast<uint16_t>(id)));
}

// The parent is given as a node number, never as a name, which is how files refer to it. The two
// zero words between name and parent must stay, or the parent would be read from the wrong place.
std::string NodeHeader(const char* name, uint16_t parent)
{
    return Chunk(NODE_HDR, Bytes().Text(name).Word(0).Word(0).Word(parent));
}

// A position track of one key at frame 0.
std::string PositionTrack(float x)
{
    // The first four values are the track header, the last of them the key count of 1. Then comes
    // the single key: its frame, a flags word of 0 so that no spline values follow, and the point
    // (x, 0, 0). Tests tell tracks apart by x.
    return Chunk(POS_TRACK_TAG, Bytes().Word(0).Dword(0).Dword(0).Dword(1).Dword(0).Word(0).Float(x).Float(0).Float(0));
}

// Adds no KFHDR of its own; a test that needs settings chunks passes them in along with the nodes.
std::string Keyframer(const std::string& nodes)
{
    return Chunk(M3DMAGIC, Chunk(KFDATA, nodes));
}

// The NODE_HDR of every node of KFDATA, in order.
std::vector<NodeHdr3ds*> Headers(Chunk3ds* top)
{
    // Children of KFDATA without a NODE_HDR, such as KFHDR, are skipped, so an index into the
    // result counts nodes with headers and not chunks. The tree must hold a KFDATA, since the
    // result of Find is used unchecked.
    std::vector<NodeHdr3ds*> headers;
    for (Chunk3ds* node = Find(top, KFDATA)->mChildren; node; node = node->mNext)
        if (Chunk3ds* header = Child(node, NODE_HDR))
            headers.push_back(static_cast<NodeHdr3ds*>(ReadChunkData3ds(header)));
    return headers;
}

std::vector<int16_t> Ids(Chunk3ds* top)
{
    // Nodes without a NODE_ID leave no gap in the result, so positions match those of Headers only
    // when each node has both chunks.
    std::vector<int16_t> ids;
    for (Chunk3ds* node = Find(top, KFDATA)->mChildren; node; node = node->mNext)
        if (Chunk3ds* id = Child(node, NODE_ID))
            ids.push_back(static_cast<ShortValue3ds*>(ReadChunkData3ds(id))->mValue);
    return ids;
}

std::string ParentNameOf(Chunk3ds* node)
{
    // The fallback text keeps a node without a PARENT_NAME chunk apart from one whose parent name
    // is an empty text.
    Chunk3ds* parent = Find(node, PARENT_NAME);
    return parent ? static_cast<Text3ds*>(ReadChunkData3ds(parent))->mText : "(none)";
}

TEST_F(Keyframer3dsTest, ParentNumbersBecomeNamesAfterALoadAndNumbersAgainOnAWrite)
{
    // The instance name matters here: the parent name a child gets is the node's name and instance
    // joined by a dot, "box.1", so that instances of one object can be told apart.
    const std::string box = Chunk(OBJECT_NODE_TAG, NodeId(4) + NodeHeader("box", kNoParent) +
                                                       Chunk(INSTANCE_NAME, Bytes().Text("1")));
    // Parent 4 is the NODE_ID of box, not a position: only three nodes exist, so counting by
    // position could not find it.
    const std::string child = Chunk(OBJECT_NODE_TAG, NodeId(7) + NodeHeader("child", 4));
    // No node has the number 99, so this node must end up without a parent and without an error.
    const std::string orphan = Chunk(OBJECT_NODE_TAG, NodeId(9) + NodeHeader("orphan", 99));
    // The child stands before its parent, so names can be resolved only once all the nodes are
    // known.
    Load(Keyframer(child + box + orphan));
    ASSERT_TRUE(Errors().empty());
    Chunk3ds* nodes = Find(mDatabase->mTop, KFDATA)->mChildren;
    EXPECT_EQ(ParentNameOf(nodes), "box.1");
    EXPECT_EQ(ParentNameOf(nodes->mNext), "(none)");
    EXPECT_EQ(ParentNameOf(nodes->mNext->mNext), "(none)");
    ObjectMotion3ds* motion = nullptr;
    GetObjectMotionByIndex3ds(mDatabase, 0, &motion);
    ASSERT_NE(motion, nullptr);
    EXPECT_STREQ(motion->mName, "child");
    EXPECT_STREQ(motion->mParent, "box.1");
    ReleaseObjectMotion3ds(&motion);

    // Writing and loading again shows what the file holds. The numbers 4, 7 and 9 are not kept:
    // child, box and orphan become 0, 1 and 2 by their order.
    Load(Write(mDatabase));
    ASSERT_TRUE(Errors().empty());
    EXPECT_EQ(Ids(mDatabase->mTop), (std::vector<int16_t>{0, 1, 2}));
    const std::vector<NodeHdr3ds*> headers = Headers(mDatabase->mTop);
    ASSERT_EQ(headers.size(), 3u);
    // The child held parent number 4 in the first file; it must now hold 1, the new number of box.
    // The orphan's 99 has become -1 and does not survive the round trip.
    EXPECT_EQ(headers[0]->mParentIndex, 1);
    EXPECT_EQ(headers[1]->mParentIndex, -1);
    EXPECT_EQ(headers[2]->mParentIndex, -1);
}

TEST_F(Keyframer3dsTest, NodesAreNumberedInKeyframerOrderTheAmbientNodeAside)
{
    // The camera and its target share the name CAM, yet each must get a number of its own.
    Load(Keyframer(Chunk(AMBIENT_NODE_TAG, NodeId(5) + NodeHeader("$AMBIENT$", kNoParent)) +
                   Chunk(CAMERA_NODE_TAG, NodeId(7) + NodeHeader("CAM", kNoParent)) +
                   Chunk(TARGET_NODE_TAG, NodeId(9) + NodeHeader("CAM", kNoParent))));
    Load(Write(mDatabase));
    ASSERT_TRUE(Errors().empty());
    // The ambient node comes first but takes no number from the sequence: it is written as -1, and
    // the camera after it starts at 0.
    EXPECT_EQ(Ids(mDatabase->mTop), (std::vector<int16_t>{-1, 0, 1}));
}

TEST_F(Keyframer3dsTest, AWriteNumbersAsManyNodesAsSixteenBitsTellApartFromNone)
{
    // A chain, each node below the one before: numbered up to 0xFFFE, the
    // last node keeps its parent; a node more would be numbered 0xFFFF, none.
    for (const uint32_t count : {kMostNodes3ds, kMostNodes3ds + 1}) {
        std::string nodes;
        // The nodes carry no NODE_ID, so each parent number is the position of the node before.
        // Even in the longer chain the last parent is 65534, or 0xFFFE, which still differs from
        // kNoParent, so both files load.
        for (uint32_t i = 0; i < count; ++i)
            nodes += Chunk(OBJECT_NODE_TAG, NodeHeader(("n" + std::to_string(i)).c_str(),
                                                       i ? static_cast<uint16_t>(i - 1) : kNoParent));
        Load(Keyframer(nodes));
        ASSERT_TRUE(Errors().empty());
        ObjectMotion3ds* motion = nullptr;
        // Checking the last node proves that the load resolves parents right up to the limit, in
        // both chains; only the write treats them differently.
        GetObjectMotionByIndex3ds(mDatabase, count - 1, &motion);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->mParent.Get(), "n" + std::to_string(count - 2));
        ReleaseObjectMotion3ds(&motion);
        const std::string written = Write(mDatabase);
        if (count == kMostNodes3ds) {
            ASSERT_TRUE(Errors().empty());
            // With 65535 nodes the last parent is 65533, which reads as -3 in a signed 16-bit
            // field. The cast gives the expected value the same form; a negative index other than
            // -1 is still a real parent.
            EXPECT_EQ(Headers(mDatabase->mTop).back()->mParentIndex, static_cast<int16_t>(count - 2));
        } else {
            ASSERT_FALSE(Errors().empty());
            // The write must refuse the extra node with an error, since a wrapped number would
            // silently turn a parent into none.
            EXPECT_EQ(Errors().front(), ERR_INVALID_DATA);
            ClearErrors3ds();
        }
    }
}

TEST_F(Keyframer3dsTest, ParentsAreFoundWithoutNodeNumbersAndNotForEmptyOrUnknownNames)
{
    // A file whose nodes carry no NODE_ID counts parents by position.
    Load(Keyframer(Chunk(OBJECT_NODE_TAG, NodeHeader("a", kNoParent)) +
                   Chunk(OBJECT_NODE_TAG, NodeHeader("b", 0))));
    EXPECT_EQ(ParentNameOf(Find(mDatabase->mTop, KFDATA)->mChildren->mNext), "a");

    // An empty parent name names no parent, even beside a node without a
    // name; nor does a name no node has.
    ReleaseDatabase3ds(&mDatabase);
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    // The four nodes get the positions 0 to 3. Only d names a parent that exists, c at position 2;
    // the unnamed first node is there to catch an empty parent name matching an empty node name.
    for (const auto& [name, parent] : {std::pair<const char*, const char*>{"", ""}, {"b", ""}, {"c", "nobody"},
                                       {"d", "c"}}) {
        ObjectMotion3ds* motion = nullptr;
        // All key counts are zero because only the names matter to this test.
        InitObjectMotion3ds(&motion, 0, 0, 0, 0, 0);
        SetName3ds(motion->mName, name);
        SetName3ds(motion->mParent, parent);
        PutObjectMotion3ds(mDatabase, motion);
        ReleaseObjectMotion3ds(&motion);
    }
    Load(Write(mDatabase));
    ASSERT_TRUE(Errors().empty());
    std::vector<int16_t> parents;
    for (NodeHdr3ds* header : Headers(mDatabase->mTop))
        parents.push_back(header->mParentIndex);
    // An unknown parent name is written as none and raises no error, as the check after the load
    // shows.
    EXPECT_EQ(parents, (std::vector<int16_t>{-1, -1, -1, 2}));
}

TEST_F(Keyframer3dsTest, TargetsAreFoundByName)
{
    // The x values 1 to 4 mark which node a track came from. S1 and C1 have no target node; S2 has
    // one, and it stands last, away from S1.
    Load(Keyframer(Chunk(SPOTLIGHT_NODE_TAG, NodeHeader("S1", kNoParent) + PositionTrack(1)) +
                   Chunk(CAMERA_NODE_TAG, NodeHeader("C1", kNoParent) + PositionTrack(2)) +
                   Chunk(SPOTLIGHT_NODE_TAG, NodeHeader("S2", kNoParent) + PositionTrack(3)) +
                   Chunk(L_TARGET_NODE_TAG, NodeHeader("S2", kNoParent) + PositionTrack(4))));
    // The count goes by tag alone, so it includes S1, which cannot be read as a motion. An index
    // below the count therefore does not promise a record.
    EXPECT_EQ(CountNodesOfTag3ds(mDatabase, SPOTLIGHT_NODE_TAG), 2u);
    // A spotlight without a target node is not read.
    SpotlightMotion3ds* spot = nullptr;
    // The result stays null without an error being raised; the check at the end of the test relies
    // on that.
    GetSpotlightMotionByIndex3ds(mDatabase, 0, &spot);
    EXPECT_EQ(spot, nullptr);
    GetSpotlightMotionByIndex3ds(mDatabase, 1, &spot);
    ASSERT_NE(spot, nullptr);
    EXPECT_STREQ(spot->mName, "S2");
    ASSERT_EQ(spot->mTargetPosition.mHeader.mKeyCount, 1u);
    // The value 4 belongs to the target node's track; the spotlight's own position track has 3, so
    // mixing the two up would show.
    EXPECT_EQ(spot->mTargetPosition.mValues[0].mX, 4.0f);
    ReleaseSpotlightMotion3ds(&spot);
    // A camera without one is read, its target track empty.
    CameraMotion3ds* camera = nullptr;
    GetCameraMotionByIndex3ds(mDatabase, 0, &camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->mName, "C1");
    EXPECT_EQ(camera->mPosition.mValues[0].mX, 2.0f);
    // Callers must check the key count before touching the keys, because an empty track has a null
    // key pointer.
    EXPECT_EQ(camera->mTargetPosition.mHeader.mKeyCount, 0u);
    EXPECT_EQ(camera->mTargetPosition.mKeys, nullptr);
    ReleaseCameraMotion3ds(&camera);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Keyframer3dsTest, PuttingAMotionAgainReplacesItsNodes)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    for (int put = 0; put < 2; ++put) {
        CameraMotion3ds* camera = SampleCameraMotion("CAM1");
        // Marks the record with the number of its put, so the value 1 read back later proves that
        // the second put won.
        camera->mFlags1 = static_cast<uint16_t>(put);
        PutCameraMotion3ds(mDatabase, camera);
        ReleaseCameraMotion3ds(&camera);
        ObjectMotion3ds* object = SampleObjectMotion("BOX", "2");
        PutObjectMotion3ds(mDatabase, object);
        ReleaseObjectMotion3ds(&object);
    }
    Load(Write(mDatabase));
    ASSERT_TRUE(Errors().empty());
    // One node of each kind after two puts shows that the old ones were replaced, not added to.
    // The camera motion makes two nodes, its target written ahead of the camera itself.
    EXPECT_EQ(Shape(Find(mDatabase->mTop, KFDATA)),
              "KFDATA(KFHDR TARGET_NODE_TAG(NODE_ID NODE_HDR POS_TRACK_TAG) "
              "CAMERA_NODE_TAG(NODE_ID NODE_HDR POS_TRACK_TAG FOV_TRACK_TAG ROLL_TRACK_TAG) "
              "OBJECT_NODE_TAG(NODE_ID NODE_HDR INSTANCE_NAME MORPH_SMOOTH PIVOT POS_TRACK_TAG ROT_TRACK_TAG "
              "SCL_TRACK_TAG MORPH_TRACK_TAG HIDE_TRACK_TAG))");
    CameraMotion3ds* camera = nullptr;
    GetCameraMotionByIndex3ds(mDatabase, 0, &camera);
    EXPECT_EQ(camera->mFlags1, 1);
    ReleaseCameraMotion3ds(&camera);

    // A dummy object keeps its bounding box; any other object drops it.
    for (const char* name : {"$$$DUMMY", "BOX"}) {
        Database3ds* database = nullptr;
        InitDatabase3ds(&database);
        CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
        ObjectMotion3ds* object = SampleObjectMotion(name);
        PutObjectMotion3ds(database, object);
        ReleaseObjectMotion3ds(&object);
        // The first character is enough to tell the two names apart, so the box is expected for
        // the dummy and not for BOX.
        EXPECT_EQ(Find(database->mTop, BOUNDBOX) != nullptr, name[0] == '$') << name;
        ReleaseDatabase3ds(&database);
    }
}

TEST_F(Keyframer3dsTest, AnObjectNodeReadsWhatItHoldsAndDefaultsForTheRest)
{
    // A node without NODE_HDR has no name to be listed by; read as it
    // stands, it gives the defaults for what it lacks.
    Load(Keyframer(Chunk(OBJECT_NODE_TAG, PositionTrack(5))));
    EXPECT_EQ(GetObjectNodeCount3ds(mDatabase), 0u);
    // The record starts out filled with other values, so each default checked below must have been
    // written by the read and not left over from a fresh record.
    ObjectMotion3ds* motion = SampleObjectMotion("OLD", "9", "PARENT");
    ReadObjectMotion3ds(Find(mDatabase->mTop, OBJECT_NODE_TAG), &motion);
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(motion->mName, "");
    EXPECT_STREQ(motion->mParent, "");
    EXPECT_STREQ(motion->mInstance, "");
    EXPECT_EQ(motion->mFlags2, 0);
    // A node without MORPH_SMOOTH reads as 0, whereas a record fresh from InitObjectMotion3ds
    // starts at 24.
    EXPECT_EQ(motion->mMorphSmooth, 0.0f);
    EXPECT_EQ(motion->mPivot.mX, 0.0f);
    EXPECT_EQ(motion->mPosition.mHeader.mKeyCount, 1u);
    EXPECT_EQ(motion->mPosition.mValues[0].mX, 5.0f);
    EXPECT_EQ(motion->mRotation.mHeader.mKeyCount, 0u);
    EXPECT_EQ(motion->mHide.mKeys, nullptr);

    Chunk3ds* camera = nullptr;
    // A chunk with the wrong tag is refused with an error, even though the record passed in is a
    // valid one.
    InitChunkAs3ds(&camera, CAMERA_NODE_TAG);
    ReadObjectMotion3ds(camera, &motion);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_OBJECT});
    ReleaseChunk3ds(&camera);
    ReleaseObjectMotion3ds(&motion);
}

TEST_F(Keyframer3dsTest, AMotionReadsATrackAsItsRecordGivesIt)
{
    // The float count covers the spline values and the three coordinates after them. Each value is
    // unique to its frame and place: frame 8 gives 81, 82 and 83, so a shifted read shows up in
    // the comparison.
    const auto key = [](uint32_t frame, uint16_t flags, int floats) {
        Bytes bytes;
        bytes.Dword(frame).Word(flags);
        for (int i = 0; i < floats; ++i)
            bytes.Float(static_cast<float>(frame * 10 + i + 1));
        return bytes.Str();
    };
    // The count is written as given and not taken from the keys, so a case can claim more keys
    // than it supplies.
    const auto track = [](uint32_t count, const std::string& keys) {
        return Chunk(POS_TRACK_TAG, Bytes().Word(0).Dword(0).Dword(0).Dword(count).Append(keys));
    };
    struct Case {
        const char* mName;
        std::string mTrack;
        int32_t mError;
    };
    // Each bit set in a key's flags calls for one more float before its point: 0x12 has two bits,
    // hence 2 + 3 floats. With 0x1F five are due, so the key needs 6 + 20 + 12 = 38 bytes while
    // its body holds 18. Three claimed keys without spline values need 54 bytes where two give 36.
    const Case cases[] = {
        {"keys with and without spline values", track(2, key(0, 0x12, 2 + 3) + key(8, 0, 3)), 0},
        {"no keys", track(0, ""), 0},
        {"more keys than the body holds", track(3, key(0, 0, 3) + key(1, 0, 3)), ERR_INVALID_CHUNK},
        {"spline values past the body", track(1, key(0, 0x1F, 3)), ERR_INVALID_CHUNK},
        {"a short header", Chunk(POS_TRACK_TAG, Bytes().Word(0).Dword(0)), ERR_INVALID_CHUNK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The chunk behind the track keeps what runs past the track in the
        // file.
        Load(Keyframer(Chunk(OBJECT_NODE_TAG, NodeHeader("box", kNoParent) + c.mTrack) + NodeId(1)));
        // Even the damaged tracks load without error, because a track's data is checked only when
        // it is read.
        ASSERT_TRUE(Errors().empty());
        ObjectMotion3ds* motion = nullptr;
        ReadObjectMotion3ds(Find(mDatabase->mTop, OBJECT_NODE_TAG), &motion);
        const std::vector<int32_t> errors = Errors();
        EXPECT_EQ(errors.empty() ? 0 : errors.front(), c.mError);
        // The errors of the motion read are already copied; clearing them keeps them apart from
        // the read of the bare track that follows.
        ClearErrors3ds();
        // The same track read as a plain chunk record serves as the reference: both ways must
        // agree on failure as well as on counts, keys and values.
        const auto* record = static_cast<PosTrack3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, POS_TRACK_TAG)));
        EXPECT_EQ(record == nullptr, c.mError != 0);
        if (record && motion) {
            const PosTrack3ds& read = motion->mPosition;
            EXPECT_EQ(read.mHeader.mKeyCount, record->mHeader.mKeyCount);
            for (uint32_t i = 0; i < read.mHeader.mKeyCount; ++i) {
                EXPECT_EQ(std::memcmp(&read.mKeys[i], &record->mKeys[i], sizeof(KeyHeader3ds)), 0);
                EXPECT_EQ(std::memcmp(&read.mValues[i], &record->mValues[i], sizeof(Point3ds)), 0);
            }
            // Matters for the track without keys, where the loop above compares nothing.
            EXPECT_EQ(read.mKeys == nullptr, record->mKeys == nullptr);
        }
        ReleaseObjectMotion3ds(&motion);
        // Reading the bare damaged track reports its own error, which must not be mistaken for one
        // from the next case's load.
        ClearErrors3ds();
    }
}

TEST_F(Keyframer3dsTest, InitMakesFreshKeysForTheTracksItIsGivenCountsFor)
{
    ObjectMotion3ds* object = nullptr;
    // The last count is for the hide track; the tracks given 0 get no keys at all.
    InitObjectMotion3ds(&object, 0, 0, 0, 0, 2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->mMorphSmooth, 24.0f);
    ASSERT_EQ(object->mHide.mHeader.mKeyCount, 2u);
    EXPECT_EQ(object->mHide.mKeys[1].mFrame, 0u);
    EXPECT_EQ(object->mPosition.mKeys, nullptr);
    ReleaseObjectMotion3ds(&object);

    CameraMotion3ds* camera = nullptr;
    // The first count is for the position track and the second for the field of view, whose fresh
    // keys start at 60.
    InitCameraMotion3ds(&camera, 1, 3, 0, 0);
    ASSERT_EQ(camera->mFieldOfView.mHeader.mKeyCount, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(camera->mFieldOfView.mKeys[i].mFrame, 0u);
        EXPECT_EQ(camera->mFieldOfView.mValues[i], 60.0f);
    }
    camera->mPosition.mValues[0] = Point3ds{1, 2, 3};
    // On an existing record a count of 0 leaves a track as it is, so the point set above survives,
    // while a nonzero count makes the track anew: the field of view goes from 3 keys to 1.
    InitCameraMotion3ds(&camera, 0, 1, 0, 0);
    EXPECT_EQ(camera->mPosition.mValues[0].mY, 2.0f);
    EXPECT_EQ(camera->mFieldOfView.mHeader.mKeyCount, 1u);
    ReleaseCameraMotion3ds(&camera);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Keyframer3dsTest, SettingsWriteTheLengthTheFrameAndTheSegmentInUse)
{
    const std::string header = Chunk(KFHDR, Bytes().Word(2).Text("SCENE").Dword(60));
    // The file starts with length 60, segment 5 to 6 and frame 3, all different from what is put,
    // so a value left standing would be noticed.
    Load(Keyframer(header + Chunk(KFSEG, Bytes().Dword(5).Dword(6)) + Chunk(KFCURTIME, Bytes().Dword(3))));
    KfSettings3ds* settings = nullptr;
    InitKfSettings3ds(&settings);
    settings->mAnimationLength = 120;
    settings->mCurrentFrame = 7;
    PutKfSettings3ds(mDatabase, settings);
    Load(Write(mDatabase));
    // No segment was set in the new settings, so putting them removes the one from the file
    // instead of keeping it.
    EXPECT_EQ(Find(mDatabase->mTop, KFSEG), nullptr);
    // The name SCENE is not part of what this test sets; it must survive from the old header while
    // the length changes from 60 to 120.
    ExpectRelease2(mDatabase->mTop, "SCENE", 120);
    EXPECT_EQ(static_cast<DwordValue3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, KFCURTIME)))->mValue, 7u);

    // The leading true marks the segment as in use; with it, the put writes a KFSEG chunk again.
    settings->mSegment = KfSegment3ds{true, 10, 90};
    PutKfSettings3ds(mDatabase, settings);
    Load(Write(mDatabase));
    const auto* segment = static_cast<KfSeg3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, KFSEG)));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->mFirst, 10u);
    EXPECT_EQ(segment->mLast, 90u);
    ReleaseKfSettings3ds(&settings);
    EXPECT_TRUE(Errors().empty());

    // Keyframer settings belong to mesh and project files.
    InitKfSettings3ds(&settings);
    // A material library has no keyframer, so the put must fail with an error about the kind of
    // database.
    Load(Chunk(MLIBMAGIC));
    PutKfSettings3ds(mDatabase, settings);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_DATABASE});
    ReleaseKfSettings3ds(&settings);
}

}  // namespace
}  // namespace k3dstest
