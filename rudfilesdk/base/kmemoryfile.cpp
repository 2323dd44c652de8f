/*
 * Serves reads, writes and seeks out of one memory block supplied by the caller. SetBuffer adopts
 * the block, the reads copy from mData + mPosition and advance the position, and Write is the one
 * place where the block may be enlarged and so move. A caller that lets the stream grow must
 * therefore fetch the current pointer with GetMemoryBuffer before Close, which drops it without
 * freeing. Position, size and capacity are shared by all operations without a lock.
 */
#include "rudfilesdk/base/kmemoryfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "rudfilesdk/base/kformattedtext.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// Keeps sizes and positions within uint32_t, and makes kMaxSize - mCapacity in Write unable to
// wrap.
constexpr uint32_t kMaxSize = 0x7FFFFFFF;

}  // namespace

KMemoryFile::KMemoryFile() {
    Forget();
}

KMemoryFile::~KMemoryFile() {
    Forget();
}

// Clearing mGrowable matters as much as the pointer: IsOpen treats zero capacity plus growable as
// an open stream.
void KMemoryFile::Forget() {
    mData = nullptr;
    mCapacity = 0;
    mSize = 0;
    mPosition = 0;
    mGrowable = false;
}

bool KMemoryFile::Close() {
    Forget();
    return true;
}

bool KMemoryFile::SetBuffer(void* pData, size_t pSize, bool pGrowable) {
    // A refusal returns before any field changes, so a block set earlier stays in use.
    if (!pData && !(pSize == 0 && pGrowable)) {
        return false;
    }
    mData = static_cast<unsigned char*>(pData);
    // The whole block counts as content, not as free room: after SetBuffer with 100 bytes, reads
    // see all 100 and a write at position 0 overwrites them.
    mCapacity = mSize = static_cast<uint32_t>(std::min<size_t>(pSize, kMaxSize));
    mGrowable = pGrowable;
    mPosition = 0;
    return true;
}

bool KMemoryFile::IsOpen() const {
    return mData || (mCapacity == 0 && mGrowable);
}

size_t KMemoryFile::Read(void* pBuffer, size_t pCount) {
    if (!pBuffer || !IsOpen()) {
        return 0;
    }
    const size_t lCount = std::min(pCount, Remaining());
    // An empty growable stream is open with mData null, and memcpy must not get a null pointer
    // even for zero bytes.
    if (lCount > 0) {
        std::memcpy(pBuffer, mData + mPosition, lCount);
        mPosition += static_cast<uint32_t>(lCount);
    }
    return lCount;
}

char* KMemoryFile::ReadString(char* pBuffer, int pSize) {
    if (!pBuffer || !IsOpen() || pSize <= 0 || Remaining() == 0) {
        return nullptr;
    }
    // One byte is reserved for the terminator. With "ab\ncd" and pSize 10 the result is "ab\n";
    // with pSize 3 the limit is 2, giving "ab", and the next call starts at the '\n'. With pSize 1
    // the result is an empty text and the position stays.
    const size_t lLimit = std::min(static_cast<size_t>(pSize - 1), Remaining());
    const unsigned char* lStart = mData + mPosition;
    const void* lNewLine = std::memchr(lStart, '\n', lLimit);
    const size_t lCount =
        lNewLine ? static_cast<const unsigned char*>(lNewLine) - lStart + 1 : lLimit;
    std::memcpy(pBuffer, lStart, lCount);
    pBuffer[lCount] = '\0';
    mPosition += static_cast<uint32_t>(lCount);
    return pBuffer;
}

bool KMemoryFile::ReadExact(void* pValue, size_t pCount) {
    if (!pValue || !IsOpen() || Remaining() < pCount) {
        return false;
    }
    std::memcpy(pValue, mData + mPosition, pCount);
    mPosition += static_cast<uint32_t>(pCount);
    return true;
}

int32_t KMemoryFile::ReadInt32(void* pValue, bool) {
    int32_t lValue = 0;
    // The bytes land in the caller's buffer first and are copied with memcpy, so pValue needs no
    // alignment. A returned 0 may be data or a short read; in the latter case *pValue is
    // untouched.
    if (ReadExact(pValue, sizeof lValue)) {
        std::memcpy(&lValue, pValue, sizeof lValue);
    }
    return lValue;
}

uint32_t KMemoryFile::ReadUInt32(void* pValue, bool pSwap) {
    return static_cast<uint32_t>(KMemoryFile::ReadInt32(pValue, pSwap));
}

int16_t KMemoryFile::ReadInt16(void* pValue, bool) {
    int16_t lValue = 0;
    if (ReadExact(pValue, sizeof lValue)) {
        std::memcpy(&lValue, pValue, sizeof lValue);
    }
    return lValue;
}

uint16_t KMemoryFile::ReadUInt16(void* pValue, bool pSwap) {
    return static_cast<uint16_t>(KMemoryFile::ReadInt16(pValue, pSwap));
}

char KMemoryFile::ReadChar(char* pValue) {
    return ReadExact(pValue, 1) ? *pValue : 0;
}

unsigned char KMemoryFile::ReadUChar(unsigned char* pValue) {
    return static_cast<unsigned char>(KMemoryFile::ReadChar(reinterpret_cast<char*>(pValue)));
}

size_t KMemoryFile::Write(const void* pData, size_t pCount) {
    if (!pData || !IsOpen()) {
        return 0;
    }
    // Room runs to the capacity, not to the size, so a write may extend the content without
    // enlarging the block.
    const size_t lRoom = mCapacity - mPosition;
    size_t lCount = pCount;
    if (lCount > lRoom && mGrowable) {
        // At least double; a larger need gets one spare byte past its end.
        const size_t lGrowth = std::max<size_t>(mCapacity, lCount - lRoom + 1);
        // Checked before the block is touched. Since growth is at least the present capacity, a
        // block above 0x3FFFFFFF bytes cannot be enlarged, not even for one byte.
        if (lGrowth > kMaxSize - mCapacity) {
            return 0;
        }
        // With capacity 100 and position 90, writing 30 bytes gives 200; writing 200 bytes needs
        // 191 more and gives 291.
        const size_t lCapacity = mCapacity + lGrowth;
        // Kept in a local until checked, as storing null in mData would lose the only pointer to
        // the old block.
        void* lBlock = KRealloc(mData, lCapacity);
        if (!lBlock) {
            return 0;
        }
        mData = static_cast<unsigned char*>(lBlock);
        mCapacity = static_cast<uint32_t>(lCapacity);
    } else if (lCount > lRoom) {
        lCount = lRoom;
    }
    if (lCount > 0) {
        // pData must not point into the block itself: growth may have moved it, and memcpy does
        // not allow overlap.
        std::memcpy(mData + mPosition, pData, lCount);
        mPosition += static_cast<uint32_t>(lCount);
        // Overwriting in the middle keeps the size: at position 2 of 10, writing 3 bytes leaves
        // size 10.
        mSize = std::max(mSize, mPosition);
    }
    return lCount;
}

void KMemoryFile::Seek(int pOrigin, int64_t pOffset) {
    int64_t lTarget;
    switch (pOrigin) {
        case 0: lTarget = pOffset; break;
        case 1: lTarget = static_cast<int64_t>(mPosition) + pOffset; break;
        // Unlike fseek, the offset counts back from the end: 4 on a size of 10 gives 6.
        case 2: lTarget = static_cast<int64_t>(mSize) - pOffset; break;
        default: lTarget = 0; break;
    }
    mPosition = static_cast<uint32_t>(std::clamp<int64_t>(lTarget, 0, mSize));
}

int64_t KMemoryFile::Tell() {
    return mData ? mPosition : 0;
}

void KMemoryFile::SetPosition(int64_t pPosition) {
    if (pPosition >= 0 && pPosition <= static_cast<int64_t>(mSize)) {
        mPosition = static_cast<uint32_t>(pPosition);
    }
}

int KMemoryFile::Error() {
    return 0;
}

void KMemoryFile::ClearError() {}

bool KMemoryFile::IsEOF() {
    return !mData || mPosition >= mSize;
}

void KMemoryFile::Printf(const char* pFormat, ...) {
    if (!mData) {
        return;
    }
    va_list lArguments;
    va_start(lArguments, pFormat);
    const KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    // The count is not passed on: a fixed block with 3 bytes left takes only the first 3 of a
    // longer text.
    Write(lText.Text(), lText.Length());
}

void* KMemoryFile::GetMemoryBuffer(size_t* pSize) {
    if (pSize) {
        *pSize = mSize;
    }
    return mData;
}

bool KMemoryFile::OpenByNameModeString(KString, KString) {
    return false;
}

bool KMemoryFile::OpenByName(KString) {
    return false;
}

}  // namespace rudsdk_20102
