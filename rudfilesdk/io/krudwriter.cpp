#include "rudfilesdk/io/krudwriter.h"

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[KRudWriter::eERROR_COUNT] = {
    "File is corrupted",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Stream options not set",
    "Invalid Document Handle",
    "Unsupported Document Type",
    "Unidentified error",
    "Out of memory resources for embedding textures",
    "Out of memory",
};

}  // namespace

KRudWriter::KRudWriter(KRudSdkManager& manager, int formatIndex)
    : mManager(&manager), mError(kErrorTexts, eERROR_COUNT), mFormatIndex(formatIndex)
{
}

KRudWriter::~KRudWriter() = default;

void KRudWriter::WriteObjectExtra(KRudObject*) {}

bool KRudWriter::IsInternalPlugin() const
{
    const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    return registry && registry->WriterIsInternal(mFormatIndex);
}

}  // namespace rudsdk_20102
