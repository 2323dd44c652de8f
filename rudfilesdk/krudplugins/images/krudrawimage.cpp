/*
 * Lock refills the image's single region on each call, so a pointer from an earlier Lock shows the
 * new values.
 */
#include "rudfilesdk/krudplugins/images/krudrawimage.h"

namespace rudsdk_20102 {

KRudClassId KRudRawImage::ClassId;

KRudImageRegion* KRudRawImage::Lock()
{
    mRegion.mPixels = GetPixels();
    mRegion.mFormat = GetFormat();
    mRegion.mX = 0;
    mRegion.mY = 0;
    mRegion.mWidth = mWidth.Get();
    mRegion.mHeight = mHeight.Get();
    return &mRegion;
}

}  // namespace rudsdk_20102
