#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

void KRudForceTiffExtension(KString& path)
{
    const KString extension = KRudPathGetExtension(path.Buffer()).Upper();
    if (extension == "TIF" || extension == "TIFF")
        return;
    const int dot = path.ReverseFindChar('.');
    if (dot >= 0)
        path = path.Left(dot) + ".tif";
}

int64_t KRudImportMediaByteLimit(int64_t fileSize)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const int megabytes = settings ? settings->GetIntProp(kRudImportMaxMediaMegabytes, 0) : 0;
    if (megabytes > 0)
        return int64_t(megabytes) * 1000000;
    constexpr int64_t kMostBytes = int64_t(4) << 30;
    constexpr int64_t kBytesPerFileByte = 1000;
    const int64_t size = std::max<int64_t>(fileSize, 0);
    return size < kMostBytes / kBytesPerFileByte ? size * kBytesPerFileByte : kMostBytes;
}

namespace {

int64_t MaxImagePixels()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const int megapixels =
        settings ? settings->GetIntProp(kRudImportMaxImageMegapixels, kRudDefaultMaxImageMegapixels)
                 : kRudDefaultMaxImageMegapixels;
    // A limit below 0 converts nothing, as 0 does.
    return int64_t(std::max(megapixels, 0)) * 1000000;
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
void StoreExtractedTiff(KRud& rud, KRudSdkManager* manager, const KString& originalFileName,
                        KString& fileName, KString& relativeName, KRudWarnings& warnings)
{
    KRudImageBuffer image;
    image.SetOriginalFileName(originalFileName);
    image.SetOriginalFormat(false);
    // The extracted file stays until its image is safely stored elsewhere:
    // it is the only copy of the media.
    bool oversized = false;
    if (!ReadTiffIntoImageBuffer(fileName, &image, false, MaxImagePixels(), &oversized)) {
        if (oversized && warnings.Names("embedded images too large to convert")) {
            warnings += "Embedded image too large to convert, kept as extracted: ";
            warnings += KRudQuotedText(fileName);
            warnings += "\n";
        }
        return;
    }
    // The converted file holds every pixel as it is decoded.
    const int64_t pixelBytes =
        int64_t(image.GetWidth()) * image.GetHeight() * image.GetComponents();
    if (!rud.ChargeMediaBytes(pixelBytes, fileName.Buffer()))
        return;
    KString stored = fileName;
    KRudForceTiffExtension(stored);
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

bool KRudReadMediaContent(KRud& rud, KRudSdkManager* manager, bool originalFormat,
                          const KString& originalFileName, KString& fileName,
                          KString& relativeName, KRudWarnings& warnings)
{
    bool created = false;
    if (!rud.FieldReadEmbeddedFile(fileName, relativeName, nullptr, &created))
        return false;
    if (created && !originalFormat)
        StoreExtractedTiff(rud, manager, originalFileName, fileName, relativeName, warnings);
    return true;
}

bool KRudReadVideoFields(KRud& rud, KRudSdkManager* manager, KRudVideo& video,
                         KRudWarnings& warnings)
{
    video.SetUseMipMap(rud.FieldReadNamedBool("UseMipMap", false));
    if (rud.FieldReadNamedInt("Version", 0) > 100) {
        video.SetOriginalFormat(rud.FieldReadNamedBool("OriginalFormat", false));
        video.SetOriginalFileName(rud.FieldReadNamedString("OriginalFilename", "").Buffer());
    }
    // The video's own name leads; a video that has none (one named by its
    // relative name alone) is known by the name the writer gave its media.
    const KString writtenName = rud.FieldReadNamedString("Filename", "");
    KString fileName = video.GetFileName();
    if (fileName.IsEmpty())
        fileName = writtenName;
    KString relativeName = rud.FieldReadNamedString("RelativeFilename", "");
    bool extracted = false;
    if (rud.FieldReadBegin("Content")) {
        extracted = KRudReadMediaContent(rud, manager, video.GetOriginalFormat(),
                                         KString(video.GetOriginalFileName()), fileName,
                                         relativeName, warnings);
        rud.FieldReadEnd();
    }
    if (!extracted)
        fileName = rud.ResolveReferencedFile(fileName.Buffer(), relativeName.Buffer());
    video.SetFileName(fileName.Buffer());
    video.SetRelativeFileName(relativeName.Buffer());
    return !fileName.IsEmpty();
}

void KRudReadCameraStereoPrecompFile(KRud& rud, KRudCameraStereo& camera)
{
    KString fileName, relativeName;
    camera.FindProperty("PrecompFileName").Get(&fileName, eRUD_KSTRING);
    camera.FindProperty("RelativePrecompFileName").Get(&relativeName, eRUD_KSTRING);
    if (fileName.IsEmpty() || relativeName.IsEmpty() || !rud.FieldReadBegin("PrecompFileContent"))
        return;
    // The field file keeps the extracted file inside the media folder and
    // refuses a name that would leave it.
    const KString mediaFolder = rud.GetMediaDirectory(true);
    rud.FieldReadEmbeddedFile(fileName, relativeName, mediaFolder.Buffer());
    rud.FieldReadEnd();
}

}  // namespace rudsdk_20102
