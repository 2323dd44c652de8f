#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace rudsdk_20102 {

bool KRudTranslationMap::Contains(const char* key) const {
    if (!key || !*key) return false;
    const auto* node = mEntries.Find(KString(key));
    return node && !node->mValue.mTarget.IsEmpty();
}

const char* KRudTranslationMap::Lookup(const char* key, const char* defaultText) const {
    if (key) {
        if (const auto* node = mEntries.Find(KString(key))) return node->mValue.mTarget.Buffer();
    }
    return defaultText ? defaultText : key;
}

bool KRudTranslationMap::AddTranslation(const char* identifier, const char* source,
                                        const char* target) {
    if (!target) return false;
    const Entry entry{identifier, source, target};
    const KString& key = entry.mIdentifier.IsEmpty() ? entry.mSource : entry.mIdentifier;
    if (key.IsEmpty()) return true;
    const auto inserted = mEntries.Insert(key, entry);
    if (!inserted.first) return false;
    if (!inserted.second) inserted.first->mValue = entry;
    return true;
}

}  // namespace rudsdk_20102
