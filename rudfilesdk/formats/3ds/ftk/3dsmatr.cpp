/*
 * Converts materials between MAT_ENTRY chunk trees and Material3ds records, including their
 * sixteen map slots and the reflection cube. Reading resets the record to defaults and walks the
 * entry's children once, each tag setting its own field; map and procedural data tags are resolved
 * to a slot through kSlotChunks. Writing goes the other way in a fixed order, which matters where
 * the reader lets a later chunk modify an earlier value. Strengths and most fractions are stored
 * as whole percentages, colours as bytes, so a round trip keeps only that precision.
 * PutMaterial3ds also keeps the database's material list in step with the tree.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"

#include <initializer_list>

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr float kByteSteps = 255.0f;

// Ties a map slot to the two chunks that describe it, which are siblings under the MAT_ENTRY.
struct SlotChunks {
    ChunkTag3ds mMap;
    ChunkTag3ds mData;   // NULL_CHUNK: the slot has none
};

// The row number is the index into mMaps, so the rows must stay in the order of the eMAP3DS_ slot
// constants; reading and writing both compare slot numbers with eMAP3DS_BUMP and
// eMAP3DS_REFLECTION. The reflection map is the one row without a data chunk.
constexpr SlotChunks kSlotChunks[kMapSlotCount3ds] = {
    {MAT_TEXMAP, MAT_SXP_TEXT_DATA},          {MAT_TEXMASK, MAT_SXP_TEXT_MASKDATA},
    {MAT_TEX2MAP, MAT_SXP_TEXT2_DATA},        {MAT_TEX2MASK, MAT_SXP_TEXT2_MASKDATA},
    {MAT_OPACMAP, MAT_SXP_OPAC_DATA},         {MAT_OPACMASK, MAT_SXP_OPAC_MASKDATA},
    {MAT_BUMPMAP, MAT_SXP_BUMP_DATA},         {MAT_BUMPMASK, MAT_SXP_BUMP_MASKDATA},
    {MAT_SPECMAP, MAT_SXP_SPEC_DATA},         {MAT_SPECMASK, MAT_SXP_SPEC_MASKDATA},
    {MAT_SHINMAP, MAT_SXP_SHIN_DATA},         {MAT_SHINMASK, MAT_SXP_SHIN_MASKDATA},
    {MAT_SELFIMAP, MAT_SXP_SELFI_DATA},       {MAT_SELFIMASK, MAT_SXP_SELFI_MASKDATA},
    {MAT_REFLMAP, NULL_CHUNK},                {MAT_REFLMASK, MAT_SXP_REFL_MASKDATA}};

// The tiling flags word's bits.
enum TilingBits : uint16_t {
    eDecal = 0x01,
    eMirror = 0x02,
    eNegative = 0x08,
    eNoTile = 0x10,
    eSummedArea = 0x20,
    eTintA = 0x40,
    eTintB = 0x80,
    eIgnoreAlpha = 0x100,
    eTintRgb = 0x200
};

// Indexed by mTint, 0 to 4. A tint of 3 sets both single bits, 0x40 | 0x80 = 0xC0, while 4 has a
// bit of its own. ReadTiling is the inverse and must change along with this table.
constexpr uint16_t kTintBits[] = {0, eTintA, eTintB, eTintA | eTintB, eTintRgb};

int SlotOfMap(uint16_t tag)
{
    // Returns -1 for a tag that is no map chunk, which sends ReadMaterialEntry3ds on to try the
    // data tags.
    for (int slot = 0; slot < kMapSlotCount3ds; ++slot)
        if (kSlotChunks[slot].mMap == tag)
            return slot;
    return -1;
}

int SlotOfData(uint16_t tag)
{
    // Without the NULL_CHUNK test, a child carrying that tag would match the reflection row and be
    // read as its procedural data.
    for (int slot = 0; slot < kMapSlotCount3ds; ++slot)
        if (kSlotChunks[slot].mData == tag && tag != NULL_CHUNK)
            return slot;
    return -1;
}

// The blocks a material owns: its name and its maps' names and procedural
// data.
void FreeMaterialBlocks(Material3ds& material)
{
    FreeName3ds(material.mName);
    for (Bitmap3ds& map : material.mMaps) {
        // Clearing the data pointer and size along with the free lets the material be initialised
        // or released again without freeing a block twice.
        FreeName3ds(map.mName);
        FreeMemory3ds(map.mData);
        map.mData = nullptr;
        map.mDataSize = 0;
    }
}

void ReadTiling(uint16_t flags, Bitmap3ds& bitmap)
{
    // The no-tile bit is tested before the decal bit because TilingOf writes both for tiling 2:
    // 0x11 reads as 2, 0x01 as 3, and neither bit as 1.
    bitmap.mTiling = (flags & eNoTile) ? 2 : (flags & eDecal) ? 3 : 1;
    bitmap.mIgnoreAlpha = (flags & eIgnoreAlpha) != 0;
    bitmap.mFilter = (flags & eSummedArea) ? 1 : 0;
    bitmap.mMirror = (flags & eMirror) != 0;
    bitmap.mNegative = (flags & eNegative) != 0;
    // The B bit decides first: 0xC0 gives 3 and 0x80 gives 2. Only without it are the RGB bit (4)
    // and the A bit alone (1) considered.
    if (flags & eTintB)
        bitmap.mTint = (flags & eTintA) ? 3 : 2;
    else
        bitmap.mTint = (flags & eTintRgb) ? 4 : (flags & eTintA) ? 1 : 0;
}

// Packs the fields ReadTiling unpacks. Tiling 2 with mirror and tint 3 gives 0x11 | 0x02 | 0xC0 =
// 0xD3, which reads back as the same three values. Any filter other than 0 becomes one bit and so
// reads back as 1.
uint16_t TilingOf(const Bitmap3ds& bitmap)
{
    uint16_t flags = bitmap.mTiling == 2 ? eDecal | eNoTile : bitmap.mTiling == 3 ? eDecal : 0;
    if (bitmap.mIgnoreAlpha)
        flags |= eIgnoreAlpha;
    if (bitmap.mFilter != 0)
        flags |= eSummedArea;
    if (bitmap.mMirror)
        flags |= eMirror;
    if (bitmap.mNegative)
        flags |= eNegative;
    // The range test keeps an out-of-range tint from indexing past the table; such a tint is
    // written as none.
    if (bitmap.mTint > 0 && bitmap.mTint <= 4)
        flags |= kTintBits[bitmap.mTint];
    return flags;
}

// A colour chunk of a material: the COLOR_24 found in it (bytes / 255) or
// its COLOR_F, then its LIN_COLOR_24 in place of either. False when it
// holds neither of the first two.
bool ReadMaterialColor(Chunk3ds* chunk, ColorF3ds* color)
{
    if (!FindColor3ds(chunk, COLOR_24, COLOR_F, kByteSteps, color))
        return false;
    // The result is ignored because the linear colour is optional: when it is absent, the colour
    // found above stands.
    FindColor3ds(chunk, LIN_COLOR_24, NULL_CHUNK, kByteSteps, color);
    return true;
}

void PutColor(Chunk3ds* entry, ChunkTag3ds tag, const ColorF3ds& color)
{
    Chunk3ds* chunk = AddEmptyChild3ds(tag, entry);
    // Both chunks get the same bytes, so a reader obtains one colour whichever of them it prefers.
    // No conversion is applied to the linear one.
    const Color24_3ds bytes{ColorByte3ds(color.mRed), ColorByte3ds(color.mGreen), ColorByte3ds(color.mBlue)};
    for (ChunkTag3ds byteTag : {COLOR_24, LIN_COLOR_24})
        if (Color24_3ds* record = chunk ? AddRecord3ds<Color24_3ds>(chunk, byteTag) : nullptr)
            *record = bytes;
}

void PutPercentChunk(Chunk3ds* parent, int16_t percent)
{
    if (ShortValue3ds* record = AddRecord3ds<ShortValue3ds>(parent, INT_PERCENTAGE))
        record->mValue = percent;
}

void PutPercent(Chunk3ds* entry, ChunkTag3ds tag, float fraction)
{
    // The percentage sits in a child of the tagged chunk and not in the chunk itself, which is why
    // ReadPercentage3ds searches for it.
    if (Chunk3ds* chunk = AddEmptyChild3ds(tag, entry))
        PutPercentChunk(chunk, Percent3ds(fraction));
}

void PutWord(Chunk3ds* parent, ChunkTag3ds tag, uint16_t value)
{
    if (WordValue3ds* record = AddRecord3ds<WordValue3ds>(parent, tag))
        record->mValue = value;
}

// The bytes are the tagged chunk's own data, with no COLOR_24 child in between. ReadBitmap3ds
// relies on that when it looks for the colour under the chunk's own tag.
void PutTint(Chunk3ds* map, ChunkTag3ds tag, const ColorF3ds& color)
{
    if (Color24_3ds* record = AddRecord3ds<Color24_3ds>(map, tag))
        *record = Color24_3ds{ColorByte3ds(color.mRed), ColorByte3ds(color.mGreen), ColorByte3ds(color.mBlue)};
}

void PutMapData(Chunk3ds* entry, ChunkTag3ds tag, const Bitmap3ds& bitmap)
{
    if (tag == NULL_CHUNK || !bitmap.mData || bitmap.mDataSize == 0)
        return;
    RawData3ds* raw = AddRecord3ds<RawData3ds>(entry, tag);
    if (!raw)
        return;
    // The chunk gets a copy, so the material keeps ownership of its block. If the copy fails the
    // size is 0, so it does not promise bytes that are absent.
    raw->mBytes = static_cast<uint8_t*>(CopyBlock3ds(bitmap.mData, bitmap.mDataSize, 1));
    raw->mSize = raw->mBytes ? bitmap.mDataSize : 0;
}

void PutReflectionCube(Chunk3ds* entry, const ReflectionCube3ds& cube)
{
    MatAcubic3ds* record = AddRecord3ds<MatAcubic3ds>(entry, MAT_ACUBIC);
    if (!record)
        return;
    // The lowest bit is set in every case, and each option adds one more: 0x08 for the first, 0x10
    // for the second. Both together give 0x19, neither gives 0x01.
    uint16_t flags = cube.mOption1 ? 0x09 : 0x01;
    if (cube.mOption2)
        flags |= 0x11;
    *record = MatAcubic3ds{0, 0, flags, static_cast<uint32_t>(cube.mMapSize),
                           static_cast<uint32_t>(cube.mFrameInterval)};
}

// The children of an entry, in the order the toolkit writes them.
void PutEntryChildren(Chunk3ds* entry, const Material3ds& material, const char* name)
{
    AddTextChunk3ds(entry, MAT_NAME, name);
    PutColor(entry, MAT_AMBIENT, material.mAmbient);
    PutColor(entry, MAT_DIFFUSE, material.mDiffuse);
    PutColor(entry, MAT_SPECULAR, material.mSpecular);
    PutPercent(entry, MAT_SHININESS, material.mShininess);
    PutPercent(entry, MAT_SHIN2PCT, material.mShinStrength);
    PutPercent(entry, MAT_TRANSPARENCY, material.mTransparency);
    if (Chunk3ds* falloff = AddEmptyChild3ds(MAT_XPFALL, entry)) {
        // Rounded to the nearest whole percentage, its sign in a chunk of
        // its own.
        const float scaled = material.mTransFalloff * 100.0f;
        // Half a unit is added away from zero before truncation: -0.256 scales to -25.6, becomes
        // -26.1 and then -26, so the chunk holds 26. The lower limit is -32767 and not -32768,
        // because the negated value must still fit 16 signed bits.
        const int32_t rounded =
            TruncatedScaled3ds(scaled > 0.0f ? scaled + 0.5f : scaled - 0.5f, 1.0f, -32767, 32767);
        PutPercentChunk(falloff, static_cast<int16_t>(rounded < 0 ? -rounded : rounded));
    }
    // Must come after MAT_XPFALL, since the reader negates whatever falloff it has read so far.
    if (material.mTransFalloff < 0.0f)
        AddEmptyChild3ds(MAT_XPFALLIN, entry);
    PutPercent(entry, MAT_REFBLUR, material.mBlur);
    PutWord(entry, MAT_SHADING, static_cast<uint16_t>(material.mShading));
    PutPercent(entry, MAT_SELF_ILPCT, material.mSelfIllumPct);
    if (material.mTwoSided)
        AddEmptyChild3ds(MAT_TWO_SIDE, entry);
    AddFloatChunk3ds(entry, MAT_WIRESIZE, material.mWireSize);
    // These chunks carry no data: being present is the value, and a flag that is off leaves no
    // chunk behind.
    const struct {
        bool mOn;
        ChunkTag3ds mTag;
    } flags[] = {{material.mUseBlur, MAT_USE_REFBLUR}, {material.mUseFalloff, MAT_USE_XPFALL},
                 {material.mSelfIllum, MAT_SELF_ILLUM}, {material.mAdditive, MAT_ADDITIVE},
                 {material.mWire, MAT_WIRE},           {material.mWireAbsolute, MAT_WIREABS},
                 {material.mFaceMap, MAT_FACEMAP},     {material.mSoften, MAT_PHONGSOFT}};
    for (const auto& flag : flags)
        if (flag.mOn)
            AddEmptyChild3ds(flag.mTag, entry);
    for (int slot = 0; slot < kMapSlotCount3ds && !HasErrors3ds(); ++slot) {
        const Bitmap3ds& bitmap = material.mMaps[slot];
        // Handled apart from the other slots because PutBitmap3ds writes nothing for a map without
        // a name and would add tiling and scale chunks to one that has a name.
        if (slot == eMAP3DS_REFLECTION) {
            // The reflection map is its strength and name only; the cube
            // writes it even unnamed.
            if (bitmap.mName[0] || material.mCube.mInUse) {
                Chunk3ds* map = AddEmptyChild3ds(MAT_REFLMAP, entry);
                char mapName[kMapNameSize3ds];
                CopyName3ds(mapName, bitmap.mName);
                if (map) {
                    PutPercentChunk(map, Percent3ds(bitmap.mStrength));
                    AddTextChunk3ds(map, MAT_MAPNAME, mapName);
                }
            }
            continue;
        }
        // An unnamed slot is skipped as a whole, so its procedural data is not written either.
        if (!bitmap.mName[0])
            continue;
        Chunk3ds* map = AddEmptyChild3ds(kSlotChunks[slot].mMap, entry);
        PutBitmap3ds(map, &bitmap);
        // The strength of the bump map is written twice, here and as the percentage from
        // PutBitmap3ds. On reading, this word takes precedence.
        if (slot == eMAP3DS_BUMP && map)
            PutWord(map, MAT_BUMP_PERCENT, static_cast<uint16_t>(Percent3ds(bitmap.mStrength)));
        PutMapData(entry, kSlotChunks[slot].mData, bitmap);
    }
    if (material.mCube.mInUse && !HasErrors3ds())
        PutReflectionCube(entry, material.mCube);
}

}  // namespace

// Overwrites the bitmap without freeing anything, so a name or data block it still owns must be
// released first, as InitMaterial3ds does.
void InitBitmap3ds(Bitmap3ds* bitmap)
{
    if (!bitmap) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *bitmap = Bitmap3ds{};
    bitmap->mTiling = 1;
    bitmap->mUScale = bitmap->mVScale = 1.0f;
    bitmap->mTint2 = ColorF3ds{1, 1, 1};
    bitmap->mRedTint = ColorF3ds{1, 0, 0};
    bitmap->mGreenTint = ColorF3ds{0, 1, 0};
    bitmap->mBlueTint = ColorF3ds{0, 0, 1};
}

void InitMaterial3ds(Material3ds** material)
{
    if (!MakeRecord3ds(material))
        return;
    Material3ds& record = **material;
    // A reused record is emptied of its blocks before the assignment below loses their pointers. A
    // newly made one must therefore arrive with nothing that looks like an owned block.
    FreeMaterialBlocks(record);
    record = Material3ds{};
    record.mWireSize = 1.0f;
    record.mShading = 3;
    // The assignment has just blanked the maps, and blank is not their default: scales must be 1,
    // tiling 1 and the tint colours set.
    for (Bitmap3ds& map : record.mMaps)
        InitBitmap3ds(&map);
    record.mCube.mMapSize = 100;
    record.mCube.mFrameInterval = 1;
}

void ReleaseMaterial3ds(Material3ds** material)
{
    if (!material || !*material)
        return;
    FreeMaterialBlocks(**material);
    FreeRecordSlot3ds(material);
}

uint32_t GetMaterialCount3ds(Database3ds* database)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return 0;
    }
    // The count comes from the cached list, which has to be brought up to date with the tree
    // before it is read. An error during that yields 0, not a stale count.
    UpdateMaterialList3ds(database);
    return !HasErrors3ds() && database->mMaterials ? database->mMaterials->mCount : 0;
}

void GetMaterialByIndex3ds(Database3ds* database, uint32_t index, Material3ds** material)
{
    if (!material) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // When no entry is found the record is not touched, not even reset to defaults.
    if (Chunk3ds* entry = GetMaterialEntryByIndex3ds(database, index))
        ReadMaterialEntry3ds(entry, material);
}

float ReadPercentage3ds(Chunk3ds* chunk)
{
    // A whole percentage is preferred and divided by 100, so 45 gives 0.45; a FLOAT_PERCENTAGE is
    // already a fraction and is used as it stands. The search has to match the chunk itself as
    // well as what lies below it, because ReadBitmap3ds passes the percentage chunk directly.
    if (Chunk3ds* whole = FindTag3ds(chunk, INT_PERCENTAGE)) {
        const ChunkRecord3ds<ShortValue3ds> percent(whole);
        return percent ? percent->mValue / 100.0f : 0.0f;
    }
    float fraction = 0.0f;
    ReadFloatChunk3ds(FindTag3ds(chunk, FLOAT_PERCENTAGE), &fraction);
    return fraction;
}

// Sets only the fields whose chunks are present, so the caller must have initialised the bitmap.
// When a tag is repeated the later chunk wins, and the first error stops the walk.
void ReadBitmap3ds(Chunk3ds* map, Bitmap3ds* bitmap)
{
    if (!map || !bitmap) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    for (Chunk3ds* child = map->mChildren; child && !HasErrors3ds(); child = child->mNext) {
        switch (child->mTag) {
        case INT_PERCENTAGE:
        case FLOAT_PERCENTAGE: bitmap->mStrength = ReadPercentage3ds(child); break;
        case MAT_MAPNAME: {
            const ChunkRecord3ds<Text3ds> name(child);
            if (name)
                SetName3ds(bitmap->mName, name->mText);
            break;
        }
        case MAT_MAP_TILING: {
            const ChunkRecord3ds<WordValue3ds> flags(child);
            if (flags)
                ReadTiling(flags->mValue, *bitmap);
            break;
        }
        case MAT_MAP_TEXBLUR: ReadFloatChunk3ds(child, &bitmap->mBlur); break;
        case MAT_MAP_USCALE: ReadFloatChunk3ds(child, &bitmap->mUScale); break;
        case MAT_MAP_VSCALE: ReadFloatChunk3ds(child, &bitmap->mVScale); break;
        case MAT_MAP_UOFFSET: ReadFloatChunk3ds(child, &bitmap->mUOffset); break;
        case MAT_MAP_VOFFSET: ReadFloatChunk3ds(child, &bitmap->mVOffset); break;
        case MAT_MAP_ANG: ReadFloatChunk3ds(child, &bitmap->mRotation); break;
        case MAT_MAP_COL1: FindColor3ds(child, MAT_MAP_COL1, NULL_CHUNK, kByteSteps, &bitmap->mTint1); break;
        case MAT_MAP_COL2: FindColor3ds(child, MAT_MAP_COL2, NULL_CHUNK, kByteSteps, &bitmap->mTint2); break;
        case MAT_MAP_RCOL: FindColor3ds(child, MAT_MAP_RCOL, NULL_CHUNK, kByteSteps, &bitmap->mRedTint); break;
        case MAT_MAP_GCOL: FindColor3ds(child, MAT_MAP_GCOL, NULL_CHUNK, kByteSteps, &bitmap->mGreenTint); break;
        case MAT_MAP_BCOL: FindColor3ds(child, MAT_MAP_BCOL, NULL_CHUNK, kByteSteps, &bitmap->mBlueTint); break;
        default: break;
        }
    }
}

void ReadMaterialEntry3ds(Chunk3ds* entry, Material3ds** material)
{
    if (!entry || !material) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Tested before the record is initialised, so passing the wrong chunk leaves an existing
    // record's contents alone.
    if (entry->mTag != MAT_ENTRY) {
        PushError3ds(ERR_INVALID_CHUNK);
        return;
    }
    InitMaterial3ds(material);
    if (HasErrors3ds())
        return;
    Material3ds& record = **material;
    for (Chunk3ds* child = entry->mChildren; child && !HasErrors3ds(); child = child->mNext) {
        switch (child->mTag) {
        case MAT_NAME: {
            const ChunkRecord3ds<Text3ds> name(child);
            if (name)
                SetName3ds(record.mName, name->mText);
            break;
        }
        case MAT_AMBIENT: ReadMaterialColor(child, &record.mAmbient); break;
        case MAT_DIFFUSE:
            // A diffuse or specular chunk without any colour is an error, while an ambient one
            // without a colour just keeps the default. The extra error test avoids stacking
            // ERR_UNFOUND_CHUNK on top of a read failure.
            if (!ReadMaterialColor(child, &record.mDiffuse) && !HasErrors3ds())
                PushError3ds(ERR_UNFOUND_CHUNK);
            break;
        case MAT_SPECULAR:
            if (!ReadMaterialColor(child, &record.mSpecular) && !HasErrors3ds())
                PushError3ds(ERR_UNFOUND_CHUNK);
            break;
        case MAT_SHININESS: record.mShininess = ReadPercentage3ds(child); break;
        case MAT_SHIN2PCT: record.mShinStrength = ReadPercentage3ds(child); break;
        case MAT_REFBLUR: record.mBlur = ReadPercentage3ds(child); break;
        case MAT_TRANSPARENCY: record.mTransparency = ReadPercentage3ds(child); break;
        case MAT_XPFALL: record.mTransFalloff = ReadPercentage3ds(child); break;
        case MAT_SELF_ILPCT: record.mSelfIllumPct = ReadPercentage3ds(child); break;
        // Carries only the sign, so it depends on MAT_XPFALL having come earlier among the
        // children: 26 there gives 0.26, and this makes it -0.26.
        case MAT_XPFALLIN: record.mTransFalloff = -record.mTransFalloff; break;
        case MAT_WIRESIZE: ReadFloatChunk3ds(child, &record.mWireSize); break;
        case MAT_SHADING: {
            const ChunkRecord3ds<WordValue3ds> shading(child);
            if (shading)
                record.mShading = static_cast<int16_t>(shading->mValue);
            break;
        }
        case MAT_WIRE: record.mShading = 0; break;
        case MAT_USE_REFBLUR: record.mUseBlur = true; break;
        case MAT_USE_XPFALL: record.mUseFalloff = true; break;
        case MAT_TWO_SIDE: record.mTwoSided = true; break;
        case MAT_SELF_ILLUM: record.mSelfIllum = true; break;
        case MAT_ADDITIVE: record.mAdditive = true; break;
        case MAT_WIREABS: record.mWireAbsolute = true; break;
        case MAT_FACEMAP: record.mFaceMap = true; break;
        case MAT_PHONGSOFT: record.mSoften = true; break;
        case MAT_ACUBIC: {
            const ChunkRecord3ds<MatAcubic3ds> cube(child);
            if (!cube)
                break;
            // The bits tested lie within 0x19, so the low byte is enough. Each option needs both
            // bits of its mask: 0x11 sets only the second, 0x19 sets both, and 0x01 sets neither.
            const uint8_t flags = static_cast<uint8_t>(cube->mFlags);
            record.mCube.mInUse = true;
            record.mCube.mOption1 = (flags & 0x09) == 0x09;
            record.mCube.mOption2 = (flags & 0x11) == 0x11;
            record.mCube.mMapSize = static_cast<int32_t>(cube->mMapSize);
            record.mCube.mFrameInterval = static_cast<int32_t>(cube->mFrameInterval);
            break;
        }
        default:
            if (const int slot = SlotOfMap(child->mTag); slot >= 0) {
                Bitmap3ds& bitmap = record.mMaps[slot];
                ReadBitmap3ds(child, &bitmap);
                // Runs after ReadBitmap3ds so that this word replaces the strength taken from the
                // map's percentage: 150 gives 1.5. Without the chunk the earlier strength stands.
                if (slot == eMAP3DS_BUMP) {
                    const ChunkRecord3ds<WordValue3ds> bump(FindTag3ds(child, MAT_BUMP_PERCENT));
                    if (bump)
                        bitmap.mStrength = bump->mValue / 100.0f;
                }
            } else if (const int dataSlot = SlotOfData(child->mTag); dataSlot >= 0) {
                const TakenRecord3ds<RawData3ds> raw(child);
                if (raw) {
                    Bitmap3ds& bitmap = record.mMaps[dataSlot];
                    // A second data chunk for the same slot replaces the first, whose block would
                    // otherwise leak.
                    FreeMemory3ds(bitmap.mData);
                    bitmap.mDataSize = raw->mSize;
                    bitmap.mData = TakeBlock3ds(raw->mBytes);
                }
            }
            // Any other chunk (extra data, MAT_SHIN3PCT, MAT_DECAL,
            // MAT_SUPERSMP, tags this toolkit does not know) says nothing
            // the record holds.
            break;
        }
    }
}

void PutBitmap3ds(Chunk3ds* map, const Bitmap3ds* bitmap)
{
    if (!map || !bitmap) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // A map without a name counts as unused: this is no error, and the chunk passed in stays as it
    // was.
    if (!bitmap->mName[0])
        return;
    // Adding a half before truncation rounds positive strengths to the nearest percentage: 0.256
    // gives 25.6, then 26.1, then 26. The limits are those of the 16-bit value the chunk holds.
    const float scaled = bitmap->mStrength * 100.0f + 0.5f;
    PutPercentChunk(map, static_cast<int16_t>(TruncatedScaled3ds(scaled, 1.0f, -32768, 32767)));
    char name[kMapNameSize3ds];
    CopyName3ds(name, bitmap->mName);
    AddTextChunk3ds(map, MAT_MAPNAME, name);
    PutWord(map, MAT_MAP_TILING, TilingOf(*bitmap));
    // The two scales go in as a pair as soon as either differs from 1. What is left out here, and
    // for offsets, rotation and blur below, equals the InitBitmap3ds default and so reads back
    // unchanged.
    if (bitmap->mUScale != 1.0f || bitmap->mVScale != 1.0f) {
        AddFloatChunk3ds(map, MAT_MAP_USCALE, bitmap->mUScale);
        AddFloatChunk3ds(map, MAT_MAP_VSCALE, bitmap->mVScale);
    }
    if (bitmap->mUOffset != 0.0f || bitmap->mVOffset != 0.0f) {
        AddFloatChunk3ds(map, MAT_MAP_UOFFSET, bitmap->mUOffset);
        AddFloatChunk3ds(map, MAT_MAP_VOFFSET, bitmap->mVOffset);
    }
    if (bitmap->mRotation != 0.0f)
        AddFloatChunk3ds(map, MAT_MAP_ANG, bitmap->mRotation);
    if (bitmap->mBlur != 0.0f)
        AddFloatChunk3ds(map, MAT_MAP_TEXBLUR, bitmap->mBlur);
    // Only the colours the tint mode uses are written. Tints 0 and 1 write none, so their tint
    // colours do not survive a round trip.
    if (bitmap->mTint == 2 || bitmap->mTint == 3) {
        PutTint(map, MAT_MAP_COL1, bitmap->mTint1);
        PutTint(map, MAT_MAP_COL2, bitmap->mTint2);
    } else if (bitmap->mTint == 4) {
        PutTint(map, MAT_MAP_RCOL, bitmap->mRedTint);
        PutTint(map, MAT_MAP_GCOL, bitmap->mGreenTint);
        PutTint(map, MAT_MAP_BCOL, bitmap->mBlueTint);
    }
}

void PutMaterial3ds(Database3ds* database, const Material3ds* material)
{
    if (!database || !material) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE | eACCEPT3DS_MATERIAL_FILE))
        return;
    // A material library holds its entries directly under the top chunk, the other two kinds under
    // MDATA. The type check above must pass before mTop can be read.
    Chunk3ds* parent = database->mTop->mTag == MLIBMAGIC ? database->mTop : FindOrAddMeshData3ds(database);
    char name[kMaterialNameSize3ds];
    // The same copy serves the lookup and the MAT_NAME chunk, so an entry written under this name
    // is found again by the next put.
    CopyName3ds(name, material->mName);
    Chunk3ds* entry = nullptr;
    if (parent)
        FindMaterialEntry3ds(database, name, &entry);
    if (HasErrors3ds())
        return;
    // Remembered now because entry is non-null in both cases later on, and only a new entry may be
    // added to the material list.
    const bool replaced = entry != nullptr;
    Chunk3ds* keptXData = nullptr;
    if (replaced) {
        // The extra data has to be copied before the entry is cleared. Clearing and refilling the
        // same chunk keeps its place among its siblings; it loses its tag, which is set again, and
        // the cached list is marked for rebuilding.
        keptXData = CopyXData3ds(entry);
        ClearChunk3ds(entry);
        entry->mTag = MAT_ENTRY;
        MarkMaterialListDirty3ds(database);
    } else {
        entry = AddEmptyChild3ds(MAT_ENTRY, parent);
    }
    if (entry && !HasErrors3ds())
        PutEntryChildren(entry, *material, name);
    // The copy either becomes part of the entry or is released here, so a failure while writing
    // the children does not leak it.
    if (keptXData && !HasErrors3ds())
        AddChildOrdered3ds(entry, keptXData);
    else
        ReleaseChunk3ds(&keptXData);
    // Done after the children are written, when the entry has its name. It also runs if writing
    // them failed, since the entry is already in the tree.
    if (!replaced && entry)
        AddMaterialToList3ds(database, parent, entry);
}

}  // namespace rudsdk_20102
