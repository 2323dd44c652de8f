#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGE_H

// KRudImage: the SDK object for a picture.
//
// Its size and pixel format are properties ("Width", "Height",
// "ComponentEncoding", "PixelEncoding"), its file is named by "Url", and it
// reads itself from and writes itself to TIFF files. The base class has no
// pixel storage: subclasses (KRudRawImage, KRudTiledImage) hand out their
// block through GetReadPixels and GetWritePixels, each paired with a
// release call.
//
// The class also holds the pixel services every image shares: the pixel
// size of a format, rectangular copies between pixel blocks of any two
// formats, and the conversion of runs of pixels between formats.

#include <cstdint>

#include "rudfilesdk/krudplugins/images/krudimageformat.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudImage : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudImage)

public:
    KRudTypedProperty<rudInteger1> mWidth;   // "Width"
    KRudTypedProperty<rudInteger1> mHeight;  // "Height"
    // "ComponentEncoding": "8bit", "16bit", "32bitfloat"
    // (KRudImageFormat::EComponentEncoding).
    KRudTypedProperty<rudInteger1> mComponentEncoding;
    // "PixelEncoding": "RGB", "RGBA", "BGR", "BGRA"
    // (KRudImageFormat::EPixelEncoding).
    KRudTypedProperty<rudInteger1> mPixelEncoding;
    KRudTypedProperty<KString> mUrl;  // "Url"

    // Sets the size and the format; true.
    bool Init(const KRudImageFormat& format, int width, int height);
    KRudImageFormat GetFormat() const;

    // Whether fileName, or "Url" when fileName is null, is not empty.
    bool HasFileName(const char* fileName) const;
    // Reads the TIFF file fileName (or "Url") into the image: 8-bit RGBA
    // of the file's size. False for an empty name and when the read fails.
    virtual bool ReadFile(const char* fileName);
    // Writes the image as an LZW-compressed TIFF file. False for an empty
    // name, an image without pixels, and when the write fails.
    virtual bool WriteFile(const char* fileName);

    // The packed block of "Width" x "Height" pixels of the image's format,
    // row 0 first; null when the image has no pixel storage. Every call is
    // paired with its release call.
    virtual uint8_t* GetReadPixels();
    virtual void ReleaseReadPixels() {}
    virtual uint8_t* GetWritePixels();
    virtual void ReleaseWritePixels() {}

    // Init with other's format and size, then a copy of other's pixels;
    // false when either image has no pixels.
    bool CopyFrom(KRudImage& other);

    // Clone type 1: an instance sharing this image's property page; type 2:
    // a new image of the image's class; either with this image's name, format, size
    // and pixels and, with a container, connected to it as a source. Null
    // for other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    // --- Pixel services --------------------------------------------------------
    // Bytes per pixel: 3 or 4 channels of 1, 2 or 4 bytes; 0 for an unknown
    // encoding.
    static int GetPixelSize(const KRudImageFormat& format);
    // Copies the width x height block at (sx, sy) of source to (dx, dy) of
    // destination, converting when the formats differ; the block is
    // clipped to both regions. False, copying nothing, for a negative
    // coordinate, a start outside either region, or a region without
    // pixels.
    static bool CopyRegionToRegion(const KRudImageRegion& destination, int dx, int dy,
                                   const KRudImageRegion& source, int sx, int sy, int width,
                                   int height);
    // The same with one or both sides an image, whose pixels are acquired
    // for the copy and released after it.
    static bool CopyImageToImage(KRudImage& destination, int dx, int dy, KRudImage& source, int sx,
                                 int sy, int width, int height);
    static bool CopyImageToRegion(const KRudImageRegion& destination, int dx, int dy,
                                  KRudImage& source, int sx, int sy, int width, int height);
    static bool CopyRegionToImage(KRudImage& destination, int dx, int dy,
                                  const KRudImageRegion& source, int sx, int sy, int width,
                                  int height);
    // Converts count x rows consecutive pixels of sourceFormat at source
    // into destinationFormat at destination. Channel values scale between
    // encodings (8 to 16 bits by 257, floats clamped to [0, 1]); channels
    // swap between RGB and BGR order; a missing source alpha becomes 0 and
    // a source alpha the destination lacks is dropped. Nothing is converted
    // when either format has an unknown encoding.
    static void ConvertPixels(const KRudImageFormat& destinationFormat, const void* source,
                              const KRudImageFormat& sourceFormat, int count, int rows,
                              void* destination);

protected:
    KRudImage(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudImage() override = default;

    bool ConstructProperties(bool forceSet) override;

private:
    // The image's pixels described as a region.
    KRudImageRegion DescribePixels(uint8_t* pixels) const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGE_H
