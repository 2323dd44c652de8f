#ifndef RUDFILESDK_BASE_KSTRING_H
#define RUDFILESDK_BASE_KSTRING_H

// KString: the SDK's 8-bit character string.
//
// A value type with deep copies. Besides empty, a string can be invalid: a
// null text or a failed allocation makes it so. An invalid string reads as
// empty text but makes copies, concatenations, substrings and appends to it
// invalid too; any successful assignment makes it valid again.
//
// Storage is exact-fit: every buffer holds length + 1 bytes, so every append
// that adds a byte takes a new buffer. Buffers come from the string
// allocator (kmemory.h). Empty and invalid strings use two static one-byte
// markers and own nothing.
//
// Indices and counts are int; a string never grows beyond INT_MAX bytes
// (such a request fails like an exhausted allocator). "Not found" is -1.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {

// Compares two texts, read up to their first zero byte, ignoring the case
// of ASCII letters and otherwise by unsigned byte order: negative, 0 or
// positive. A null text counts as "". No locale is consulted.
inline int KCompareNoCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
    for (;; ++x, ++y) {
        const int difference = fold(*x) - fold(*y);
        if (difference != 0 || *x == 0) return difference;
    }
}

class KString {
public:
    KString() noexcept = default;
    KString(const KString& other);
    KString(KString&& other) noexcept { Swap(other); }
    // Exactly count bytes, zero bytes included; null text gives invalid.
    KString(const char* text, size_t count);
    // Up to the terminator; null text gives invalid. Implicit, so a text
    // can be passed wherever a KString is expected.
    KString(const char* text);
    // "%d" and "%f" texts, with a decimal point whatever the locale.
    explicit KString(int value);
    explicit KString(float value);
    explicit KString(double value);
    // c repeated count times.
    KString(char c, size_t count);
    ~KString() { ReleaseBuffer(mData); }

    // --- State -----------------------------------------------------------
    const char* Buffer() const { return mData; }
    int GetLen() const { return static_cast<int>(mLength); }
    bool IsEmpty() const { return mLength == 0; }
    bool IsValid() const { return mData != sInvalidMarker; }

    // --- Storage primitives ------------------------------------------------
    // Replaces the content with a copy of count bytes at text. The source may
    // lie inside this string: the old buffer is freed after the copy.
    bool AssignCopy(size_t count, const char* text);
    // Replaces the content with count1 bytes at text1 then count2 at text2.
    bool ConcatCopy(size_t count1, const char* text1, size_t count2, const char* text2);
    void Invalidate();
    KString& Clear();
    void Swap(KString& other) noexcept {
        char* data = mData;
        const uint32_t length = mLength;
        mData = other.mData;
        mLength = other.mLength;
        other.mData = data;
        other.mLength = length;
    }

    // --- Assignment ----------------------------------------------------------
    KString& AssignString(const KString& other);
    KString& AssignCString(const char* text);
    // The first min(count, strlen(text)) bytes.
    KString& AssignChars(size_t count, const char* text);
    // A one-byte string, also for c == 0.
    KString& AssignChar(char c);
    KString& AssignInt(int value);
    KString& AssignFloat(float value);
    KString& AssignDouble(double value);

    KString& operator=(const KString& other) { return AssignString(other); }
    KString& operator=(KString&& other) noexcept {
        KString(static_cast<KString&&>(other)).Swap(*this);
        return *this;
    }
    KString& operator=(const char* text) { return AssignCString(text); }
    KString& operator=(char c) { return AssignChar(c); }

    // --- Appending -----------------------------------------------------------
    // False, and the string stays invalid, when it is invalid already.
    bool AppendBuffer(size_t count, const char* text);
    KString& AppendString(const KString& other);
    // Null text makes the string invalid; "" leaves it unchanged.
    KString& AppendCString(const char* text);
    // Up to count bytes of text before its terminator. A null text or a
    // count of 0 makes the string invalid.
    KString& AppendChars(const char* text, size_t count);
    KString& AppendChar(char c);
    KString& AppendInt(int value);

    KString& operator+=(const KString& other) { return AppendString(other); }
    KString& operator+=(const char* text) { return AppendCString(text); }
    KString& operator+=(char c) { return AppendChar(c); }

    // --- Comparison ----------------------------------------------------------
    // The string is read as text up to its first zero byte; a null text
    // counts as "".
    // -1, 0 or 1 by unsigned byte order.
    int Compare(const char* text) const {
        const int order = std::strcmp(mData, text ? text : "");
        return (order > 0) - (order < 0);
    }
    // Ignores the case of ASCII letters (KCompareNoCase).
    int CompareNoCase(const char* text) const { return KCompareNoCase(mData, text); }
    bool IsEqual(const KString& other) const { return std::strcmp(mData, other.mData) == 0; }
    bool IsNotEqual(const KString& other) const { return !IsEqual(other); }
    bool IsLess(const KString& other) const { return std::strcmp(mData, other.mData) < 0; }
    bool IsEqualCString(const char* text) const { return Compare(text) == 0; }
    bool IsNotEqualCString(const char* text) const { return Compare(text) != 0; }

    bool operator==(const KString& other) const { return IsEqual(other); }
    bool operator!=(const KString& other) const { return !IsEqual(other); }
    bool operator<(const KString& other) const { return IsLess(other); }
    bool operator==(const char* text) const { return IsEqualCString(text); }
    bool operator!=(const char* text) const { return IsNotEqualCString(text); }

    // --- Search --------------------------------------------------------------
    // The byte at index when 0 <= index < length; otherwise a process-wide
    // scratch byte, reset to 0 on each such call.
    char& CharAt(int index);
    char CharAt(int index) const { return InRange(index) ? mData[index] : '\0'; }
    char& operator[](int index) { return CharAt(index); }
    char operator[](int index) const { return CharAt(index); }

    // Searches run over the text from start (clamped to the length).
    // c == 0 finds the terminator.
    int FindChar(char c, int start = 0) const;
    int ReverseFindChar(char c) const;
    // First byte belonging to the zero-terminated set; null set gives -1.
    int FindOneOf(const char* set, int start = 0) const;
    // Null pattern gives 0; an empty pattern gives the clamped start.
    int Find(const char* pattern, int start = 0) const;

    // Number of maximal runs of bytes not in delimiters, over all length
    // bytes. Invalid strings have none; a null set makes a non-empty string
    // one token.
    int GetTokenCount(const char* delimiters) const;
    // The index-th token of the text; empty for an index out of range,
    // invalid when the text ends (at an embedded zero) before that token.
    KString GetToken(int index, const char* delimiters) const;

    // --- Pieces --------------------------------------------------------------
    // count bytes from start, cut at the end; invalid when start > length.
    KString Mid(int start, int count) const;
    KString MidToEnd(int start) const;
    KString Left(int count) const;
    // At most count bytes from the start, ending on a whole UTF-8
    // character: a cut inside one leaves the character out, so a name
    // shortened to fit a field stays valid text.
    KString LeftOnCharacter(int count) const;
    KString Right(int count) const;
    // Sets target to count bytes from start (cut at the end). False, and an
    // invalid target, when start > length or this string is invalid.
    bool CopySubstring(KString& target, int count, int start) const;
    KString Upper() const;
    KString Lower() const;
    enum ETrimMode { eTRIM_RIGHT = 0, eTRIM_LEFT = 1, eTRIM_BOTH = 2 };
    // Copy without white space at the end (0), the start (1) or both (other).
    KString Trim(int mode = eTRIM_BOTH) const;

    // --- Editing -------------------------------------------------------------
    // Replaces the first occurrence of pattern at or after start. False, and
    // no change, when there is none or it begins 4,096 or more bytes in.
    bool FindAndReplace(const char* pattern, const char* replacement, int start = 0);

private:
    struct Piece {
        const char* mText;
        size_t mCount;
    };

    // Hands the current buffer to previous (null for a marker), then takes a
    // buffer of count + 1 bytes. On failure the string is invalid.
    bool AllocBuffer(size_t count, char*& previous);
    // The concatenation of the pieces, built before the old buffer is freed.
    template <size_t N>
    bool AssignPieces(const Piece (&pieces)[N]);
    bool InRange(int index) const { return static_cast<uint32_t>(index) < mLength; }
    uint32_t ClampStart(int start) const;
    static void ReleaseBuffer(char* buffer) {
        if (buffer != sEmptyMarker && buffer != sInvalidMarker) FreeBuffer(buffer);
    }
    static void FreeBuffer(char* buffer);

    inline static char sEmptyMarker[1] = {};
    inline static char sInvalidMarker[1] = {};

    char* mData = sEmptyMarker;
    // Also the capacity: buffers always hold exactly mLength + 1 bytes.
    uint32_t mLength = 0;
};

KString KStringConcat(const KString& a, const KString& b);
KString KStringConcatChar(const KString& a, char c);
// Null text gives an invalid result.
KString KStringConcatCString(const KString& a, const char* text);
KString KStringConcatInt(const KString& a, int value);

inline KString operator+(const KString& a, const KString& b) { return KStringConcat(a, b); }
inline KString operator+(const KString& a, const char* text) {
    return KStringConcatCString(a, text);
}
inline KString operator+(const KString& a, char c) { return KStringConcatChar(a, c); }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSTRING_H
