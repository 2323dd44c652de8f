#ifndef RUDFILESDK_BASE_KSTRINGPOOL_H
#define RUDFILESDK_BASE_KSTRINGPOOL_H

// KStringPool and KPooledString: the process-wide set of interned texts
// (property names).
//
// The pool exists from Create to Destroy (the SDK manager calls them for its
// first and last instance). An interned text stays until the pool is
// destroyed, so a KPooledString is a single pointer and equal texts give
// equal handles. While there is no pool, pooled strings are null; a handle
// must not be read after the pool is destroyed.

#include <cstdint>
#include <vector>

#include "rudfilesdk/base/kblockstore.h"
#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

class KStringPool {
public:
    // Creates the process-wide pool unless it exists.
    static void Create();
    // Destroys the pool with every interned text.
    static void Destroy();
    // The pool, or null.
    static KStringPool* Get();

    // The interned copy of text (null counts as ""); null on exhaustion.
    const KString* Intern(const char* text);
    int GetCount() const { return static_cast<int>(mEntries.size()); }

private:
    // Texts are found by hash: a look-up, made for every property created,
    // hashes the text once and compares it with the texts of its hash only.
    // The pool outlives the tables of any one read, so it hashes with the
    // key in use when it was made, whatever key a test puts in use later.
    struct Entry {
        uint32_t mHash;
        KString* mText;
    };

    KStringPool();
    ~KStringPool() = default;
    KStringPool(const KStringPool&) = delete;
    KStringPool& operator=(const KStringPool&) = delete;

    const KTextHashKey mKey;
    std::vector<Entry> mEntries;
    KHashSlots mSlots;
    // The interned strings: the pool is filled by the hundred as classes
    // and options are built, and emptied at once.
    KBlockStore<KString, 256> mStrings;
};

class KPooledString {
public:
    KPooledString() = default;
    // Interns text when the pool exists (null as ""); otherwise null.
    explicit KPooledString(const char* text);

    // As the constructor, except that a null text gives a null handle.
    KPooledString& Assign(const char* text);

    bool IsNull() const { return mText == nullptr; }
    // The text; "" for a null handle.
    const char* Buffer() const { return mText ? mText->Buffer() : ""; }

    // Handles of equal texts are equal.
    bool operator==(const KPooledString& other) const { return mText == other.mText; }
    bool operator!=(const KPooledString& other) const { return mText != other.mText; }

private:
    const KString* mText = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSTRINGPOOL_H
