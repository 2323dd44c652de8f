#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTHUMBNAIL_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTHUMBNAIL_H

// KRudThumbnail: a small raw image of a scene or a take.
//
// The image is 64 x 64, 128 x 128 or a custom size (SetSize -1) whose width
// and height come from the properties "CustomWidth" and "CustomHeight",
// with 3 (RGB, format 0) or 4 (RGBA, format 1) bytes per pixel. Set the
// format before the size: SetSize allocates the image for the format of
// the moment, and a later format change leaves the image as it is.
// Custom sizes come from files, so a width or height below 1, or a byte
// count an int cannot hold, gives no image.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudThumbnail : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudThumbnail)

public:
    enum EDataFormat { eRGB_24 = 0, eRGBA_32 = 1 };
    enum ESize { eNOT_SET = 0, e64x64 = 64, e128x128 = 128, eCUSTOM_SIZE = -1 };

    // The format only; the image is not reallocated.
    void SetDataFormat(int format) { mDataFormat = format; }
    int GetDataFormat() const { return mDataFormat; }

    // Drops the image, stores the size and allocates an image of the
    // size's byte count for the current format (content undefined). For
    // eCUSTOM_SIZE the custom width and height are read from the
    // properties first. Other sizes hold no image.
    void SetSize(int size);
    int GetSize() const { return mSize; }
    // The byte count of the image; 0 without one.
    int GetSizeInBytes() const { return mImageBytes; }
    // Null without an image.
    const uint8_t* GetThumbnailImage() const { return mImage; }
    // Copies GetSizeInBytes() bytes of image into the image. False when no
    // size is set, for a null image, and when a standard or custom size has
    // no image; true, copying nothing, for any other size.
    bool SetThumbnailImage(const uint8_t* image);

    // The names, the custom size properties, then the format and the image
    // at the source's size and content. Nothing for the thumbnail itself.
    virtual void Copy(const KRudThumbnail& from);
    // A thumbnail starts without an image (format 0, size 0), also when
    // made from a source.
    // Type 1: an instance sharing this thumbnail's properties, with a copy
    // of its image; type 2: a new thumbnail filled by Copy; other types:
    // null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudThumbnail* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudThumbnail(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudThumbnail() override;

    // "CustomHeight" and "CustomWidth", 100 each. True.
    bool ConstructProperties(bool forceSet) override;

private:
    // Replaces the image by one of that many bytes; none for 0.
    void AllocateImage(int bytes);
    // The format, size, custom size and image of from, byte for byte.
    void CopyImageFrom(const KRudThumbnail& from);
    void FreeImage();

    KRudTypedProperty<rudInteger1> mCustomHeightProperty;
    KRudTypedProperty<rudInteger1> mCustomWidthProperty;

    int mDataFormat = eRGB_24;
    int mSize = eNOT_SET;
    uint8_t* mImage = nullptr;
    int mImageBytes = 0;
    int mCustomHeight = 0;
    int mCustomWidth = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTHUMBNAIL_H
