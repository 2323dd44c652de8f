#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEFORMAT_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEFORMAT_H

// Pixel formats and pixel blocks of the image objects.
//
// A format pairs a component encoding (how one channel is stored) with a
// pixel encoding (which channels a pixel has and in what order). Channels
// lie in the order the pixel encoding names them: RGB has red first, BGR
// blue first; alpha, when present, is the fourth channel. A region is a
// block of pixels of one format, packed rows of width pixels, row 0 first,
// without padding. Regions only describe memory; they own nothing.

#include <cstdint>

namespace rudsdk_20102 {

struct KRudImageFormat {
    enum EComponentEncoding { e8BIT = 0, e16BIT = 1, e32BIT_FLOAT = 2 };
    enum EPixelEncoding { eRGB = 0, eRGBA = 1, eBGR = 2, eBGRA = 3 };

    KRudImageFormat() = default;
    KRudImageFormat(int componentEncoding, int pixelEncoding)
        : mComponentEncoding(componentEncoding), mPixelEncoding(pixelEncoding)
    {
    }

    int mComponentEncoding = e8BIT;
    int mPixelEncoding = eRGBA;

    bool operator==(const KRudImageFormat& other) const {
        return mComponentEncoding == other.mComponentEncoding &&
               mPixelEncoding == other.mPixelEncoding;
    }
    bool operator!=(const KRudImageFormat& other) const { return !(*this == other); }
};

struct KRudImageRegion {
    uint8_t* mPixels = nullptr;
    KRudImageFormat mFormat;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEFORMAT_H
