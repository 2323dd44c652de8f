// ASCII block parsing: the block's own lines are gathered into one text
// (nested blocks replaced by " <offset>@"), which is then cut into names,
// values and nested-block offsets. Lines may have any length.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krudfieldblock.h"

namespace rudsdk_20102 {

namespace {

// Physical lines of a stream, read in chunks. A line ends at a line feed, a
// carriage return with or without a following line feed, or the end of the
// stream.
class AsciiLineReader {
public:
    AsciiLineReader(KChainedFile* pStream, uint64_t pStart)
        : mStream(pStream), mChunkOffset(pStart) {}

    // The next line without its end, and the file offset of its first byte.
    // False at the end of the stream. pLine is cleared first.
    bool NextLine(KRudByteBuffer& pLine, uint64_t& pLineOffset, bool& pOk) {
        pLine.Clear();
        if (mSkipLineFeed) {
            mSkipLineFeed = false;
            if (Available() && mChunk[mPosition] == '\n') ++mPosition;
        }
        if (!Available()) return false;
        pLineOffset = mChunkOffset + mPosition;
        for (;;) {
            if (!Available()) return true;
            const unsigned char* begin = mChunk + mPosition;
            const size_t count = mSize - mPosition;
            size_t length = 0;
            while (length < count && begin[length] != '\n' && begin[length] != '\r') ++length;
            if (!pLine.Append(begin, length)) {
                pOk = false;
                return false;
            }
            mPosition += length;
            if (length < count) {
                mSkipLineFeed = mChunk[mPosition] == '\r';
                ++mPosition;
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
    unsigned char mChunk[16384];
    size_t mSize = 0;
    size_t mPosition = 0;
    bool mSkipLineFeed = false;
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Replaces "&quot;", "&lf;" and "&cr;" by the characters they stand for.
size_t DecodeEscapes(char* pText, size_t pLength) {
    static const struct {
        const char* mEscape;
        size_t mLength;
        char mChar;
    } kEscapes[] = {{"&quot;", 6, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}};
    size_t out = 0;
    for (size_t in = 0; in < pLength;) {
        char c = pText[in];
        size_t used = 1;
        if (c == '&') {
            for (const auto& escape : kEscapes) {
                if (pLength - in >= escape.mLength &&
                    memcmp(pText + in, escape.mEscape, escape.mLength) == 0) {
                    c = escape.mChar;
                    used = escape.mLength;
                    break;
                }
            }
        }
        pText[out++] = c;
        in += used;
    }
    return out;
}

}  // namespace

bool KRudFieldBlock::GatherAsciiText(KRudByteBuffer& pText, bool pStopAtFirstBlock) {
    mStream->SetPosition(mStart);
    AsciiLineReader reader(mStream, mStart);
    KRudByteBuffer line;
    uint64_t lineOffset = 0;
    bool ok = true;
    int64_t depth = 0;
    while (reader.NextLine(line, lineOffset, ok)) {
        const char* text = reinterpret_cast<const char*>(line.Data());
        const size_t length = line.Size();
        size_t k = 0;
        while (k < length && IsBlank(text[k])) ++k;
        if (k == length || text[k] == ';') continue;
        if (depth == 0 && !pText.AppendChar(' ')) return false;
        bool quoted = false;
        size_t run = k;  // start of the pending run of depth-0 text
        for (; k < length; ++k) {
            const char c = text[k];
            if (c == '"') quoted = !quoted;
            if (quoted || (c != '{' && c != '}')) continue;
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
    return ok;
}

bool KRudFieldBlock::TokenizeAscii(const KRudByteBuffer& pText, KRudField** pFirstField) {
    const char* text = reinterpret_cast<const char*>(pText.Data());
    const size_t length = pText.Size();
    KRudByteBuffer token;
    KRudFieldInstance* receiving = nullptr;
    // Where the last look-ahead for a name's ':' stopped, and what it found:
    // positions before it give the same answer.
    size_t lookStop = 0;
    bool lookColon = false;

    size_t i = 0;
    while (i < length) {
        token.Clear();
        bool quoted = false;
        if (text[i] == '"') {
            quoted = true;
            const char* close =
                static_cast<const char*>(memchr(text + i + 1, '"', length - i - 1));
            const size_t end = close ? static_cast<size_t>(close - text) : length;
            if (!token.Append(text + i + 1, end - i - 1)) return false;
            i = end < length ? end + 1 : length;
            while (i < length && !strchr(":,@ \t\n\r", text[i])) ++i;
        } else {
            const size_t start = i;
            for (; i < length; ++i) {
                const char c = text[i];
                if (c == ':' || c == ',' || c == '@' || IsLineEnd(c)) break;
                if (!IsBlank(c)) continue;
                if (i == start) break;
                // A blank inside a name: the token runs on to a ':' that
                // comes before any quote, ',', '@' or line end.
                if (i >= lookStop) {
                    size_t k = i;
                    while (k < length && !strchr(":\",@\n\r", text[k])) ++k;
                    lookStop = k;
                    lookColon = k < length && text[k] == ':';
                }
                if (!lookColon) break;
            }
            if (!token.Append(text + start, i - start)) return false;
        }
        const char ender = i < length ? text[i] : ' ';
        if (i < length) ++i;
        if (token.Size() == 0 && !quoted) continue;

        if (ender == ':') {
            KRudField* field =
                FindOrAddField(reinterpret_cast<const char*>(token.Data()), token.Size());
            receiving = field ? field->AddInstance() : nullptr;
            if (!receiving) return false;
            if (pFirstField && !*pFirstField) *pFirstField = field;
        } else if (ender == '@') {
            // The offset the gathering put after a nested block's owner. A
            // nested block always lies after its owner's block start, so an
            // offset that does not moves nothing forward and is refused.
            uint64_t offset = 0;
            for (size_t k = 0; k < token.Size(); ++k) {
                const unsigned char digit = token.Data()[k] - '0';
                if (digit > 9 || offset > UINT32_MAX) return false;
                offset = offset * 10 + digit;
            }
            if (!receiving || offset <= mStart || offset > UINT32_MAX) return false;
            receiving->mNestedOffset = static_cast<uint32_t>(offset);
        } else if (receiving) {
            const size_t size = DecodeEscapes(reinterpret_cast<char*>(token.Data()), token.Size());
            const size_t position = mValueTexts.Size();
            if (position > UINT32_MAX || !mValueTexts.Append(token.Data(), size) ||
                !mValueTexts.AppendChar('\0') ||
                receiving->mPositions.Add(static_cast<uint32_t>(position)) < 0) {
                return false;
            }
        }
    }
    return true;
}

bool KRudFieldBlock::ParseAscii() {
    if (!mStream->IsOpen()) return true;
    KRudByteBuffer text;
    return GatherAsciiText(text, false) && TokenizeAscii(text, nullptr);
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
    mCurrentField = -1;
    mValueTexts.Clear();
    if (found) mStart = nested;
    return found;
}

}  // namespace rudsdk_20102
