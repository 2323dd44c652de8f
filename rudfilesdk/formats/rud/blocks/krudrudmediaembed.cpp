// Embedding a media file: the image converters' say, the writer's own TIFF
// file for an image a converter made, the check that the content is an
// image, and what the writers say of media they do not embed.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudmediaembed.h"

#include <cerrno>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kimagefiletype.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// The constructor settles which file is embedded and opens it; the other methods use the result.
// Converters are asked in order until one succeeds. Pixels left in the buffer go to a temporary
// TIFF file, a name left in converted stands in for the media file's name, and otherwise the media
// file itself is taken.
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
    // mReady is assigned in this branch alone, so the other paths keep its initial value. When it
    // is false the constructor ends before any file is opened.
    if (buffer.OwnsPixels() && buffer.GetPixels()) {
        mOwnFileName = KPathGetTempFileName("", "krudwriter");
        mReady = mOwnFileName.IsValid() && !mOwnFileName.IsEmpty() &&
                 WriteImageBufferAsTiff(mOwnFileName, true, &buffer);
        mContentFileName = mOwnFileName;
    } else if (!converted.IsEmpty()) {
        mContentFileName = converted;
    }
    // The media is reported by its own name until its content is examined.
    mExaminedFileName = mReady ? mContentFileName : mediaFileName;
    if (!mReady)
        return;
    int descriptor = KImageFileOpen(mExaminedFileName.Buffer());
    // Only the media file itself may be looked for under its other name.
    if (descriptor < 0 && errno != EINVAL && alternativeName && *alternativeName &&
        mContentFileName == mediaFileName) {
        // The second open overwrites errno, so the first reason is kept and put back when the
        // other name fails too. The other name also counts when it is refused with EINVAL, as then
        // there was content to examine.
        const int error = errno;
        descriptor = KImageFileOpen(alternativeName);
        if (descriptor >= 0 || errno == EINVAL)
            mExaminedFileName = alternativeName;
        else
            errno = error;
    }
    // EINVAL stands for content that is no image; other errors count as a file that cannot be
    // opened. ReportNotReady words the two cases differently.
    mLeftOut = descriptor < 0 && errno == EINVAL;
    // The examined descriptor itself is handed on, so WriteContent writes the content that passed
    // the check, without a second open by name.
    if (descriptor >= 0)
        mContent->AdoptDescriptor(descriptor, mExaminedFileName.Buffer(), "rb");
}

KRudMediaEmbedding::~KRudMediaEmbedding()
{
    // The content is closed before the file is removed, because some systems refuse to delete an
    // open file. mOwnFileName is set for the writer's TIFF file alone, so neither the media file
    // nor a file named by a converter is deleted here.
    mContent.reset();
    if (mOwnFileName.IsValid() && !mOwnFileName.IsEmpty())
        KRudFileRemove(mOwnFileName.Buffer());
}

bool KRudMediaEmbedding::IsReady() const
{
    return mReady && mContent->IsOpen();
}

void KRudMediaEmbedding::ReportNotReady(const KString& users, KRudWarnings& warnings,
                                        KError& error) const
{
    if (IsReady())
        return;
    // An image that could not be stored is set as an error; media that is missing or no image
    // gives just a warning.
    if (!mReady) {
        KString text("The image a converter made of media file \"");
        text += mExaminedFileName;
        text += "\" (";
        text += users;
        text += ") could not be stored for embedding";
        error.SetLastError(KRudWriter::eOUT_OF_MEMORY_FOR_EMBEDDING, text.Buffer());
        return;
    }
    const char* const kind = mLeftOut ? "media files not embedded as no images"
                                      : "media files not embedded as not found";
    if (!warnings.Names(kind))
        return;
    warnings += "Media file \"";
    warnings += mExaminedFileName;
    warnings += "\" (";
    warnings += users;
    warnings += mLeftOut ? ") is not an image; it is not embedded.\n"
                         : ") cannot be opened; it is not embedded.\n";
}

KString KRudRelativeNameToWrite(const KRud& rud, const KString& fileName, const KString& relativeName)
{
    // The path is worked out anew for a file that exists; otherwise the given relativeName is
    // kept.
    return KFileExists(fileName.Buffer()) ? rud.GetRelativePath(fileName.Buffer()) : relativeName;
}

// Builds a list such as: texture "Wood", video "Clip". The comma goes before an entry when the
// list already has one, so the caller need not know which entry is last.
void KRudAddMediaUser(KString& users, const char* kind, const char* name)
{
    if (!users.IsEmpty())
        users += ", ";
    users += kind;
    users += " \"";
    users += KRudQuotedText(name);
    users += "\"";
}

void KRudWarnMediaNotEmbeddable(const KString& fileName, const KString& users,
                                KRudWarnings& warnings)
{
    if (!warnings.Names("media files not embedded as ASCII files hold none"))
        return;
    warnings += "Media file \"";
    warnings += fileName;
    warnings += "\" (";
    warnings += users;
    warnings += ") is not embedded: an ASCII file cannot hold it.\n";
}

// The name written is mContentFileName, even when the content was opened under the alternative
// name.
bool KRudMediaEmbedding::WriteContent(KRud& rud)
{
    return IsReady() && mContent->IsOpen() &&
           rud.FieldWriteEmbeddedFile(*mContent, mContentFileName.Buffer());
}

}  // namespace rudsdk_20102
