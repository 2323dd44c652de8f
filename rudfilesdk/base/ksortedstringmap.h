#ifndef RUDFILESDK_BASE_KSORTEDSTRINGMAP_H
#define RUDFILESDK_BASE_KSORTEDSTRINGMAP_H

// KSortedStringMap: (text key, value) pairs kept in key order and searched by
// binary search. Every key is a private KStrDup copy.
//
// Keys compare ignoring the case of ASCII letters unless the map is set
// case-sensitive, then in unsigned byte order. Equal keys are kept side by
// side, the newest first.

#include "rudfilesdk/base/ksortedpairarray.h"

namespace rudsdk_20102 {

class KSortedStringMap {
public:
    // The pairs grow by blockSize at a time (the SDK uses 20), faster once
    // they fill a few blocks.
    explicit KSortedStringMap(int blockSize = 20) : mPairs(blockSize) {}
    ~KSortedStringMap() { Clear(); }

    // Frees every key copy and the pairs; the values are the owner's.
    void Clear();
    // Inserts a copy of the key at its sorted position; false for a null key
    // or when memory runs out.
    bool Add(const char* key, void* value);
    // The value of a pair with the key and its index; null and -1 when absent.
    void* Find(const char* key, int* index = nullptr) const;
    // The value and key of the pair at index; null, key untouched, when the
    // index is outside 0..count - 1.
    void* GetFromIndex(int index, const char** key = nullptr) const;
    // The address of the value at index, null outside 0..count - 1.
    void** GetValueRefAt(int index);
    // Removes the pair at index; false outside 0..count - 1.
    bool RemoveAt(int index);
    int GetCount() const { return mPairs.GetCount(); }

    bool IsCaseSensitive() const { return mCaseSensitive; }
    // Changes the key order; pairs already present are re-sorted to it.
    void SetCaseSensitive(bool caseSensitive);

private:
    int CompareKeys(const char* a, const char* b) const;

    KSortedPairArray<char*> mPairs;
    bool mCaseSensitive = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSORTEDSTRINGMAP_H
