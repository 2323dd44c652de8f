// The 3DS database: new databases and their version chunks, the name lists
// and the look-ups over them.

#include <gtest/gtest.h>

#include <string>

#include "k3dsscene.h"
#include "k3dstestsupport.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dskey.h"

namespace k3dstest {
namespace {

using Database3dsTest = Toolkit3dsTest;

// The whole chunk tree is compared as one string, so a missing, extra or misplaced version chunk
// fails the case just as a wrong kind would.
TEST_F(Database3dsTest, NewDatabasesCarryTheVersionsOfTheirKind)
{
    struct Case {
        DatabaseType3ds mType;
        const char* mShape;
    };
    // The cast value 7 is the kind that gets nothing: the top stays NULL_CHUNK, the database then
    // reads back as eDB3DS_UNKNOWN, and the check after the loop shows that no error is raised for
    // it.
    for (const Case& c : {Case{eDB3DS_MESH_FILE, "M3DMAGIC(M3D_VERSION MDATA(MESH_VERSION) KFDATA(KFHDR))"},
                          Case{eDB3DS_PROJECT_FILE, "CMAGIC(MDATA(MESH_VERSION) KFDATA(KFHDR))"},
                          Case{eDB3DS_MATERIAL_FILE, "MLIBMAGIC"},
                          Case{static_cast<DatabaseType3ds>(7), "NULL_CHUNK"}}) {
        SCOPED_TRACE(c.mShape);
        InitDatabase3ds(&mDatabase);
        CreateNewDatabase3ds(mDatabase, c.mType);
        EXPECT_EQ(Shape(mDatabase->mTop), c.mShape);
        EXPECT_EQ(GetDatabaseType3ds(mDatabase), c.mType == 7 ? eDB3DS_UNKNOWN : c.mType);
        // Each round initialises the same mDatabase again, so the one just checked has to be
        // released first.
        ReleaseDatabase3ds(&mDatabase);
    }
    EXPECT_TRUE(Errors().empty());

    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    // The release asked for is not the number stored: release 1 is expected to leave 2 in both the
    // mesh version and the keyframe header.
    SetDatabaseRelease3ds(mDatabase, 1);
    EXPECT_EQ(static_cast<DwordValue3ds*>(Find(mDatabase->mTop, MESH_VERSION)->mData)->mValue, 2u);
    EXPECT_EQ(static_cast<KfHdr3ds*>(Find(mDatabase->mTop, KFHDR)->mData)->mRevision, 2);
    SetDatabaseRelease3ds(mDatabase, 4);
    // Release 4 is refused with an error. Comparing the whole list also proves that the call with
    // release 1 added none.
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_ARG});
}

TEST_F(Database3dsTest, OlderVersionsReadFromAFileAreWrittenAsRelease2)
{
    // The header already carries 2, while the two version chunks below hold 1. Its text and the
    // number 60 must come through the rewrite unchanged.
    const std::string header = Bytes().Word(2).Text("OLD").Dword(60);
    Database3ds* database = Load(Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().Dword(1)) +
                                                     Chunk(MDATA, Chunk(MESH_VERSION, Bytes().Dword(1))) +
                                                     Chunk(KFDATA, Chunk(KFHDR, header))));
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
    // Names are matched by exact case. found still points at the PLANE chunk here, so the null
    // expected next shows that a miss also clears the result.
    FindNamedObject3ds(database, "plane", &found);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(database->mObjects->mCount, 4u);

    FindMaterialEntry3ds(database, "BLUE", &found);
    EXPECT_EQ(found, GetMaterialEntryByIndex3ds(database, 1));
    // Two nulls would satisfy the comparison above as well, so the entry is checked on its own.
    EXPECT_NE(found, nullptr);
    // Index 2 is one past the two materials. It gives null and, as the last check of the test
    // shows, no error.
    EXPECT_EQ(GetMaterialEntryByIndex3ds(database, 2), nullptr);

    // An object node with an instance is known by both names joined.
    Chunk3ds* box = FindNodeByName3ds(database, "BOX.1", OBJECT_NODE_TAG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, GetNodeByIndex3ds(database, 0, OBJECT_NODE_TAG));
    EXPECT_EQ(FindNodeByName3ds(database, "BOX", OBJECT_NODE_TAG), nullptr);
    // The tag is part of the search: CAM1 exists, but as a camera node, so asking for an object
    // node of that name finds nothing.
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
    FindNamedObject3ds(mDatabase, "A", &found);
    EXPECT_NE(found, nullptr);
    // The look-up of A has already filled the list, so B is in the tree but stays unknown until
    // the list is marked dirty.
    AddText(meshData, NAMED_OBJECT, "B");
    FindNamedObject3ds(mDatabase, "B", &found);
    EXPECT_EQ(found, nullptr);
    MarkObjectListDirty3ds(mDatabase);
    FindNamedObject3ds(mDatabase, "B", &found);
    EXPECT_NE(found, nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Database3dsTest, MaterialsAreLookedUpOnlyInFilesThatHoldThem)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MATERIAL_FILE);
    Chunk3ds* entry = AddEmpty(mDatabase->mTop, MAT_ENTRY);
    // This second entry gets no name; the name added next goes to the first one.
    AddEmpty(mDatabase->mTop, MAT_ENTRY);
    AddText(entry, MAT_NAME, "STEEL");
    Chunk3ds* found = nullptr;
    FindMaterialEntry3ds(mDatabase, "STEEL", &found);
    EXPECT_EQ(found, entry);
    // An entry without a name keeps its place.
    EXPECT_EQ(mDatabase->mMaterials->mCount, 2u);
    EXPECT_NE(GetMaterialEntryByIndex3ds(mDatabase, 1), nullptr);
    EXPECT_TRUE(Errors().empty());

    // With no top chunk there is no database to search, which is reported as ERR_INVALID_DATABASE.
    ReleaseChunk3ds(&mDatabase->mTop);
    EXPECT_EQ(GetMaterialEntryByIndex3ds(mDatabase, 0), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_DATABASE});
    // The errors add up from call to call, so they are cleared to let the next comparison expect
    // exactly one.
    ClearErrors3ds();
    // A top chunk exists again, but KFDATA is not one that holds materials, hence the other error
    // code.
    InitChunkAs3ds(&mDatabase->mTop, KFDATA);
    EXPECT_EQ(GetMaterialEntryByIndex3ds(mDatabase, 0), nullptr);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_DATABASE});
}

}  // namespace
}  // namespace k3dstest
