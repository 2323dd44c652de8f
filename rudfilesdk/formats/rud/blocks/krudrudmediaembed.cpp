// Embedding a media file: the image converters' say, the writer's own TIFF
// file for an image a converter made, and the check that the content is an
// image.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudmediaembed.h"

#include <cerrno>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kimagefiletype.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

KRudMediaEmbedding::KRudMediaEmbedding(KRudSdkManager* manager, const KString& mediaFileName,
                                       const char* alternativeName)
    : mContentFileName(mediaFileName), mContent(std::make_unique<KFile>())
{
    KRudImageBuffer buffer;
    buffer.SetOriginalFormat(true);
    buffer.SetOriginalFileName(mediaFileName);
    KString converted = mediaFileName;
    const int count = KRudSdkManager::GetImageConverterCount(manager);
    for (int i = 0; i < count; ++i) {
        const auto* converter =
            KRudCast<KRudImageConverter>(KRudSdkManager::GetImageConverter(manager, i));
        if (converter && converter->Convert(0, &converted, &buffer))
            break;
    }
    mOriginalFormat = buffer.GetOriginalFormat();
    mOriginalFileName = buffer.GetOriginalFileName();
    if (buffer.OwnsPixels() && buffer.GetPixels()) {
        mOwnFileName = KPathGetTempFileName("", "krudwriter");
        mReady = mOwnFileName.IsValid() && !mOwnFileName.IsEmpty() &&
                 WriteImageBufferAsTiff(mOwnFileName, true, &buffer);
        mContentFileName = mOwnFileName;
    } else if (!converted.IsEmpty()) {
        mContentFileName = converted;
    }
    if (!mReady)
        return;
    const char* examined = mContentFileName.Buffer();
    int descriptor = KImageFileOpen(examined);
    // Only the media file itself may be looked for under its other name.
    if (descriptor < 0 && errno != EINVAL && alternativeName && mContentFileName == mediaFileName) {
        examined = alternativeName;
        descriptor = KImageFileOpen(examined);
    }
    mLeftOut = descriptor < 0 && errno == EINVAL;
    if (mLeftOut)
        mLeftOutFileName = examined;
    if (descriptor >= 0)
        mContent->AdoptDescriptor(descriptor, examined, "rb");
}

KRudMediaEmbedding::~KRudMediaEmbedding()
{
    mContent.reset();
    if (mOwnFileName.IsValid() && !mOwnFileName.IsEmpty())
        KRudFileRemove(mOwnFileName.Buffer());
}

KString KRudMediaEmbedding::GetLeftOutWarning() const
{
    KString warning("Media file \"");
    warning += mLeftOutFileName;
    warning += "\" is not an image; it is not embedded.\n";
    return warning;
}

bool KRudMediaEmbedding::WriteContent(KRud& rud)
{
    return IsReady() && mContent->IsOpen() &&
           rud.FieldWriteEmbeddedFile(*mContent, mContentFileName.Buffer());
}

}  // namespace rudsdk_20102
