/*
 * Manages one heap block whose capacity grows by doubling; Resize and AppendGrowing both go
 * through Reserve, so a refused allocation leaves size and content as they were.
 */
#include "rudfilesdk/base/krudbuffer.h"

#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

KRudByteBuffer::~KRudByteBuffer() { KFree(mData); }

bool KRudByteBuffer::Reserve(size_t pCapacity) {
    if (pCapacity <= mCapacity) return true;
    size_t capacity = mCapacity < 64 ? 64 : mCapacity;
    while (capacity < pCapacity) {
        // Doubling again would overflow size_t, so the exact request is taken; otherwise a request
        // of 200 takes an empty buffer from 64 through 128 to 256.
        if (capacity > static_cast<size_t>(-1) / 2) {
            capacity = pCapacity;
            break;
        }
        capacity *= 2;
    }
    void* data = KRealloc(mData, capacity);
    if (!data) return false;
    mData = static_cast<unsigned char*>(data);
    mCapacity = capacity;
    return true;
}

bool KRudByteBuffer::Resize(size_t pSize) {
    if (!Reserve(pSize)) return false;
    mSize = pSize;
    return true;
}

bool KRudByteBuffer::AppendGrowing(const void* pData, size_t pCount) {
    if (pCount > static_cast<size_t>(-1) - mSize || !Reserve(mSize + pCount)) return false;
    std::memcpy(mData + mSize, pData, pCount);
    mSize += pCount;
    return true;
}

}  // namespace rudsdk_20102
