#ifndef RUDFILESDK_BASE_KRUDBUFFER_H
#define RUDFILESDK_BASE_KRUDBUFFER_H

// KRudByteBuffer: a growable byte block from the SDK allocator, for the
// field file's text gathering and decoded values. Internal to the field file.

#include <cstddef>
#include <cstring>

namespace rudsdk_20102 {

class KRudByteBuffer {
public:
    KRudByteBuffer() = default;
    ~KRudByteBuffer();
    KRudByteBuffer(const KRudByteBuffer&) = delete;
    KRudByteBuffer& operator=(const KRudByteBuffer&) = delete;

    unsigned char* Data() { return mData; }
    const unsigned char* Data() const { return mData; }
    size_t Size() const { return mSize; }

    // Makes room for pCapacity bytes, keeping the content; growth at least
    // doubles. False when the allocator refuses (the buffer is unchanged).
    bool Reserve(size_t pCapacity);
    // Sets the size, keeping the first min(old, new) bytes; new bytes are not
    // initialised.
    bool Resize(size_t pSize);
    bool Append(const void* pData, size_t pCount) {
        if (pCount > mCapacity - mSize) return AppendGrowing(pData, pCount);
        if (pCount) std::memcpy(mData + mSize, pData, pCount);
        mSize += pCount;
        return true;
    }
    bool AppendChar(char pChar) { return Append(&pChar, 1); }
    void Clear() { mSize = 0; }

private:
    bool AppendGrowing(const void* pData, size_t pCount);

    unsigned char* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDBUFFER_H
