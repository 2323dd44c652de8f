#ifndef RUDFILESDK_BASE_KCHUNKEDARRAY_H
#define RUDFILESDK_BASE_KCHUNKEDARRAY_H

// KChunkedArray<T>: a growing list of plain items kept in chunks of 65,536
// items, for readers that gather millions of items of unknown number. A
// full chunk never moves, so growing copies nothing and holds no second
// copy while it grows, as a doubling array does; an index reaches its item
// through one chunk look-up. The first chunk starts small and doubles until
// it is full, so that the many short lists of a reader (one per group, say)
// hold what they gather, not a chunk each. Chunks come from the allocation
// hooks (KMalloc), so they count with the SDK's memory.

#include <cstring>
#include <type_traits>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

template <typename T>
class KChunkedArray {
    static_assert(std::is_trivially_copyable<T>::value, "items are plain bytes");

public:
    static constexpr int kChunkBits = 16;
    static constexpr int kChunkSize = 1 << kChunkBits;
    static constexpr int kFirstChunkSize = 16;  // the first chunk's room at the start

    KChunkedArray() = default;
    ~KChunkedArray() { Clear(); }
    KChunkedArray(const KChunkedArray&) = delete;
    KChunkedArray& operator=(const KChunkedArray&) = delete;

    int GetCount() const { return mCount; }

    // Appends a copy of item; its index, or -1 when memory runs out or the
    // count would pass INT_MAX.
    int Add(const T& item)
    {
        if (mCount == mCapacity && !Grow())
            return -1;
        std::memcpy(&mChunks[mCount >> kChunkBits][mCount & (kChunkSize - 1)], &item, sizeof(T));
        return mCount++;
    }

    // 0 <= index < GetCount().
    T& operator[](int index) { return mChunks[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const T& operator[](int index) const
    {
        return mChunks[index >> kChunkBits][index & (kChunkSize - 1)];
    }

    // Lowers the count to count (0 <= count <= GetCount()); the room stays.
    void Truncate(int count) { mCount = count; }

    // Copies items first .. first + count - 1 to out, chunk by chunk.
    void CopyTo(T* out, int first, int count) const
    {
        while (count > 0) {
            const int offset = first & (kChunkSize - 1);
            const int run = count < kChunkSize - offset ? count : kChunkSize - offset;
            std::memcpy(out, &mChunks[first >> kChunkBits][offset], sizeof(T) * size_t(run));
            out += run;
            first += run;
            count -= run;
        }
    }

    // Frees every chunk.
    void Clear()
    {
        for (T* chunk : mChunks)
            KFree(chunk);
        mChunks.Clear();
        mCount = 0;
        mCapacity = 0;
    }

private:
    // Room for one more item: the first chunk doubled while it is not
    // full, else a new full chunk.
    bool Grow()
    {
        if (mChunks.GetCount() == 1 && mCapacity < kChunkSize) {
            const int capacity = 2 * mCapacity < kChunkSize ? 2 * mCapacity : kChunkSize;
            T* chunk = static_cast<T*>(KRealloc(mChunks[0], sizeof(T) * size_t(capacity)));
            if (!chunk)
                return false;
            mChunks[0] = chunk;
            mCapacity = capacity;
            return true;
        }
        if (mChunks.GetCount() > (INT32_MAX >> kChunkBits) - 1)
            return false;
        const int size = mChunks.GetCount() == 0 ? kFirstChunkSize : kChunkSize;
        T* chunk = static_cast<T*>(KMalloc(sizeof(T) * size_t(size)));
        if (!chunk)
            return false;
        if (mChunks.Add(chunk) < 0) {
            KFree(chunk);
            return false;
        }
        mCapacity += size;
        return true;
    }

    KArrayTemplate<T*> mChunks;
    int mCount = 0;
    int mCapacity = 0;  // the items the chunks have room for
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KCHUNKEDARRAY_H
