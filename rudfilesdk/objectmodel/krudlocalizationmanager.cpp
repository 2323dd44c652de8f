/*
 * Finds translation files by their names and reads one when its language is first asked for.
 * GetTranslation and GetCurrentTranslation both start with Scan, which lists file names without
 * reading them and then loads "en" through GetTranslation itself. The language tree owns the maps,
 * and one lock guards the state. These methods call each other while holding that lock, so it has
 * to be one that the same thread can take again. Folder and prefix should be set before the first
 * look-up, because the folder is listed at most once.
 */
#include "rudfilesdk/objectmodel/krudlocalizationmanager.h"

#include <atomic>
#include <new>

#include "rudfilesdk/base/kcriticalsection.h"
#include "rudfilesdk/base/kdirectoryiterator.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/objectmodel/internal/krudxliffreader.h"
#include "rudfilesdk/objectmodel/krudtranslationmap.h"

namespace rudsdk_20102 {

namespace {

struct KLanguageLess {
    // Ordering without regard to case makes "FR" and "fr" the same key, so they share one entry
    // and one map.
    bool operator()(const KString& a, const KString& b) const { return a.CompareNoCase(b.Buffer()) < 0; }
};

bool IsEmptyText(const char* text) { return !text || !*text; }

}  // namespace

struct KRudLocalizationManager::State {
    mutable KCriticalSection mLock;
    KString mFolder;
    KString mPrefix;
    KString mExtension{"xlf"};
    // Atomic because Scan tests it before taking the lock, which keeps later look-ups cheap.
    std::atomic<bool> mScanned{false};
    // A language's file as the scan listed it, its name matching the prefix
    // and the language in any case (empty when the language was not
    // listed: its file is then named by GetXlfFileName), and its map, null
    // until the file has been read.
    struct Language {
        KString mFileName;
        KRudTranslationMap* mMap;
    };
    using Translations = KRedBlackTree<KString, Language, KLanguageLess>;
    Translations mTranslations;
    // Points at a map owned by mTranslations, so the destructor must not delete it separately.
    KRudTranslationMap* mCurrent = nullptr;

    // The language of a file name of the prefix with the extension, or "".
    KString LanguageOf(const char* fileName) const;
    void ListLanguages(const char* folder);
};

KRudLocalizationManager::KRudLocalizationManager() : mState(new State) {}

KRudLocalizationManager::~KRudLocalizationManager()
{
    for (auto* node = mState->mTranslations.First(); node; node = State::Translations::Next(node))
        delete node->mValue.mMap;
    delete mState;
}

void KRudLocalizationManager::SetFolder(const char* folder)
{
    if (IsEmptyText(folder))
        return;
    KCriticalSectionLock lock(mState->mLock);
    mState->mFolder = folder;
}

void KRudLocalizationManager::SetPrefix(const char* prefix)
{
    if (IsEmptyText(prefix))
        return;
    KCriticalSectionLock lock(mState->mLock);
    mState->mPrefix = prefix;
}

KString KRudLocalizationManager::GetPrefix() const
{
    KCriticalSectionLock lock(mState->mLock);
    return mState->mPrefix;
}

KString KRudLocalizationManager::GetXlfFileName(const char* language) const
{
    KCriticalSectionLock lock(mState->mLock);
    KString name = mState->mPrefix;
    name += "-";
    name += language ? language : "";
    name += ".";
    name += mState->mExtension;
    return KPathJoinAndClean(mState->mFolder.Buffer(), name.Buffer());
}

void KRudLocalizationManager::Scan()
{
    if (mState->mScanned)
        return;
    KCriticalSectionLock lock(mState->mLock);
    // Tested again under the lock: another thread may have finished the scan while this one
    // waited.
    if (mState->mScanned)
        return;
    const KString folder = mState->mFolder.IsEmpty() ? KString("./") : mState->mFolder;
    if (mState->mTranslations.GetCount() < 2 && !mState->mPrefix.IsEmpty())
        mState->ListLanguages(folder.Buffer());
    // Set before "en" is loaded, because GetTranslation calls Scan again and would otherwise
    // recurse without end. A thread that sees the flag early still waits at the lock in
    // GetCurrentTranslation until mCurrent is set.
    mState->mScanned = true;
    if (!mState->mCurrent)
        mState->mCurrent = GetTranslation("en");
}

void KRudLocalizationManager::State::ListLanguages(const char* folder)
{
    KDirectoryIterator entries;
    if (!entries.Open(folder))
        return;
    do {
        if (entries.IsDirectory())
            continue;
        const char* fileName = entries.GetEntryName();
        const KString language = LanguageOf(fileName);
        // The null map marks a file that is listed but not yet read. If two names give the same
        // language, the first one listed keeps the entry.
        if (!language.IsEmpty())
            mTranslations.Insert(language, Language{KString(fileName), nullptr});
    } while (entries.Next());
}

KString KRudLocalizationManager::State::LanguageOf(const char* fileName) const
{
    const KString name(fileName);
    const int prefixLength = mPrefix.GetLen();
    const int dot = name.ReverseFindChar('.');
    if (name.Left(prefixLength).CompareNoCase(mPrefix.Buffer()) != 0 || dot < 0 ||
        name.MidToEnd(dot + 1) != mExtension)
        return KString();
    // Skips the prefix and the dash. For "RUDASSET-fr.xlf" the prefix length is 8, start is 9 and
    // dot is 11, so two characters, "fr", are taken. An empty language gives "", which
    // ListLanguages passes over.
    const int start = prefixLength + 1;
    return dot > start ? name.Mid(start, dot - start) : KString();
}

int KRudLocalizationManager::GetLanguageCount() const
{
    KCriticalSectionLock lock(mState->mLock);
    return mState->mTranslations.GetCount();
}

KRudTranslationMap* KRudLocalizationManager::GetTranslation(const char* language)
{
    if (IsEmptyText(language))
        return nullptr;
    // Runs first so that a listed file name, whose case may differ from the built one, is
    // preferred to GetXlfFileName's.
    Scan();
    KCriticalSectionLock lock(mState->mLock);
    auto* known = mState->mTranslations.Find(language);
    if (known && known->mValue.mMap)
        return known->mValue.mMap;
    const KString fileName =
        known && !known->mValue.mFileName.IsEmpty()
            ? KPathJoinAndClean(mState->mFolder.Buffer(), known->mValue.mFileName.Buffer())
            : GetXlfFileName(language);
    auto* map = new (std::nothrow) KRudTranslationMap(language);
    // A failed read stores nothing, so the next call for this language tries the file again.
    // Deleting a null map is harmless.
    if (!map || !KRudReadXliff(fileName.Buffer(), *map)) {
        delete map;
        return nullptr;
    }
    // Only a language whose file was read gets a new entry, so failed requests do not raise
    // GetLanguageCount.
    if (!known)
        known = mState->mTranslations.Insert(language, State::Language{KString(), nullptr}).first;
    // Without a node nothing would own the map, so it is deleted here rather than handed out.
    if (!known) {
        delete map;
        return nullptr;
    }
    known->mValue.mMap = map;
    return map;
}

KRudTranslationMap* KRudLocalizationManager::GetCurrentTranslation()
{
    Scan();
    KCriticalSectionLock lock(mState->mLock);
    return mState->mCurrent;
}

}  // namespace rudsdk_20102
