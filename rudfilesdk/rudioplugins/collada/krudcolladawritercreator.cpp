// The registry's Collada writer creator.

#include <new>

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/rudioplugins/collada/krudwritercollada.h"

namespace rudsdk_20102 {

// Creates a Collada writer for the given manager and registry index, and passes the creating
// function to a constant built during static initialization.
KRudWriter* CreateColladaWriter(KRudSdkManager& manager, KRudExporter& /*exporter*/,
                                int /*subIndex*/, int registryIndex)
{
    // A failed allocation gives null instead of an exception.
    return new (std::nothrow) KRudWriterCollada(manager, registryIndex);
}

namespace {

const KRudBuiltInPluginCreators kColladaWriterCreator(KRudBuiltInPluginCreators::eCOLLADA, nullptr,
                                                      CreateColladaWriter);

}  // namespace

}  // namespace rudsdk_20102
