#ifndef RUDFILESDK_IO_KRUDIOFORMAT_H
#define RUDFILESDK_IO_KRUDIOFORMAT_H

// KRudIOFormat: how a file format plugs into the plug-in registry.
//
// A format is a reader plug-in, a writer plug-in or both, each the three
// functions krudiopluginregistry.h describes. The SDK's built-in formats
// live in the format libraries, above this one, and this library names
// none of them: the library that gathers them hands in their ordered list
// through one KRudBuiltInFormatsRegistration at namespace scope (the SDK's
// libraries are linked whole), and every registry made afterwards
// registers that list first. A program linked without the formats gets
// registries without built-in formats.

#include <new>

#include "rudfilesdk/io/krudfieldfilereader.h"
#include "rudfilesdk/io/krudfieldfilewriter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"

namespace rudsdk_20102 {

struct KRudReaderPlugin {
    KRudReaderCreateFunc mCreate;
    KRudIOPluginInfoFunc mInfo;
    KRudIOSettingsFillFunc mSettings;  // may be null
};

struct KRudWriterPlugin {
    KRudWriterCreateFunc mCreate;
    KRudIOPluginInfoFunc mInfo;
    KRudIOSettingsFillFunc mSettings;  // may be null
};

// One file format: what its descriptor (krud<format>format.h in the
// format's folder) hands the ordered list.
struct KRudIOFormat {
    KRudReaderPlugin mReader;
    KRudWriterPlugin mWriter;
};

// The creators of a format whose reader and writer are made from the
// manager and their registry index alone. A reader that memory runs out
// for throws std::bad_alloc, which the importer reports, rather than
// passing for a file no reader takes.
template <class Reader>
KRudReader* KRudCreateReader(KRudSdkManager& manager, KRudImporter& /*importer*/,
                             int /*subIndex*/, int registryIndex)
{
    return new Reader(manager, registryIndex);
}

template <class Writer>
KRudWriter* KRudCreateWriter(KRudSdkManager& manager, KRudExporter& /*exporter*/,
                             int /*subIndex*/, int registryIndex)
{
    return new (std::nothrow) Writer(manager, registryIndex);
}

// What an information callback answers, as lists (KRudIOPluginInfoFunc).
struct KRudIOPluginInfoLists {
    const char* const* mExtensions;    // null-terminated
    const char* const* mDescriptions;  // parallel to the extensions
    bool mIsRud;
    const char* const* mVersions;  // null-terminated, or null
    int mVersionFormats;           // formats 0 to mVersionFormats - 1 have mVersions
};

// The answer of an information callback whose plug-in has these lists.
const void* KRudAnswerPluginInfo(const KRudIOPluginInfoLists& lists, int request, int index);

// The built-in formats, as the gathering library lists them.
struct KRudBuiltInFormats {
    // Null-terminated, in the order the registry lists them. The entries of
    // the first RUD reader and writer plug-in are the native formats.
    const KRudReaderPlugin* const* mReaders;
    const KRudWriterPlugin* const* mWriters;
    // The native format's reader and writer of scenes embedded in its
    // files, which the importer and exporter use (krudfieldfilereader.h,
    // krudfieldfilewriter.h).
    KRudFieldFileReaderCreateFunc mFieldFileReader;
    KRudFieldFileWriterCreateFunc mFieldFileWriter;
};

// Hands the built-in formats to this library. Construct one at namespace
// scope; the list must outlive every registry.
class KRudBuiltInFormatsRegistration {
public:
    explicit KRudBuiltInFormatsRegistration(const KRudBuiltInFormats& formats);
};

// The list handed in, or null.
const KRudBuiltInFormats* KRudGetBuiltInFormats();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIOFORMAT_H
