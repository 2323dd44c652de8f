#ifndef RUDFILESDK_BASE_KSORTEDPOINTERMAP_H
#define RUDFILESDK_BASE_KSORTEDPOINTERMAP_H

// KSortedPointerMap: (key word, value) pairs kept in unsigned key order and
// searched by binary search. Keys are pointer-sized words (pointers or
// integer ids); equal keys are kept side by side, the newest first.

#include <cstdint>

#include "rudfilesdk/base/ksortedpairarray.h"

namespace rudsdk_20102 {

class KSortedPointerMap {
public:
    // The pairs grow by blockSize at a time (the SDK uses 20), faster once
    // they fill a few blocks.
    explicit KSortedPointerMap(int blockSize = 20) : mPairs(blockSize) {}

    void Clear() { mPairs.Clear(); }
    // Inserts at the sorted position; false when the pairs cannot grow.
    bool Add(uintptr_t key, void* value);
    // The value of a pair with the key and its index; null and -1 when absent.
    void* Find(uintptr_t key, int* index = nullptr) const;
    // The value and key of the pair at index; null, key untouched, when the
    // index is outside 0..count - 1.
    void* GetFromIndex(int index, uintptr_t* key = nullptr) const;
    int GetCount() const { return mPairs.GetCount(); }

private:
    KSortedPairArray<uintptr_t> mPairs;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSORTEDPOINTERMAP_H
