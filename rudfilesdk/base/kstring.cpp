/*
 * Builds, searches and edits counted byte strings. New content mostly goes through AssignPieces,
 * where AllocBuffer takes a new buffer, the pieces are copied in, and the old buffer is freed
 * last. Validity is held only in which marker mData points at, so methods test IsValid before
 * handing on a length and pointer that would otherwise pass for an empty string. Copies and token
 * counts work on mLength bytes, while the searches use C text functions and stop at a zero byte.
 */
#include "rudfilesdk/base/kstring.h"

#include <cstdio>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

namespace {

// Keeps each length within int, which GetLen and the search results return.
constexpr size_t kMaxLength = INT32_MAX;
// FindAndReplace leaves matches that begin this far in alone.
constexpr int kReplaceReach = 4096;

// "%d" of any int fits: sign, ten digits, terminator.
struct IntText {
    // The longest text, "-2147483648", takes 11 characters and a terminator, so snprintf's result
    // is the full stored length.
    explicit IntText(int value) : mLength(std::snprintf(mText, sizeof mText, "%d", value)) {}
    char mText[16];
    int mLength;
};

bool IsWhiteSpace(unsigned char c) {
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

unsigned char LowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

unsigned char UpperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Membership table of a zero-terminated delimiter set; the zero byte is
// never a delimiter. A null set is empty.
class DelimiterSet {
public:
    explicit DelimiterSet(const char* delimiters) {
        if (!delimiters) return;
        for (const unsigned char* d = reinterpret_cast<const unsigned char*>(delimiters); *d; ++d) {
            mIsDelimiter[*d] = true;
        }
    }
    // The cast keeps bytes of 0x80 and above from becoming negative indices where char is signed.
    bool Contains(char c) const { return mIsDelimiter[static_cast<unsigned char>(c)]; }

private:
    bool mIsDelimiter[256] = {};
};

// Calls visit(start, length) for each maximal run of non-delimiter bytes in
// the first length bytes of text, until visit returns false.
template <typename Visit>
void ForEachToken(const char* text, size_t length, const DelimiterSet& delimiters, Visit visit) {
    // With "," as delimiter, ",a,,b," visits "a" and then "b"; neighbouring delimiters never yield
    // an empty token.
    size_t i = 0;
    while (i < length) {
        while (i < length && delimiters.Contains(text[i])) ++i;
        // Only trailing delimiters were left, so there is no further token to report.
        if (i == length) return;
        const size_t start = i;
        while (i < length && !delimiters.Contains(text[i])) ++i;
        if (!visit(text + start, i - start)) return;
    }
}

}  // namespace

// --- Construction ------------------------------------------------------------

KString::KString(const KString& other) {
    // The member initializers have already set the empty marker, so there is no old buffer to
    // release. An invalid source needs its own branch, since copying its zero bytes would give a
    // valid empty string.
    if (other.IsValid()) {
        AssignCopy(other.mLength, other.mData);
    } else {
        Invalidate();
    }
}

KString::KString(const char* text, size_t count) {
    if (text) {
        AssignCopy(count, text);
    } else {
        Invalidate();
    }
}

KString::KString(const char* text) { AssignCString(text); }

KString::KString(int value) { AssignInt(value); }

KString::KString(float value) { AssignFloat(value); }

KString::KString(double value) { AssignDouble(value); }

KString::KString(char c, size_t count) {
    char* previous;
    // A new string starts on the empty marker, so previous comes back null and needs no freeing.
    // AllocBuffer has already written the terminator.
    if (AllocBuffer(count, previous) && count > 0) std::memset(mData, c, count);
}

// --- Storage -----------------------------------------------------------------

void KString::FreeBuffer(char* buffer) { GetStringAllocator()->Free(buffer); }

bool KString::AllocBuffer(size_t count, char*& previous) {
    // Ownership of the old buffer passes to the caller here, on failure as well. The static
    // markers are reported as null because they must not reach the allocator.
    previous = mData == sEmptyMarker || mData == sInvalidMarker ? nullptr : mData;
    // With the empty marker set first, a count of 0 can return at once as a valid empty string
    // without allocating.
    mData = sEmptyMarker;
    mLength = 0;
    if (count == 0) return true;
    // The limit is tested before adding 1, so a huge count cannot wrap round to a tiny allocation.
    char* buffer = count > kMaxLength ? nullptr : static_cast<char*>(GetStringAllocator()->Malloc(count + 1));
    if (!buffer) {
        mData = sInvalidMarker;
        return false;
    }
    buffer[count] = '\0';
    mData = buffer;
    mLength = static_cast<uint32_t>(count);
    return true;
}

template <size_t N>
bool KString::AssignPieces(const Piece (&pieces)[N]) {
    size_t total = 0;
    for (size_t i = 0; i < N; ++i) {
        // Subtracting keeps the test free of overflow, as total never exceeds kMaxLength. With
        // total at 2147483640, 7 bytes still fit and a piece of 10 fails.
        if (pieces[i].mCount > kMaxLength - total) {
            Invalidate();
            return false;
        }
        total += pieces[i].mCount;
    }
    char* previous;
    // From here mData and mLength describe the new buffer. The pieces still work because they hold
    // their own copies of the old pointers and counts.
    const bool allocated = AllocBuffer(total, previous);
    if (allocated) {
        char* out = mData;
        for (size_t i = 0; i < N; ++i) {
            // An empty piece may carry a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (pieces[i].mCount == 0) continue;
            std::memcpy(out, pieces[i].mText, pieces[i].mCount);
            out += pieces[i].mCount;
        }
    }
    // Freed only now: a piece may have pointed into the old buffer.
    if (previous) FreeBuffer(previous);
    return allocated;
}

bool KString::AssignCopy(size_t count, const char* text) {
    // Null text with a count of 0 passes and gives a valid empty string.
    if (!text && count > 0) {
        Invalidate();
        return false;
    }
    const Piece pieces[1] = {{text, count}};
    return AssignPieces(pieces);
}

bool KString::ConcatCopy(size_t count1, const char* text1, size_t count2, const char* text2) {
    if ((!text1 && count1 > 0) || (!text2 && count2 > 0)) {
        Invalidate();
        return false;
    }
    const Piece pieces[2] = {{text1, count1}, {text2, count2}};
    return AssignPieces(pieces);
}

void KString::Invalidate() {
    // ReleaseBuffer skips the markers, so invalidating a string that is already empty or invalid
    // is harmless.
    ReleaseBuffer(mData);
    mData = sInvalidMarker;
    mLength = 0;
}

KString& KString::Clear() {
    ReleaseBuffer(mData);
    mData = sEmptyMarker;
    mLength = 0;
    return *this;
}

// --- Assignment --------------------------------------------------------------

KString& KString::AssignString(const KString& other) {
    // Assigning a string to itself would survive the copy, but this saves the allocation, which
    // could also fail and lose the content.
    if (this == &other) return *this;
    if (other.IsValid()) {
        AssignCopy(other.mLength, other.mData);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AssignCString(const char* text) {
    if (text) {
        AssignCopy(std::strlen(text), text);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AssignChars(size_t count, const char* text) {
    if (text) {
        // strnlen reads at most count bytes, so text needs no terminator if it is that long.
        AssignCopy(strnlen(text, count), text);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AssignChar(char c) {
    AssignCopy(1, &c);
    return *this;
}

KString& KString::AssignInt(int value) {
    const IntText text(value);
    AssignCopy(text.mLength, text.mText);
    return *this;
}

KString& KString::AssignFloat(float value) { return AssignDouble(value); }

KString& KString::AssignDouble(double value) {
    // Large magnitudes run to hundreds of digits; the text is stored and read
    // back, so its decimal mark is a point whatever the locale.
    char text[krudnumbertext::kMaxFixedText];
    // FormatFixed returns the text's length, and 6 is the number of decimals: 1.5 becomes
    // "1.500000".
    AssignCopy(krudnumbertext::FormatFixed(text, value, 6), text);
    return *this;
}

// --- Appending ---------------------------------------------------------------

bool KString::AppendBuffer(size_t count, const char* text) {
    if (!IsValid()) return false;
    // Returning early avoids a new buffer for unchanged content.
    if (count == 0) return true;
    // Buffers are exact-fit (capacity is always the length), so any growth
    // takes a new one.
    return ConcatCopy(mLength, mData, count, text);
}

KString& KString::AppendString(const KString& other) {
    if (other.IsValid()) {
        // Appending a string to itself works: both pieces then point into the old buffer, so "ab"
        // becomes "abab".
        AppendBuffer(other.mLength, other.mData);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AppendCString(const char* text) {
    if (text) {
        AppendBuffer(std::strlen(text), text);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AppendChars(const char* text, size_t count) {
    if (text && count > 0) {
        // A text that starts with a zero byte has length 0 here and leaves the string unchanged,
        // unlike a count of 0.
        AppendBuffer(strnlen(text, count), text);
    } else {
        Invalidate();
    }
    return *this;
}

KString& KString::AppendChar(char c) {
    AppendBuffer(1, &c);
    return *this;
}

KString& KString::AppendInt(int value) {
    const IntText text(value);
    AppendBuffer(text.mLength, text.mText);
    return *this;
}

KString KStringConcat(const KString& a, const KString& b) {
    KString result;
    if (a.IsValid() && b.IsValid()) {
        // Both parts go into one allocation of the final size, instead of a copy followed by an
        // append.
        result.ConcatCopy(a.GetLen(), a.Buffer(), b.GetLen(), b.Buffer());
    } else {
        result.Invalidate();
    }
    return result;
}

KString KStringConcatChar(const KString& a, char c) {
    KString result;
    if (a.IsValid()) {
        result.ConcatCopy(a.GetLen(), a.Buffer(), 1, &c);
    } else {
        result.Invalidate();
    }
    return result;
}

KString KStringConcatCString(const KString& a, const char* text) {
    KString result;
    if (a.IsValid() && text) {
        result.ConcatCopy(a.GetLen(), a.Buffer(), std::strlen(text), text);
    } else {
        result.Invalidate();
    }
    return result;
}

KString KStringConcatInt(const KString& a, int value) {
    const IntText text(value);
    KString result;
    if (a.IsValid()) {
        result.ConcatCopy(a.GetLen(), a.Buffer(), text.mLength, text.mText);
    } else {
        result.Invalidate();
    }
    return result;
}

// --- Comparison --------------------------------------------------------------

// --- Search ------------------------------------------------------------------

char& KString::CharAt(int index) {
    // Static storage keeps the returned reference usable after the call.
    static char scratch;
    if (InRange(index)) return mData[index];
    scratch = '\0';
    return scratch;
}

uint32_t KString::ClampStart(int start) const {
    // A negative start turns into a huge unsigned value and is clamped to the length, not to 0.
    // For a 5-byte string, -1 becomes 5, so the search begins at the terminator.
    const uint32_t position = static_cast<uint32_t>(start);
    return position > mLength ? mLength : position;
}

int KString::FindChar(char c, int start) const {
    const char* found = std::strchr(mData + ClampStart(start), c);
    return found ? static_cast<int>(found - mData) : -1;
}

int KString::ReverseFindChar(char c) const {
    // strrchr stops at the first zero byte, so text behind an embedded one is not searched.
    const char* found = std::strrchr(mData, c);
    return found ? static_cast<int>(found - mData) : -1;
}

int KString::FindOneOf(const char* set, int start) const {
    if (!set) return -1;
    const char* found = std::strpbrk(mData + ClampStart(start), set);
    return found ? static_cast<int>(found - mData) : -1;
}

int KString::Find(const char* pattern, int start) const {
    if (!pattern) return 0;
    const char* found = std::strstr(mData + ClampStart(start), pattern);
    return found ? static_cast<int>(found - mData) : -1;
}

int KString::GetTokenCount(const char* delimiters) const {
    if (!IsValid()) return 0;
    int count = 0;
    ForEachToken(mData, mLength, DelimiterSet(delimiters), [&count](const char*, size_t) {
        ++count;
        return true;
    });
    return count;
}

KString KString::GetToken(int index, const char* delimiters) const {
    KString token;
    // Counting first separates a bad index, which returns a valid empty token, from a token that
    // cannot be reached.
    if (index < 0 || index >= GetTokenCount(delimiters)) return token;
    // Tokens are taken from the text, which ends at the first zero byte; an
    // embedded zero can leave fewer tokens than counted.
    token.Invalidate();
    int remaining = index;
    ForEachToken(mData, std::strlen(mData), DelimiterSet(delimiters),
                 [&](const char* start, size_t length) {
                     // Skips index tokens, then takes one and stops. For index 1 in "a b c" split
                     // at spaces, "a" lowers remaining to 0 and "b" is copied.
                     if (remaining-- > 0) return true;
                     token.AssignCopy(length, start);
                     return false;
                 });
    return token;
}

// --- Pieces ------------------------------------------------------------------

bool KString::CopySubstring(KString& target, int count, int start) const {
    // A negative start becomes larger than any length and is refused below. A start equal to the
    // length is accepted and gives an empty piece.
    const uint32_t first = static_cast<uint32_t>(start);
    if (!IsValid() || first > mLength) {
        target.Invalidate();
        return false;
    }
    uint32_t length = count < 0 ? 0 : static_cast<uint32_t>(count);
    // The subtraction cannot wrap, because first is at most mLength. In "hello", start 3 with
    // count 10 is cut to 2 and gives "lo".
    if (length > mLength - first) length = mLength - first;
    // The target may be this same string, since AssignCopy allows an overlapping source.
    return target.AssignCopy(length, mData + first);
}

KString KString::Mid(int start, int count) const {
    KString piece;
    CopySubstring(piece, count, start);
    return piece;
}

// No string is longer than INT32_MAX, so CopySubstring cuts this count down to the remaining
// bytes.
KString KString::MidToEnd(int start) const { return Mid(start, INT32_MAX); }

KString KString::Left(int count) const {
    KString piece;
    CopySubstring(piece, count, 0);
    return piece;
}

KString KString::LeftOnCharacter(int count) const {
    const int length = GetLen();
    int end = count < 0 ? 0 : count > length ? length : count;
    // Back over the continuation bytes (10xxxxxx) of a character the cut
    // would split, to the byte that starts it.
    if (end < length) {
        const char* text = Buffer();
        // text[end] is the first byte left out. For the bytes 61 C3 A9 and a count of 2, it is A9,
        // so end drops to 1 and only the 61 is kept.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    return Left(end);
}

KString KString::Right(int count) const {
    const int length = GetLen();
    // The count is clamped here because the start is computed from it: 2 of "hello" starts at 3,
    // and a count over 5 starts at 0.
    const int taken = count < 0 ? 0 : count > length ? length : count;
    KString piece;
    CopySubstring(piece, taken, length - taken);
    return piece;
}

KString KString::Upper() const {
    KString copy(*this);
    // An empty or invalid copy has length 0, so the loop never writes to the markers that strings
    // share.
    for (uint32_t i = 0; i < copy.mLength; ++i) {
        copy.mData[i] = static_cast<char>(UpperAscii(static_cast<unsigned char>(copy.mData[i])));
    }
    return copy;
}

KString KString::Lower() const {
    KString copy(*this);
    for (uint32_t i = 0; i < copy.mLength; ++i) {
        copy.mData[i] = static_cast<char>(LowerAscii(static_cast<unsigned char>(copy.mData[i])));
    }
    return copy;
}

KString KString::Trim(int mode) const {
    KString trimmed;
    if (!IsValid()) {
        // Without this branch, the zero-byte copy below would turn an invalid string into a valid
        // empty one.
        trimmed.Invalidate();
        return trimmed;
    }
    uint32_t first = 0;
    uint32_t end = mLength;
    const auto isSpace = [this](uint32_t i) { return IsWhiteSpace(static_cast<unsigned char>(mData[i])); };
    if (mode != eTRIM_RIGHT) {
        while (first < end && isSpace(first)) ++first;
    }
    if (mode != eTRIM_LEFT) {
        while (end > first && isSpace(end - 1)) --end;
    }
    // "  ab " trimmed on both sides gives first 2 and end 4, so two bytes are copied. In all-white
    // text the bounds meet and the result is empty.
    trimmed.AssignCopy(end - first, mData + first);
    return trimmed;
}

// --- Editing -----------------------------------------------------------------

bool KString::FindAndReplace(const char* pattern, const char* replacement, int start) {
    if (!pattern || !replacement) return false;
    const int at = Find(pattern, start);
    if (at < 0 || at >= kReplaceReach) return false;
    const size_t patternLength = std::strlen(pattern);
    // The match lies wholly inside the string, so this cannot go below zero. Replacing "one" in
    // "one two" leaves a rest of 7 - 0 - 3 = 4 bytes.
    const size_t rest = mLength - at - patternLength;
    const Piece pieces[3] = {
        {mData, static_cast<size_t>(at)},
        {replacement, std::strlen(replacement)},
        {mData + at + patternLength, rest},
    };
    // A failure here also returns false but leaves the string invalid, whereas the earlier returns
    // leave it unchanged. The replacement may point into this string.
    return AssignPieces(pieces);
}

}  // namespace rudsdk_20102
