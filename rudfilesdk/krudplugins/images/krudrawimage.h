#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDRAWIMAGE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDRAWIMAGE_H

// KRudRawImage: an image holding one block of pixels, which it can also
// describe as a region (Lock). Thumbnail previews are raw images.

#include "rudfilesdk/krudplugins/images/krudpixelblockimage.h"

namespace rudsdk_20102 {

class KRudRawImage : public KRudPixelBlockImage {
    KRUD_OBJECT_DECLARE(KRudRawImage)

public:
    // The block described as a region of the image's current size and
    // format; its pixels are null when the image has none. The region
    // stays the image's; Unlock ends the access.
    KRudImageRegion* Lock();
    void Unlock() {}

protected:
    KRudRawImage(KRudObjectRegistrar* manager, const char* name)
        : KRudPixelBlockImage(manager, name)
    {
    }
    ~KRudRawImage() override = default;

private:
    KRudImageRegion mRegion;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDRAWIMAGE_H
