// Media of an RUD 7 file: videos and stereo cameras with embedded content,
// and the "Embedding" section of media files and the properties that name
// them.
//
// An embedded file's name comes from the file: only its last component is
// used, and only as one plain name, so that the content lands in the media
// folder whatever the name says. It goes into a file made new there (in a
// numbered subfolder when the name is taken), and the properties that use
// it name the file that was written.

#include <unistd.h>

#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudbinarydata.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

namespace {

// Chunks written into a file made new for them, each charged to the
// field file's media limit first.
class KRudBinaryFileTarget : public KRudBinaryTarget {
public:
    KRudBinaryFileTarget(KRud& rud, const KString& name, int descriptor)
        : mRud(rud), mName(name), mDescriptor(descriptor)
    {
    }
    KRudBinaryFileTarget(const KRudBinaryFileTarget&) = delete;
    KRudBinaryFileTarget& operator=(const KRudBinaryFileTarget&) = delete;
    ~KRudBinaryFileTarget() override { Close(); }

    // The file takes what the chunks bring, whatever the count says.
    bool Init(int /*count*/) override { return mDescriptor >= 0; }
    bool Append(const void* data, int length) override
    {
        return mDescriptor >= 0 && mRud.ChargeMediaBytes(length, mName.Buffer()) &&
               KFileWriteAll(mDescriptor, data, static_cast<size_t>(length));
    }
    // False when the file did not close cleanly.
    bool Close()
    {
        const bool closed = mDescriptor < 0 || close(mDescriptor) == 0;
        mDescriptor = -1;
        return closed;
    }

private:
    KRud& mRud;
    const KString& mName;
    int mDescriptor;
};

// The "|"-separated entries of value with entry index replaced by url; an
// index past the last entry changes nothing (false). An empty value has no
// entry.
bool ReplaceUrl(KString& value, int index, const KString& url)
{
    if (value.IsEmpty())
        return false;
    KString replaced;
    int entry = 0;
    int start = 0;
    bool found = false;
    for (int end = 0; end <= value.GetLen(); ++end) {
        if (end < value.GetLen() && value.Buffer()[end] != '|')
            continue;
        if (entry > 0)
            replaced += "|";
        if (entry == index) {
            replaced += url;
            found = true;
        } else {
            replaced += value.Mid(start, end - start);
        }
        ++entry;
        start = end + 1;
    }
    if (found)
        value = replaced;
    return found;
}

}  // namespace

bool KRudReaderRud7::ReadEmbedding()
{
    if (!mRud->FieldReadBegin("Embedding"))
        return true;
    if (mRud->FieldReadBlockBegin()) {
        KString mediaFolder;
        for (int i = 0; mRud->FieldReadBeginInstance("File", i); ++i) {
            if (i == 0 && (mediaFolder = mRud->GetMediaDirectory(true)).IsEmpty()) {
                const char kText[] = "Unable to create .rdm folder to extract embedded files.";
                mRud->GetError().SetLastError(KRud::eNO_SPACE_LEFT, kText);
                mError.SetLastError(eFIELD_FILE_ERROR, kText);
                break;
            }
            if (!mRud->FieldReadBlockBegin())
                continue;
            const KString fileName = mRud->FieldReadNamedString("Filename", "");
            KString written;
            if (mRud->FieldReadBegin("Content")) {
                written = ReadEmbeddedFile(mediaFolder, fileName);
                mRud->FieldReadEnd();
            }
            if (!written.IsEmpty() && mRud->FieldReadBegin("Consumers")) {
                if (mRud->FieldReadBlockBegin()) {
                    ReadConsumers(written);
                    mRud->FieldReadBlockEnd();
                }
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    return true;
}

KString KRudReaderRud7::ReadEmbeddedFile(const KString& mediaFolder, const KString& fileName)
{
    // Past the media limit nothing more is extracted; the read warns.
    if (mRud->IsMediaLimitReached())
        return KString();
    int descriptor = -1;
    const KString path = mRud->CreateMediaFile(
        mediaFolder.Buffer(), KRudPathGetFileName(fileName.Buffer(), true).Buffer(), &descriptor);
    if (path.IsEmpty())
        return path;
    KRudBinaryFileTarget target(*mRud, fileName, descriptor);
    const KRudBinaryDataResult result = KRudReadBinaryData(*mRud, target);
    if (result == KRudBinaryDataResult::eREAD && target.Close())
        return path;
    if (result == KRudBinaryDataResult::eREFUSED && mRud->IsMediaLimitReached()) {
        // Left out for the limit, which the read reports: no error.
        mRud->GetError().ClearLastError();
    } else if (result == KRudBinaryDataResult::eUNDECODABLE) {
        mError.SetLastErrorID(eFILE_CORRUPTED);
    } else {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
    }
    target.Close();
    mRud->RemoveMediaFile(path.Buffer());
    return KString();
}

void KRudReaderRud7::ReadConsumers(const KString& path)
{
    while (mRud->FieldReadBegin("Consumer")) {
        KRudObject* object = FindObjectById(mRud->FieldReadLongLong());
        const KString propertyName(mRud->FieldReadString());
        const int index = mRud->FieldReadInt();
        mRud->FieldReadEnd();
        KRudProperty property =
            object ? object->FindPropertyHierarchical(propertyName.Buffer()) : KRudProperty();
        if (!property.IsValid() || KRudXRefManager::GetUrl(property, index) == path)
            continue;
        KString value;
        if (property.Get(&value, eRUD_KSTRING) && ReplaceUrl(value, index, path))
            property.Set(&value, eRUD_KSTRING);
    }
}

bool KRudReaderRud7::ReadVideo(KRudVideo& video)
{
    ReadProperties(video);
    if (KRudCast<KRudVideo>(video.GetReferenceTo()))
        return true;
    return KRudReadVideoFields(*mRud, mManager, video, mWarnings);
}

void KRudReaderRud7::ReadCameraStereoPrecompFile(KRudCameraStereo& camera)
{
    KRudReadCameraStereoPrecompFile(*mRud, camera);
}

}  // namespace rudsdk_20102
