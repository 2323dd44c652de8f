#ifndef RUDFILESDK_IO_KRUDIOPLUGINREGISTRY_H
#define RUDFILESDK_IO_KRUDIOPLUGINREGISTRY_H

// KRudIOPluginRegistry: the catalogue of file formats an SDK manager can
// read and write.
//
// A plug-in is three plain functions: a creator that makes a reader or
// writer, an information callback that lists the formats it handles, and
// an IO-settings callback that adds its options to the option tree. Every
// format of a plug-in becomes one entry, and an entry's place in the reader
// or writer list is the format index that the importer, the exporter,
// readers and writers pass around. Each manager owns one registry; its
// constructor registers the built-in formats in the order their list gives
// (krudioformat.h), and programs may register more later.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudExporter;
class KRudImporter;
class KRudIOSettings;
class KRudReader;
class KRudSdkManager;
class KRudWriter;

// subIndex is the format's place within its plug-in, registryIndex its
// index in the registry. Null when no reader or writer can be made; a
// reader creator throws std::bad_alloc when memory runs out, for the
// importer to say so.
using KRudReaderCreateFunc = KRudReader* (*)(KRudSdkManager& manager, KRudImporter& importer,
                                             int subIndex, int registryIndex);
using KRudWriterCreateFunc = KRudWriter* (*)(KRudSdkManager& manager, KRudExporter& exporter,
                                             int subIndex, int registryIndex);
// The requests of KRudIOPluginInfoFunc and what they answer.
enum EIOPluginInfo {
    eINFO_EXTENSIONS = 0,    // null-terminated array of extension texts ("rud")
    eINFO_DESCRIPTIONS = 1,  // null-terminated array of descriptions, parallel to them
    eINFO_VERSIONS = 2,      // null-terminated version names of writer format index, or null
    eINFO_IS_RUD = 0xFBFB,   // a byte that is 1 for an RUD plug-in, or null
};
// Answers a request for a format of the plug-in; null for any other request.
using KRudIOPluginInfoFunc = const void* (*)(int request, int index);
using KRudIOSettingsFillFunc = void (*)(KRudIOSettings& settings);

struct KRudReaderPluginEntry {
    const char* mExtension;    // without the point; the plug-in's static text
    const char* mDescription;  // for file dialogs, "RUD (*.rud)"
    KRudReaderCreateFunc mCreateFunc;
    KRudIOSettingsFillFunc mIOSettingsFunc;
    int mFirstIndex;  // index of the plug-in's first entry
    bool mIsRud;
    bool mIsInternal;  // registered as a built-in plug-in
};

struct KRudWriterPluginEntry {
    const char* mExtension;
    const char* mDescription;
    const char* const* mVersions;  // null-terminated file version names, or null
    KRudWriterCreateFunc mCreateFunc;
    KRudIOSettingsFillFunc mIOSettingsFunc;
    int mFirstIndex;
    bool mIsRud;
    bool mIsInternal;
};

class KRudIOPluginRegistry {
public:
    // Registers the built-in plug-ins.
    KRudIOPluginRegistry();
    virtual ~KRudIOPluginRegistry();
    KRudIOPluginRegistry(const KRudIOPluginRegistry&) = delete;
    KRudIOPluginRegistry& operator=(const KRudIOPluginRegistry&) = delete;

    // Adds one entry per format the information callback lists. firstIndex
    // is the first new entry's index and count their number; -1 and 0 when
    // the plug-in lists none.
    void RegisterReader(KRudReaderCreateFunc create, KRudIOPluginInfoFunc info, int& firstIndex,
                        int& count, KRudIOSettingsFillFunc settings);
    void RegisterWriter(KRudWriterCreateFunc create, KRudIOPluginInfoFunc info, int& firstIndex,
                        int& count, KRudIOSettingsFillFunc settings);

    int GetReaderFormatCount() const { return mReaders.GetCount(); }
    int GetWriterFormatCount() const { return mWriters.GetCount(); }
    // The entry at a format index; null outside the list.
    const KRudReaderPluginEntry* GetReaderEntry(int index) const;
    const KRudWriterPluginEntry* GetWriterEntry(int index) const;
    // The first index of the built-in RUD reader and writer; -1 without.
    int GetNativeReaderFormat() const { return mNativeReaderFormat; }
    int GetNativeWriterFormat() const { return mNativeWriterFormat; }

    // A new reader or writer of the format, owned by the caller; null for an
    // index outside the list or an entry that cannot make one. Memory that
    // runs out for a reader throws std::bad_alloc.
    KRudReader* CreateReader(KRudSdkManager& manager, KRudImporter& importer, int index) const;
    KRudWriter* CreateWriter(KRudSdkManager& manager, KRudExporter& exporter, int index) const;
    // True, with format set, when the text after the file name's last point
    // is a reader format's extension (ignoring case).
    bool DetectReaderFileFormat(const char* fileName, int& format) const;
    // The same in the writer formats: the first one of the extension, so
    // "rud" gives the RUD binary writer.
    bool DetectWriterFileFormat(const char* fileName, int& format) const;
    // The first reader format of that extension (ignoring case), or -1.
    int FindReaderByExtension(const char* extension) const;
    // False outside the list.
    bool ReaderIsRud(int index) const;
    bool WriterIsInternal(int index) const;

    // Runs every reader's, respectively writer's, IO-settings callback in
    // index order.
    void FillReaderIOSettings(KRudIOSettings& settings) const;
    void FillWriterIOSettings(KRudIOSettings& settings) const;

private:
    void RegisterInternalPlugins();

    KArrayTemplate<KRudReaderPluginEntry*> mReaders;
    KArrayTemplate<KRudWriterPluginEntry*> mWriters;
    int mNativeReaderFormat = -1;
    int mNativeWriterFormat = -1;
    bool mIsInternalRegistration = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIOPLUGINREGISTRY_H
