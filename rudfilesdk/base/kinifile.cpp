/*
 * Finds settings in a text file of sections, either from a sorted map of maps filled at
 * construction or by scanning the file again on each look-up, and writes the map back. Whether
 * mSections is null decides between the two ways: GetValue then reads the file, and Save refuses.
 * Both ways take their lines from the same reader and trim values alike, but the map looks names
 * up whole where the scan accepts prefixes. File names are fixed at construction, so the settings
 * folder has to be set before an object is made.
 */
#include "rudfilesdk/base/kinifile.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <unistd.h>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/ksortedstringmap.h"

namespace rudsdk_20102 {
namespace {

constexpr const char* kBackupName = "backupfile.txt";
constexpr int kComputerNameSize = 255;

using Text = std::string_view;

// Blanks are every byte below '!': spaces, tabs, line ends and other
// control characters.
bool IsBlank(char c) { return static_cast<unsigned char>(c) < '!'; }

Text TrimBlanks(Text text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A value: leading '=' and blanks dropped, trailing blanks too.
Text TrimValue(Text text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '='))
        text.remove_prefix(1);
    return TrimBlanks(text);
}

// The view need not end in a null, so the size test comes first and keeps the comparison inside
// it.
bool StartsWithNoCase(Text text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.data(), prefix, length) == 0;
}

// Reads a settings file line by line, without comments. Lines longer than
// the buffer arrive in pieces.
class LineReader {
public:
    explicit LineReader(const char* fileName) : mFile(std::fopen(fileName, "r")) {}
    ~LineReader() {
        if (mFile)
            std::fclose(mFile);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line with its comment cut off; false at the end.
    bool Next(Text& line) {
        if (!mFile || !std::fgets(mBuffer, sizeof mBuffer, mFile))
            return false;
        // The view points into mBuffer, so a line, and each name or value cut from it, holds only
        // until the next call.
        line = Text(mBuffer, std::strlen(mBuffer));
        line = line.substr(0, line.find(';'));
        return true;
    }

private:
    FILE* mFile;
    char mBuffer[4096];
};

// For a line holding '[' and a later ']': the name between them.
bool SectionName(Text line, Text& name) {
    // Only the first pair counts: "[A][B]" gives "A", and "[]" gives an empty name and still true.
    const size_t open = line.find('[');
    if (open == Text::npos)
        return false;
    const size_t close = line.find(']', open + 1);
    if (close == Text::npos)
        return false;
    name = line.substr(open + 1, close - open - 1);
    return true;
}

KString Format(const KString& folder, const char* computer, const char* name) {
    KString path = folder;
    path += '/';
    if (computer) {
        path += computer;
        path += '.';
    }
    path += name;
    return path;
}

}  // namespace

// With the folder "/cfg" and a computer called "host", "@view.ini" gives "/cfg/host.view.ini" and
// the backup "/cfg/host.backupfile.txt". Both lie in one folder, which lets Save rename one over
// the other.
KIniFile::KIniFile(const char* name, bool load) {
    const KString& folder = KIniGetSettingsFolder();
    if (name && name[0] == '@') {
        char computer[kComputerNameSize];
        KIniGetComputerName(computer, kComputerNameSize);
        mFileName = Format(folder, computer, name + 1);
        mBackupName = Format(folder, computer, kBackupName);
    } else {
        mFileName = Format(folder, nullptr, name ? name : "");
        mBackupName = Format(folder, nullptr, kBackupName);
    }
    if (load)
        Load();
}

KIniFile::~KIniFile() { FreeSections(); }

void KIniFile::Load() {
    // Made before the file is opened, so an unreadable file leaves an empty map, not a null one,
    // and look-ups give defaults without trying the file again.
    mSections = new KSortedStringMap(20);
    LineReader reader(mFileName.Buffer());
    KSortedStringMap* section = nullptr;
    Text line;
    while (reader.Next(line)) {
        Text name;
        if (TrimBlanks(line).empty())
            continue;
        if (SectionName(line, name)) {
            section = new KSortedStringMap(20);
            if (!mSections->Add(KString(name.data(), name.size()).Buffer(), section)) {
                delete section;
                // With no current section, the entries under a refused header are skipped until
                // the next header.
                section = nullptr;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (!section || equals == Text::npos)
            continue;
        const Text key = TrimBlanks(line.substr(0, equals));
        const Text value = TrimValue(line.substr(equals + 1));
        // The map holds bare pointers, so each value gets a block of its own, which FreeSections
        // later releases with KFree. A block that Add refuses is freed here instead.
        char* valueCopy = KStrDup(KString(value.data(), value.size()).Buffer());
        if (valueCopy && !section->Add(KString(key.data(), key.size()).Buffer(), valueCopy))
            KFree(valueCopy);
    }
}

void KIniFile::FreeSections() {
    if (!mSections)
        return;
    // Values go first, then their section, then the outer map, since each level is reached only
    // through the one above.
    for (int s = 0; s < mSections->GetCount(); ++s) {
        auto* section = static_cast<KSortedStringMap*>(mSections->GetFromIndex(s));
        for (int k = 0; k < section->GetCount(); ++k)
            KFree(section->GetFromIndex(k));
        delete section;
    }
    delete mSections;
    mSections = nullptr;
}

const char* KIniFile::GetValue(const char* section, const char* key, const char* defaultValue) {
    if (!mSections)
        return ReadValueFromFile(section, key, defaultValue);
    if (section && key) {
        if (auto* keys = static_cast<KSortedStringMap*>(mSections->Find(section))) {
            if (const char* value = static_cast<const char*>(keys->Find(key)))
                return value;
        }
    }
    return defaultValue;
}

const char* KIniFile::ReadValueFromFile(const char* section, const char* key,
                                        const char* defaultValue) {
    // The default is copied into mValue, so what is returned belongs to this object, whether the
    // key is found or not.
    if (defaultValue)
        mValue = defaultValue;
    if (!section || !key)
        return defaultValue ? mValue.Buffer() : nullptr;

    LineReader reader(mFileName.Buffer());
    bool inside = false;
    Text line;
    while (reader.Next(line)) {
        Text name;
        if (SectionName(line, name)) {
            // The section "Ren" also enters "[Render]". The scan goes on through later matching
            // sections until a key fits, and the first fit wins.
            inside = StartsWithNoCase(name, section);
            continue;
        }
        Text entry = line;
        while (!entry.empty() && IsBlank(entry.front()))
            entry.remove_prefix(1);
        if (!inside || !StartsWithNoCase(entry, key))
            continue;
        // A key given as a prefix ("Dec" of "Decimal") takes the value
        // after the line's '='.
        entry.remove_prefix(std::strlen(key));
        // For the key "Dec", "Decimal = 3" leaves "imal = 3", and cutting at '=' gives "3".
        // Without an '=', as in "Dec 3", the rest of the line is the value.
        const size_t equals = entry.find('=');
        const Text value = TrimValue(equals == Text::npos ? entry : entry.substr(equals));
        mValue = KString(value.data(), value.size());
        return mValue.Buffer();
    }
    return defaultValue ? mValue.Buffer() : nullptr;
}

bool KIniFile::WriteSections(const char* fileName) const {
    FILE* file = std::fopen(fileName, "w+");
    if (!file)
        return false;
    bool written = true;
    for (int s = 0; s < mSections->GetCount() && written; ++s) {
        const char* sectionName = nullptr;
        auto* section = static_cast<KSortedStringMap*>(mSections->GetFromIndex(s, &sectionName));
        written = std::fprintf(file, "%s[%s]\n", s > 0 ? "\n" : "", sectionName) >= 0;
        for (int k = 0; k < section->GetCount() && written; ++k) {
            const char* key = nullptr;
            const char* value = static_cast<const char*>(section->GetFromIndex(k, &key));
            written = std::fprintf(file, "%s = %s\n", key, value) >= 0;
        }
    }
    // Closing flushes buffered text and can fail itself, so its result counts. It stands first in
    // the test so that the file is closed even after a failed write.
    written = (std::fclose(file) == 0) && written;
    if (!written)
        std::remove(fileName);
    return written;
}

bool KIniFile::Save() {
    if (!mSections)
        return false;
    // With no old file to protect, the sections are written straight to the final name.
    FILE* existing = std::fopen(mFileName.Buffer(), "r");
    if (!existing)
        return WriteSections(mFileName.Buffer());
    std::fclose(existing);
    // The old file is replaced only by a complete new one, in one step.
    if (!WriteSections(mBackupName.Buffer()))
        return false;
    return std::rename(mBackupName.Buffer(), mFileName.Buffer()) == 0;
}

bool KIniGetComputerName(char* buffer, int size) {
    if (!buffer || size <= 0)
        return false;
    // A name cut to fit may come without its ending null, so one must be found within size before
    // the buffer is used as text.
    if (gethostname(buffer, static_cast<size_t>(size)) == 0 && std::memchr(buffer, '\0', size)
        && buffer[0] != '\0')
        return true;
    std::strncpy(buffer, "?", static_cast<size_t>(size));
    // This ends the text for every size; a size of 1 leaves an empty string in place of "?".
    buffer[size - 1] = '\0';
    return false;
}

// Built on the first call, so it can be used from other files' static initialisers. Callers change
// the folder through the reference.
KString& KIniGetSettingsFolder() {
    static KString folder;
    return folder;
}

}  // namespace rudsdk_20102
