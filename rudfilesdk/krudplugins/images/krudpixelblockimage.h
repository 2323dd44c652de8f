#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPIXELBLOCKIMAGE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPIXELBLOCKIMAGE_H

// KRudPixelBlockImage: an image that keeps its pixels in one block, the
// common part of raw and tiled images.
//
// The block follows the image's properties lazily: any property change
// marks the layout as changed, and the next pixel access re-checks the
// block's size ("Width" x "Height" x the format's pixel size). A block of
// a new size is zero-filled; one whose size did not change keeps its
// content, even when the width, height or format did. An image whose block
// would be empty, or larger than an int can address, has no pixels.

#include "rudfilesdk/krudplugins/images/krudimage.h"

namespace rudsdk_20102 {

class KRudPixelBlockImage : public KRudImage {
public:
    // Both the block (see AllocatePixels); null when the image has none.
    uint8_t* GetReadPixels() override { return GetPixels(); }
    uint8_t* GetWritePixels() override { return GetPixels(); }
    // AllocatePixels, then the block.
    uint8_t* GetPixels();
    // Re-checks the block's size when the layout changed since the last
    // check; true when the image has a block.
    bool AllocatePixels();
    // The block's size in bytes, 0 without one.
    int GetPixelBlockSize() const { return mSize; }

    // A value was set: the layout may have changed.
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override;

protected:
    KRudPixelBlockImage(KRudObjectRegistrar* manager, const char* name) : KRudImage(manager, name)
    {
    }
    // Frees the block.
    ~KRudPixelBlockImage() override;

private:
    void FreePixels();

    uint8_t* mPixels = nullptr;
    int mSize = 0;
    bool mLayoutChanged = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPIXELBLOCKIMAGE_H
