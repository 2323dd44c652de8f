#ifndef RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H

// KRudLocalizationManager: a library's translations, one map per language.
//
// A language's translations lie in an XLIFF file named after a prefix, a
// dash, the language and the extension "xlf" ("RUDASSET-fr.xlf") in one
// folder. The first look-up lists that folder once for the languages it
// offers and makes English the translation in use; a language's file is
// read when that language is first asked for, and its map stays until the
// manager goes.
//
// Libraries register their manager with the SDK manager, which asks each in
// turn to localise a text, and look-ups may come from several threads: every
// operation runs under the manager's own lock. Maps handed out stay valid
// as long as the manager.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudTranslationMap;

class KRudLocalizationManager {
public:
    // No folder, no prefix: nothing to translate until both are set.
    KRudLocalizationManager();
    ~KRudLocalizationManager();
    KRudLocalizationManager(const KRudLocalizationManager&) = delete;
    KRudLocalizationManager& operator=(const KRudLocalizationManager&) = delete;

    // The folder of the files (the current directory while empty) and the
    // prefix of their names; null and empty texts are ignored.
    void SetFolder(const char* folder);
    void SetPrefix(const char* prefix);
    KString GetPrefix() const;
    // The file of a language: folder/prefix-language.xlf, cleaned.
    KString GetXlfFileName(const char* language) const;

    // Once per manager: unless two languages are known already, lists the
    // folder for files of the prefix (compared ignoring case) with the
    // extension "xlf" (exact) and takes the text between the dash and the
    // dot as a language; then makes the "en" map the one in use. Later
    // calls do nothing.
    void Scan();
    // The languages known (found by the scan or read since), in no
    // particular order; language names compare ignoring case.
    int GetLanguageCount() const;
    // The map of language, read from its file on first use (the file the
    // scan listed for it, else GetXlfFileName's); null for a null or empty
    // language or when the file cannot be read.
    KRudTranslationMap* GetTranslation(const char* language);
    // The map in use after a scan ("en"), or null.
    KRudTranslationMap* GetCurrentTranslation();

private:
    struct State;
    State* mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDLOCALIZATIONMANAGER_H
