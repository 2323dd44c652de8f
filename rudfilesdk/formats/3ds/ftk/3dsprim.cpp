/*
 * Moves values, texts and small records between memory and the current file, turning them between
 * the file's little-endian order and host order. Scalars and arrays pass through ReadValues and
 * WriteValues, which report short transfers as errors; the record calls are built on these or on
 * bytes that already stand in memory. Calls of several steps test HasErrors3ds between the steps,
 * so an error still pending from earlier cuts them short too.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"

#include <cstring>
#include <initializer_list>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {

// Reversal is its own inverse, so one routine serves reads and writes. With width 4 the outer pair
// is exchanged and then the inner one: 78 56 34 12 becomes 12 34 56 78.
void SwapToHostOrder3ds(void* values, size_t count, size_t width)
{
    if (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ || width == 1)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(values);
    for (size_t i = 0; i < count; ++i, bytes += width)
        for (size_t low = 0, high = width - 1; low < high; ++low, --high) {
            const uint8_t swap = bytes[low];
            bytes[low] = bytes[high];
            bytes[high] = swap;
        }
}

namespace {

constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The reads and writes below treat these structs as plain arrays, such as a face as 4 words;
// padding between the fields would put values in the wrong place.
static_assert(sizeof(Point3ds) == 12 && sizeof(TexVert3ds) == 8 && sizeof(Face3ds) == 8,
              "points, texture vertices and faces are packed as in a file");

// Texts up to this length are read without a block from the heap.
constexpr size_t kShortText = 520;

// Reads count values of width bytes into values in host order; a short
// read is reported and yields zeros.
void ReadValues(void* values, size_t count, size_t width)
{
    const size_t bytes = count * width;
    if (bytes == 0)
        return;
    // What did arrive is dropped as well: 10 of 12 bytes give three zero floats, not two values
    // and a zero.
    if (ReadFileBytes3ds(values, bytes) != bytes) {
        std::memset(values, 0, bytes);
        PushError3ds(ERR_READING_FILE);
        return;
    }
    SwapToHostOrder3ds(values, count, width);
}

void WriteBytes(const void* bytes, size_t count)
{
    // A count of 0 succeeds without a file call; WriteFixedString3ds passes one for an empty text.
    if (count != 0 && WriteFileBytes3ds(bytes, count) != count)
        PushError3ds(ERR_WRITING_FILE);
}

// Writes count values of width bytes from host order, through a small
// staging block on a big-endian host.
void WriteValues(const void* values, size_t count, size_t width)
{
    if (kHostIsLittleEndian || width == 1) {
        WriteBytes(values, count * width);
        return;
    }
    // The caller's values are const and must keep host order, so they are swapped in a copy. At
    // width 4 a block holds 256 values: 600 floats go out as 256, 256 and 88.
    uint8_t staging[1024];
    const size_t perBlock = sizeof staging / width;
    const uint8_t* from = static_cast<const uint8_t*>(values);
    while (count > 0 && !HasErrors3ds()) {
        const size_t n = count < perBlock ? count : perBlock;
        std::memcpy(staging, from, n * width);
        SwapToHostOrder3ds(staging, n, width);
        WriteBytes(staging, n * width);
        from += n * width;
        count -= n;
    }
}

template <typename Value>
Value ReadValue()
{
    Value value;
    ReadValues(&value, 1, sizeof value);
    return value;
}

// Reads a key's spline values for its flags, in flag order.
void ReadSplineValues(KeyHeader3ds* key)
{
    float* const slots[] = {&key->mTension, &key->mContinuity, &key->mBias, &key->mEaseTo,
                            &key->mEaseFrom};
    // Bit n belongs to slots[n]. Flags of 0x05 read two floats, tension and then bias; the slots
    // left out keep the zeros set by ReadKeyHeader3ds.
    for (int bit = 0; bit < 5 && !HasErrors3ds(); ++bit)
        if (key->mSplineFlags & (1u << bit))
            *slots[bit] = ReadFloat3ds();
}

// Reads a text of at most bytes bytes, its zero included, with read, and
// delivers it in a new block of its exact size; the slot stays untouched on
// failure.
template <typename Read>
void ReadIntoNewText(char** slot, size_t bytes, Read read)
{
    char local[kShortText];
    // The length is unknown until the zero byte is met, so the text goes to a scratch block of the
    // full size first. A field of 65 bytes that holds "Lamp" ends as a block of 5.
    char* text = bytes <= sizeof local ? local : static_cast<char*>(AllocMemory3ds(bytes));
    if (!text) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    read(text, bytes);
    if (!HasErrors3ds()) {
        char* copy = DuplicateString3ds(text);
        if (copy)
            *slot = copy;
        else
            PushError3ds(ERR_NO_MEM);
    }
    // Success and failure both come through here, so a scratch block from the heap is freed either
    // way.
    if (text != local)
        FreeMemory3ds(text);
}

}  // namespace

uint8_t ReadByte3ds()
{
    return ReadValue<uint8_t>();
}

uint16_t ReadWord3ds()
{
    return ReadValue<uint16_t>();
}

uint32_t ReadDword3ds()
{
    return ReadValue<uint32_t>();
}

float ReadFloat3ds()
{
    return ReadValue<float>();
}

void WriteByte3ds(uint8_t value)
{
    WriteValues(&value, 1, sizeof value);
}

void WriteWord3ds(uint16_t value)
{
    WriteValues(&value, 1, sizeof value);
}

void WriteDword3ds(uint32_t value)
{
    WriteValues(&value, 1, sizeof value);
}

void WriteFloat3ds(float value)
{
    WriteValues(&value, 1, sizeof value);
}

void ReadValues3ds(void* values, size_t count, size_t width)
{
    ReadValues(values, count, width);
}

void WriteValues3ds(const void* values, size_t count, size_t width)
{
    WriteValues(values, count, width);
}

void ReadVoid3ds(size_t count, void* buffer)
{
    ReadValues(buffer, count, 1);
}

void WriteVoid3ds(size_t count, const void* buffer)
{
    WriteBytes(buffer, count);
}

void ReadWords3ds(uint16_t* values, size_t count)
{
    ReadValues(values, count, sizeof *values);
}

void ReadDwords3ds(uint32_t* values, size_t count)
{
    ReadValues(values, count, sizeof *values);
}

void ReadFloats3ds(float* values, size_t count)
{
    ReadValues(values, count, sizeof *values);
}

void WriteWords3ds(const uint16_t* values, size_t count)
{
    WriteValues(values, count, sizeof *values);
}

void WriteDwords3ds(const uint32_t* values, size_t count)
{
    WriteValues(values, count, sizeof *values);
}

void WriteFloats3ds(const float* values, size_t count)
{
    WriteValues(values, count, sizeof *values);
}

size_t ReadString3ds(char* buffer, size_t limit)
{
    // Without room for even a zero byte the buffer is not touched and no error is pushed.
    if (limit == 0)
        return 0;
    buffer[0] = 0;
    // The count includes the zero byte: "abc" gives 4, with the zero at buffer[3].
    const size_t got = ReadFileText3ds(buffer, limit);
    if (got > 0 && buffer[got - 1] == 0)
        return got;
    PushError3ds(ERR_READING_FILE);
    // Fewer bytes than the limit means that the input stopped inside the text; what came is kept
    // and closed with a zero. A full buffer has no room for that zero, so its text is given up.
    if (got < limit) {
        buffer[got] = 0;
        return got;
    }
    buffer[0] = 0;
    return limit;
}

void ReadStringAlloc3ds(char** slot, size_t n)
{
    ReadIntoNewText(slot, n + 1, ReadString3ds);
}

void WriteString3ds(const char* text)
{
    WriteBytes(text, std::strlen(text) + 1);
}

void ReadFixedString3ds(char* buffer, size_t width)
{
    const size_t consumed = ReadString3ds(buffer, width);
    // Reading the padding brings the file position to the end of the field. It lands behind the
    // text's own zero: "Lamp" in a field of 10 takes 5 bytes, and the other 5 go to buffer + 5.
    if (!HasErrors3ds() && consumed < width)
        ReadVoid3ds(width - consumed, buffer + consumed);
}

void ReadFixedStringAlloc3ds(char** slot, size_t n)
{
    ReadIntoNewText(slot, n + 1, ReadFixedString3ds);
}

void WriteFixedString3ds(const char* text, size_t width)
{
    const size_t length = std::strlen(text);
    WriteBytes(text, length);
    static const uint8_t zeros[64] = {};
    // Pads in pieces of at most 64 bytes: 5 characters in a width of 150 need 145 zeros, written
    // as 64, 64 and 17.
    for (size_t written = length; written < width && !HasErrors3ds();) {
        const size_t n = width - written < sizeof zeros ? width - written : sizeof zeros;
        WriteBytes(zeros, n);
        written += n;
    }
}

void ReadHeader3ds(uint16_t* tag, uint32_t* length)
{
    // Bytes that already stand in memory are decoded there; otherwise the copying read below does
    // the work.
    if (const uint8_t* bytes = ReadFileInPlace3ds(6)) {
        *tag = WordAt3ds(bytes);
        *length = DwordAt3ds(bytes + 2);
        return;
    }
    // Both values in one read; a short one still yields a whole tag.
    uint8_t header[6] = {};
    const size_t got = ReadFileBytes3ds(header, sizeof header);
    if (got < sizeof header) {
        // With 5 bytes read the tag is kept and the length becomes 0, as part of a length would be
        // a wrong number. With 1 byte the tag is incomplete too, and all six are cleared.
        std::memset(header + (got < 2 ? 0 : 2), 0, got < 2 ? 6 : 4);
        PushError3ds(ERR_READING_FILE);
    }
    std::memcpy(tag, header, 2);
    std::memcpy(length, header + 2, 4);
    SwapToHostOrder3ds(tag, 1, 2);
    SwapToHostOrder3ds(length, 1, 4);
}

void WriteHeader3ds(uint16_t tag, uint32_t length)
{
    WriteWord3ds(tag);
    if (!HasErrors3ds())
        WriteDword3ds(length);
}

void FinishHeader3ds(uint32_t start, uint32_t end)
{
    // The length stands behind the 2-byte tag, and it counts the header itself. For a chunk from
    // 100 to 150 this writes 50 at 102 and goes back to 150; after an error the position is not
    // restored.
    SetFilePosition3ds(start + 2);
    if (!HasErrors3ds())
        WriteDword3ds(end - start);
    if (!HasErrors3ds())
        SetFilePosition3ds(end);
}

void ReadPoint3ds(Point3ds* point)
{
    *point = Point3ds{0.0f, 0.0f, 0.0f};
    ReadValues(point, 3, sizeof(float));
}

void WritePoint3ds(const Point3ds* point)
{
    WriteValues(point, 3, sizeof(float));
}

void ReadTexVert3ds(TexVert3ds* vertex)
{
    *vertex = TexVert3ds{0.0f, 0.0f};
    ReadValues(vertex, 2, sizeof(float));
}

void WriteTexVert3ds(const TexVert3ds* vertex)
{
    WriteValues(vertex, 2, sizeof(float));
}

void ReadFace3ds(Face3ds* face)
{
    *face = Face3ds{0, 1, 2, 0};
    ReadValues(face, 4, sizeof(uint16_t));
}

void WriteFace3ds(const Face3ds* face)
{
    WriteValues(face, 4, sizeof(uint16_t));
}

void ReadTrackHeader3ds(TrackHeader3ds* header)
{
    if (const uint8_t* bytes = ReadFileInPlace3ds(14)) {
        *header = TrackHeaderAt3ds(bytes);
        return;
    }
    // Field by field, so that a short read leaves the fields after it as
    // they start.
    *header = TrackHeader3ds{0, 0, 0, 1};
    // If this word fails, no dword is read and the key count stays 1. A dword that itself fails
    // becomes 0.
    header->mFlags = ReadWord3ds();
    uint32_t* const dwords[] = {&header->mReserved1, &header->mReserved2, &header->mKeyCount};
    for (uint32_t* dword : dwords)
        if (!HasErrors3ds())
            *dword = ReadDword3ds();
}

void WriteTrackHeader3ds(const TrackHeader3ds* header)
{
    WriteWord3ds(header->mFlags);
    for (uint32_t dword : {header->mReserved1, header->mReserved2, header->mKeyCount})
        if (!HasErrors3ds())
            WriteDword3ds(dword);
}

void ReadKeyHeader3ds(KeyHeader3ds* key)
{
    *key = KeyHeader3ds{};
    // Only the frame and flags have a fixed size; the flags then tell how many floats follow, from
    // 0 to 5.
    if (const uint8_t* bytes = ReadFileInPlace3ds(6)) {
        key->mFrame = DwordAt3ds(bytes);
        key->mSplineFlags = WordAt3ds(bytes + 4);
    } else {
        key->mFrame = ReadDword3ds();
        if (!HasErrors3ds())
            key->mSplineFlags = ReadWord3ds();
    }
    if (!HasErrors3ds())
        ReadSplineValues(key);
}

void WriteKeyHeader3ds(const KeyHeader3ds* key)
{
    WriteDword3ds(key->mFrame);
    if (!HasErrors3ds())
        WriteWord3ds(key->mSplineFlags);
    const float values[] = {key->mTension, key->mContinuity, key->mBias, key->mEaseTo,
                            key->mEaseFrom};
    // Must use the bit order of ReadSplineValues. Flags of 0x09 write tension and ease-to, which
    // makes the key header 6 + 8 = 14 bytes, the same as KeyHeaderSize3ds gives.
    for (int bit = 0; bit < 5 && !HasErrors3ds(); ++bit)
        if (key->mSplineFlags & (1u << bit))
            WriteFloat3ds(values[bit]);
}

}  // namespace rudsdk_20102
