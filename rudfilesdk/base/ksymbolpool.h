#ifndef RUDFILESDK_BASE_KSYMBOLPOOL_H
#define RUDFILESDK_BASE_KSYMBOLPOOL_H

// KSymbolPool and KSymbol: process-wide integer ids of (name, realm) pairs.
//
// Ids are given from 1 in order of first use and never reused; the same pair
// always gives the same id.

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstringlist.h"

namespace rudsdk_20102 {

class KSymbolPool {
public:
    KSymbolPool() = default;

    // The id of (name, realm), given the next id when the pair is new. Null
    // texts count as "". 0 when a new pair cannot be stored.
    int GetId(const char* name, const char* realm);
    int GetCount() const { return mIds.GetCount(); }

    // The process-wide pool, emptied at exit.
    static KSymbolPool& GetGlobal();

private:
    KRedBlackTree<KStringPair, int, KStringPairLess> mIds;
    int mNextId = 1;
};

class KSymbol {
public:
    // The id of (name, realm) in the process-wide pool.
    KSymbol(const char* name, const char* realm);

    int GetId() const { return mId; }
    bool operator==(const KSymbol& other) const { return mId == other.mId; }
    bool operator!=(const KSymbol& other) const { return mId != other.mId; }

private:
    int mId;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSYMBOLPOOL_H
