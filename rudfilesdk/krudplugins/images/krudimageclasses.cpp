// The built-in class rows of the image and preview classes: the image
// converter, the preview generators and the images.

#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudobjectthumbnailgenerator.h"
#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/krudplugins/images/krudtiledimage.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

const KRudBuiltInClassRow kImageClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(3, KRudImageConverter, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRUD_OWN(KRudImageConverter)),
    // The preview classes.
    KRUD_BUILTIN_CLASS_ROW(92, KRudPreviewGenerator, &KRudObject::ClassId, "KRudPreviewGenerator",
                           nullptr, "KRudPreviewGenerator::", nullptr),
    KRUD_BUILTIN_CLASS_ROW(93, KRudThumbnailGenerator, &KRudPreviewGenerator::ClassId, nullptr,
                           nullptr, nullptr, nullptr),
    KRUD_BUILTIN_CLASS_ROW(94, KRudObjectThumbnailGenerator, &KRudThumbnailGenerator::ClassId,
                           nullptr, nullptr, nullptr, KRUD_OWN(KRudObjectThumbnailGenerator)),
    // The image classes, last of all. "KRudRaweImage" is how files name raw
    // images. No object of KRudImageProcess can be made.
    KRUD_BUILTIN_CLASS_ROW(113, KRudImage, &KRudObject::ClassId, "KRudImage", nullptr, nullptr,
                           KRUD_OWN(KRudImage)),
    KRUD_BUILTIN_CLASS_ROW(114, KRudRawImage, &KRudImage::ClassId, "KRudRaweImage", nullptr,
                           nullptr, KRUD_OWN(KRudRawImage)),
    KRUD_BUILTIN_CLASS_ROW(115, KRudTiledImage, &KRudImage::ClassId, "KRudTiledImage", nullptr,
                           nullptr, KRUD_OWN(KRudTiledImage)),
    {116, nullptr, "KRudImageProcess", &KRudObject::ClassId, "KRudImageProcess", nullptr, nullptr,
     nullptr},
};

#undef KRUD_OWN

const KRudBuiltInClassRows kImageClassRows(kImageClasses,
                                           int(sizeof kImageClasses / sizeof *kImageClasses));

}  // namespace

}  // namespace rudsdk_20102
