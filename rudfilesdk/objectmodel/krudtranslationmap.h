#ifndef RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H
#define RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H

// The translations of one language: entries {identifier, source text, target
// text} keyed by the identifier, or by the source text when there is no
// identifier. Libraries fill it from their localisation files; the SDK
// manager and the log messages look texts up in it.
//
// Localisation files repeat the same texts many times (an identifier is
// often its own source text), so the map keeps each distinct text once in a
// pool of its own and the entries point into it. Texts handed out stay
// valid as long as the map.

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudTranslationMap {
public:
    explicit KRudTranslationMap(const char* language) : mLanguage(language) {}
    KRudTranslationMap(const KRudTranslationMap&) = delete;
    KRudTranslationMap& operator=(const KRudTranslationMap&) = delete;

    const KString& GetLanguage() const { return mLanguage; }

    // True when key is not empty and its entry has a target text.
    bool Contains(const char* key) const;
    // The target text of key's entry; otherwise defaultText when not null;
    // otherwise key itself (the same pointer, so a caller can tell that
    // nothing was translated).
    const char* Lookup(const char* key, const char* defaultText) const;
    // Stores the entry under identifier, or under source when identifier is
    // empty (null reads as empty), replacing an entry with that key. False
    // for a null target or when memory runs out; with both keys empty
    // nothing is stored (true).
    bool AddTranslation(const char* identifier, const char* source, const char* target);
    // The pool's copy of text, added when the pool has none; null for a
    // null text or when memory runs out.
    const char* Intern(const char* text);

private:
    struct Entry {
        const char* mIdentifier;  // pooled; null when empty
        const char* mSource;      // pooled; null when empty
        const char* mTarget;      // pooled
    };

    KString mLanguage;
    KRedBlackTree<KString, int> mPool;  // the value is unused
    // Keyed by pooled texts, compared byte by byte.
    KRedBlackTree<const char*, Entry, KCStringLess> mEntries;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H
