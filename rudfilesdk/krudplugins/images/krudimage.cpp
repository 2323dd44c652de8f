/*
 * Describes an image by its size, format and location properties, and copies pixels between images
 * and plain regions. The copy functions share one path: fetch the pixel pointer, have
 * DescribePixels join it with the size and format from the properties, call CopyRegionToRegion,
 * then release the pixels. File reading and writing go through the TIFF functions, with the Url
 * property standing in when no name is passed. The pixel getters here return null, so actual
 * pixels have to come from a class that supplies its own.
 */
#include "rudfilesdk/krudplugins/images/krudimage.h"

#include "rudfilesdk/krudplugins/common/internal/krudclonetemplate.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudImage::ClassId;

namespace {

void AddEnumWords(KRudProperty& property, const char* const* words, int count)
{
    // Words are added in array order, so reordering an array changes which position each word has
    // in the property. The count is given by hand and must not exceed the array's length.
    for (int index = 0; index < count; ++index)
        property.AddEnumValue(words[index]);
}

}  // namespace

bool KRudImage::ConstructProperties(bool forceSet)
{
    static const char* const kComponentWords[] = {"8bit", "16bit", "32bitfloat"};
    static const char* const kPixelWords[] = {"RGB", "RGBA", "BGR", "BGRA"};

    KRudPropertyHandle root = GetRootProperty();
    root.BeginCreateOrFindProperty();
    // The size starts at 0 on every image, not only the class's first.
    mWidth.StaticInit(this, "Width", KRudGetDataType(eDT_INTEGER), 0, true);
    mHeight.StaticInit(this, "Height", KRudGetDataType(eDT_INTEGER), 0, true);
    mComponentEncoding.StaticInit(this, "ComponentEncoding", KRudGetDataType(eDT_ENUM),
                                  KRudImageFormat::e8BIT, forceSet);
    AddEnumWords(mComponentEncoding, kComponentWords, 3);
    mPixelEncoding.StaticInit(this, "PixelEncoding", KRudGetDataType(eDT_ENUM),
                              KRudImageFormat::eRGBA, forceSet);
    AddEnumWords(mPixelEncoding, kPixelWords, 4);
    mUrl.StaticInit(this, "Url", KRudGetDataType(eDT_URL), KString(), forceSet);
    root.EndCreateOrFindProperty();
    // The base class's properties are constructed after this class's own, once the create-or-find
    // section has been closed.
    KRudObject::ConstructProperties(forceSet);
    return true;
}

bool KRudImage::Init(const KRudImageFormat& format, int width, int height)
{
    // Only the properties are set here: no pixels are touched, and neither the size nor the format
    // is checked.
    mWidth.Set(&width, eRUD_INTEGER);
    mHeight.Set(&height, eRUD_INTEGER);
    mComponentEncoding.Set(&format.mComponentEncoding, eRUD_INTEGER);
    mPixelEncoding.Set(&format.mPixelEncoding, eRUD_INTEGER);
    return true;
}

KRudImageFormat KRudImage::GetFormat() const
{
    return KRudImageFormat(mComponentEncoding.Get(), mPixelEncoding.Get());
}

bool KRudImage::HasFileName(const char* fileName) const
{
    // A name that is given but empty counts as no name; the Url property is consulted only for
    // null. ReadFile and WriteFile choose their name in the same way.
    return fileName ? *fileName != '\0' : !mUrl.Get().IsEmpty();
}

bool KRudImage::ReadFile(const char* fileName)
{
    const KString name = fileName ? KString(fileName) : mUrl.Get();
    return !name.IsEmpty() && ReadTiffIntoImage(this, name);
}

bool KRudImage::WriteFile(const char* fileName)
{
    const KString name = fileName ? KString(fileName) : mUrl.Get();
    // The pixels are requested only to learn whether there are any, so an image without them fails
    // before the TIFF writer is called. They are released again at once, because the writer
    // receives the image and not this pointer.
    if (name.IsEmpty() || !GetReadPixels())
        return false;
    ReleaseReadPixels();
    return WriteImageAsTiff(name, this, eTIFF_LZW, 50);
}

uint8_t* KRudImage::GetReadPixels()
{
    return nullptr;
}

uint8_t* KRudImage::GetWritePixels()
{
    return nullptr;
}

KRudImageRegion KRudImage::DescribePixels(uint8_t* pixels) const
{
    KRudImageRegion region;
    // The pointer is passed along as given, even when null, so whether there are pixels to copy is
    // left to CopyRegionToRegion.
    region.mPixels = pixels;
    region.mFormat = GetFormat();
    region.mWidth = mWidth.Get();
    region.mHeight = mHeight.Get();
    return region;
}

bool KRudImage::CopyImageToImage(KRudImage& destination, int dx, int dy, KRudImage& source, int sx,
                                 int sy, int width, int height)
{
    const KRudImageRegion from = source.DescribePixels(source.GetReadPixels());
    const KRudImageRegion to = destination.DescribePixels(destination.GetWritePixels());
    // The result is held in a local so that both images are released whether or not the copy
    // worked.
    const bool copied = CopyRegionToRegion(to, dx, dy, from, sx, sy, width, height);
    destination.ReleaseWritePixels();
    source.ReleaseReadPixels();
    return copied;
}

bool KRudImage::CopyImageToRegion(const KRudImageRegion& destination, int dx, int dy,
                                  KRudImage& source, int sx, int sy, int width, int height)
{
    const KRudImageRegion from = source.DescribePixels(source.GetReadPixels());
    const bool copied = CopyRegionToRegion(destination, dx, dy, from, sx, sy, width, height);
    source.ReleaseReadPixels();
    return copied;
}

bool KRudImage::CopyRegionToImage(KRudImage& destination, int dx, int dy,
                                  const KRudImageRegion& source, int sx, int sy, int width,
                                  int height)
{
    const KRudImageRegion to = destination.DescribePixels(destination.GetWritePixels());
    const bool copied = CopyRegionToRegion(to, dx, dy, source, sx, sy, width, height);
    destination.ReleaseWritePixels();
    return copied;
}

bool KRudImage::CopyFrom(KRudImage& other)
{
    const int width = other.mWidth.Get();
    const int height = other.mHeight.Get();
    // DescribePixels reads the destination's size and format from these properties, so they must
    // match other's before the copy starts. They keep the new values even if the copy then fails.
    Init(other.GetFormat(), width, height);
    return CopyImageToImage(*this, 0, 0, other, 0, 0, width, height);
}

KRudObject* KRudImage::Clone(KRudObject* container, int cloneType) const
{
    // KRudCreateClone gives null when no clone is made, and the function then ends before anything
    // is copied or attached.
    KRudImage* clone = static_cast<KRudImage*>(KRudCreateClone(*this, GetClassId(), cloneType));
    if (!clone)
        return nullptr;
    // Reading pixels may make the block; the image stays the same picture.
    clone->CopyFrom(const_cast<KRudImage&>(*this));
    // The result of CopyFrom is not consulted, so an image without pixels still yields a clone
    // carrying its size and format. The clone joins the container only after it has been filled.
    return KRudAttachClone(clone, container);
}

}  // namespace rudsdk_20102
