// Internal header of the Collada reader: a mesh's material entries by name.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAENTRYNAMES_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAENTRYNAMES_H

// A mesh's material entries are found by name: a primitive group's symbol,
// and an instance's binding, which looks for the last entry of that name.
// Most meshes have an entry or two, which a walk finds at once; a mesh of a
// great many symbols would make every look-up a walk of all of them, so
// past kWalkedEntries the reader keeps them here, by name, instead.

#include <set>
#include <string>
#include <unordered_map>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

class KRudColladaEntryNames {
public:
    // Lists up to this long are walked.
    static constexpr size_t kWalkedEntries = 16;

    void Add(const char* name, int index)
    {
        mEntries[name].insert(index);
        ++mCount;
    }

    // The entry at index now goes by another name.
    void Rename(int index, const char* from, const char* to)
    {
        const auto named = mEntries.find(from);
        if (named != mEntries.end())
            named->second.erase(index);
        mEntries[to].insert(index);
    }

    // The last entry of that name, or -1.
    int FindLast(const char* name) const
    {
        const auto named = mEntries.find(name);
        return named == mEntries.end() || named->second.empty() ? -1 : *named->second.rbegin();
    }

    // The entries added.
    size_t GetCount() const { return mCount; }

private:
    std::unordered_map<std::string, std::set<int>, KTextHasher> mEntries;
    size_t mCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAENTRYNAMES_H
