/*
 * Setting a property only raises a flag here; the next pixel access compares the size the
 * properties ask for with mSize and replaces the block only if they differ.
 */
#include "rudfilesdk/krudplugins/images/krudpixelblockimage.h"

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/krudplugins/images/internal/krudimageblocksize.h"

namespace rudsdk_20102 {

KRudPixelBlockImage::~KRudPixelBlockImage()
{
    FreePixels();
}

void KRudPixelBlockImage::FreePixels()
{
    KFree(mPixels);
    mPixels = nullptr;
    mSize = 0;
}

uint8_t* KRudPixelBlockImage::GetPixels()
{
    AllocatePixels();
    return mPixels;
}

bool KRudPixelBlockImage::AllocatePixels()
{
    if (mLayoutChanged) {
        const int size = KRudImageBlockSize(GetPixelSize(GetFormat()), mHeight.Get(), mWidth.Get());
        if (size != mSize) {
            // The old block goes first, so a size of zero or below, or a failed allocation, leaves
            // a null pointer and mSize 0.
            FreePixels();
            if (size > 0)
                mPixels = static_cast<uint8_t*>(KCalloc(static_cast<size_t>(size), 1));
            if (mPixels)
                mSize = size;
        }
        mLayoutChanged = false;
    }
    return mPixels != nullptr;
}

bool KRudPixelBlockImage::PropertyNotify(EPropertyNotifyType type, KRudProperty* property)
{
    if (type == eVALUE_SET)
        mLayoutChanged = true;
    return KRudImage::PropertyNotify(type, property);
}

}  // namespace rudsdk_20102
