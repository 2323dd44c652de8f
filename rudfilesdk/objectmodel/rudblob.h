#ifndef RUDFILESDK_OBJECTMODEL_RUDBLOB_H
#define RUDFILESDK_OBJECTMODEL_RUDBLOB_H

// rudBlob: a byte block shared between copies and copied on write.
//
// Copies share one heap block and its reference count; Modify gives a blob
// its own block before handing out a writable pointer. An empty blob has no
// block and size 0. Blocks come from the SDK allocator; a failed allocation
// leaves the blob empty. Not thread-safe, like the rest of the SDK.

#include <cstdint>

namespace rudsdk_20102 {

class rudBlob
{
public:
    rudBlob() = default;
    // A new block of size bytes with undefined content; empty for size <= 0.
    explicit rudBlob(int size);
    // Shares the other's block.
    rudBlob(const rudBlob& other);
    rudBlob& operator=(const rudBlob& other);
    ~rudBlob() { Release(); }

    // Replaces the content with a private copy of size bytes at bytes
    // (which may point into this blob's own block); empty for size <= 0.
    void Assign(const void* bytes, int size);

    // Read access; null for an empty blob.
    const void* Access() const { return mData; }
    // Write access: takes a private copy first when the block is shared.
    // Null for an empty blob, and for a shared one when memory runs out.
    void* Modify();
    int Size() const { return mSize; }
    // Number of blobs sharing the block; 0 for an empty blob.
    int RefCount() const { return mRefCount ? *mRefCount : 0; }

    // Equal sizes and equal bytes; two empty blobs are equal.
    bool operator==(const rudBlob& other) const;
    bool operator!=(const rudBlob& other) const { return !(*this == other); }

private:
    void Release();
    // Releases this blob's block and takes over from's, leaving from empty.
    void TakeBlock(rudBlob& from);

    int32_t* mRefCount = nullptr;
    void* mData = nullptr;
    int32_t mSize = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_RUDBLOB_H
