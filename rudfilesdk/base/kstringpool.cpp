#include "rudfilesdk/base/kstringpool.h"

#include <cstring>
#include <new>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

namespace {

KStringPool* sPool = nullptr;

}  // namespace

KStringPool::~KStringPool() { delete[] mSlots; }

bool KStringPool::Grow() {
    if (mCapacity > UINT32_MAX / 2) return false;
    const uint32_t capacity = mCapacity ? mCapacity * 2 : 1024;
    Slot* slots = new (std::nothrow) Slot[capacity]();
    if (!slots) return false;
    for (uint32_t i = 0; i < mCapacity; ++i) {
        if (!mSlots[i].mText) continue;
        uint32_t at = mSlots[i].mHash & (capacity - 1);
        while (slots[at].mText) at = (at + 1) & (capacity - 1);
        slots[at] = mSlots[i];
    }
    delete[] mSlots;
    mSlots = slots;
    mCapacity = capacity;
    return true;
}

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
    if (uint32_t(mCount) * 2 >= mCapacity && !Grow()) return nullptr;
    const uint32_t hash = KHashText(text);
    uint32_t at = hash & (mCapacity - 1);
    for (; mSlots[at].mText; at = (at + 1) & (mCapacity - 1)) {
        if (mSlots[at].mHash == hash && std::strcmp(mSlots[at].mText->Buffer(), text) == 0)
            return mSlots[at].mText;
    }
    KString* pooled = mStrings.Add();
    if (!pooled) return nullptr;
    *pooled = text;
    mSlots[at] = {hash, pooled};
    ++mCount;
    return pooled;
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
