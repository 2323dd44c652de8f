#include "rudfilesdk/io/krudtextlinereader.h"

#include <algorithm>
#include <cstring>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

namespace {

// Large enough that reading costs little per line, small enough for the
// many small files of a material library or a test. Once a file has shown
// itself large, it is read in larger blocks, a call into the system each.
constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kLargeFileBlockSize = 1024 * 1024;

}  // namespace

KRudTextLineReader::KRudTextLineReader(KFile& file, size_t maxLineLength)
    : mFile(file), mMaxLineLength(maxLineLength), mBufferOffset(file.Tell())
{
}

KRudTextLineReader::~KRudTextLineReader() { KFree(mBuffer); }

bool KRudTextLineReader::ReadLineFromAnyPlace(char*& text, size_t& length)
{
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
                mEndsInsideLine = true;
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
    const size_t block = mBufferOffset >= static_cast<int64_t>(kLargeFileBlockSize) ? kLargeFileBlockSize : kBlockSize;
    if (mCapacity - mEnd < block / 2 + 1) {
        const size_t capacity = mCapacity ? std::max(mCapacity * 2, block) : block;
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
