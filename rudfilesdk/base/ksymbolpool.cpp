/*
 * Gives each distinct pair of texts a small integer, so that symbols compare as numbers.
 */
#include "rudfilesdk/base/ksymbolpool.h"

namespace rudsdk_20102 {

int KSymbolPool::GetId(const char* name, const char* realm) {
    const KStringPair key{KString(name ? name : ""), KString(realm ? realm : "")};
    const auto inserted = mIds.Insert(key, mNextId);
    if (!inserted.first) {
        return 0;
    }
    // The counter moves only when a pair was really stored, so known pairs and failed insertions
    // use up no id.
    if (inserted.second) {
        ++mNextId;
    }
    return inserted.first->mValue;
}

KSymbolPool& KSymbolPool::GetGlobal() {
    static KSymbolPool pool;
    return pool;
}

KSymbol::KSymbol(const char* name, const char* realm)
    : mId(KSymbolPool::GetGlobal().GetId(name, realm)) {}

}  // namespace rudsdk_20102
