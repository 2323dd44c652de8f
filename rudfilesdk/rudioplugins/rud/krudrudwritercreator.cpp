// The registry's RUD writer creator, and the exporter's writer of scenes
// embedded in RUD files.

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/rudioplugins/rud/krudwriterrud.h"
#include "rudfilesdk/rudioplugins/rud/krudwriterrud6.h"

namespace rudsdk_20102 {

KRudWriter* CreateRudWriter(KRudSdkManager& manager, KRudExporter& exporter, int subIndex,
                            int registryIndex)
{
    // The registry lists the binary, ASCII and encrypted forms in this
    // order.
    static const int kFileModes[] = {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII,
                                     KRudWriterRud6::eENCRYPTED};
    if (subIndex < 0 || subIndex > 2)
        return nullptr;
    auto* writer = new (std::nothrow) KRudWriterRud6(manager, &exporter, registryIndex);
    if (writer)
        writer->SetFileMode(kFileModes[subIndex]);
    return writer;
}

namespace {

const KRudBuiltInPluginCreators kRudWriterCreator(KRudBuiltInPluginCreators::eRUD, nullptr,
                                                  CreateRudWriter);
const KRudBuiltInFieldFileWriterCreator kFieldFileWriterCreator(CreateRudFieldFileWriter);

}  // namespace

}  // namespace rudsdk_20102
