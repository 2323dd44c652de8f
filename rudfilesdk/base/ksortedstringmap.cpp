/*
 * Maps text keys to caller-owned pointers in a sorted pair array. CompareKeys alone defines the
 * order, for searching, inserting and re-sorting alike, so the array must be re-sorted whenever
 * the case mode changes.
 */
#include "rudfilesdk/base/ksortedstringmap.h"

#include <algorithm>
#include <cstring>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

int KSortedStringMap::CompareKeys(const char* a, const char* b) const {
    return mCaseSensitive ? std::strcmp(a, b) : KCompareNoCase(a, b);
}

void KSortedStringMap::Clear() {
    // The pairs hold the map's pointers to the key copies, so the keys are freed before the pairs
    // go.
    for (const auto& pair : mPairs) KFree(pair.mKey);
    mPairs.Clear();
}

bool KSortedStringMap::Add(const char* key, void* value) {
    if (!key) return false;
    char* copy = KStrDup(key);
    if (!copy) return false;
    bool found = false;
    const int index =
        mPairs.Search([&](const char* pairKey) { return CompareKeys(copy, pairKey); }, found);
    // Until the insert succeeds the copy belongs to this method, which must free it on failure.
    if (!mPairs.InsertAt(index, copy, value)) {
        KFree(copy);
        return false;
    }
    return true;
}

void* KSortedStringMap::Find(const char* key, int* index) const {
    bool found = false;
    int position = -1;
    if (key) {
        position =
            mPairs.Search([&](const char* pairKey) { return CompareKeys(key, pairKey); }, found);
    }
    if (index) *index = found ? position : -1;
    return found ? mPairs[position].mValue : nullptr;
}

void* KSortedStringMap::GetFromIndex(int index, const char** key) const {
    if (!mPairs.InRange(index)) return nullptr;
    // The caller gets the map's own key text, which Clear or RemoveAt of this pair frees.
    if (key) *key = mPairs[index].mKey;
    return mPairs[index].mValue;
}

void** KSortedStringMap::GetValueRefAt(int index) {
    return mPairs.InRange(index) ? &mPairs[index].mValue : nullptr;
}

bool KSortedStringMap::RemoveAt(int index) {
    if (!mPairs.InRange(index)) return false;
    KFree(mPairs[index].mKey);
    mPairs.RemoveAt(index);
    return true;
}

void KSortedStringMap::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == mCaseSensitive) return;
    mCaseSensitive = caseSensitive;
    // A stable sort leaves keys that compare equal in the order they had.
    std::stable_sort(mPairs.begin(), mPairs.end(), [this](const auto& a, const auto& b) {
        return CompareKeys(a.mKey, b.mKey) < 0;
    });
}

}  // namespace rudsdk_20102
