/*
 * Gives the chunk readers and writers their shared steps: finding chunks by tag, adding or
 * replacing them, converting colours and percentages, and putting named objects. The adds make a
 * chunk, hang it in order under its parent and hand out the result only when no error is pending.
 * With an error pending from before they return null and leave the tree alone, so a caller can
 * make several adds and test once at the end.
 */
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"

#include <cmath>
#include <cstring>

#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {

Chunk3ds* ChildWithTag3ds(Chunk3ds* parent, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    if (parent)
        FindNextChunk3ds(parent->mChildren, tag, &found);
    return found;
}

bool HasChildWithTag3ds(const Chunk3ds* parent, ChunkTag3ds tag)
{
    for (const Chunk3ds* child = parent ? parent->mChildren : nullptr; child; child = child->mNext)
        if (child->mTag == tag)
            return true;
    return false;
}

Chunk3ds* FindTag3ds(Chunk3ds* root, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    if (root)
        FindChunk3ds(root, tag, &found);
    return found;
}

// The search starts behind the given chunk, so passing each result back in walks the siblings of
// one tag without finding the same one twice.
Chunk3ds* NextWithTag3ds(Chunk3ds* chunk, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    if (chunk)
        FindNextChunk3ds(chunk->mNext, tag, &found);
    return found;
}

bool ReadFloatChunk3ds(Chunk3ds* chunk, float* value)
{
    // The value is written only when the record is there, so a caller can set a default first and
    // ignore the result.
    const ChunkRecord3ds<FloatValue3ds> record(chunk);
    if (record)
        *value = record->mValue;
    return static_cast<bool>(record);
}

bool FindColor3ds(Chunk3ds* root, ChunkTag3ds first, ChunkTag3ds second, float byteSteps,
                  ColorF3ds* color)
{
    // The first tag wins when both are present; NULL_CHUNK as the second means that there is no
    // fallback.
    Chunk3ds* chunk = FindTag3ds(root, first);
    if (!chunk && second != NULL_CHUNK)
        chunk = FindTag3ds(root, second);
    if (!chunk)
        return false;
    // Each tag other than the two float ones is decoded as three bytes, so a caller must pass tags
    // of colour chunks only. byteSteps has no effect on float colours.
    if (chunk->mTag != COLOR_F && chunk->mTag != LIN_COLOR_F) {
        const ChunkRecord3ds<Color24_3ds> bytes(chunk);
        if (bytes)
            *color = ColorOfBytes3ds(*bytes, byteSteps);
        return static_cast<bool>(bytes);
    }
    const ChunkRecord3ds<ColorF3ds> floats(chunk);
    if (floats)
        *color = *floats;
    return static_cast<bool>(floats);
}

void* CopyBlock3ds(const void* items, size_t count, size_t itemSize)
{
    // Nothing to copy gives null without an error, so null alone does not mean failure.
    if (!items || count == 0)
        return nullptr;
    // Not zeroed first: the copy fills every byte.
    void* block = itemSize != 0 && count > static_cast<size_t>(-1) / itemSize ? nullptr
                                                                              : AllocMemory3ds(count * itemSize);
    // A size that would overflow ends here as well. With 32-bit sizes, 0x40000001 items of 4 bytes
    // would wrap round to a block of 4 bytes.
    if (!block) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    std::memcpy(block, items, count * itemSize);
    return block;
}

bool CheckDatabase3ds(const Database3ds* database, unsigned accepted)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return false;
    }
    if (!database->mTop) {
        PushError3ds(ERR_INVALID_DATABASE);
        return false;
    }
    const ChunkTag3ds top = database->mTop->mTag;
    // The top chunk's tag tells the kind of file, and the mask must hold the bit for that kind; a
    // tag outside these three is refused with any mask.
    const bool acceptable = (top == M3DMAGIC && (accepted & eACCEPT3DS_MESH_FILE)) ||
                            (top == CMAGIC && (accepted & eACCEPT3DS_PROJECT_FILE)) ||
                            (top == MLIBMAGIC && (accepted & eACCEPT3DS_MATERIAL_FILE));
    if (!acceptable)
        PushError3ds(ERR_WRONG_DATABASE);
    return acceptable;
}

Chunk3ds* FindOrAddChunk3ds(Chunk3ds* root, ChunkTag3ds tag, bool* added)
{
    // added is set before the add is tried, so it is true even if that fails; the result has to be
    // tested too. A null root gives null without an error.
    Chunk3ds* found = FindTag3ds(root, tag);
    if (added)
        *added = !found;
    return found || !root ? found : AddEmptyChild3ds(tag, root);
}

Chunk3ds* FindOrAddMeshData3ds(Database3ds* database)
{
    return FindOrAddChunk3ds(database->mTop, MDATA);
}

void* AddRecordChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made)
{
    if (made)
        *made = nullptr;
    if (!parent)
        PushError3ds(ERR_INVALID_ARG);
    if (HasErrors3ds())
        return nullptr;
    Chunk3ds* chunk = nullptr;
    void* record = InitChunkAndData3ds(&chunk, tag);
    // The chunk joins the tree even if making its record failed, so *made can be set although the
    // call returns null.
    if (chunk)
        AddChildOrdered3ds(parent, chunk);
    if (made)
        *made = chunk;
    return HasErrors3ds() ? nullptr : record;
}

void* ReplaceRecordChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, Chunk3ds** made)
{
    Chunk3ds* chunk = nullptr;
    if (!HasErrors3ds())
        ReplaceOrAddChild3ds(parent, tag, &chunk);
    if (made)
        *made = chunk;
    void* record = chunk ? AllocChunkData3ds(chunk) : nullptr;
    return HasErrors3ds() ? nullptr : record;
}

Chunk3ds* AddEmptyChild3ds(ChunkTag3ds tag, Chunk3ds* parent)
{
    if (!parent)
        PushError3ds(ERR_INVALID_ARG);
    if (HasErrors3ds())
        return nullptr;
    Chunk3ds* chunk = nullptr;
    InitChunkAs3ds(&chunk, tag);
    if (chunk)
        AddChildOrdered3ds(parent, chunk);
    return HasErrors3ds() ? nullptr : chunk;
}

void AddFloatChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, float value)
{
    if (FloatValue3ds* record = AddRecord3ds<FloatValue3ds>(parent, tag))
        record->mValue = value;
}

void AddTextChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, const char* text)
{
    Text3ds* record = AddRecord3ds<Text3ds>(parent, tag);
    if (!record)
        return;
    record->mText = DuplicateString3ds(text ? text : "");
    if (!record->mText)
        PushError3ds(ERR_NO_MEM);
}

void AddColorChunk3ds(Chunk3ds* parent, ChunkTag3ds tag, const ColorF3ds& color)
{
    if (ColorF3ds* record = AddRecord3ds<ColorF3ds>(parent, tag))
        *record = color;
}

void CopyName3ds(char* field, size_t size, const char* text)
{
    // The size must be at least 1, as one byte is kept for the zero. A text of 13 characters in a
    // field of 11 is cut to 10; a null text gives "".
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length)
        std::memcpy(field, text, length);
    field[length] = '\0';
}

ColorF3ds ColorOfBytes3ds(const Color24_3ds& bytes, float steps)
{
    // steps is the byte value that becomes 1.0: with 255, a byte of 51 gives 0.2.
    return ColorF3ds{bytes.mRed / steps, bytes.mGreen / steps, bytes.mBlue / steps};
}

int32_t TruncatedScaled3ds(float value, float scale, int32_t low, int32_t high)
{
    float scaled = value * scale;
    // NaN compares false with both bounds below and would reach the cast, whose result is
    // undefined for it.
    if (std::isnan(scaled))
        return 0;
    // Pushes the product away from zero, so that float rounding just under a whole number does not
    // lose a step: 28.9999 gives 29, while 28.5 still gives 28.
    scaled += scaled < 0.0f ? -0.001f : 0.001f;
    // The bounds are tested as floats before the cast, because casting a float outside the range
    // of int32_t is undefined.
    if (scaled <= static_cast<float>(low))
        return low;
    if (scaled >= static_cast<float>(high))
        return high;
    return static_cast<int32_t>(scaled);
}

uint8_t ColorByte3ds(float component)
{
    return static_cast<uint8_t>(TruncatedScaled3ds(component, 255.0f, 0, 255));
}

int16_t Percent3ds(float fraction)
{
    return static_cast<int16_t>(TruncatedScaled3ds(fraction, 100.0f, -32768, 32767));
}

Chunk3ds* CopyXData3ds(Chunk3ds* chunk)
{
    Chunk3ds* extra = FindTag3ds(chunk, XDATA_SECTION);
    Chunk3ds* copy = nullptr;
    if (extra)
        CopyChunk3ds(extra, &copy);
    return copy;
}

// Finds the object by name or makes one, then gives its chunk the name as fresh data. With inPlace
// the found chunk is used again; otherwise a new one is added in order under the mesh data.
// *keptXData may hold a copy even when null is returned, so the caller has to deal with it in both
// cases.
Chunk3ds* PutNamedObject3ds(Database3ds* database, const char* name, bool inPlace, Chunk3ds** keptXData)
{
    *keptXData = nullptr;
    Chunk3ds* meshData = FindOrAddMeshData3ds(database);
    Chunk3ds* object = nullptr;
    if (meshData)
        FindNamedObject3ds(database, name, &object);
    if (HasErrors3ds())
        return nullptr;
    const bool replaced = object != nullptr;
    if (replaced) {
        *keptXData = CopyXData3ds(object);
        // Has to follow the copy above, as the extra data is looked up inside the object being
        // cleared.
        ClearChunk3ds(object);
        if (inPlace)
            object->mTag = NAMED_OBJECT;
        else
            object = nullptr;
        // The list's entry is the object's still, but it may be of another
        // kind now, or gone.
        MarkObjectListDirty3ds(database);
    }
    if (!object) {
        InitChunkAs3ds(&object, NAMED_OBJECT);
        if (!object)
            return nullptr;
        AddChildOrdered3ds(meshData, object);
    }
    Text3ds* text = static_cast<Text3ds*>(AllocChunkData3ds(object));
    if (text) {
        text->mText = DuplicateString3ds(name);
        if (!text->mText)
            PushError3ds(ERR_NO_MEM);
    }
    // Only a name that was not there before is added to the list; a replaced one would otherwise
    // be entered twice.
    if (!replaced)
        AddObjectToList3ds(database, meshData, object);
    return HasErrors3ds() ? nullptr : object;
}

}  // namespace rudsdk_20102
