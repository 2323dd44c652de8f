#ifndef RUDFILESDK_BASE_KRUDFILEHEADERINFO_H
#define RUDFILESDK_BASE_KRUDFILEHEADERINFO_H

// KRudFileHeaderInfo: what the "RUDHeaderExtension" block of a field file
// says about the file (version, creation time, creator, camera resolution,
// flags). Readers hand one in to be filled when a file is opened; writers
// hand one in to describe the file they create.

#include "rudfilesdk/base/krudtimestamp.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;

struct KRudCurrentCameraResolution {
    bool mIsPresent = false;
    KString mCameraName;
    KString mCameraResolutionMode;
    double mCameraResolutionW = 0.0;
    double mCameraResolutionH = 0.0;

    void Reset();
};

class KRudFileHeaderInfo {
public:
    // Calls Reset.
    KRudFileHeaderInfo();
    virtual ~KRudFileHeaderInfo();

    // Every field back to empty, 0 or false.
    virtual void Reset();
    // Called once the header extension was read, with the field file still
    // on it; the result becomes the result of the open. True here.
    virtual bool ReadExtendedHeader(KRud& pRud);

    KRudCurrentCameraResolution mCurrentCameraResolution;
    // The version a writer asks for when it creates a file.
    int mFileVersion = 0;
    bool mCreationTimeStampPresent = false;
    KRudTimeStamp mCreationTimeStamp;
    KString mCreator;
    bool mIOPlugin = false;
    bool mPLE = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDFILEHEADERINFO_H
