#include "rudfilesdk/io/krudexporter.h"

#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/krudiopluginregistry.h"

namespace rudsdk_20102 {

KRudExporter::KRudExporter(KRudObjectRegistrar* manager, const char* name)
    : KRudIO(manager, name), mFileHeaderInfo(new KRudFileHeaderInfo)
{
}

KRudExporter::~KRudExporter() { delete mFileHeaderInfo; }

bool KRudExporter::Initialize(const char* fileName, int format)
{
    mWarnings.Clear();
    mFileHeaderInfo->mCurrentCameraResolution.Reset();
    mFormatIndex = format < 0 ? DetectWriterFormat(fileName) : format;
    return SetFileName(fileName);
}

int KRudExporter::DetectWriterFormat(const char* fileName) const
{
    const KRudIOPluginRegistry* registry = GetIOPluginRegistry();
    if (!registry)
        return -1;
    int format = -1;
    if (registry->DetectWriterFileFormat(fileName, format))
        return format;
    return registry->GetNativeWriterFormat();
}

}  // namespace rudsdk_20102
