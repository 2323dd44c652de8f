/*
 * Resolves texts through two trees: AddTranslation first copies its texts into the pool with
 * Intern, then stores an entry whose pointers, key included, lead into that pool. An entry with an
 * empty target counts as missing for Contains, yet Lookup returns its empty text instead of the
 * default.
 */
#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace rudsdk_20102 {

namespace {

bool IsEmptyText(const char* text) { return !text || !*text; }

}  // namespace

bool KRudTranslationMap::Contains(const char* key) const
{
    if (IsEmptyText(key))
        return false;
    const auto* node = mEntries.Find(key);
    return node && !IsEmptyText(node->mValue.mTarget);
}

const char* KRudTranslationMap::Lookup(const char* key, const char* defaultText) const
{
    if (key) {
        if (const auto* node = mEntries.Find(key))
            return node->mValue.mTarget;
    }
    return defaultText ? defaultText : key;
}

bool KRudTranslationMap::AddTranslation(const char* identifier, const char* source,
                                        const char* target)
{
    if (!target)
        return false;
    Entry entry{nullptr, nullptr, Intern(target)};
    if (!entry.mTarget)
        return false;
    if (!IsEmptyText(identifier) && !(entry.mIdentifier = Intern(identifier)))
        return false;
    if (!IsEmptyText(source) && !(entry.mSource = Intern(source)))
        return false;
    const char* key = entry.mIdentifier ? entry.mIdentifier : entry.mSource;
    if (!key)
        return true;
    const auto inserted = mEntries.Insert(key, entry);
    if (!inserted.first)
        return false;
    // A repeated key may give back the node already there, so the value is assigned here to let
    // the newest entry win.
    inserted.first->mValue = entry;
    return true;
}

const char* KRudTranslationMap::Intern(const char* text)
{
    if (!text)
        return nullptr;
    const KString copy(text);
    if (!copy.IsValid())
        return nullptr;
    const auto inserted = mPool.Insert(copy, 0);
    // The pointer is taken from the pool's node, because the local copy is gone once this returns.
    return inserted.first ? inserted.first->mKey.Buffer() : nullptr;
}

}  // namespace rudsdk_20102
