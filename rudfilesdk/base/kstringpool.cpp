/*
 * Holds one copy of each distinct text, so that handles can be compared as pointers. Intern looks
 * a text up by hash and copies it only when it is new; the pooled handles below are thin wrappers
 * over its result.
 */
#include "rudfilesdk/base/kstringpool.h"

#include <cstring>
#include <new>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

namespace {

KStringPool* sPool = nullptr;

// Room for the property names of the built-in classes before the first
// growth.
constexpr size_t kFirstSlotCount = 1024;

}  // namespace

KStringPool::KStringPool() : mKey(KGetTextHashKey()) {}

void KStringPool::Create() {
    if (!sPool) sPool = new KStringPool;
}

// Create calls are not counted: a single Destroy ends the pool and leaves every handle dangling.
void KStringPool::Destroy() {
    delete sPool;
    sPool = nullptr;
}

KStringPool* KStringPool::Get() { return sPool; }

const KString* KStringPool::Intern(const char* text) {
    // Most texts are pooled already: finding them makes no copy.
    if (!text) text = "";
    try {
        // Must come before Look, because the slot Look reports for a missing text is the one Fill
        // uses further down.
        mSlots.Reserve(kFirstSlotCount);
        const uint32_t hash = KHashText(text, mKey);
        size_t slot = 0;
        const int found = mSlots.Look(
            hash,
            [&](int entry) {
                const Entry& candidate = mEntries[size_t(entry)];
                // Comparing hashes first spares the string comparison for nearly every other text.
                return candidate.mHash == hash && std::strcmp(candidate.mText->Buffer(), text) == 0;
            },
            slot);
        if (found >= 0) return mEntries[size_t(found)].mText;
        KString* pooled = mStrings.Add();
        if (!pooled) return nullptr;
        *pooled = text;
        mEntries.push_back({hash, pooled});
        // The callback returns stored hashes, so no pooled text is hashed again.
        mSlots.Fill(slot, int(mEntries.size() - 1), mEntries.size(),
                    [this](size_t entry) { return mEntries[entry].mHash; });
        return pooled;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
