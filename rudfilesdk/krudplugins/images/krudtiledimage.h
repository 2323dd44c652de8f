#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTILEDIMAGE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTILEDIMAGE_H

// KRudTiledImage: despite its name, an image holding one block of pixels,
// as the raw image does, without the region access.

#include "rudfilesdk/krudplugins/images/krudpixelblockimage.h"

namespace rudsdk_20102 {

class KRudTiledImage : public KRudPixelBlockImage {
    KRUD_OBJECT_DECLARE(KRudTiledImage)

protected:
    KRudTiledImage(KRudObjectRegistrar* manager, const char* name)
        : KRudPixelBlockImage(manager, name)
    {
    }
    ~KRudTiledImage() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTILEDIMAGE_H
