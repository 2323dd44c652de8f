#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSPRIM_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSPRIM_H

// The 3DS toolkit's value reads and writes.
//
// Every byte the toolkit moves passes through these calls, which work on the
// current file (3dsfile.h) at its position. Values in a file are
// little-endian: a byte, a word (16 bits), a dword (32 bits) and a float
// (IEEE single); each is converted to host order on the way. A read that
// gets fewer bytes than asked reports ERR_READING_FILE and yields 0 for the
// value; a write that puts fewer reports ERR_WRITING_FILE. The reads and
// writes of several values stop after the first one that fails.
//
// A text is its characters and a zero byte. A fixed text field is a text
// padded with zero bytes to a given width.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

struct Point3ds {
    float mX, mY, mZ;
};

struct TexVert3ds {
    float mU, mV;
};

// Three vertex indices and a flags word.
struct Face3ds {
    uint16_t mV1, mV2, mV3, mFlags;
};

// The 14 bytes before a track's keys.
struct TrackHeader3ds {
    uint16_t mFlags;
    uint32_t mReserved1, mReserved2;
    uint32_t mKeyCount;
};

// Which of a key's spline values the file holds, in file order.
enum KeySplineFlags3ds : uint16_t {
    eKEY3DS_TENSION = 0x01,
    eKEY3DS_CONTINUITY = 0x02,
    eKEY3DS_BIAS = 0x04,
    eKEY3DS_EASE_TO = 0x08,
    eKEY3DS_EASE_FROM = 0x10
};

// A key's frame and spline values; the ones its flags leave out are 0.
struct KeyHeader3ds {
    uint32_t mFrame;
    uint16_t mSplineFlags;
    float mTension, mContinuity, mBias, mEaseTo, mEaseFrom;
};

// A word and a dword of a file's bytes that stand in memory, in host order.
inline uint16_t WordAt3ds(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline uint32_t DwordAt3ds(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}
// Turns count values of width bytes between file and host order in place.
void SwapToHostOrder3ds(void* values, size_t count, size_t width);
// count values of width bytes that stand in memory as a file holds them,
// copied into values in host order.
inline void ValuesAt3ds(void* values, const uint8_t* bytes, size_t count, size_t width)
{
    if (count == 0)
        return;
    __builtin_memcpy(values, bytes, count * width);
    if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
        SwapToHostOrder3ds(values, count, width);
}

uint8_t ReadByte3ds();
uint16_t ReadWord3ds();
uint32_t ReadDword3ds();
float ReadFloat3ds();
void WriteByte3ds(uint8_t value);
void WriteWord3ds(uint16_t value);
void WriteDword3ds(uint32_t value);
void WriteFloat3ds(float value);

// Raw bytes, in one block.
void ReadVoid3ds(size_t count, void* buffer);
void WriteVoid3ds(size_t count, const void* buffer);
// count values of width bytes each (1, 2 or 4) in one block; a short read
// yields zeros. The typed calls below are the same for one width.
void ReadValues3ds(void* values, size_t count, size_t width);
void WriteValues3ds(const void* values, size_t count, size_t width);
void ReadWords3ds(uint16_t* values, size_t count);
void ReadDwords3ds(uint32_t* values, size_t count);
void ReadFloats3ds(float* values, size_t count);
void WriteWords3ds(const uint16_t* values, size_t count);
void WriteDwords3ds(const uint32_t* values, size_t count);
void WriteFloats3ds(const float* values, size_t count);

// Reads a text through its zero byte, at most limit bytes: limit bytes
// without a zero are ERR_READING_FILE (the buffer then holds ""). Returns
// the bytes consumed.
size_t ReadString3ds(char* buffer, size_t limit);
// A text of at most n characters in a new block of its exact length + 1
// (ERR_NO_MEM); the slot stays untouched on failure.
void ReadStringAlloc3ds(char** slot, size_t n);
void WriteString3ds(const char* text);
// A field of exactly width bytes holding a text and its zero byte.
void ReadFixedString3ds(char* buffer, size_t width);
// A field of n + 1 bytes, delivered as a new block of the text's length + 1.
void ReadFixedStringAlloc3ds(char** slot, size_t n);
// The text's characters, then zero bytes up to width; the text must be
// shorter than width for the field to keep its width.
void WriteFixedString3ds(const char* text, size_t width);

// A chunk header: word tag, dword length.
void ReadHeader3ds(uint16_t* tag, uint32_t* length);
void WriteHeader3ds(uint16_t tag, uint32_t length);
// Writes end - start as the length of the header written at start and
// returns to end.
void FinishHeader3ds(uint32_t start, uint32_t end);

void ReadPoint3ds(Point3ds* point);
void WritePoint3ds(const Point3ds* point);
void ReadTexVert3ds(TexVert3ds* vertex);
void WriteTexVert3ds(const TexVert3ds* vertex);
void ReadFace3ds(Face3ds* face);
void WriteFace3ds(const Face3ds* face);
void ReadTrackHeader3ds(TrackHeader3ds* header);
void WriteTrackHeader3ds(const TrackHeader3ds* header);
void ReadKeyHeader3ds(KeyHeader3ds* key);
void WriteKeyHeader3ds(const KeyHeader3ds* key);
// File bytes of a key header with these spline flags.
inline size_t KeyHeaderSize3ds(uint16_t splineFlags)
{
    const unsigned flags = splineFlags;
    return 6 + 4 * static_cast<size_t>((flags & 1) + (flags >> 1 & 1) + (flags >> 2 & 1) + (flags >> 3 & 1) +
                                       (flags >> 4 & 1));
}
// A track header or key header whose bytes stand in memory (14, and
// KeyHeaderSize3ds of the flags at bytes + 4).
inline TrackHeader3ds TrackHeaderAt3ds(const uint8_t* bytes)
{
    return TrackHeader3ds{WordAt3ds(bytes), DwordAt3ds(bytes + 2), DwordAt3ds(bytes + 6), DwordAt3ds(bytes + 10)};
}
inline void KeyHeaderAt3ds(const uint8_t* bytes, KeyHeader3ds* key)
{
    *key = KeyHeader3ds{};
    key->mFrame = DwordAt3ds(bytes);
    key->mSplineFlags = WordAt3ds(bytes + 4);
    // Most keys carry none of the five values.
    if ((key->mSplineFlags & 0x1F) == 0)
        return;
    float* const slots[] = {&key->mTension, &key->mContinuity, &key->mBias, &key->mEaseTo, &key->mEaseFrom};
    bytes += 6;
    for (int bit = 0; bit < 5; ++bit)
        if (key->mSplineFlags & (1u << bit)) {
            ValuesAt3ds(slots[bit], bytes, 1, sizeof(float));
            bytes += sizeof(float);
        }
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSPRIM_H
