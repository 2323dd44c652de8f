// The registry's Collada reader creator.

#include <new>

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/rudioplugins/collada/krudreadercollada.h"

namespace rudsdk_20102 {

KRudReader* CreateColladaReader(KRudSdkManager& manager, KRudImporter& /*importer*/,
                                int /*subIndex*/, int registryIndex)
{
    // A failed allocation gives null instead of throwing std::bad_alloc, so the caller must check
    // the result.
    return new (std::nothrow) KRudReaderCollada(manager, registryIndex);
}

namespace {

// Its constructor runs during static initialisation and receives the function above as a pointer;
// no explicit call is needed.
const KRudBuiltInPluginCreators kColladaCreators(KRudBuiltInPluginCreators::eCOLLADA,
                                                 CreateColladaReader, nullptr);

}  // namespace

}  // namespace rudsdk_20102
