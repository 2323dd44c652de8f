// 3DS named-object records (cameras, lights, meshes) and the scene-wide
// settings and background: what files hold and what puts write.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Objects3dsTest = Toolkit3dsTest;

// Builds small 3DS files as byte strings, loads them and checks the camera, light, mesh, settings
// and background records read from them; other tests put records and look at the chunks that
// result. The strings nest from the inside out: a body, the chunk around it, then a named object
// whose zero-ended name comes before its child chunks, all inside MDATA and M3DMAGIC. Several
// tests hand the same record to one get after another, to see what a later read replaces and what
// it leaves. Errors collect in one list, so a test compares or clears them before the step that
// follows.
std::string Named(const char* name, const std::string& children)
{
    return Chunk(NAMED_OBJECT, Bytes().Text(name).Append(children));
}

// Two points and the roll come first and the lens is the last of the eight floats. That is the one
// value the tests vary.
std::string CameraBody(float lens)
{
    return Bytes().Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Float(0).Float(lens);
}

// Only the position. Colour and spotlight chunks are appended straight behind it by the caller, as
// children of the light.
std::string LightBody()
{
    return Bytes().Float(1).Float(2).Float(3);
}

// The target point, then the two cone angles, 30 inside 40. This is the body of a DL_SPOTLIGHT
// chunk, which sits inside a light and is not an object itself.
std::string SpotBody()
{
    return Bytes().Float(0).Float(0).Float(0).Float(30).Float(40);
}

TEST_F(Objects3dsTest, FieldOfViewAndLensAreTwoFormsOfOneValue)
{
    // The field of view is 2400 / lens: 48 gives 50 and 2400 gives 1. A lens of zero or less
    // cannot be divided this way and reads as 45.
    const struct {
        float mLens;
        float mFieldOfView;
    } reads[] = {{48, 50}, {2400, 1}, {0, 45}, {-10, 45}};
    std::string objects;
    // The element's offset in the array serves as its number, so the cameras are named C0 to C3
    // and each file object has a name of its own.
    for (const auto& read : reads)
        objects += Named(("C" + std::to_string(&read - reads)).c_str(), Chunk(N_CAMERA, CameraBody(read.mLens)));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, objects)));
    ASSERT_EQ(GetCameraCount3ds(mDatabase), 4u);
    // One record serves all four gets, and the last camera read stays in it for the writes below.
    Camera3ds* camera = nullptr;
    for (uint32_t i = 0; i < 4; ++i) {
        GetCameraByIndex3ds(mDatabase, i, &camera);
        EXPECT_FLOAT_EQ(camera->mFieldOfView, reads[i].mFieldOfView) << "lens " << reads[i].mLens;
    }

    // Writing turns the value round: 45 becomes a lens of 2400 / 45, about 53.3. A field of view
    // of zero or less is written as if it were 45, the same fallback as in reading.
    for (const auto& write : {std::pair<float, float>{45, 2400 / 45.0f}, {0, 2400 / 45.0f}, {-1, 2400 / 45.0f}}) {
        Database3ds* database = nullptr;
        InitDatabase3ds(&database);
        CreateNewDatabase3ds(database, eDB3DS_MESH_FILE);
        camera->mFieldOfView = write.first;
        PutCamera3ds(database, camera);
        const auto* lens = static_cast<NCamera3ds*>(ReadChunkData3ds(Find(database->mTop, N_CAMERA)));
        EXPECT_FLOAT_EQ(lens->mFocalLength, write.second) << "field of view " << write.first;
        ReleaseDatabase3ds(&database);
    }
    ReleaseCamera3ds(&camera);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Objects3dsTest, OmniLightsAndSpotlightsAreCountedApart)
{
    const std::string omni = Chunk(N_DIRECT_LIGHT, LightBody() + Chunk(COLOR_24, Bytes().Byte(255).Byte(0).Byte(0)));
    // A spotlight uses the same N_DIRECT_LIGHT chunk as an omni light. The DL_SPOTLIGHT child is
    // what moves it to the other count.
    const std::string spot = Chunk(N_DIRECT_LIGHT, LightBody() + Chunk(DL_SPOTLIGHT, SpotBody() + Chunk(DL_LOCAL_SHADOW)));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, Named("L1", omni) + Named("S1", spot) + Named("BOX", Chunk(N_TRI_OBJECT)) +
                                          Named("L2", omni))));
    // Each count takes in its own kind only, so the four objects give two omni lights, one
    // spotlight, one mesh and no camera.
    EXPECT_EQ(GetOmnilightCount3ds(mDatabase), 2u);
    EXPECT_EQ(GetSpotlightCount3ds(mDatabase), 1u);
    EXPECT_EQ(GetMeshCount3ds(mDatabase), 1u);
    EXPECT_EQ(GetCameraCount3ds(mDatabase), 0u);
    Light3ds* light = nullptr;
    GetSpotlightByIndex3ds(mDatabase, 0, &light);
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->mName, "S1");
    // A spotlight with only DL_LOCAL_SHADOW is shadowed, not locally.
    EXPECT_TRUE(light->mSpot->mShadowed);
    EXPECT_FALSE(light->mSpot->mLocalShadow);
    // An omni light read into a spotlight's record leaves no spotlight part.
    GetOmnilightByIndex3ds(mDatabase, 1, &light);
    // The index runs over omni lights alone. L1 is 0, the spotlight and the box between are passed
    // over, and L2, the fourth object in the file, is 1.
    EXPECT_STREQ(light->mName, "L2");
    EXPECT_EQ(light->mSpot, nullptr);
    EXPECT_EQ(light->mColor.mRed, 1.0f);
    EXPECT_EQ(light->mColor.mGreen, 0.0f);
    // Past the last, the record stays as it is.
    GetOmnilightByIndex3ds(mDatabase, 2, &light);
    EXPECT_STREQ(light->mName, "L2");
    EXPECT_TRUE(Errors().empty());

    Chunk3ds* wrong = nullptr;
    FindNamedObject3ds(mDatabase, "BOX", &wrong);
    // The object exists but holds a mesh. The read reports the wrong kind and must not touch the
    // record, which still holds L2 from the get before.
    ReadLightEntry3ds(wrong, &light);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_OBJECT});
    EXPECT_STREQ(light->mName, "L2");
    ReleaseLight3ds(&light);
}

TEST_F(Objects3dsTest, CamerasGoIntoMeshFilesOnlyLightsIntoProjectsToo)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_PROJECT_FILE);
    Light3ds* light = SampleOmni("L1");
    PutLight3ds(mDatabase, light);
    ReleaseLight3ds(&light);
    // Checked before the camera is put, so that the error further down can come only from the
    // camera.
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(GetOmnilightCount3ds(mDatabase), 1u);
    Camera3ds* camera = SampleCamera();
    PutCamera3ds(mDatabase, camera);
    ReleaseCamera3ds(&camera);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_WRONG_DATABASE});
    // A refused put must leave nothing behind, not even an empty named object.
    EXPECT_EQ(GetCameraCount3ds(mDatabase), 0u);
}

TEST_F(Objects3dsTest, APutReplacesAnObjectOfItsNameKeepingItsExtraData)
{
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    Chunk3ds* meshData = Find(mDatabase->mTop, MDATA);
    // The objects start with a name and extra data but no camera, light or mesh chunk, so the name
    // is all a put can match them by.
    for (const char* name : {"CAM1", "L1", "BOX"}) {
        Chunk3ds* object = nullptr;
        Add<Text3ds>(meshData, NAMED_OBJECT, &object)->mText = Text(name);
        // The inner call returns the section it added, and the entry goes inside that section.
        AddEmpty(AddEmpty(object, XDATA_SECTION), XDATA_ENTRY);
    }
    // The chunks were hung into the tree by hand, past the calls that keep the object list.
    // Marking it dirty has it rebuilt, so the puts can find these names.
    MarkObjectListDirty3ds(mDatabase);
    Camera3ds* camera = SampleCamera("CAM1");
    PutCamera3ds(mDatabase, camera);
    ReleaseCamera3ds(&camera);
    Light3ds* light = SampleSpot("L1");
    PutLight3ds(mDatabase, light);
    ReleaseLight3ds(&light);
    MeshObject3ds* mesh = SampleMesh("BOX");
    PutMesh3ds(mDatabase, mesh);
    ReleaseMeshObject3ds(&mesh);
    EXPECT_TRUE(Errors().empty());
    // The light and the mesh keep their places; the camera goes last.
    std::string names;
    // MDATA may hold other children too, so only named objects are gathered, in file order.
    for (Chunk3ds* object = meshData->mChildren; object; object = object->mNext)
        if (object->mTag == NAMED_OBJECT)
            names += std::string(static_cast<Text3ds*>(object->mData)->mText) + " ";
    EXPECT_EQ(names, "L1 BOX CAM1 ");
    // The section was made directly under the named object. After a put it is looked for inside
    // the camera, light or mesh chunk, so it has to survive the replacement and move one level
    // down.
    for (ChunkTag3ds kind : {N_CAMERA, N_DIRECT_LIGHT, N_TRI_OBJECT})
        EXPECT_NE(Child(Find(meshData, kind), XDATA_SECTION), nullptr) << GetChunkName3ds(kind);
    // The camera's old object is removed and not written.
    Load(Write(mDatabase));
    EXPECT_EQ(GetCameraCount3ds(mDatabase), 1u);
    // Three names, three objects: a leftover first CAM1 would make four.
    EXPECT_EQ(mDatabase->mObjects->mCount, 3u);
}

TEST_F(Objects3dsTest, AMeshRecordIsMadeWithTheArraysItsMaskAsksFor)
{
    MeshObject3ds* mesh = nullptr;
    // Three vertices and one face, with a mask that brings texture vertices, point flags and
    // smoothing but no material groups, as the checks below show. Vertices need no bit in the
    // mask: the call with mask 0 further down gets them too.
    InitMeshObject3ds(&mesh, 3, 1, 0x52);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->mVertexCount, 3);
    ASSERT_EQ(mesh->mTexVertexCount, 3);
    ASSERT_EQ(mesh->mPointFlagCount, 3);
    ASSERT_EQ(mesh->mFaceCount, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh->mVertices[i].mX + mesh->mVertices[i].mY + mesh->mVertices[i].mZ, 0.0f);
        EXPECT_EQ(mesh->mTexVertices[i].mU + mesh->mTexVertices[i].mV, 0.0f);
        EXPECT_EQ(mesh->mPointFlags[i], 0);
    }
    // A new face is not all zeros. Its corners are 0, 1, 2, so the first face already spans three
    // different vertices.
    EXPECT_EQ(mesh->mFaces[0].mV1, 0);
    EXPECT_EQ(mesh->mFaces[0].mV2, 1);
    EXPECT_EQ(mesh->mFaces[0].mV3, 2);
    EXPECT_EQ(mesh->mFaces[0].mFlags, 0);
    ASSERT_NE(mesh->mSmoothing, nullptr);
    EXPECT_EQ(mesh->mSmoothing[0], 0u);
    EXPECT_EQ(mesh->mMatGroups, nullptr);

    // Material groups: a group past the last, or a mesh without faces,
    // gets no face indices.
    mesh->mMatGroupCount = 1;
    // The call is given no number of groups, so the record's count has to be set before it.
    AllocMeshArrays3ds(mesh, eMESH3DS_MAT_GROUPS);
    // Groups are numbered from 0. With one group, index 1 is already past the end and the call
    // must report it.
    AllocMatGroupFaces3ds(mesh, 1, 4);
    EXPECT_EQ(Errors(), std::vector<int32_t>{ERR_INVALID_DATA});
    ClearErrors3ds();
    // Reused with a smaller mask, the record keeps only what it asks for.
    InitMeshObject3ds(&mesh, 2, 0, 0);
    // The record had three vertices and every array of the first mask. The second call shrinks it
    // in place, so arrays no longer asked for have to be gone and not merely left unused.
    EXPECT_NE(mesh->mVertices, nullptr);
    EXPECT_EQ(mesh->mTexVertices, nullptr);
    EXPECT_EQ(mesh->mFaces, nullptr);
    EXPECT_EQ(mesh->mSmoothing, nullptr);
    EXPECT_EQ(mesh->mMatGroups, nullptr);
    ReleaseMeshObject3ds(&mesh);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Objects3dsTest, SmoothingGroupsHoldOneMaskPerFace)
{
    // A count of five, then four words a face: three corners and the flags.
    std::string faces = Bytes().Word(5);
    for (int i = 0; i < 5; ++i)
        faces += Bytes().Word(0).Word(1).Word(2).Word(0).Str();
    // Masks are matched to faces by position. With two masks the fifth face gets 0; with seven it
    // gets the fifth, 9, and the two 7s behind it belong to no face.
    const struct {
        const char* mName;
        std::string mMasks;
        uint32_t mLast;
    } cases[] = {{"two masks for five faces", Bytes().Dword(3).Dword(5), 0},
                 {"seven masks for five faces", Bytes().Dword(3).Dword(5).Dword(1).Dword(1).Dword(9).Dword(7).Dword(7), 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // The smoothing chunk has no count of its own. It sits inside FACE_ARRAY, behind the
        // faces, and takes its length from their number.
        const std::string mesh = Chunk(N_TRI_OBJECT, Chunk(FACE_ARRAY, faces + Chunk(SMOOTH_GROUP, c.mMasks)));
        Load(Chunk(M3DMAGIC, Chunk(MDATA, Named("BOX", mesh))));
        MeshObject3ds* record = nullptr;
        GetMeshByIndex3ds(mDatabase, 0, &record);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->mFaceCount, 5);
        EXPECT_EQ(record->mSmoothing[0], 3u);
        EXPECT_EQ(record->mSmoothing[1], 5u);
        EXPECT_EQ(record->mSmoothing[4], c.mLast);
        ReleaseMeshObject3ds(&record);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Objects3dsTest, AMeshReadsItsArraysAsTheirRecordsGiveThem)
{
    const std::string points = Chunk(POINT_ARRAY, Bytes().Word(2).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6));
    const std::string flags = Chunk(POINT_FLAG_ARRAY, Bytes().Word(2).Word(7).Word(9));
    const std::string uvs = Chunk(TEX_VERTS, Bytes().Word(2).Float(0.5f).Float(0.25f).Float(1).Float(0));
    const std::string faces =
        Chunk(FACE_ARRAY, Bytes().Word(1).Word(0).Word(1).Word(0).Word(3).Append(Chunk(SMOOTH_GROUP, Bytes().Dword(6))));
    struct Case {
        const char* mName;
        std::string mArrays;
        int32_t mError;
    };
    // The second case claims three points, 36 bytes, but its body holds only one, 12 bytes. The
    // third has a single byte where a two-byte count belongs.
    const Case cases[] = {
        {"every array sound", points + flags + uvs + faces, 0},
        {"more points than the body holds", Chunk(POINT_ARRAY, Bytes().Word(3).Float(1).Float(2).Float(3)) + faces,
         ERR_INVALID_CHUNK},
        {"texture vertices without a count", Chunk(TEX_VERTS, Bytes().Byte(1)) + faces, ERR_INVALID_CHUNK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The mesh behind keeps what runs past the arrays in the file.
        Load(Chunk(M3DMAGIC, Chunk(MDATA, Named("BOX", Chunk(N_TRI_OBJECT, c.mArrays)) +
                                              Named("NEXT", Chunk(N_TRI_OBJECT, faces)))));
        // Loading reports nothing even for the bad arrays. The error comes only when the mesh is
        // read, so it can be pinned to that call.
        ASSERT_TRUE(Errors().empty());
        MeshObject3ds* mesh = nullptr;
        GetMeshByIndex3ds(mDatabase, 0, &mesh);
        const std::vector<int32_t> errors = Errors();
        // Only the first error is compared, since a failing read may be reported more than once on
        // its way out.
        EXPECT_EQ(errors.empty() ? 0 : errors.front(), c.mError);
        ClearErrors3ds();
        if (c.mError == 0) {
            ASSERT_NE(mesh, nullptr);
            // The chunk's own data is the yardstick: the record must hold the same count and, byte
            // for byte, the same elements as the array read directly from the chunk.
            const auto* read = static_cast<PointArray3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, POINT_ARRAY)));
            ASSERT_EQ(mesh->mVertexCount, read->mCount);
            EXPECT_EQ(std::memcmp(mesh->mVertices, read->mPoints, sizeof(Point3ds) * read->mCount), 0);
            const auto* readFlags =
                static_cast<PointFlagArray3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, POINT_FLAG_ARRAY)));
            ASSERT_EQ(mesh->mPointFlagCount, readFlags->mCount);
            EXPECT_EQ(std::memcmp(mesh->mPointFlags, readFlags->mFlags, 2 * readFlags->mCount), 0);
            const auto* readUVs = static_cast<TexVerts3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, TEX_VERTS)));
            ASSERT_EQ(mesh->mTexVertexCount, readUVs->mCount);
            EXPECT_EQ(std::memcmp(mesh->mTexVertices, readUVs->mTexVerts, sizeof(TexVert3ds) * readUVs->mCount), 0);
            const auto* readFaces = static_cast<FaceArray3ds*>(ReadChunkData3ds(Find(mDatabase->mTop, FACE_ARRAY)));
            ASSERT_EQ(mesh->mFaceCount, readFaces->mCount);
            EXPECT_EQ(std::memcmp(mesh->mFaces, readFaces->mFaces, sizeof(Face3ds) * readFaces->mCount), 0);
            EXPECT_EQ(mesh->mSmoothing[0], 6u);
        }
        ReleaseMeshObject3ds(&mesh);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(Objects3dsTest, ABoxMapOfLongNamesReadsWhole)
{
    // Six names of 16 characters: more text than a record read aside keeps
    // in its reader's storage, so that some names are blocks of their own.
    const char* const names[6] = {"FRONT_SIDE_MAT_A", "BACK_SIDE_MAT_BB", "LEFT_SIDE_MAT_CC",
                                  "RIGHT_SIDE_MAT_D", "TOP_SIDE_MAT_EEE", "BOTTOM_SIDE_MAT_"};
    // The names follow one another with no count between them, each ended by its zero byte: 6 x 17
    // = 102 bytes.
    Bytes boxMap;
    for (const char* name : names)
        boxMap.Text(name);
    // The box map hangs inside FACE_ARRAY behind the one face, not beside it under the mesh.
    const std::string faces = Bytes().Word(1).Word(0).Word(1).Word(2).Word(0).Append(Chunk(MSH_BOXMAP, boxMap));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, Named("BOX", Chunk(N_TRI_OBJECT, Chunk(FACE_ARRAY, faces))))));
    MeshObject3ds* record = nullptr;
    GetMeshByIndex3ds(mDatabase, 0, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->mHasBoxMap);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(record->mBoxMaps[i], names[i]);
    ReleaseMeshObject3ds(&record);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Objects3dsTest, SettingsAndBackgroundReadTheColoursAFileHolds)
{
    const std::string ambient = Chunk(AMBIENT_LIGHT, Chunk(COLOR_24, Bytes().Byte(255).Byte(128).Byte(0)));
    // The body starts with the midpoint, then the colours. Only two of the three are given, so the
    // third has to stay at zero.
    const std::string gradient =
        Chunk(V_GRADIENT, Bytes().Float(0.3f).Append(Chunk(COLOR_F, Bytes().Float(1).Float(0).Float(0))).Append(
                              Chunk(COLOR_F, Bytes().Float(0).Float(1).Float(0))));
    // The two colours differ on purpose: the record takes the linear one, 0.5, when both are
    // there.
    const std::string solid = Chunk(SOLID_BGND, Chunk(COLOR_F, Bytes().Float(0.2f).Float(0.2f).Float(0.2f)) +
                                                     Chunk(LIN_COLOR_F, Bytes().Float(0.5f).Float(0.5f).Float(0.5f)));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, ambient + gradient + solid + Chunk(USE_SOLID_BGND))));
    MeshSettings3ds* settings = nullptr;
    GetMeshSettings3ds(mDatabase, &settings);
    ASSERT_NE(settings, nullptr);
    // Scene colours divide a byte by 256: 255 gives 0.99609375 and 128 gives exactly 0.5. Material
    // colours divide by 255, so the two conversions cannot share one expected value.
    EXPECT_EQ(settings->mAmbientLight.mRed, 0.99609375f);
    EXPECT_EQ(settings->mAmbientLight.mGreen, 0.5f);
    // The file holds no master scale, so the record shows the default of 1.
    EXPECT_EQ(settings->mMasterScale, 1.0f);
    ReleaseMeshSettings3ds(&settings);
    Background3ds* background = nullptr;
    GetBackground3ds(mDatabase, &background);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->mSolidColor.mRed, 0.5f);
    EXPECT_EQ(background->mGradientMidpoint, 0.3f);
    EXPECT_EQ(background->mGradientColors[1].mGreen, 1.0f);
    EXPECT_EQ(background->mGradientColors[2].mBlue, 0.0f);
    // A gradient is present as well, but the use chunk decides which background is active, not
    // which ones have data.
    EXPECT_EQ(background->mActive, eBGND3DS_SOLID);
    EXPECT_EQ(background->mBitmapName, nullptr);

    // A put leaves one use chunk, the record's; none for no background.
    for (BackgroundType3ds active : {eBGND3DS_GRADIENT, eBGND3DS_NONE}) {
        // Each round starts from a file with two use chunks, neither of them the record's, so the
        // put has to remove both.
        Load(Chunk(M3DMAGIC, Chunk(MDATA, Chunk(USE_BIT_MAP) + Chunk(USE_SOLID_BGND))));
        background->mActive = active;
        PutBackground3ds(mDatabase, background);
        Background3ds* read = nullptr;
        GetBackground3ds(Load(Write(mDatabase)), &read);
        EXPECT_EQ(read->mActive, active);
        // Every colour is written as a pair, COLOR_F and LIN_COLOR_F, which makes six chunks for
        // the gradient. BIT_MAP is written although the record has no bitmap name.
        EXPECT_EQ(Shape(Find(mDatabase->mTop, MDATA)),
                  std::string("MDATA(MESH_VERSION SOLID_BGND(COLOR_F LIN_COLOR_F) BIT_MAP V_GRADIENT(COLOR_F LIN_COLOR_F "
                              "COLOR_F LIN_COLOR_F COLOR_F LIN_COLOR_F)") +
                      (active == eBGND3DS_NONE ? ")" : " USE_V_GRADIENT)"));
        ReleaseBackground3ds(&read);
    }
    ReleaseBackground3ds(&background);

    // Without MDATA a get leaves the record as it is.
    Load(Chunk(M3DMAGIC));
    InitMeshSettings3ds(&settings);
    // Differs from the default of 1, so a get that reset the record would show.
    settings->mMasterScale = 7;
    GetMeshSettings3ds(mDatabase, &settings);
    EXPECT_EQ(settings->mMasterScale, 7.0f);
    ReleaseMeshSettings3ds(&settings);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace k3dstest
