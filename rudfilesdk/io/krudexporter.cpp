#include "rudfilesdk/io/krudexporter.h"

#include "rudfilesdk/base/krudfileheaderinfo.h"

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
    mFormatIndex = format < 0 ? DetectFormat(fileName, true) : format;
    return SetFileName(fileName);
}

}  // namespace rudsdk_20102
