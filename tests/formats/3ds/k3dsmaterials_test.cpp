// 3DS material records: the forms their values take in a file, where
// entries go, and entries holding chunks the record does not know.

#include <gtest/gtest.h>

#include <string>

#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Materials3dsTest = Toolkit3dsTest;

// Follows material records into MAT_ENTRY chunks and back. Tests fill a record, put it into a
// database or a bare map chunk, look at the raw values in the chunks, then read a second record
// and compare it with the first. The later tests begin from hand-built bytes or chunks, to try
// children the reader has no field for and colour chunks without a colour. The error list is
// shared by all calls, so an expected error is cleared before the next case. PercentIn answers -1
// when no percentage is read, which no expected value equals.
int16_t PercentIn(Chunk3ds* chunk)
{
    const auto* percent = static_cast<ShortValue3ds*>(ReadChunkData3ds(Find(chunk, INT_PERCENTAGE)));
    return percent ? percent->mValue : -1;
}

TEST_F(Materials3dsTest, ValuesTakeTheFilesFormsAndComeBackOnTheirSteps)
{
    Material3ds* material = nullptr;
    InitMaterial3ds(&material);
    SetName3ds(material->mName, "STEEL");
    material->mAmbient = ColorF3ds{1, 0.5f, 0};
    material->mShininess = 0.456f;
    material->mShinStrength = 0.53f;
    material->mTransFalloff = -0.3f;
    Bitmap3ds& texture = material->mMaps[eMAP3DS_TEXTURE];
    SetName3ds(texture.mName, "WOOD.TGA");
    texture.mStrength = 0.456f;
    texture.mTiling = 2;
    texture.mTint = 3;
    // Settings without a name write no map.
    material->mMaps[eMAP3DS_BUMP].mStrength = 1;
    material->mMaps[eMAP3DS_BUMP].mTiling = 3;
    InitDatabase3ds(&mDatabase);
    CreateNewDatabase3ds(mDatabase, eDB3DS_MESH_FILE);
    PutMaterial3ds(mDatabase, material);
    // The record goes before the tree is looked at, so nothing checked below can lean on the
    // record's memory.
    ReleaseMaterial3ds(&material);

    Chunk3ds* entry = Find(mDatabase->mTop, MAT_ENTRY);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Shape(entry),
              "MAT_ENTRY(MAT_NAME MAT_AMBIENT(COLOR_24 LIN_COLOR_24) MAT_DIFFUSE(COLOR_24 LIN_COLOR_24) "
              "MAT_SPECULAR(COLOR_24 LIN_COLOR_24) MAT_SHININESS(INT_PERCENTAGE) "
              "MAT_SHIN2PCT(INT_PERCENTAGE) MAT_TRANSPARENCY(INT_PERCENTAGE) MAT_XPFALL(INT_PERCENTAGE) "
              "MAT_XPFALLIN MAT_REFBLUR(INT_PERCENTAGE) MAT_SHADING MAT_SELF_ILPCT(INT_PERCENTAGE) "
              "MAT_WIRESIZE MAT_TEXMAP(INT_PERCENTAGE MAT_MAPNAME MAT_MAP_TILING MAT_MAP_COL1 MAT_MAP_COL2))");
    // Both colour chunks carry the same bytes. A channel is cut, not rounded: 0.5 x 255 = 127.5 is
    // stored as 127.
    for (ChunkTag3ds tag : {COLOR_24, LIN_COLOR_24}) {
        const auto* bytes = static_cast<Color24_3ds*>(ReadChunkData3ds(Find(Child(entry, MAT_AMBIENT), tag)));
        EXPECT_EQ(bytes->mRed, 255);
        EXPECT_EQ(bytes->mGreen, 127);
        EXPECT_EQ(bytes->mBlue, 0);
    }
    // Shininess is cut to a whole percent: 0.456 gives 45.
    EXPECT_EQ(PercentIn(Child(entry, MAT_SHININESS)), 45);
    // The percentage holds only the size of the falloff, 30 for -0.3. The sign travels as the
    // MAT_XPFALLIN chunk seen in the shape above.
    EXPECT_EQ(PercentIn(Child(entry, MAT_XPFALL)), 30);
    Chunk3ds* map = Child(entry, MAT_TEXMAP);
    // A map's strength is rounded where shininess is cut, so the same 0.456 gives 46 here.
    EXPECT_EQ(PercentIn(map), 46);
    EXPECT_EQ(static_cast<WordValue3ds*>(ReadChunkData3ds(Child(map, MAT_MAP_TILING)))->mValue, 0x00D1);

    // From here mDatabase is what was read from the written bytes. The entry and map pointers came
    // from the tree before it and are not used again.
    Load(Write(mDatabase));
    Material3ds* read = nullptr;
    GetMaterialByIndex3ds(mDatabase, 0, &read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mAmbient.mRed, 1.0f);
    // The byte is divided by 255, so the 0.5 put in returns as 127 / 255, about 0.498, and not as
    // 0.5.
    EXPECT_EQ(read->mAmbient.mGreen, 127 / 255.0f);
    EXPECT_EQ(read->mAmbient.mBlue, 0.0f);
    EXPECT_FLOAT_EQ(read->mShininess, 0.45f);
    EXPECT_FLOAT_EQ(read->mShinStrength, 0.53f);
    EXPECT_FLOAT_EQ(read->mTransFalloff, -0.3f);
    EXPECT_FLOAT_EQ(read->mMaps[eMAP3DS_TEXTURE].mStrength, 0.46f);
    EXPECT_EQ(read->mMaps[eMAP3DS_TEXTURE].mTiling, 2);
    EXPECT_EQ(read->mMaps[eMAP3DS_TEXTURE].mTint, 3);
    EXPECT_STREQ(read->mMaps[eMAP3DS_BUMP].mName, "");
    // The strength of 1 set above was never written, so the record shows its starting value.
    EXPECT_EQ(read->mMaps[eMAP3DS_BUMP].mStrength, 0.0f);
    // A percentage read back writes the same whole number again, although
    // 53 / 100 x 100 falls a little short of 53.
    Database3ds* again = nullptr;
    InitDatabase3ds(&again);
    CreateNewDatabase3ds(again, eDB3DS_MESH_FILE);
    PutMaterial3ds(again, read);
    // A plain cut would give 52 here, and a material would lose one percent each time it was read
    // and written.
    EXPECT_EQ(PercentIn(Find(again->mTop, MAT_SHIN2PCT)), 53);
    ReleaseDatabase3ds(&again);
    EXPECT_TRUE(Errors().empty());
    ReleaseMaterial3ds(&read);
}

TEST_F(Materials3dsTest, TilingFlagsTravelAsOneWord)
{
    struct Case {
        int mTiling, mTint;
        bool mIgnoreAlpha, mMirror, mNegative;
        int mFilter;
        uint16_t mWord;
    };
    // The first row shows that tiling 1, tint 0 and filter 0 with no flag set give a zero word. In
    // the rows with tiling 1 the bits therefore come from the other settings alone.
    const Case cases[] = {
        {1, 0, false, false, false, 0, 0x0000}, {2, 3, false, false, false, 0, 0x00D1},
        {3, 1, false, false, false, 0, 0x0041}, {1, 2, true, false, false, 1, 0x01A0},
        {1, 4, false, true, true, 0, 0x020A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWord);
        Bitmap3ds bitmap;
        InitBitmap3ds(&bitmap);
        SetName3ds(bitmap.mName, "A.TGA");
        bitmap.mTiling = c.mTiling;
        bitmap.mTint = c.mTint;
        bitmap.mIgnoreAlpha = c.mIgnoreAlpha;
        bitmap.mMirror = c.mMirror;
        bitmap.mNegative = c.mNegative;
        bitmap.mFilter = c.mFilter;
        Chunk3ds* map = nullptr;
        // The map chunk stands alone, without database or file, so the put and the read meet only
        // in the chunk's children.
        InitChunkAs3ds(&map, MAT_TEXMAP);
        PutBitmap3ds(map, &bitmap);
        EXPECT_EQ(static_cast<WordValue3ds*>(ReadChunkData3ds(Child(map, MAT_MAP_TILING)))->mValue, c.mWord);
        Bitmap3ds read;
        InitBitmap3ds(&read);
        ReadBitmap3ds(map, &read);
        EXPECT_EQ(read.mTiling, c.mTiling);
        EXPECT_EQ(read.mTint, c.mTint);
        EXPECT_EQ(read.mIgnoreAlpha, c.mIgnoreAlpha);
        EXPECT_EQ(read.mMirror, c.mMirror);
        EXPECT_EQ(read.mNegative, c.mNegative);
        EXPECT_EQ(read.mFilter, c.mFilter);
        EXPECT_STREQ(read.mName, "A.TGA");
        // Both bitmaps are plain locals with no release call of their own, so each name is freed
        // by hand. They are separate blocks: the read made its own copy.
        FreeName3ds(bitmap.mName);
        FreeName3ds(read.mName);
        ReleaseChunk3ds(&map);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Materials3dsTest, EntriesGoUnderALibrarysTopOrAMeshFilesMeshDataAndAreReplacedInPlace)
{
    for (DatabaseType3ds type : {eDB3DS_MATERIAL_FILE, eDB3DS_MESH_FILE}) {
        SCOPED_TRACE(type);
        InitDatabase3ds(&mDatabase);
        CreateNewDatabase3ds(mDatabase, type);
        // The third put has the first one's name, so it must replace that entry: two materials
        // remain, not three.
        for (const char* name : {"STEEL", "GLASS", "STEEL"}) {
            Material3ds* material = SampleMaterial(name);
            // Shading tells the entries apart. Index 0 must still be STEEL with 1; had the
            // replacement gone to the end, GLASS with 2 would come first.
            material->mShading = name[0] == 'S' ? 1 : 2;
            PutMaterial3ds(mDatabase, material);
            ReleaseMaterial3ds(&material);
        }
        Chunk3ds* parent = type == eDB3DS_MATERIAL_FILE ? mDatabase->mTop : Find(mDatabase->mTop, MDATA);
        ASSERT_NE(parent, nullptr);
        // The first entry found anywhere in the tree has to be the direct child of the expected
        // parent, which rules out an entry placed elsewhere.
        EXPECT_EQ(Child(parent, MAT_ENTRY), Find(mDatabase->mTop, MAT_ENTRY));
        EXPECT_EQ(GetMaterialCount3ds(mDatabase), 2u);
        Material3ds* first = nullptr;
        GetMaterialByIndex3ds(mDatabase, 0, &first);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->mName, "STEEL");
        EXPECT_EQ(first->mShading, 1);
        ReleaseMaterial3ds(&first);
        // The next round makes mDatabase anew for the other type, so this tree has to go first.
        ReleaseDatabase3ds(&mDatabase);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Materials3dsTest, AnEntryIsReadWholeWhateverChunksItHolds)
{
    const std::string color = Chunk(COLOR_24, Bytes().Byte(10).Byte(20).Byte(30));
    // MAT_DIFFUSE and MAT_TWO_SIDE stand behind the chunks the record has no field for. Their
    // values arrive only if the reader steps over those and goes on to the end of the entry.
    const std::string entry =
        Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Text("DECAL")) + Chunk(MAT_DECAL) + Chunk(MAT_SUPERSMP) +
                             Chunk(0x1234, "raw") + Chunk(XDATA_SECTION) + Chunk(MAT_DIFFUSE, color) +
                             Chunk(MAT_TWO_SIDE));
    Load(Chunk(M3DMAGIC, Chunk(MDATA, entry)));
    Material3ds* material = nullptr;
    GetMaterialByIndex3ds(mDatabase, 0, &material);
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(material->mName, "DECAL");
    EXPECT_EQ(material->mDiffuse.mBlue, 30 / 255.0f);
    EXPECT_TRUE(material->mTwoSided);
    ReleaseMaterial3ds(&material);
}

TEST_F(Materials3dsTest, AColourChunkWithoutAColourOrAnotherChunkFailsTheRead)
{
    // Each case is an entry chunk with one empty child. The last has a sound child tag but a
    // parent that is no MAT_ENTRY, so the parent's tag alone decides the error.
    const struct {
        const char* mName;
        ChunkTag3ds mEntryTag;
        ChunkTag3ds mColorTag;
        int32_t mError;
    } cases[] = {{"diffuse without colour", MAT_ENTRY, MAT_DIFFUSE, ERR_UNFOUND_CHUNK},
                 {"specular without colour", MAT_ENTRY, MAT_SPECULAR, ERR_UNFOUND_CHUNK},
                 {"not an entry", MAT_NAME, MAT_DIFFUSE, ERR_INVALID_CHUNK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        Chunk3ds* entry = nullptr;
        InitChunkAs3ds(&entry, c.mEntryTag);
        AddEmpty(entry, c.mColorTag);
        Material3ds* material = nullptr;
        ReadMaterialEntry3ds(entry, &material);
        EXPECT_EQ(Errors(), std::vector<int32_t>{c.mError});
        ReleaseMaterial3ds(&material);
        ReleaseChunk3ds(&entry);
        // Without this the next case would also see this one's error and its exact list would not
        // match.
        ClearErrors3ds();
    }
    // An ambient colour chunk without colour keeps the default.
    Chunk3ds* entry = nullptr;
    InitChunkAs3ds(&entry, MAT_ENTRY);
    AddEmpty(entry, MAT_AMBIENT);
    Material3ds* material = nullptr;
    ReadMaterialEntry3ds(entry, &material);
    // The same empty chunk under MAT_DIFFUSE or MAT_SPECULAR gave ERR_UNFOUND_CHUNK above; ambient
    // is the colour that may be missing.
    EXPECT_TRUE(Errors().empty());
    ReleaseMaterial3ds(&material);
    ReleaseChunk3ds(&entry);
}

}  // namespace
}  // namespace k3dstest
