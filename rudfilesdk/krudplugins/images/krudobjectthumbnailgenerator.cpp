/*
 * Makes a 100 x 100 preview image in 8-bit RGBA for the generator's source object, or returns null
 * when it has no source.
 */
#include "rudfilesdk/krudplugins/images/krudobjectthumbnailgenerator.h"

#include "rudfilesdk/krudplugins/images/krudrawimage.h"

namespace rudsdk_20102 {

KRudClassId KRudObjectThumbnailGenerator::ClassId;

bool KRudObjectThumbnailGenerator::MatchesObject(const KRudObject* object, KRudObject*) const
{
    return object && object->Is(ClassId);
}

KRudObject* KRudObjectThumbnailGenerator::GeneratePreview(KRudObject*)
{
    KRudObject* source = GetSourceObject();
    if (!source)
        return nullptr;
    // The preview is created through the source's registrar, and a failed creation is passed on as
    // null.
    KRudRawImage* preview = KRudRawImage::Create(source->GetObjectRegistrar(), "ThumbnailPreview");
    if (preview)
        preview->Init(KRudImageFormat(KRudImageFormat::e8BIT, KRudImageFormat::eRGBA), 100, 100);
    return preview;
}

}  // namespace rudsdk_20102
