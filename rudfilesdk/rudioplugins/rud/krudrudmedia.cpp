#include "rudfilesdk/rudioplugins/rud/krudrudmedia.h"

#include <unistd.h>

#include <cstdint>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/krudimageconverter.h"
#include "rudfilesdk/krudplugins/krudtiff.h"
#include "rudfilesdk/krudplugins/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {

const char* const kRudImportMaxImageMegapixels =
    "Import|AdvOptGrp|FileFormat|Rud|Max_Image_Megapixels";

namespace {

int64_t MaxImagePixels()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const int megapixels =
        settings ? settings->GetIntProp(kRudImportMaxImageMegapixels, kRudDefaultMaxImageMegapixels)
                 : kRudDefaultMaxImageMegapixels;
    return int64_t(megapixels) * 1000000;
}

// The first converter that writes the image under fileName (which it may
// change).
bool ConvertThroughManager(KRudSdkManager* manager, KString& fileName, KRudImageBuffer& image)
{
    for (int i = 0; i < KRudSdkManager::GetImageConverterCount(manager); ++i) {
        const auto* converter =
            KRudCast<KRudImageConverter>(KRudSdkManager::GetImageConverter(manager, i));
        if (converter && converter->Convert(1, &fileName, &image))
            return true;
    }
    return false;
}

// fileName, just extracted by rud, holds TIFF data: stored under a ".tif"
// name, it takes the extracted file's place.
void StoreExtractedTiff(KRud& rud, KRudSdkManager* manager, const KRudVideo& video,
                        KString& fileName, KString& relativeName, KString& warnings)
{
    KRudImageBuffer image;
    image.SetOriginalFileName(KString(video.GetOriginalFileName()));
    image.SetOriginalFormat(video.GetOriginalFormat());
    // The extracted file stays until its image is safely stored elsewhere:
    // it is the only copy of the media.
    bool oversized = false;
    if (!ReadTiffIntoImageBuffer(fileName, &image, false, MaxImagePixels(), &oversized)) {
        if (oversized) {
            warnings += "Embedded image too large to convert, kept as extracted: ";
            warnings += fileName;
            warnings += "\n";
        }
        return;
    }
    KString stored = fileName;
    KRudReaderRud6::ForceTiffExtension(stored);
    // A name of its own for the copy, made new as the extracted file was.
    const bool copy = !(stored == fileName);
    int descriptor = -1;
    if (copy) {
        stored = rud.CreateMediaFile(KPathGetFolder(fileName.Buffer()).Buffer(),
                                     KPathGetFileName(stored.Buffer(), true).Buffer(), &descriptor);
        if (stored.IsEmpty())
            return;
    }
    const KString made = stored;
    bool converted = ConvertThroughManager(manager, stored, image);
    if (descriptor >= 0) {
        if (converted)
            close(descriptor);
        else
            converted = WriteImageBufferAsTiff(descriptor, stored, false, &image);
    }
    if (copy && (!converted || !(stored == made)))
        rud.RemoveMediaFile(made.Buffer());
    if (!converted || stored == fileName)
        return;
    rud.ReplaceMediaFile(fileName.Buffer(), stored.Buffer());
    fileName = stored;
    relativeName = KString();
}

}  // namespace

bool KRudReadVideoContent(KRud& rud, KRudSdkManager* manager, const KRudVideo& video,
                          KString& fileName, KString& relativeName, KString& warnings)
{
    bool created = false;
    if (!rud.FieldReadEmbeddedFile(fileName, relativeName, nullptr, &created))
        return false;
    if (created && !video.GetOriginalFormat())
        StoreExtractedTiff(rud, manager, video, fileName, relativeName, warnings);
    return true;
}

}  // namespace rudsdk_20102
