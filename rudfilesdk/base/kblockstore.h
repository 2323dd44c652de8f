#ifndef RUDFILESDK_BASE_KBLOCKSTORE_H
#define RUDFILESDK_BASE_KBLOCKSTORE_H

// KBlockStore<T, N>: items made N at a time, for a store that is filled
// item by item and emptied at once (a string pool, the records of a set of
// options). One allocation serves N items instead of one each, and an item
// stays where it is until the store is cleared.

#include <cstdint>
#include <new>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

template <class T, int N>
class KBlockStore {
public:
    KBlockStore() = default;
    ~KBlockStore() { Clear(); }
    KBlockStore(const KBlockStore&) = delete;
    KBlockStore& operator=(const KBlockStore&) = delete;

    // The next item, as T() makes it; null when memory runs out.
    T* Add()
    {
        if (mCount == mBlocks.GetCount() * N) {
            T* block = new (std::nothrow) T[N];
            if (!block)
                return nullptr;
            if (mBlocks.Add(block) < 0) {
                delete[] block;
                return nullptr;
            }
        }
        T* item = mBlocks[mCount / N] + mCount % N;
        ++mCount;
        return item;
    }

    // Whether item is one of the items Add gave.
    bool Contains(const T* item) const
    {
        // Addresses compared as numbers: item may lie in no block at all.
        const uintptr_t at = reinterpret_cast<uintptr_t>(item);
        for (int block = 0; block < mBlocks.GetCount(); ++block) {
            const uintptr_t first = reinterpret_cast<uintptr_t>(mBlocks[block]);
            const int used = mCount - block * N < N ? mCount - block * N : N;
            if (at >= first && at < first + used * sizeof(T))
                return true;
        }
        return false;
    }

    int GetCount() const { return mCount; }

    // Destroys every item.
    void Clear()
    {
        for (T* block : mBlocks)
            delete[] block;
        mBlocks.Clear();
        mCount = 0;
    }

private:
    KArrayTemplate<T*> mBlocks;
    int mCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KBLOCKSTORE_H
