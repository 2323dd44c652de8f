#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

// The use chunks, by precedence: a file holding more than one uses the
// first found here.
constexpr ChunkTag3ds kUseTags[] = {USE_BIT_MAP, USE_SOLID_BGND, USE_V_GRADIENT};
constexpr BackgroundType3ds kUseTypes[] = {eBGND3DS_BITMAP, eBGND3DS_SOLID, eBGND3DS_GRADIENT};

ChunkTag3ds UseTagOf(BackgroundType3ds type)
{
    for (int i = 0; i < 3; ++i)
        if (kUseTypes[i] == type)
            return kUseTags[i];
    return NULL_CHUNK;
}

// Colours 1 to 3 of a gradient: the first chunk with the tag in its
// subtree, then the siblings of that tag behind it, as far as they go.
void ReadGradientColors(Chunk3ds* gradient, ChunkTag3ds tag, ColorF3ds* colors)
{
    Chunk3ds* chunk = FindTag3ds(gradient, tag);
    for (int i = 0; i < 3 && chunk; ++i, chunk = NextWithTag3ds(chunk, tag)) {
        const ChunkRecord3ds<ColorF3ds> color(chunk);
        if (color)
            colors[i] = *color;
    }
}

// The chunks a background is read from: the first of each tag found depth
// first below the mesh data, all in one walk of what can be a tree of
// every object of the file.
constexpr ChunkTag3ds kReadTags[] = {BIT_MAP,     SOLID_BGND,     V_GRADIENT,
                                     USE_BIT_MAP, USE_SOLID_BGND, USE_V_GRADIENT};
constexpr int kReadTagCount = sizeof kReadTags / sizeof kReadTags[0];
constexpr ChunkTag3ds kFirstReadTag = BIT_MAP;
constexpr ChunkTag3ds kLastReadTag = USE_V_GRADIENT;
static_assert(
    [] {
        for (ChunkTag3ds tag : kReadTags)
            if (tag < kFirstReadTag || tag > kLastReadTag)
                return false;
        return true;
    }(),
    "the background tags stand in one range");

// Fills the empty slots of found for the tags in root's subtree; the number
// of slots still empty.
int FindFirstOfEach(Chunk3ds* root, Chunk3ds* (&found)[kReadTagCount], int missing)
{
    for (Chunk3ds* chunk = root->mChildren; chunk && missing > 0; chunk = chunk->mNext) {
        // The tags stand in one short range; a mesh file's many other
        // chunks are passed over with one test.
        const bool inRange = chunk->mTag >= kFirstReadTag && chunk->mTag <= kLastReadTag;
        for (int i = 0; inRange && i < kReadTagCount; ++i) {
            if (!found[i] && chunk->mTag == kReadTags[i]) {
                found[i] = chunk;
                --missing;
            }
        }
        if (chunk->mChildren)
            missing = FindFirstOfEach(chunk, found, missing);
    }
    return missing;
}

}  // namespace

void InitBackground3ds(Background3ds** background)
{
    if (!MakeRecord3ds(background))
        return;
    FreeMemory3ds((*background)->mBitmapName);
    **background = Background3ds{nullptr, ColorF3ds{0, 0, 0}, 0.5f, {}, eBGND3DS_NONE};
}

void ReleaseBackground3ds(Background3ds** background)
{
    if (background && *background)
        FreeMemory3ds((*background)->mBitmapName);
    FreeRecordSlot3ds(background);
}

void GetBackground3ds(Database3ds* database, Background3ds** background)
{
    if (!database || !background) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    Chunk3ds* meshData = FindTag3ds(database->mTop, MDATA);
    if (!meshData)
        return;
    InitBackground3ds(background);
    if (HasErrors3ds())
        return;
    Background3ds& record = **background;
    Chunk3ds* found[kReadTagCount] = {};
    FindFirstOfEach(meshData, found, kReadTagCount);
    if (Chunk3ds* bitmap = found[0]) {
        const ChunkRecord3ds<Text3ds> name(bitmap);
        record.mBitmapName = DuplicateString3ds(name && name->mText ? name->mText : "");
        if (!record.mBitmapName)
            PushError3ds(ERR_NO_MEM);
    }
    if (Chunk3ds* solid = found[1]) {
        FindColor3ds(solid, COLOR_F, NULL_CHUNK, 255.0f, &record.mSolidColor);
        FindColor3ds(solid, LIN_COLOR_F, NULL_CHUNK, 255.0f, &record.mSolidColor);
    }
    if (Chunk3ds* gradient = found[2]) {
        ReadFloatChunk3ds(gradient, &record.mGradientMidpoint);
        ReadGradientColors(gradient, COLOR_F, record.mGradientColors);
        ReadGradientColors(gradient, LIN_COLOR_F, record.mGradientColors);
    }
    for (int i = 0; i < 3; ++i) {
        if (found[3 + i]) {
            record.mActive = kUseTypes[i];
            break;
        }
    }
}

void PutBackground3ds(Database3ds* database, const Background3ds* background)
{
    if (!database || !background) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    Chunk3ds* meshData = FindOrAddMeshData3ds(database);
    if (!meshData)
        return;
    if (Text3ds* bitmap = ReplaceRecord3ds<Text3ds>(meshData, BIT_MAP)) {
        bitmap->mText = DuplicateString3ds(background->mBitmapName ? background->mBitmapName : "");
        if (!bitmap->mText)
            PushError3ds(ERR_NO_MEM);
    }
    Chunk3ds* solid = nullptr;
    if (!HasErrors3ds())
        ReplaceOrAddChild3ds(meshData, SOLID_BGND, &solid);
    if (solid) {
        AddColorChunk3ds(solid, COLOR_F, background->mSolidColor);
        AddColorChunk3ds(solid, LIN_COLOR_F, background->mSolidColor);
    }
    Chunk3ds* gradient = nullptr;
    if (FloatValue3ds* midpoint = ReplaceRecord3ds<FloatValue3ds>(meshData, V_GRADIENT, &gradient))
        midpoint->mValue = background->mGradientMidpoint;
    for (int i = 0; i < 3 && gradient && !HasErrors3ds(); ++i) {
        AddColorChunk3ds(gradient, COLOR_F, background->mGradientColors[i]);
        AddColorChunk3ds(gradient, LIN_COLOR_F, background->mGradientColors[i]);
    }
    if (HasErrors3ds())
        return;
    // Every use chunk goes, so that the record's choice is the one read
    // back; the first is reused for it in its place.
    Chunk3ds* use = nullptr;
    for (ChunkTag3ds tag : kUseTags) {
        while (Chunk3ds* found = FindTag3ds(meshData, tag)) {
            ClearChunk3ds(found);
            if (!use)
                use = found;
        }
    }
    const ChunkTag3ds useTag = UseTagOf(background->mActive);
    if (useTag == NULL_CHUNK)
        return;
    if (use) {
        use->mTag = useTag;
        return;
    }
    InitChunkAs3ds(&use, useTag);
    if (use)
        AddChildOrdered3ds(meshData, use);
}

}  // namespace rudsdk_20102
