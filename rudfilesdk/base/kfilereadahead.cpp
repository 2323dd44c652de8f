/*
 * Serves small reads of a C stream from a block of file bytes read ahead, so that nearby reads and
 * seeks need no system call. Read takes the position over through Enter unless SetPosition has set
 * it, copies what the block holds and refills it at the position when it runs out. Nothing here
 * writes, so Leave only has to seek the stream back before others use it.
 */
#include "rudfilesdk/base/kfilereadahead.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

KFileReadAhead::~KFileReadAhead() {
    KFree(mBytes);
}

// The block's memory is kept for reuse; the destructor frees it.
void KFileReadAhead::Reset() {
    mActive = false;
    mAtEnd = false;
    mPosition = 0;
    mStart = 0;
    mSize = 0;
    mStreamPosition = -1;
}

bool KFileReadAhead::Enter(FILE* pStream) {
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
    // The first read seeks, which also ends a pending write.
    mStreamPosition = -1;
    return true;
}

void KFileReadAhead::Leave(FILE* pStream) {
    if (!mActive) {
        return;
    }
    mActive = false;
    mSize = 0;
    mStreamPosition = -1;
    fseeko(pStream, static_cast<off_t>(mPosition), SEEK_SET);
}

void KFileReadAhead::SetPosition(int64_t pPosition) {
    if (pPosition < 0) {
        return;
    }
    if (!mActive) {
        // The stream may have moved or written while the position was not kept here, so the old
        // block is not used again.
        mActive = true;
        mSize = 0;
        mStreamPosition = -1;
    }
    mPosition = pPosition;
    mAtEnd = false;
}

bool KFileReadAhead::PlaceStream(FILE* pStream, int64_t pPosition) {
    if (mStreamPosition == pPosition) {
        return true;
    }
    if (fseeko(pStream, static_cast<off_t>(pPosition), SEEK_SET) != 0) {
        mStreamPosition = -1;
        return false;
    }
    mStreamPosition = pPosition;
    return true;
}

size_t KFileReadAhead::ReadStream(FILE* pStream, void* pBuffer, size_t pCount) {
    const size_t lRead = fread(pBuffer, 1, pCount, pStream);
    // A short read leaves the C stream's own indicators set; the next read
    // seeks again, which clears its end indicator.
    mStreamPosition = lRead == pCount ? mStreamPosition + static_cast<int64_t>(lRead) : -1;
    return lRead;
}

size_t KFileReadAhead::Read(FILE* pStream, void* pBuffer, size_t pCount) {
    if (!Enter(pStream)) {
        return fread(pBuffer, 1, pCount, pStream);
    }
    unsigned char* lOut = static_cast<unsigned char*>(pBuffer);
    size_t lDone = 0;
    // After 10 bytes read at 0 of a long file, a read of 70000 copies the 65526 left in the block,
    // then refills at 65536 for the other 4474.
    while (lDone < pCount) {
        if (mPosition >= mStart && mPosition < mStart + static_cast<int64_t>(mSize)) {
            const size_t lOffset = static_cast<size_t>(mPosition - mStart);
            const size_t lCount = std::min(pCount - lDone, mSize - lOffset);
            std::memcpy(lOut + lDone, mBytes + lOffset, lCount);
            lDone += lCount;
            mPosition += static_cast<int64_t>(lCount);
            continue;
        }
        if (!PlaceStream(pStream, mPosition)) {
            break;
        }
        const size_t lRest = pCount - lDone;
        if (!mBytes && lRest < kCapacity) {
            mBytes = static_cast<unsigned char*>(KMalloc(kCapacity));
        }
        if (lRest >= kCapacity || !mBytes) {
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
        // With 10 bytes left, a read of 20 copies them, refills to get none and sets the end; a
        // read of exactly 10 does not.
        mAtEnd = feof(pStream) != 0;
    }
    return lDone;
}

int KFileReadAhead::ReadByte(FILE* pStream) {
    unsigned char lByte;
    // The unsigned byte keeps 0xFF, returned as 255, apart from EOF.
    return Read(pStream, &lByte, 1) == 1 ? lByte : EOF;
}

}  // namespace rudsdk_20102
