/*
 * Holds the error texts and the format lookup that the importer and the exporter share. The
 * constructor hands the text table to mError, so a code set without a text of its own is described
 * from here. A format lookup reaches the plug-in registry through the SDK manager at each call and
 * gives -1 when either is null.
 */
#include "rudfilesdk/io/krudio.h"

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EError, so the order must match the enumeration: entry 9 is ePASSWORD_ERROR's text. A
// code added there without a text here would leave a null last entry.
const char* const kErrorTexts[KRudIO::eERROR_COUNT] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Uninitialized filename, use method Initialize(char* pFilename) first",
    "Unidentified error",
    "Index out of range",
    "Password error",
    "Stream options not set",
    "Out of memory resources for embedding textures",
    "Out of memory",
};

}  // namespace

KRudIO::KRudIO(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mError(kErrorTexts, eERROR_COUNT)
{
}

bool KRudIO::SetFileName(const char* fileName)
{
    mFileName = fileName;
    return true;
}

KRudIOPluginRegistry* KRudIO::GetIOPluginRegistry() const
{
    const KRudSdkManager* manager = GetRudSdkManager();
    return manager ? manager->GetIOPluginRegistry() : nullptr;
}

int KRudIO::DetectFileFormat(const char* fileName) const { return DetectFormat(fileName, false); }

int KRudIO::DetectFormat(const char* fileName, bool writer) const
{
    const KRudIOPluginRegistry* registry = GetIOPluginRegistry();
    if (!registry)
        return -1;
    int format = -1;
    // format is used only when detection succeeds; otherwise the native format of the same
    // direction is asked for.
    if (writer ? registry->DetectWriterFileFormat(fileName, format)
               : registry->DetectReaderFileFormat(fileName, format))
        return format;
    return writer ? registry->GetNativeWriterFormat() : registry->GetNativeReaderFormat();
}

}  // namespace rudsdk_20102
