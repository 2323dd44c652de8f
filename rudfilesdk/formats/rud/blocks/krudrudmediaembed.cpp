// Embedding a media file: the image converters' say, and the writer's own
// TIFF file for an image a converter made.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudmediaembed.h"

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

KRudMediaEmbedding::KRudMediaEmbedding(KRudSdkManager* manager, const KString& mediaFileName)
    : mMediaFileName(mediaFileName), mContentFileName(mediaFileName)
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
}

KRudMediaEmbedding::~KRudMediaEmbedding()
{
    if (mOwnFileName.IsValid() && !mOwnFileName.IsEmpty())
        KRudFileRemove(mOwnFileName.Buffer());
}

bool KRudMediaEmbedding::WriteContent(KRud& rud, const char* alternativeName) const
{
    if (!mReady)
        return false;
    // Only the media file itself may be looked for under its other name.
    const bool media = mContentFileName == mMediaFileName;
    return rud.FieldWriteEmbeddedFile(mContentFileName.Buffer(), media ? alternativeName : nullptr);
}

}  // namespace rudsdk_20102
