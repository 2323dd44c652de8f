/*
 * Serves reads and writes of one C stream from a single window of file bytes, with a position kept
 * apart from the stream's. Enter takes that position from the stream, or SetPosition sets it; Read
 * and Write then move it, going to the stream when the window cannot serve them. Changed bytes
 * form one dirty range, which Flush writes out before the window is refilled or moved. Leave must
 * run before the stream is used directly or the buffer is dropped, or dirty bytes are lost.
 */
#include "rudfilesdk/base/internal/kfilebuffer.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

KFileBuffer::~KFileBuffer() {
    KFree(mBytes);
}

// Dirty bytes are dropped here, not written. The memory in mBytes stays for the next stream.
void KFileBuffer::Reset() {
    mActive = false;
    mAtEnd = false;
    mPosition = 0;
    mStart = 0;
    mSize = 0;
    mDirtyBegin = mDirtyEnd = 0;
    mStreamPosition = -1;
}

bool KFileBuffer::Allocate() {
    if (!mBytes) {
        mBytes = static_cast<unsigned char*>(KMalloc(kCapacity));
    }
    return mBytes != nullptr;
}

bool KFileBuffer::Enter(FILE* pStream) {
    if (mActive) {
        return true;
    }
    const int64_t lPosition = static_cast<int64_t>(ftello(pStream));
    if (lPosition < 0) {
        return false;
    }
    mActive = true;
    mAtEnd = feof(pStream) != 0;
    mPosition = lPosition;
    mSize = 0;
    // The first read or write seeks, which also ends a pending write.
    mStreamPosition = -1;
    return true;
}

bool KFileBuffer::Leave(FILE* pStream) {
    if (!mActive) {
        return true;
    }
    const bool lFlushed = Flush(pStream);
    mActive = false;
    mSize = 0;
    mStreamPosition = -1;
    // The seek comes last because Flush moves the stream to the dirty range.
    fseeko(pStream, static_cast<off_t>(mPosition), SEEK_SET);
    return lFlushed;
}

void KFileBuffer::SetPosition(int64_t pPosition) {
    if (pPosition < 0) {
        return;
    }
    // An active window survives a seek and may serve the next read. Otherwise the stream may have
    // been used directly, so old bytes and its old place no longer count.
    if (!mActive) {
        mActive = true;
        mSize = 0;
        mStreamPosition = -1;
    }
    mPosition = pPosition;
    mAtEnd = false;
}

bool KFileBuffer::PlaceStream(FILE* pStream, int64_t pPosition, bool pWriting) {
    // The direction counts too: C asks for a positioning call between writing and reading on an
    // update stream, so a switch seeks even at the same position.
    if (mStreamPosition == pPosition && mStreamWrote == pWriting) {
        return true;
    }
    if (fseeko(pStream, static_cast<off_t>(pPosition), SEEK_SET) != 0) {
        mStreamPosition = -1;
        return false;
    }
    mStreamPosition = pPosition;
    mStreamWrote = pWriting;
    return true;
}

size_t KFileBuffer::ReadStream(FILE* pStream, void* pBuffer, size_t pCount) {
    const size_t lRead = fread(pBuffer, 1, pCount, pStream);
    // A short read leaves the C stream's own indicators set; the next read
    // seeks again, which clears its end indicator.
    mStreamPosition = lRead == pCount ? mStreamPosition + static_cast<int64_t>(lRead) : -1;
    return lRead;
}

size_t KFileBuffer::WriteStream(FILE* pStream, const void* pData, size_t pCount) {
    const size_t lWritten = fwrite(pData, 1, pCount, pStream);
    mStreamPosition = lWritten == pCount ? mStreamPosition + static_cast<int64_t>(lWritten) : -1;
    return lWritten;
}

bool KFileBuffer::Flush(FILE* pStream) {
    if (mDirtyBegin == mDirtyEnd) {
        return true;
    }
    const size_t lCount = mDirtyEnd - mDirtyBegin;
    const bool lPlaced = PlaceStream(pStream, mStart + static_cast<int64_t>(mDirtyBegin), true);
    const bool lWritten =
        lPlaced && WriteStream(pStream, mBytes + mDirtyBegin, lCount) == lCount;
    mDirtyBegin = mDirtyEnd = 0;
    if (!lWritten) {
        // What the file holds there is not known any more.
        mSize = 0;
    }
    return lWritten;
}

size_t KFileBuffer::Read(FILE* pStream, void* pBuffer, size_t pCount) {
    if (!Enter(pStream)) {
        // A stream that cannot tell its position, such as a pipe, is read without the window.
        return fread(pBuffer, 1, pCount, pStream);
    }
    unsigned char* lOut = static_cast<unsigned char*>(pBuffer);
    size_t lDone = 0;
    while (lDone < pCount) {
        if (mPosition >= mStart && mPosition < mStart + static_cast<int64_t>(mSize)) {
            const size_t lOffset = static_cast<size_t>(mPosition - mStart);
            const size_t lCount = std::min(pCount - lDone, mSize - lOffset);
            std::memcpy(lOut + lDone, mBytes + lOffset, lCount);
            lDone += lCount;
            mPosition += static_cast<int64_t>(lCount);
            continue;
        }
        // Dirty bytes go out before the refill below overwrites them, and so that a read from the
        // file sees them.
        if (!Flush(pStream) || !PlaceStream(pStream, mPosition, false)) {
            break;
        }
        const size_t lRest = pCount - lDone;
        if (lRest >= kCapacity || !Allocate()) {
            // Straight into the caller's memory.
            const size_t lRead = ReadStream(pStream, lOut + lDone, lRest);
            lDone += lRead;
            mPosition += static_cast<int64_t>(lRead);
            break;
        }
        mStart = mPosition;
        mSize = ReadStream(pStream, mBytes, kCapacity);
        if (mSize == 0) {
            break;
        }
    }
    if (lDone < pCount) {
        mAtEnd = feof(pStream) != 0;
    }
    return lDone;
}

int KFileBuffer::ReadByte(FILE* pStream) {
    unsigned char lByte;
    return Read(pStream, &lByte, 1) == 1 ? lByte : EOF;
}

// Moves the window so that pCount bytes fit at mPosition. Nothing may be dirty, since the dirty
// offsets do not move along. At most half the capacity stays before the position, which leaves
// room for a pCount of up to the other half: a full window from 0, written at its end, then starts
// at kCapacity / 2.
void KFileBuffer::KeepTail(int64_t pEnd, size_t pCount) {
    const int64_t lKept = static_cast<int64_t>(kCapacity / 2);
    if (mPosition < mStart || mPosition > pEnd || pCount > kCapacity / 2) {
        mStart = mPosition;
        mSize = 0;
        return;
    }
    // A writer steps back to the start of the records it is in, mostly
    // close behind: the last half of the buffer stays, so that those steps
    // land in it rather than in bytes already handed on.
    const int64_t lStart = std::max(mStart, mPosition - lKept);
    const size_t lSize = static_cast<size_t>(pEnd - lStart);
    std::memmove(mBytes, mBytes + (lStart - mStart), lSize);
    mStart = lStart;
    mSize = lSize;
}

size_t KFileBuffer::Write(FILE* pStream, const void* pData, size_t pCount) {
    if (!Enter(pStream)) {
        return fwrite(pData, 1, pCount, pStream);
    }
    mAtEnd = false;
    const int64_t lEnd = mStart + static_cast<int64_t>(mSize);
    // A write may start no later than the window's end; a gap would leave undefined bytes inside
    // it.
    const bool lFits = mPosition >= mStart && mPosition <= lEnd &&
                       mPosition - mStart + static_cast<int64_t>(pCount) <=
                           static_cast<int64_t>(kCapacity);
    if (!lFits || !Allocate()) {
        // Older dirty bytes go first, or a later flush could put them over a direct write.
        if (!Flush(pStream)) {
            return 0;
        }
        if (pCount >= kCapacity || !Allocate()) {
            // Straight from the caller's memory; buffered bytes it covers
            // are not read again.
            if (mPosition < lEnd && mPosition + static_cast<int64_t>(pCount) > mStart) {
                mSize = 0;
            }
            if (!PlaceStream(pStream, mPosition, true)) {
                return 0;
            }
            const size_t lWritten = WriteStream(pStream, pData, pCount);
            mPosition += static_cast<int64_t>(lWritten);
            return lWritten;
        }
        KeepTail(lEnd, pCount);
    }
    const size_t lOffset = static_cast<size_t>(mPosition - mStart);
    std::memcpy(mBytes + lOffset, pData, pCount);
    if (mDirtyBegin == mDirtyEnd) {
        mDirtyBegin = lOffset;
        mDirtyEnd = lOffset + pCount;
    } else {
        // One range spans both writes: dirty 10 to 20 plus 5 bytes at 40 gives 10 to 45. The bytes
        // between are valid window contents and are written again unchanged.
        mDirtyBegin = std::min(mDirtyBegin, lOffset);
        mDirtyEnd = std::max(mDirtyEnd, lOffset + pCount);
    }
    mSize = std::max(mSize, lOffset + pCount);
    mPosition += static_cast<int64_t>(pCount);
    return pCount;
}

}  // namespace rudsdk_20102
