/*
 * Keeps a heap block and a separately allocated count that several blobs can point to. Assign and
 * Modify fill a new block in a local blob and move it in through TakeBlock, while Release drops a
 * blob's share and frees the block with the last one.
 */
#include "rudfilesdk/objectmodel/rudblob.h"

#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

rudBlob::rudBlob(int size)
{
    if (size <= 0) return;
    mData = KMalloc(static_cast<size_t>(size));
    mRefCount = static_cast<int32_t*>(KMalloc(sizeof(int32_t)));
    // Block and count are kept or given up together, so a blob never has data without a count.
    if (!mData || !mRefCount) {
        KFree(mData);
        KFree(mRefCount);
        mData = nullptr;
        mRefCount = nullptr;
        return;
    }
    *mRefCount = 1;
    mSize = size;
}

rudBlob::rudBlob(const rudBlob& other)
    : mRefCount(other.mRefCount), mData(other.mData), mSize(other.mSize)
{
    if (mRefCount) ++*mRefCount;
}

rudBlob& rudBlob::operator=(const rudBlob& other)
{
    // Blobs that share a block already, or are both empty, need no change of count.
    if (this == &other || mData == other.mData) return *this;
    Release();
    mRefCount = other.mRefCount;
    mData = other.mData;
    mSize = other.mSize;
    if (mRefCount) ++*mRefCount;
    return *this;
}

void rudBlob::Assign(const void* bytes, int size)
{
    // The new block is filled before the old one is released, so bytes may
    // lie in the old block.
    rudBlob fresh(size);
    // An empty fresh blob, from size <= 0 or lack of memory, skips the copy and leaves this blob
    // empty.
    if (fresh.mData) std::memcpy(fresh.mData, bytes, static_cast<size_t>(size));
    TakeBlock(fresh);
}

void* rudBlob::Modify()
{
    // With a count of 2, the copy starts at 1 and TakeBlock lowers the old count to 1, leaving the
    // other blob's bytes untouched.
    if (mRefCount && *mRefCount > 1) {
        rudBlob copy(mSize);
        // Without memory the blob keeps sharing and offers no write access.
        if (!copy.mData) return nullptr;
        std::memcpy(copy.mData, mData, static_cast<size_t>(mSize));
        TakeBlock(copy);
    }
    return mData;
}

void rudBlob::TakeBlock(rudBlob& from)
{
    Release();
    mRefCount = from.mRefCount;
    mData = from.mData;
    mSize = from.mSize;
    // Emptying from keeps its destructor from releasing the block just taken over.
    from.mRefCount = nullptr;
    from.mData = nullptr;
    from.mSize = 0;
}

bool rudBlob::operator==(const rudBlob& other) const
{
    if (mSize != other.mSize) return false;
    // The size test keeps null pointers away from memcmp.
    return mSize == 0 || mData == other.mData ||
           std::memcmp(mData, other.mData, static_cast<size_t>(mSize)) == 0;
}

void rudBlob::Release()
{
    if (mRefCount && --*mRefCount == 0) {
        KFree(mData);
        KFree(mRefCount);
    }
    mRefCount = nullptr;
    mData = nullptr;
    mSize = 0;
}

}  // namespace rudsdk_20102
