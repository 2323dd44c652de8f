/*
 * Keeps a pixel block's shape together with the duty to free it. Allocate and SetPixels drop the
 * old block through ReleasePixels before they install another, and the destructor does so too. The
 * ownership flag decides there whether the memory is freed or just forgotten.
 */
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/krudplugins/images/internal/krudimageblocksize.h"

namespace rudsdk_20102 {

KRudImageBuffer::~KRudImageBuffer()
{
    ReleasePixels();
    mValid = false;
}

void KRudImageBuffer::ReleasePixels()
{
    if (mOwnsPixels)
        KFree(mPixels);
    mPixels = nullptr;
    mOwnsPixels = false;
}

bool KRudImageBuffer::Allocate(int width, int height, bool own, int colorFormat, int8_t components)
{
    // Comparing own as well keeps a lent block from being taken for one the buffer made.
    if (mValid && mPixels && width == mWidth && height == mHeight && colorFormat == mColorFormat &&
        components == mComponents && own == mOwnsPixels)
        return true;
    ReleasePixels();

    mWidth = width;
    mHeight = height;
    mColorFormat = colorFormat;
    mComponents = components;
    if (!own) {
        mValid = true;
        return true;
    }
    const int size = KRudImageBlockSize(width, height, components);
    mValid = size > 0 && (colorFormat == eRGB || colorFormat == eYCBCR);
    if (mValid) {
        mPixels = static_cast<uint8_t*>(KMalloc(static_cast<size_t>(size)));
        mOwnsPixels = mPixels != nullptr;
    }
    return mValid && mPixels;
}

void KRudImageBuffer::SetPixels(uint8_t* pixels)
{
    ReleasePixels();
    mPixels = pixels;
}

}  // namespace rudsdk_20102
