// The registry's RUD reader creator, and the importer's reader of scenes
// embedded in RUD files.

#include <memory>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud.h"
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
    std::unique_ptr<KRudReaderRud6> probe(new (std::nothrow)
                                              KRudReaderRud6(manager, &importer, registryIndex));
    if (!probe || !probe->FileOpenToProbe(fileName.Buffer()))
        return nullptr;
    int major = 0, minor = 0, revision = 0;
    probe->GetVersion(major, minor, revision);
    if (major == 6)
        return probe.release();
    if (major > 6)
        return nullptr;
    KRudReaderRud* reader = new (std::nothrow) KRudReaderRud(manager, &importer, registryIndex);
    if (reader)
        reader->TakeProbedFile(*probe);
    return reader;
}

namespace {

KRudFieldFileReader* CreateFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                           int formatIndex)
{
    return new (std::nothrow) KRudReaderRud(manager, importer, formatIndex);
}

const KRudBuiltInPluginCreators kRudCreators(KRudBuiltInPluginCreators::eRUD, CreateRudReader,
                                             nullptr);
const KRudBuiltInFieldFileReaderCreator kFieldFileReaderCreator(CreateFieldFileReader);

}  // namespace

}  // namespace rudsdk_20102
