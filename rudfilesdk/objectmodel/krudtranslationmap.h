#ifndef RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H
#define RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H

// The translations of one language: entries {identifier, source text, target
// text} keyed by the identifier, or by the source text when there is no
// identifier. Libraries fill it from their localisation files; the SDK
// manager and the log messages look texts up in it.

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
    // nothing was translated). The text lives as long as its entry.
    const char* Lookup(const char* key, const char* defaultText) const;
    // Stores the entry under identifier, or under source when identifier is
    // empty, replacing an entry with that key. False for a null target or
    // when memory runs out; with both keys empty nothing is stored (true).
    bool AddTranslation(const char* identifier, const char* source, const char* target);

private:
    struct Entry {
        KString mIdentifier;
        KString mSource;
        KString mTarget;
    };

    KString mLanguage;
    KRedBlackTree<KString, Entry> mEntries;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTRANSLATIONMAP_H
