#include "rudfilesdk/base/kstringpool.h"

namespace rudsdk_20102 {

namespace {

KStringPool* sPool = nullptr;

}  // namespace

void KStringPool::Create() {
    if (!sPool) sPool = new KStringPool;
}

void KStringPool::Destroy() {
    delete sPool;
    sPool = nullptr;
}

KStringPool* KStringPool::Get() { return sPool; }

const KString* KStringPool::Intern(const char* text) {
    // Most texts are pooled already: finding them makes no copy.
    if (!text) text = "";
    if (const auto* pooled = mTexts.FindEquivalent(text)) return &pooled->mKey;
    const auto inserted = mTexts.Insert(KString(text), 1);
    return inserted.first ? &inserted.first->mKey : nullptr;
}

KPooledString::KPooledString(const char* text) {
    if (KStringPool* pool = KStringPool::Get()) mText = pool->Intern(text);
}

KPooledString& KPooledString::Assign(const char* text) {
    KStringPool* pool = KStringPool::Get();
    mText = pool && text ? pool->Intern(text) : nullptr;
    return *this;
}

}  // namespace rudsdk_20102
