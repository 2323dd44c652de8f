/*
 * Manages a raw pixel buffer whose byte count is fixed when a size is set, from the format and
 * dimensions of that moment. Setting a size, copying and cloning all reach one allocation routine
 * that frees the old buffer first, so pointer and byte count change together.
 */
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"

#include <climits>
#include <cstring>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

// The byte count of an image, 0 for sizes that hold none and for custom
// sizes out of range.
int ImageBytes(int format, int size, int customWidth, int customHeight)
{
    // Any format other than eRGBA_32 counts as 3 bytes per pixel.
    const int64_t bytesPerPixel = format == KRudThumbnail::eRGBA_32 ? 4 : 3;
    int64_t pixels = 0;
    if (size == KRudThumbnail::e64x64 || size == KRudThumbnail::e128x128)
        pixels = int64_t(size) * size;
    else if (size == KRudThumbnail::eCUSTOM_SIZE && customWidth > 0 && customHeight > 0)
        pixels = int64_t(customWidth) * customHeight;  // at most (2^31)^2: no overflow
    // Dividing the limit avoids overflow in the product: 32768 x 16384 RGBA is 536870912 pixels,
    // one above INT_MAX / 4, and gives 0, while 128 x 128 RGBA gives 65536.
    if (pixels > INT_MAX / bytesPerPixel)
        return 0;
    return int(pixels * bytesPerPixel);
}

}  // namespace

KRudClassId KRudThumbnail::ClassId;

KRudThumbnail::~KRudThumbnail()
{
    FreeImage();
}

bool KRudThumbnail::ConstructProperties(bool forceSet)
{
    const KRudDataType& integer = KRudGetDataType(eDT_INTEGER);
    mCustomHeightProperty.StaticInit(this, "CustomHeight", integer, 100, forceSet);
    mCustomWidthProperty.StaticInit(this, "CustomWidth", integer, 100, forceSet);
    return true;
}

void KRudThumbnail::FreeImage()
{
    KFree(mImage);
    mImage = nullptr;
    mImageBytes = 0;
}

void KRudThumbnail::AllocateImage(int bytes)
{
    FreeImage();
    if (bytes == 0)
        return;
    mImage = static_cast<uint8_t*>(KMalloc(size_t(bytes)));
    // If allocation fails, the pointer stays null and the count stays 0 from FreeImage.
    if (mImage)
        mImageBytes = bytes;
}

void KRudThumbnail::SetSize(int size)
{
    mSize = size;
    if (size == eCUSTOM_SIZE) {
        // The properties are read only here, so changing them later has no effect on the image
        // until the next SetSize.
        mCustomWidth = mCustomWidthProperty.Get();
        mCustomHeight = mCustomHeightProperty.Get();
    }
    AllocateImage(ImageBytes(mDataFormat, size, mCustomWidth, mCustomHeight));
}

bool KRudThumbnail::SetThumbnailImage(const uint8_t* image)
{
    if (mSize == eNOT_SET || !image)
        return false;
    if (mSize != e64x64 && mSize != e128x128 && mSize != eCUSTOM_SIZE)
        return true;
    if (!mImage)
        return false;
    std::memcpy(mImage, image, size_t(mImageBytes));
    return true;
}

void KRudThumbnail::CopyImageFrom(const KRudThumbnail& from)
{
    mDataFormat = from.mDataFormat;
    mSize = from.mSize;
    mCustomWidth = from.mCustomWidth;
    mCustomHeight = from.mCustomHeight;
    // The source's byte count is used instead of a fresh calculation, because its format may have
    // changed since its image was allocated: a 64 x 64 RGB image keeps 12288 bytes even if now
    // marked RGBA.
    AllocateImage(from.mImageBytes);
    if (mImage)
        std::memcpy(mImage, from.mImage, size_t(mImageBytes));
}

void KRudThumbnail::Copy(const KRudThumbnail& from)
{
    // Copying onto itself would free the image before reading it.
    if (&from == this)
        return;
    KRudObject::operator=(from);
    mCustomHeightProperty.CopyValue(from.mCustomHeightProperty);
    mCustomWidthProperty.CopyValue(from.mCustomWidthProperty);
    CopyImageFrom(from);
}

KRudObject* KRudThumbnail::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudThumbnail* thumbnail = KRudCast<KRudThumbnail>(clone);
    // A type 1 clone shares its source's properties, so only the image, which lives outside them,
    // is copied.
    if (thumbnail && cloneType == 1)
        thumbnail->CopyImageFrom(*this);
    else if (thumbnail)
        thumbnail->Copy(*this);
    return clone;
}

KRudThumbnail* KRudThumbnail::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
