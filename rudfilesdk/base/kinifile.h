#ifndef RUDFILESDK_BASE_KINIFILE_H
#define RUDFILESDK_BASE_KINIFILE_H

// KIniFile: a settings file of named sections, one "key = value" per line.
//
//   [Section]          ; everything after ';' is a comment
//   key = value
//
// Section names are taken as written between '[' and ']' (spaces included);
// keys and values are trimmed of blanks and control characters. A missing or
// unreadable file is no error: look-ups then give their defaults.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KSortedStringMap;

class KIniFile {
public:
    // The file is name in the settings folder. A name starting with '@' is
    // personal to this computer: "<folder>/<computer>.<name without @>".
    // With load set, the whole file is read into memory now; otherwise every
    // look-up reads the file.
    KIniFile(const char* name, bool load);
    ~KIniFile();
    KIniFile(const KIniFile&) = delete;
    KIniFile& operator=(const KIniFile&) = delete;

    // The value of key in section, else defaultValue (which may be null).
    // A loaded file matches whole names, ignoring case. Reading the file
    // directly matches names by prefix: key "Dec" finds "Decimal".
    // The text lives until the next look-up on this object.
    const char* GetValue(const char* section, const char* key, const char* defaultValue);

    // Writes the loaded sections back, sorted by section and key, through the
    // backup file "backupfile.txt" beside the settings file, which then
    // replaces it. Nothing is written for a file that was not loaded. False,
    // with the old file untouched, when the backup cannot be written whole.
    bool Save();

    const KString& GetFileName() const { return mFileName; }
    const KString& GetBackupFileName() const { return mBackupName; }

private:
    void Load();
    void FreeSections();
    const char* ReadValueFromFile(const char* section, const char* key, const char* defaultValue);
    // Writes the sections into a new file; a file that could not be written
    // whole is removed again.
    bool WriteSections(const char* fileName) const;

    KString mFileName;
    KString mBackupName;
    KString mValue;
    KSortedStringMap* mSections = nullptr;
};

// This computer's network name into buffer; "?" and false when unknown.
bool KIniGetComputerName(char* buffer, int size);
// The folder of the settings files, shared by the whole process. Nothing in
// the SDK sets it, so it starts empty: the files are then found at the root.
KString& KIniGetSettingsFolder();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KINIFILE_H
