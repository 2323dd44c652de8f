// The 3DS database: new databases and their version chunks, the name lists
// and the look-ups over them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Database3dsTest = Toolkit3dsTest;

// Creating a database, reading its kind back and changing its release are checked on the chunk
// tree itself, where versions are stored as chunks.
TEST_F(Database3dsTest, NewDatabasesCarryTheVersionsOfTheirKind)
{
    struct Case {
        DatabaseType3ds mType;
        const char* mShape;
    };
    // A kind outside the enum, here 7, still gets a top chunk, tagged NULL_CHUNK. It reads back as
    // eDB3DS_UNKNOWN and raises no error.
    for (const Case& c : {Case{eDB3DS_MESH_FILE, "M3DMAGIC(M3D_VERSION MDATA(MESH_VERSION) KFDATA(KFHDR))"},
                          Case{eDB3DS_PROJECT_FILE, "CMAGIC(MDATA(MESH_VERSION) KFDATA(KFHDR))"},
                          Case{eDB3DS_MATERIAL_FILE, "MLIBMAGIC"},
                          Case{static_cast<DatabaseType3ds>(7), "NULL_CHUNK"}}) {
        SCOPED_TRACE(c.mShape);
        InitDatabase3ds(&mDatabase);
        CreateNewDatabase3ds(mDatabase, c.mType);
        EXPECT_EQ(Shape(mDatabase->mTop), c.mShape);
        EXPECT_EQ(GetDatabaseType3ds(mDatabase), c.mType == 7 ? eDB3DS_UNKNOWN : c.mType);
        ReleaseDatabase3ds(&mDatabase);
    }
    EXPECT_TRUE(Errors().empty());

    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    // Release 1 is accepted but stored as 2, in the mesh version and in the keyframer header
    // alike.
    SetDatabaseRelease3ds(mDatabase, 1);
    EXPECT_EQ(static_cast<DwordValue3ds*>(Find(mDatabase->mTop, MESH_VERSION)->mData)->mValue, 2u);
    EXPECT_EQ(static_cast<KfHdr3ds*>(Find(mDatabase->mTop, KFHDR)->mData)->mRevision, 2);
    // Release 4 is out of range. The list holds this one error, so the call with 1 above raised
    // none.
    SetDatabaseRelease3ds(mDatabase, 4);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_ARG});
}

TEST_F(Database3dsTest, OlderVersionsReadFromAFileAreWrittenAsRelease2)
{
    // The header already has revision 2, while both version chunks below say 1. Its name and the
    // 60 must come through the rewrite unchanged.
    const std::string header = Bytes().Word(2).Text("OLD").Dword(60);
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().Dword(1)) +
                                                     Chunk(MDATA, Chunk(MESH_VERSION, Bytes().Dword(1))) +
                                                     Chunk(KFDATA, Chunk(KFHDR, header))));
    // Load leaves its result in mDatabase, so the check below sees the rewritten file and not the
    // tree first read.
    Load(Write(database));
    ASSERT_TRUE(Errors().empty());
    ExpectRelease2(mDatabase->mTop, "OLD", 60);
}

TEST_F(Database3dsTest, ListsNameObjectsMaterialsAndNodes)
{
    InitDatabase3ds(&mDatabase);
    BuildScene(mDatabase);
    Database3ds* database = Load(Write(mDatabase));
    ASSERT_TRUE(Errors().empty());

    Chunk3ds* found = nullptr;
    FindNamedObject3ds(database, "PLANE", &found);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(static_cast<Text3ds*>(ReadChunkData3ds(found))->mText, "PLANE");
    // Names match by case. found still holds PLANE here, so the null below shows that a miss
    // overwrites the result.
    FindNamedObject3ds(database, "plane", &found);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(database->mObjects->mCount, 4u);

    FindMaterialEntry3ds(database, "BLUE", &found);
    // Indices start at 0, so BLUE is the second material. Two nulls would also compare equal,
    // hence the separate null check.
    EXPECT_EQ(found, GetMaterialEntryByIndex3ds(database, 1));
    EXPECT_NE(found, nullptr);
    // An index one past the end gives null and no error, which lets callers loop until null.
    EXPECT_EQ(GetMaterialEntryByIndex3ds(database, 2), nullptr);

    // An object node with an instance is known by both names joined.
    Chunk3ds* box = FindNodeByName3ds(database, "BOX.1", OBJECT_NODE_TAG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, GetNodeByIndex3ds(database, 0, OBJECT_NODE_TAG));
    EXPECT_EQ(FindNodeByName3ds(database, "BOX", OBJECT_NODE_TAG), nullptr);
    // The tag is part of the look-up: CAM1 exists, but as a camera node.
    EXPECT_EQ(FindNodeByName3ds(database, "CAM1", OBJECT_NODE_TAG), nullptr);
    EXPECT_EQ(FindNodeByName3ds(database, "CAM1", CAMERA_NODE_TAG), GetNodeByIndex3ds(database, 0, CAMERA_NODE_TAG));
    EXPECT_EQ(GetNodeByIndex3ds(database, 1, CAMERA_NODE_TAG), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Database3dsTest, AListFollowsTheTreeOnlyOnceMarkedDirty)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    Chunk3ds* meshData = Find(mDatabase->mTop, MDATA);
    AddText(meshData, NAMED_OBJECT, "A");
    Chunk3ds* found = nullptr;
    // This first look-up builds the object list from the tree, so the list holds A alone when B is
    // added.
    FindNamedObject3ds(mDatabase, "A", &found);
    EXPECT_NE(found, nullptr);
    AddText(meshData, NAMED_OBJECT, "B");
    FindNamedObject3ds(mDatabase, "B", &found);
    EXPECT_EQ(found, nullptr);
    // Code that adds chunks straight to the tree must mark the list dirty, or look-ups go on
    // answering from the list built before.
    MarkObjectListDirty3ds(mDatabase);
    FindNamedObject3ds(mDatabase, "B", &found);
    EXPECT_NE(found, nullptr);
    EXPECT_TRUE(Errors().empty());
}

// The children of parent that the filter takes, in tree order.
std::vector<Chunk3ds*> InTreeOrder(Chunk3ds* parent, const std::function<bool(Chunk3ds*)>& takes)
{
    std::vector<Chunk3ds*> chunks;
    // Walks the direct children and goes no deeper. The result is the order the lists are measured
    // against.
    for (Chunk3ds* child = parent->mChildren; child; child = child->mNext)
        if (takes(child))
            chunks.push_back(child);
    return chunks;
}

// The chunks a read by index gives, up to the first null.
std::vector<Chunk3ds*> ByIndex(const std::function<Chunk3ds*(uint32_t)>& get)
{
    std::vector<Chunk3ds*> chunks;
    // The loop ends at the first null, so a gap in a list would cut the result short and fail the
    // comparison with the tree.
    for (uint32_t i = 0; Chunk3ds* chunk = get(i); ++i)
        chunks.push_back(chunk);
    return chunks;
}

TEST_F(Database3dsTest, PutsKeepTheListsInTreeOrderAndFindTheirNames)
{
    // Objects and materials, object nodes and omni light nodes (which rank
    // below object nodes, so that object nodes go in front of them), put
    // in turns, some put again, with reads by index in between.
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    const auto name = [](const char* prefix, int i) { return prefix + std::to_string(i); };
    for (int i = 0; i < 60; ++i) {
        // Every tenth pass puts an earlier name again: pass 9 puts M4, pass 19 puts M14. Names
        // ending in 9 are therefore never put.
        const int put = i % 10 == 9 ? i - 5 : i;
        MeshObject3ds* mesh = SampleMesh(name("M", put).c_str());
        PutMesh3ds(mDatabase, mesh);
        ReleaseMeshObject3ds(&mesh);
        // The instance "1" makes the node's full name M0.1, M1.1 and so on, as looked up further
        // down.
        ObjectMotion3ds* object = SampleObjectMotion(name("M", put).c_str(), "1");
        PutObjectMotion3ds(mDatabase, object);
        ReleaseObjectMotion3ds(&object);
        if (i % 3 == 0) {
            Light3ds* light = SampleOmni(name("L", i).c_str());
            PutLight3ds(mDatabase, light);
            ReleaseLight3ds(&light);
            OmnilightMotion3ds* omni = SampleOmniMotion(name("L", i).c_str());
            PutOmnilightMotion3ds(mDatabase, omni);
            ReleaseOmnilightMotion3ds(&omni);
        }
        if (i % 7 == 0) {
            Material3ds* material = SampleMaterial(name("MAT", i).c_str());
            PutMaterial3ds(mDatabase, material);
            ReleaseMaterial3ds(&material);
        }
        // Counting here has the lists in use while puts go on, so later puts must keep them right.
        // A repeated name replaces and does not add: after pass 10 there are 11 puts, one a
        // repeat, so 10 objects.
        if (i % 20 == 10) {
            EXPECT_EQ(GetObjectNodeCount3ds(mDatabase), static_cast<uint32_t>(i + 1 - i / 10));
            EXPECT_EQ(GetMeshCount3ds(mDatabase), static_cast<uint32_t>(i + 1 - i / 10));
        }
    }
    ASSERT_TRUE(Errors().empty());
    Chunk3ds* meshData = Find(mDatabase->mTop, MDATA);
    Chunk3ds* keyframer = Find(mDatabase->mTop, KFDATA);
    // The inner lambda copies the tag, so the filter stays valid after the outer call returns.
    const auto hasTag = [](ChunkTag3ds tag) { return [tag](Chunk3ds* chunk) { return chunk->mTag == tag; }; };
    for (ChunkTag3ds tag : {OBJECT_NODE_TAG, LIGHT_NODE_TAG}) {
        SCOPED_TRACE(GetChunkName3ds(tag));
        const std::vector<Chunk3ds*> nodes = InTreeOrder(keyframer, hasTag(tag));
        EXPECT_EQ(ByIndex([&](uint32_t i) { return GetNodeByIndex3ds(mDatabase, i, tag); }), nodes);
        EXPECT_EQ(CountNodesOfTag3ds(mDatabase, tag), nodes.size());
    }
    // Meshes and lights are both named objects under MDATA. The index counts just those the filter
    // takes, so lights in between must not shift it.
    EXPECT_EQ(ByIndex([&](uint32_t i) { return GetNamedObjectByIndex3ds(mDatabase, i, IsMeshObject3ds, 0); }),
              InTreeOrder(meshData, [](Chunk3ds* chunk) { return IsMeshObject3ds(chunk); }));
    EXPECT_EQ(ByIndex([&](uint32_t i) { return GetNamedObjectByIndex3ds(mDatabase, i, IsOmnilightObject3ds, 0); }),
              InTreeOrder(meshData, [](Chunk3ds* chunk) { return IsOmnilightObject3ds(chunk); }));
    EXPECT_EQ(ByIndex([&](uint32_t i) { return GetMaterialEntryByIndex3ds(mDatabase, i); }),
              InTreeOrder(meshData, hasTag(MAT_ENTRY)));
    // Takes M0, M12, M24, M36 and M48. M24 was put twice, the second time in pass 29.
    for (int i = 0; i < 60; i += 12) {
        Chunk3ds* object = nullptr;
        FindNamedObject3ds(mDatabase, name("M", i).c_str(), &object);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(static_cast<Text3ds*>(object->mData)->mText, name("M", i).c_str());
        Chunk3ds* node = FindNodeByName3ds(mDatabase, (name("M", i) + ".1").c_str(), OBJECT_NODE_TAG);
        ASSERT_NE(node, nullptr);
        // The header keeps the object name without its instance: M12, though the node is found as
        // M12.1.
        EXPECT_STREQ(static_cast<NodeHdr3ds*>(Child(node, NODE_HDR)->mData)->mObjectName, name("M", i).c_str());
    }
    EXPECT_TRUE(Errors().empty());

    // A file need not keep the toolkit's order: a node put goes in front of
    // the first node of a lower rank, here between two object nodes.
    const auto node = [](ChunkTag3ds tag, const char* nodeName) {
        return Chunk(tag, Chunk(NODE_HDR, Bytes().Text(nodeName).Word(0).Word(0).Word(0xFFFF)));
    };
    Load(Chunk(M3DMAGIC, Chunk(KFDATA, node(OBJECT_NODE_TAG, "A") + node(LIGHT_NODE_TAG, "X") +
                                           node(OBJECT_NODE_TAG, "B"))));
    // Counting before the put means the list already holds A and B, so C must be inserted into it
    // and not just picked up by a fresh build.
    EXPECT_EQ(GetObjectNodeCount3ds(mDatabase), 2u);
    ObjectMotion3ds* object = SampleObjectMotion("C");
    PutObjectMotion3ds(mDatabase, object);
    ReleaseObjectMotion3ds(&object);
    // Load replaced the tree, so the earlier keyframer pointer must be looked up again.
    keyframer = Find(mDatabase->mTop, KFDATA);
    const std::vector<Chunk3ds*> nodes = InTreeOrder(keyframer, hasTag(OBJECT_NODE_TAG));
    EXPECT_EQ(ByIndex([&](uint32_t i) { return GetNodeByIndex3ds(mDatabase, i, OBJECT_NODE_TAG); }), nodes);
    ASSERT_EQ(nodes.size(), 3u);
    // C goes in front of X, giving A, C, X, B in the tree. Appending it to the list would give A,
    // B, C instead.
    EXPECT_EQ(nodes[1], FindNodeByName3ds(mDatabase, "C", OBJECT_NODE_TAG));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Database3dsTest, MaterialsAreLookedUpOnlyInFilesThatHoldThem)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MATERIAL_FILE);
    // In a material file the entries sit directly under the top chunk, with no MDATA between.
    Chunk3ds* entry = AddEmpty(mDatabase->mTop, MAT_ENTRY);
    AddEmpty(mDatabase->mTop, MAT_ENTRY);
    AddText(entry, MAT_NAME, "STEEL");
    Chunk3ds* found = nullptr;
    FindMaterialEntry3ds(mDatabase, "STEEL", &found);
    EXPECT_EQ(found, entry);
    // An entry without a name keeps its place.
    EXPECT_EQ(mDatabase->mMaterials->mCount, 2u);
    EXPECT_NE(GetMaterialEntryByIndex3ds(mDatabase, 1), nullptr);
    EXPECT_TRUE(Errors().empty());

    // The list was built above, yet without a top chunk the look-up reports an error and does not
    // answer from it.
    ReleaseChunk3ds(&mDatabase->mTop);
    EXPECT_EQ(GetMaterialEntryByIndex3ds(mDatabase, 0), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_DATABASE});
    ClearErrors3ds();
    // Now there is a top chunk, but of a kind that holds no materials, which is a different error
    // from having no tree.
    InitChunkAs3ds(&mDatabase->mTop, KFDATA);
    EXPECT_EQ(GetMaterialEntryByIndex3ds(mDatabase, 0), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_DATABASE});
}

}  // namespace
}  // namespace k3dstest
