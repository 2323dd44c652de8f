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
    // The reader opens the file to tell its major version; the one that can
    // read it is handed over with the file open, so that the importer's
    // open does not read the file's header again.
    KRudReaderRud6* reader = new (std::nothrow) KRudReaderRud6(manager, &importer, registryIndex);
    if (!reader || !reader->FileOpenToProbe(fileName.Buffer())) {
        delete reader;
        return nullptr;
    }
    int major = 0, minor = 0, revision = 0;
    reader->GetVersion(major, minor, revision);
    if (major == 6)
        return reader;
    delete reader;
    return nullptr;
}

namespace {

const KRudBuiltInPluginCreators kRudCreators(KRudBuiltInPluginCreators::eRUD, CreateRudReader,
                                             nullptr);

}  // namespace

}  // namespace rudsdk_20102
