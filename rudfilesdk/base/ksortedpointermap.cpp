/*
 * Keeps word-and-pointer pairs sorted so that a binary search can serve both Add and Find: the
 * position it returns is where a new pair goes, or where a present one is read.
 */
#include "rudfilesdk/base/ksortedpointermap.h"

namespace rudsdk_20102 {

namespace {

// Orders the sought key against a pair's key as unsigned words.
struct KeyOrder {
    uintptr_t mKey;
    int operator()(uintptr_t pairKey) const { return mKey < pairKey ? -1 : mKey > pairKey ? 1 : 0; }
};

}  // namespace

bool KSortedPointerMap::Add(uintptr_t key, void* value) {
    bool found = false;
    const int index = mPairs.Search(KeyOrder{key}, found);
    return mPairs.InsertAt(index, key, value);
}

void* KSortedPointerMap::Find(uintptr_t key, int* index) const {
    bool found = false;
    const int position = mPairs.Search(KeyOrder{key}, found);
    // The index is written on a miss too, so a caller needn't preset it.
    if (index) *index = found ? position : -1;
    return found ? mPairs[position].mValue : nullptr;
}

void* KSortedPointerMap::GetFromIndex(int index, uintptr_t* key) const {
    if (!mPairs.InRange(index)) return nullptr;
    if (key) *key = mPairs[index].mKey;
    return mPairs[index].mValue;
}

}  // namespace rudsdk_20102
