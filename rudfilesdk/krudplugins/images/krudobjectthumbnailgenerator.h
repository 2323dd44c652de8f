#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDOBJECTTHUMBNAILGENERATOR_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDOBJECTTHUMBNAILGENERATOR_H

// KRudObjectThumbnailGenerator: makes the 100 x 100 thumbnail preview of
// its source object, an 8-bit RGBA raw image named "ThumbnailPreview" whose
// pixels are left zero (nothing is drawn into them).

#include "rudfilesdk/krudplugins/images/krudpreviewgenerator.h"

namespace rudsdk_20102 {

class KRudObjectThumbnailGenerator : public KRudThumbnailGenerator {
    KRUD_OBJECT_DECLARE(KRudObjectThumbnailGenerator)

public:
    using KRudPreviewGenerator::GeneratePreview;

    // True exactly for object thumbnail generators.
    bool MatchesObject(const KRudObject* object, KRudObject* options) const override;
    // Null without a source object; otherwise a new KRudRawImage made
    // through the source's manager.
    KRudObject* GeneratePreview(KRudObject* options) override;

protected:
    using KRudThumbnailGenerator::KRudThumbnailGenerator;
    ~KRudObjectThumbnailGenerator() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDOBJECTTHUMBNAILGENERATOR_H
