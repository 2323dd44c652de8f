/*
 * Brings header info to its empty state, at construction and on Reset, and supplies the default
 * hook, which reads nothing.
 */
#include "rudfilesdk/base/krudfileheaderinfo.h"

namespace rudsdk_20102 {

void KRudCurrentCameraResolution::Reset() { *this = KRudCurrentCameraResolution(); }

// The qualified call makes plain that no override runs during construction.
KRudFileHeaderInfo::KRudFileHeaderInfo() { KRudFileHeaderInfo::Reset(); }

KRudFileHeaderInfo::~KRudFileHeaderInfo() = default;

void KRudFileHeaderInfo::Reset() {
    mCurrentCameraResolution.Reset();
    mFileVersion = 0;
    mCreationTimeStampPresent = false;
    mCreationTimeStamp.Clear();
    mCreator = KString();
    mIOPlugin = false;
    mPLE = false;
}

bool KRudFileHeaderInfo::ReadExtendedHeader(KRud& /*pRud*/) { return true; }

}  // namespace rudsdk_20102
