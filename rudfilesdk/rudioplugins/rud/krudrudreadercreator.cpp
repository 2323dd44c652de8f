// The registry's RUD reader creator.

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {

KRudReader* CreateRudReader(KRudSdkManager& manager, KRudImporter& importer, int /*subIndex*/,
                            int registryIndex)
{
    const KString fileName = importer.GetFileName();
    if (fileName.IsEmpty())
        return new (std::nothrow) KRudReaderRud6(manager, &importer, registryIndex);
    // A throw-away reader opens the file and tells its major version.
    int major = 0, minor = 0, revision = 0;
    {
        KRudReaderRud6 probe(manager, &importer, registryIndex);
        if (!probe.FileOpen(fileName.Buffer()))
            return nullptr;
        probe.GetVersion(major, minor, revision);
        probe.FileClose();
    }
    if (major != 6)
        return nullptr;
    return new (std::nothrow) KRudReaderRud6(manager, &importer, registryIndex);
}

namespace {

const KRudBuiltInRudReaderCreator kRudReaderCreator(CreateRudReader);

}  // namespace

}  // namespace rudsdk_20102
