// ASCII block parsing: the block's own lines are gathered into one text
// (nested blocks replaced by " <offset>@"), which is then cut into names,
// values and nested-block offsets. Lines may have any length.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudsyntax.h"

namespace rudsdk_20102 {

namespace {

// A set of characters, tested by one table look-up per byte.
struct CharSet {
    constexpr explicit CharSet(const char* pChars) : mMember() {
        for (; *pChars; ++pChars) mMember[static_cast<unsigned char>(*pChars)] = true;
    }
    bool Has(char pChar) const { return mMember[static_cast<unsigned char>(pChar)]; }
    bool mMember[256];
};

// Characters that matter while a block's lines are gathered.
constexpr CharSet kQuoteAndBraces("\"{}");
// Characters that end a token.
constexpr CharSet kTokenEnds(":,@ \t\n\r");
// What the scan of an unquoted token stops at: its ends, and '&', which may
// open an escape.
constexpr CharSet kTokenStops(":,@ \t\n\r&");
// Where the look-ahead for the ':' of a name with blanks stops.
constexpr CharSet kNameLookStops(":\",@\n\r");

// Eight bytes at a time: the text's bytes tested in parallel within one
// 64-bit word.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t LoadWord(const char* pBytes) {
    uint64_t word;
    memcpy(&word, pBytes, sizeof word);
    return word;
}

// The high bit of each of the eight bytes at pBytes that is not between '-'
// and '9' (minus, point, slash and digits: the bulk of numbers, none of
// which ends a token).
uint64_t OtherThanNumberBytes(const char* pBytes) {
    const uint64_t word = LoadWord(pBytes);
    // Without their high bits no byte carries into the next: a byte gets its
    // high bit from the first sum when it is at least '-', and from the
    // second when it is above '9'.
    const uint64_t low = word & ~kHighBits;
    const uint64_t fromMinus = low + kOnes * (0x80 - '-');
    const uint64_t aboveNine = low + kOnes * (0x7F - '9');
    return ~(fromMinus & ~aboveNine & ~word) & kHighBits;
}

// Index, in memory order, of the first byte whose high bit pMarks has set
// (pMarks is not 0).
size_t FirstMarkedByte(uint64_t pMarks) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<size_t>(__builtin_clzll(pMarks)) / 8;
#else
    return static_cast<size_t>(__builtin_ctzll(pMarks)) / 8;
#endif
}

// Index of the first '"', '{' or '}' from pFrom on and before pEnd, or
// pEnd. Lines of values hold none.
size_t FindQuoteOrBrace(const char* pText, size_t pFrom, size_t pEnd) {
    // Nonzero when some byte of pWord is pByte.
    const auto holds = [](uint64_t pWord, char pByte) {
        const uint64_t x = pWord ^ (kOnes * static_cast<unsigned char>(pByte));
        return (x - kOnes) & ~x & kHighBits;
    };
    size_t k = pFrom;
    for (; k + 8 <= pEnd; k += 8) {
        const uint64_t word = LoadWord(pText + k);
        if (holds(word, '"') | holds(word, '{') | holds(word, '}')) break;
    }
    while (k < pEnd && !kQuoteAndBraces.Has(pText[k])) ++k;
    return k;
}

// Length of the line at pBegin, up to its line feed or carriage return or
// up to pCount.
size_t LineLength(const char* pBegin, size_t pCount) {
    const char* lineFeed = static_cast<const char*>(memchr(pBegin, '\n', pCount));
    const size_t length = lineFeed ? static_cast<size_t>(lineFeed - pBegin) : pCount;
    const char* carriageReturn = static_cast<const char*>(memchr(pBegin, '\r', length));
    return carriageReturn ? static_cast<size_t>(carriageReturn - pBegin) : length;
}

// Physical lines of a stream, read in chunks. A line ends at a line feed, a
// carriage return with or without a following line feed, or the end of the
// stream.
class AsciiLineReader {
public:
    AsciiLineReader(KChainedFile* pStream, uint64_t pStart)
        : mStream(pStream), mChunkOffset(pStart) {}

    // The next line without its end (valid until the next call) and the
    // file offset of its first byte. False at the end of the stream, and
    // when a line that spans chunks finds no memory (pOk is then false).
    bool NextLine(const char*& pLine, size_t& pLength, uint64_t& pLineOffset, bool& pOk) {
        if (mSkipLineFeed) {
            mSkipLineFeed = false;
            if (Available() && mChunk[mPosition] == '\n') ++mPosition;
        }
        if (!Available()) return false;
        pLineOffset = mChunkOffset + mPosition;
        // A line inside the chunk is handed out in place; one that runs past
        // it is gathered in mSpill.
        mSpill.Clear();
        for (;;) {
            const char* begin = mChunk + mPosition;
            const size_t count = mSize - mPosition;
            const size_t length = LineLength(begin, count);
            mPosition += length;
            const bool ended = length < count;
            if (ended) {
                mSkipLineFeed = begin[length] == '\r';
                ++mPosition;
                if (mSpill.Size() == 0) {
                    pLine = begin;
                    pLength = length;
                    return true;
                }
            }
            if (!mSpill.Append(begin, length)) {
                pOk = false;
                return false;
            }
            if (ended || !Available()) {
                pLine = reinterpret_cast<const char*>(mSpill.Data());
                pLength = mSpill.Size();
                return true;
            }
        }
    }

private:
    // True when at least one byte is buffered, reading the next chunk when
    // the current one is used up.
    bool Available() {
        if (mPosition < mSize) return true;
        mChunkOffset += mSize;
        mPosition = 0;
        mSize = mStream->Read(mChunk, sizeof mChunk);
        return mSize > 0;
    }

    KChainedFile* mStream;
    uint64_t mChunkOffset;
    char mChunk[16384];
    size_t mSize = 0;
    size_t mPosition = 0;
    bool mSkipLineFeed = false;
    KRudByteBuffer mSpill;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Replaces each escape by the character it stands for.
size_t DecodeEscapes(char* pText, size_t pLength) {
    const void* first = memchr(pText, '&', pLength);
    if (!first) return pLength;
    size_t out = static_cast<size_t>(static_cast<const char*>(first) - pText);
    for (size_t in = out; in < pLength;) {
        const krudsyntax::AsciiEscape* escape = krudsyntax::EscapeAt(pText + in, pLength - in);
        pText[out++] = escape ? escape->character : pText[in];
        in += escape ? escape->length : 1;
    }
    return out;
}

}  // namespace

bool KRudFieldBlock::GatherAsciiText(KRudByteBuffer& pText, bool pStopAtFirstBlock) {
    mStream->SetPosition(mStart);
    AsciiLineReader reader(mStream, mStart);
    const char* text = nullptr;
    size_t length = 0;
    uint64_t lineOffset = 0;
    bool ok = true;
    int64_t depth = 0;
    while (reader.NextLine(text, length, lineOffset, ok)) {
        size_t k = 0;
        while (k < length && IsBlank(text[k])) ++k;
        if (k == length || text[k] == ';') continue;
        if (depth == 0 && !pText.AppendChar(' ')) return false;
        bool quoted = false;
        size_t run = k;  // start of the pending run of depth-0 text
        for (; (k = FindQuoteOrBrace(text, k, length)) < length; ++k) {
            const char c = text[k];
            if (c == '"') quoted = !quoted;
            if (quoted || c == '"') continue;
            if (depth == 0 && !pText.Append(text + run, k - run)) return false;
            if (c == '{') {
                if (depth == 0) {
                    const uint64_t offset = lineOffset + k + 1;
                    if (offset > UINT32_MAX) return false;
                    char mark[32];
                    const int n = snprintf(mark, sizeof mark, " %" PRIu64 "@", offset);
                    if (!pText.Append(mark, static_cast<size_t>(n))) return false;
                    if (pStopAtFirstBlock) return true;
                }
                ++depth;
            } else if (--depth < 0) {
                return true;
            }
            run = k + 1;
        }
        if (depth == 0 && (!pText.Append(text + run, length - run) || !pText.AppendChar('\n'))) {
            return false;
        }
    }
    if (!ok) return false;
    // The file ended first: a nested block ends at its closing brace, and a
    // root ends with every block it opened closed.
    mCutShort = depth > 0 || mNested;
    return !mCutShort;
}

bool KRudFieldBlock::TokenizeAscii(KRudByteBuffer& pText, KRudField** pFirstField) {
    // Values are cut out in place: each gets a NUL over the character that
    // ended it, so the text needs one byte more for a value at its very end.
    const size_t length = pText.Size();
    if (length > UINT32_MAX || !pText.AppendChar('\0')) return false;
    char* text = reinterpret_cast<char*>(pText.Data());
    KRudFieldInstance* receiving = nullptr;
    // Where the last look-ahead for a name's ':' stopped, and what it found:
    // positions before it give the same answer.
    size_t lookStop = 0;
    bool lookColon = false;

    size_t i = 0;
    while (i < length) {
        size_t start = i;
        bool quoted = false;
        bool escaped = true;  // whether the token may hold escapes
        if (text[i] == '"') {
            quoted = true;
            start = i + 1;
            const char* close = static_cast<const char*>(memchr(text + start, '"', length - start));
            i = close ? static_cast<size_t>(close - text) : length;
        } else {
            escaped = false;
            // Number bytes are stepped over eight at a time, up to the first
            // other byte.
            for (; i + 8 <= length; i += 8) {
                const uint64_t others = OtherThanNumberBytes(text + i);
                if (others != 0) {
                    i += FirstMarkedByte(others);
                    break;
                }
            }
            for (; i < length; ++i) {
                const char c = text[i];
                if (!kTokenStops.Has(c)) continue;
                if (c == '&') {
                    escaped = true;
                    continue;
                }
                if (!IsBlank(c) || i == start) break;
                // A blank inside a name: the token runs on to a ':' that
                // comes before any quote, ',', '@' or line end.
                if (i >= lookStop) {
                    size_t k = i;
                    while (k < length && !kNameLookStops.Has(text[k])) ++k;
                    lookStop = k;
                    lookColon = k < length && text[k] == ':';
                }
                if (!lookColon) break;
            }
        }
        char* token = text + start;
        const size_t tokenLength = i - start;
        // What follows a closing quote up to the next separator is dropped.
        if (quoted && i < length) {
            ++i;
            while (i < length && !kTokenEnds.Has(text[i])) ++i;
        }
        const char ender = i < length ? text[i] : ' ';
        if (i < length) ++i;
        if (tokenLength == 0 && !quoted) continue;

        if (ender == ':') {
            KRudField* field = FindOrAddField(token, tokenLength);
            receiving = field ? field->AddInstance() : nullptr;
            if (!receiving) return false;
            if (pFirstField && !*pFirstField) *pFirstField = field;
        } else if (ender == '@') {
            // The offset the gathering put after a nested block's owner. A
            // nested block always lies after its owner's block start, so an
            // offset that does not moves nothing forward and is refused.
            uint64_t offset = 0;
            for (size_t k = 0; k < tokenLength; ++k) {
                const unsigned char digit = static_cast<unsigned char>(token[k] - '0');
                if (digit > 9 || offset > UINT32_MAX) return false;
                offset = offset * 10 + digit;
            }
            if (!receiving || offset <= mStart || offset > UINT32_MAX) return false;
            receiving->mNestedOffset = static_cast<uint32_t>(offset);
        } else if (receiving) {
            token[escaped ? DecodeEscapes(token, tokenLength) : tokenLength] = '\0';
            if (receiving->mPositions.Add(static_cast<uint32_t>(start)) < 0) return false;
        }
    }
    return true;
}

bool KRudFieldBlock::ParseAscii() {
    if (!mStream->IsOpen()) return true;
    return GatherAsciiText(mValueTexts, false) && TokenizeAscii(mValueTexts, nullptr);
}

bool KRudFieldBlock::SeekAsciiField(const char* pName) {
    if (!mStream->IsOpen()) return false;
    KRudByteBuffer text;
    KRudField* first = nullptr;
    const bool found = GatherAsciiText(text, true) && TokenizeAscii(text, &first) && first &&
                       first->mName.Compare(pName) == 0 &&
                       first->mInstances.GetAt(0)->mNestedOffset != 0;
    const uint32_t nested = found ? first->mInstances.GetAt(0)->mNestedOffset : 0;
    // The look-up's own fields are not the nested block's.
    mFields.DeleteAllAndClear();
    mFirstByteMask = 0;
    mLastFiled = nullptr;
    mCurrentField = -1;
    mValueTexts.Clear();
    if (found) {
        mStart = nested;
        mNested = true;
    }
    return found;
}

}  // namespace rudsdk_20102
