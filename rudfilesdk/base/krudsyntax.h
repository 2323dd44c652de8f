#ifndef RUDFILESDK_BASE_KRUDSYNTAX_H
#define RUDFILESDK_BASE_KRUDSYNTAX_H

// Constants of the two field file syntaxes and the byte-level helpers that
// the binary reader and writer share. Internal to the field file.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {
namespace krudsyntax {

// --- Binary header ---------------------------------------------------------
// "Durider RUD Binary  " followed by its NUL: the 21 bytes that mark a binary
// file (compared without regard to letter case).
constexpr char kBinaryMagic[] = "Durider RUD Binary  ";
constexpr size_t kBinaryMagicCheckSize = 21;
constexpr size_t kBinaryHeaderSize = 27;
constexpr unsigned char kBinaryHeaderMark = 0x1A;
// The version the header carries for files of version 5999 and below.
constexpr int kBinaryHeaderLegacyVersion = 3000;

// --- Records ---------------------------------------------------------------
// End offset, value count, value bytes (u32 each) and the name length byte.
constexpr size_t kRecordHeaderSize = 13;
// The null record that ends a block: 13 zero bytes.
constexpr size_t kNullRecordSize = kRecordHeaderSize;
constexpr size_t kMaxBinaryNameLength = 255;
// Array values: u32 count, u32 encoding, u32 byte length after the code.
constexpr size_t kArrayHeaderSize = 12;
constexpr uint32_t kArrayPlain = 0;
constexpr uint32_t kArrayZlib = 1;

// --- Footers ---------------------------------------------------------------
constexpr size_t kFooterCodeSize = 16;
constexpr size_t kFooterBlockSize = 128;
constexpr size_t kFooterMagicSize = 16;
constexpr unsigned char kFooterMagic[kFooterMagicSize] = {
    0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
    0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
// The CRC trailer that may follow an encrypted file's last block.
constexpr size_t kCrcTrailerSize = 4;
// The version an extension section gets when its footer says 0.
constexpr int kDefaultExtensionVersion = 4000;

// --- Value types -----------------------------------------------------------
// Bytes of the payload after the code byte of a fixed-size value; 0 for the
// variable-size ones ('S', 'R', arrays); -1 for a byte that is no type code.
inline int FixedPayloadSize(char code) {
    switch (code) {
    case 'C': case 'Z': return 1;
    case 'Y': return 2;
    case 'I': case 'F': return 4;
    case 'D': case 'L': return 8;
    case 'S': case 'R': return 0;
    case 'b': case 'c': case 'd': case 'f': case 'h': case 'i': case 'l': return 0;
    default: return -1;
    }
}

inline bool IsArrayCode(char code) {
    return code == 'b' || code == 'c' || code == 'd' || code == 'f' || code == 'h' ||
           code == 'i' || code == 'l';
}

// --- Byte order ------------------------------------------------------------
inline void ReverseBytes(void* data, size_t size) {
    unsigned char* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0, j = size - 1; i < j; ++i, --j) {
        const unsigned char b = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = b;
    }
}

// A number of type T from its bytes at data, reversed when swap is set.
template <typename T>
inline T LoadNumber(const void* data, bool swap) {
    T value;
    std::memcpy(&value, data, sizeof value);
    if (swap) ReverseBytes(&value, sizeof value);
    return value;
}

// The bytes of value, reversed when swap is set, at data.
template <typename T>
inline void StoreNumber(void* data, T value, bool swap) {
    if (swap) ReverseBytes(&value, sizeof value);
    std::memcpy(data, &value, sizeof value);
}

// --- ASCII -----------------------------------------------------------------
constexpr int kAsciiLineWidth = 120;
constexpr int kAsciiLineWidthRud7 = 256;
constexpr int kAsciiMaxRawSize = 762;
constexpr int kAsciiMaxRawSizeRud7 = 2688;
constexpr int kBinaryMaxRawSize = 2147483647;

// Texts that stand for a character inside ASCII values. Readers decode
// them in one pass from the start of a value.
struct AsciiEscape {
    const char* text;
    size_t length;
    char character;
};
constexpr AsciiEscape kAsciiEscapes[] = {
    {"&quot;", 6, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}, {"&amp;", 5, '&'}};

// The escape that the length bytes at text begin with, or null.
inline const AsciiEscape* EscapeAt(const char* text, size_t length) {
    if (length == 0 || text[0] != '&') return nullptr;
    for (const AsciiEscape& escape : kAsciiEscapes) {
        if (length >= escape.length && std::memcmp(text, escape.text, escape.length) == 0) {
            return &escape;
        }
    }
    return nullptr;
}

// The escape a writer puts for the first of the length bytes at text, or
// null when the character is written as it stands. A quote, line feed or
// carriage return is always escaped; an '&' only where it begins an escape
// itself. Every other '&' reads back as it stands, and is written so, as
// files have always held it.
inline const char* EscapeToWrite(const char* text, size_t length) {
    switch (text[0]) {
    case '"': return "&quot;";
    case '\n': return "&lf;";
    case '\r': return "&cr;";
    case '&': return EscapeAt(text, length) ? "&amp;" : nullptr;
    default: return nullptr;
    }
}

}  // namespace krudsyntax
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDSYNTAX_H
