/*
 * Keeps two growing lists of heap-allocated format entries, one for readers and one for writers,
 * and answers look-ups by index, extension or file name. The registration methods feed one shared
 * template that asks a plug-in's information callback what it handles and appends an entry per
 * extension. No entry is removed before the destructor, so an index handed out stays good for the
 * registry's life. Creation goes back from such an index to the plug-in's own numbering before
 * calling its creator. The constructor registers the built-in formats first, so they hold the
 * lowest indices.
 */
#include "rudfilesdk/io/krudiopluginregistry.h"

#include <new>
#include <type_traits>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

// The shared steps of RegisterReader and RegisterWriter: one entry per
// listed extension, appended to entries.
template <class Entry, class Create>
void RegisterPlugin(KArrayTemplate<Entry*>& entries, Create create, KRudIOPluginInfoFunc info,
                    int& firstIndex, int& count, KRudIOSettingsFillFunc settings, bool internal)
{
    // Both results are reset before any early return, so a caller can reuse the same variables for
    // several plug-ins without seeing the previous one's numbers.
    firstIndex = -1;
    count = 0;
    if (!info)
        return;
    // The entries keep the pointers these requests return and copy no text, so the plug-in's
    // arrays and strings must stay alive as long as the registry.
    const auto* extensions = static_cast<const char* const*>(info(eINFO_EXTENSIONS, 0));
    const auto* descriptions = static_cast<const char* const*>(info(eINFO_DESCRIPTIONS, 0));
    if (!extensions)
        return;
    // Taken before the loop, so that all entries of this plug-in share it. With 2 entries present,
    // a plug-in of three formats gets indices 2, 3 and 4, each with mFirstIndex 2.
    const int pluginFirst = entries.GetCount();
    for (int i = 0; extensions[i]; ++i) {
        Entry* entry = new (std::nothrow) Entry{};
        // Running out of memory ends the registration quietly: entries already added stay, and
        // firstIndex and count describe just those.
        if (!entry)
            return;
        entry->mExtension = extensions[i];
        // The descriptions array may be absent, but when present it is read at the same i without
        // a check of its own end, so it needs an element for each extension.
        entry->mDescription = descriptions ? descriptions[i] : nullptr;
        // Reader entries have no mVersions member; the compile-time test keeps this assignment out
        // of their instantiation.
        if constexpr (std::is_same_v<Entry, KRudWriterPluginEntry>)
            entry->mVersions = static_cast<const char* const*>(info(eINFO_VERSIONS, i));
        const auto* isRud = static_cast<const unsigned char*>(info(eINFO_IS_RUD, i));
        entry->mCreateFunc = create;
        entry->mIOSettingsFunc = settings;
        entry->mFirstIndex = pluginFirst;
        entry->mIsRud = isRud && *isRud == 1;
        entry->mIsInternal = internal;
        const int index = entries.Add(entry);
        // The list did not take the entry, so it is still owned here and must be freed.
        if (index < 0) {
            delete entry;
            return;
        }
        if (firstIndex == -1)
            firstIndex = index;
        ++count;
    }
}

template <class Entry>
const Entry* EntryAt(const KArrayTemplate<Entry*>& entries, int index)
{
    return index >= 0 && index < entries.GetCount() ? entries[index] : nullptr;
}

// The callback is stored per entry, so a plug-in with three formats has its callback run three
// times. Callbacks therefore have to bear being repeated on the same settings.
template <class Entry>
void FillSettings(const KArrayTemplate<Entry*>& entries, KRudIOSettings& settings)
{
    for (const Entry* entry : entries) {
        if (entry->mIOSettingsFunc)
            entry->mIOSettingsFunc(settings);
    }
}

}  // namespace

KRudIOPluginRegistry::KRudIOPluginRegistry() { RegisterInternalPlugins(); }

// The lists hold plain pointers, so the entries are deleted one by one; the texts they point to
// belong to the plug-ins.
KRudIOPluginRegistry::~KRudIOPluginRegistry()
{
    for (KRudReaderPluginEntry* entry : mReaders)
        delete entry;
    for (KRudWriterPluginEntry* entry : mWriters)
        delete entry;
}

void KRudIOPluginRegistry::RegisterReader(KRudReaderCreateFunc create, KRudIOPluginInfoFunc info,
                                          int& firstIndex, int& count,
                                          KRudIOSettingsFillFunc settings)
{
    RegisterPlugin(mReaders, create, info, firstIndex, count, settings, mIsInternalRegistration);
}

void KRudIOPluginRegistry::RegisterWriter(KRudWriterCreateFunc create, KRudIOPluginInfoFunc info,
                                          int& firstIndex, int& count,
                                          KRudIOSettingsFillFunc settings)
{
    RegisterPlugin(mWriters, create, info, firstIndex, count, settings, mIsInternalRegistration);
}

// The built-in formats in the order of their list; the first RUD reader
// and writer plug-ins give the native formats.
void KRudIOPluginRegistry::RegisterInternalPlugins()
{
    mNativeReaderFormat = -1;
    mNativeWriterFormat = -1;
    // Without a list of built-in formats the registry stays empty and both native formats remain
    // -1.
    const KRudBuiltInFormats* formats = KRudGetBuiltInFormats();
    if (!formats)
        return;
    // RegisterReader and RegisterWriter copy this flag into each new entry, so it must be true
    // just for the two loops below; plug-ins registered afterwards count as external.
    mIsInternalRegistration = true;
    int first = -1, count = 0;
    for (const KRudReaderPlugin* const* plugin = formats->mReaders; plugin && *plugin; ++plugin) {
        RegisterReader((*plugin)->mCreate, (*plugin)->mInfo, first, count, (*plugin)->mSettings);
        // The count test comes before the list access because first is -1 when the plug-in added
        // nothing. Once a native format is set, later RUD plug-ins leave it alone.
        if (mNativeReaderFormat < 0 && count > 0 && mReaders[first]->mIsRud)
            mNativeReaderFormat = first;
    }
    for (const KRudWriterPlugin* const* plugin = formats->mWriters; plugin && *plugin; ++plugin) {
        RegisterWriter((*plugin)->mCreate, (*plugin)->mInfo, first, count, (*plugin)->mSettings);
        if (mNativeWriterFormat < 0 && count > 0 && mWriters[first]->mIsRud)
            mNativeWriterFormat = first;
    }
    mIsInternalRegistration = false;
}

const KRudReaderPluginEntry* KRudIOPluginRegistry::GetReaderEntry(int index) const
{
    return EntryAt(mReaders, index);
}

const KRudWriterPluginEntry* KRudIOPluginRegistry::GetWriterEntry(int index) const
{
    return EntryAt(mWriters, index);
}

KRudReader* KRudIOPluginRegistry::CreateReader(KRudSdkManager& manager, KRudImporter& importer,
                                               int index) const
{
    const KRudReaderPluginEntry* entry = GetReaderEntry(index);
    if (!entry || !entry->mCreateFunc)
        return nullptr;
    // The creator wants the place within its plug-in as well: index 4 with mFirstIndex 2 gives
    // subIndex 2.
    return entry->mCreateFunc(manager, importer, index - entry->mFirstIndex, index);
}

KRudWriter* KRudIOPluginRegistry::CreateWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                               int index) const
{
    const KRudWriterPluginEntry* entry = GetWriterEntry(index);
    if (!entry || !entry->mCreateFunc)
        return nullptr;
    return entry->mCreateFunc(manager, exporter, index - entry->mFirstIndex, index);
}

namespace {

// The first entry of that extension (ignoring case), or -1.
template <class Entry>
int FindByExtension(const KArrayTemplate<Entry*>& entries, const char* extension)
{
    if (!extension)
        return -1;
    // Duplicate extensions are accepted at registration, and the lowest index wins here. A later
    // plug-in for an extension that a built-in one already has is reachable by index but not found
    // by this search.
    for (int i = 0; i < entries.GetCount(); ++i) {
        const char* own = entries[i]->mExtension;
        if (own && KString(own).CompareNoCase(extension) == 0)
            return i;
    }
    return -1;
}

// The entry of the text after the file name's last point, or -1.
template <class Entry>
int FindByFileName(const KArrayTemplate<Entry*>& entries, const char* fileName)
{
    if (!fileName)
        return -1;
    const KString name(fileName);
    const int point = name.ReverseFindChar('.');
    // For "scene.v2.rud" the last point is at 8, so the search is for "rud". The temporary string
    // lives until the whole return expression is done, which keeps Buffer() valid during the
    // search.
    return point < 0 ? -1 : FindByExtension(entries, name.MidToEnd(point + 1).Buffer());
}

}  // namespace

bool KRudIOPluginRegistry::DetectReaderFileFormat(const char* fileName, int& format) const
{
    const int found = FindByFileName(mReaders, fileName);
    // On failure format keeps the caller's value, so the return value has to be checked before
    // using it.
    if (found >= 0)
        format = found;
    return found >= 0;
}

bool KRudIOPluginRegistry::DetectWriterFileFormat(const char* fileName, int& format) const
{
    const int found = FindByFileName(mWriters, fileName);
    if (found >= 0)
        format = found;
    return found >= 0;
}

int KRudIOPluginRegistry::FindReaderByExtension(const char* extension) const
{
    return FindByExtension(mReaders, extension);
}

bool KRudIOPluginRegistry::ReaderIsRud(int index) const
{
    const KRudReaderPluginEntry* entry = GetReaderEntry(index);
    return entry && entry->mIsRud;
}

bool KRudIOPluginRegistry::WriterIsInternal(int index) const
{
    const KRudWriterPluginEntry* entry = GetWriterEntry(index);
    return entry && entry->mIsInternal;
}

void KRudIOPluginRegistry::FillReaderIOSettings(KRudIOSettings& settings) const
{
    FillSettings(mReaders, settings);
}

void KRudIOPluginRegistry::FillWriterIOSettings(KRudIOSettings& settings) const
{
    FillSettings(mWriters, settings);
}

}  // namespace rudsdk_20102
