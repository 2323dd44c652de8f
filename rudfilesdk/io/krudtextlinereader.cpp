#include "rudfilesdk/io/krudtextlinereader.h"

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

namespace {

// Large enough that reading costs little per line, small enough for the
// many small files of a material library or a test.
constexpr size_t kBlockSize = 64 * 1024;

// The first byte from text on that may end a line or be a NUL (one of
// '\0' .. '\r'); end when there is none. Eight bytes are looked at a time:
// a word holds such a byte when subtracting 14 from each byte borrows into
// a byte below 128, and the lowest flagged byte is always a true one.
char* FindControlByte(char* text, char* end)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; end - text >= 8; text += 8) {
        uint64_t word;
        std::memcpy(&word, text, sizeof word);
        const uint64_t flags = (word - kOnes * ('\r' + 1)) & ~word & kHighs;
        if (flags)
            return text + (__builtin_ctzll(flags) >> 3);
    }
#endif
    while (text < end && static_cast<unsigned char>(*text) > '\r')
        ++text;
    return text;
}

}  // namespace

KRudTextLineReader::KRudTextLineReader(KFile& file, size_t maxLineLength)
    : mFile(file), mMaxLineLength(maxLineLength), mBufferOffset(file.Tell())
{
}

KRudTextLineReader::~KRudTextLineReader() { KFree(mBuffer); }

void KRudTextLineReader::RestoreLineEnd()
{
    if (mHasLineEnd)
        mBuffer[mLineEnd] = mLineEndByte;
    mHasLineEnd = false;
}

bool KRudTextLineReader::ReadLine(char*& text, size_t& length)
{
    RestoreLineEnd();
    for (;;) {
        if (mBegin == mEnd && !mEndOfFile) {
            Fill();
            continue;
        }
        if (mBegin == mEnd)
            return false;
        char* const start = mBuffer + mBegin;
        char* const end = mBuffer + mEnd;
        // One pass over the bytes for every kind of line end and the NUL.
        char* stop = FindControlByte(start, end);
        bool nul = false;
        while (stop < end && *stop != '\n' && *stop != '\r') {
            nul = nul || *stop == '\0';
            stop = FindControlByte(stop + 1, end);
        }
        if (stop == end)
            stop = nullptr;
        // A carriage return last in the buffer may be the first half of
        // "\r\n": wait for the next byte unless the file has ended.
        const bool complete = stop && (stop + 1 < end || *stop == '\n' || mEndOfFile);
        if (complete || mEndOfFile) {
            if (!complete) {
                // The last line has no end: the buffer keeps a byte free
                // behind the data for the NUL.
                stop = end;
                mBegin = mEnd;
            } else {
                const bool pair = *stop == '\r' && stop + 1 < end && stop[1] == '\n';
                mBegin = size_t(stop - mBuffer) + (pair ? 2 : 1);
            }
            length = size_t(stop - start);
            if (mMaxLineLength && length > mMaxLineLength) {
                mLineTooLong = true;
                return false;
            }
            mLineEnd = size_t(stop - mBuffer);
            mLineEndByte = *stop;
            mHasLineEnd = true;
            mLineHoldsNul = nul;
            *stop = '\0';
            text = start;
            ++mLineNumber;
            return true;
        }
        if (mMaxLineLength && mEnd - mBegin > mMaxLineLength + 1) {
            mLineTooLong = true;
            return false;
        }
        Fill();
    }
}

bool KRudTextLineReader::Fill()
{
    const size_t unread = mEnd - mBegin;
    if (mBegin > 0) {
        std::memmove(mBuffer, mBuffer + mBegin, unread);
        mBufferOffset += static_cast<int64_t>(mBegin);
        mBegin = 0;
        mEnd = unread;
    }
    // One byte always stays free behind the data for a last line's NUL.
    if (mCapacity - mEnd < kBlockSize / 2 + 1) {
        const size_t capacity = mCapacity ? mCapacity * 2 : kBlockSize;
        char* grown = static_cast<char*>(KRealloc(mBuffer, capacity));
        if (!grown) {
            mOutOfMemory = true;
            mEndOfFile = true;
            return false;
        }
        mBuffer = grown;
        mCapacity = capacity;
    }
    const size_t count = mFile.Read(mBuffer + mEnd, mCapacity - mEnd - 1);
    mEnd += count;
    if (count == 0)
        mEndOfFile = true;
    return count > 0;
}

void KRudTextLineReader::Seek(int64_t offset, int64_t lineNumber)
{
    RestoreLineEnd();
    mLineNumber = lineNumber;
    mLineTooLong = false;
    // Within the bytes held: no need to read again.
    if (offset >= mBufferOffset && offset <= mBufferOffset + static_cast<int64_t>(mEnd)) {
        mBegin = size_t(offset - mBufferOffset);
        return;
    }
    mFile.Seek(0, offset);
    mBufferOffset = offset;
    mBegin = mEnd = 0;
    mEndOfFile = false;
}

}  // namespace rudsdk_20102
