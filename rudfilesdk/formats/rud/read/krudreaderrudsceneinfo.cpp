// The document information of an RUD file ("SceneInfo"), the thumbnails
// of the scene and its takes, and the media folder the document names.

#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Reads the document information and thumbnails, with null as the result when there is nothing
// usable. ReadSceneInfo opens the section and leaves its block to ReadDocumentInfo, which fetches
// the thumbnail through ReadThumbnail and then the text fields. The two functions that take a
// general object do nothing in this class, so the ends of blocks handed to them are left unread
// here. FileDocumentMediaFolder works apart from these and creates the information if the document
// has none.
void KRudReaderRudBase::ReadObjectBlockTail(KRudObject& /*object*/, KRud& /*rud*/) {}

bool KRudReaderRudBase::ReadObjectProperties(KRudObject& /*object*/,
                                             bool /*acceptNodeAttributeEntries*/)
{
    return false;
}

KRudThumbnail* KRudReaderRudBase::ReadThumbnail(KRud& rud)
{
    if (!rud.FieldReadBegin("Thumbnail"))
        return nullptr;
    // Named by the field's value, which older files leave out.
    const KString name = KRudRemoveNamePrefix(KString(rud.FieldReadString()));
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, name.Buffer());
    // Stays false on each way out that gives no usable picture, so one test at the end decides
    // whether the thumbnail is destroyed.
    bool kept = false;
    if (thumbnail && rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 100);
        // Format and size have to be set before GetSizeInBytes is asked for the length of the
        // image below.
        thumbnail->SetDataFormat(rud.FieldReadNamedInt("Format", 0));
        thumbnail->SetSize(rud.FieldReadNamedInt("Size", 0));
        // A missing "ImageEncoding" counts as 0 and passes; any other value drops the thumbnail.
        kept = rud.FieldReadNamedInt("ImageEncoding", 0) == 0 && thumbnail->GetSize() != 0;
        if (kept) {
            const int byteCount = thumbnail->GetSizeInBytes();
            // A negative count becomes an empty buffer, as size_t would turn it into a huge
            // length. The bytes start at zero, so without "ImageData" the image is all zeros.
            std::vector<uint8_t> image(size_t(byteCount > 0 ? byteCount : 0));
            if (!image.empty()) {
                if (rud.FieldReadBegin("ImageData")) {
                    // Each byte is stored as an integer of its own, of which the low eight bits
                    // are kept.
                    for (uint8_t& byte : image)
                        byte = static_cast<uint8_t>(rud.FieldReadInt());
                    rud.FieldReadEnd();
                }
                thumbnail->SetThumbnailImage(image.data());
            }
            ReadObjectBlockTail(*thumbnail, rud);
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
    if (thumbnail && !kept) {
        thumbnail->Destroy();
        thumbnail = nullptr;
    }
    return thumbnail;
}

KRudDocumentInfo* KRudReaderRudBase::ReadDocumentInfo(const KString& type)
{
    // Compared in upper case on a copy, so "UserData" matches too. Any other type returns before
    // the block is read.
    if (KString(type).Upper() != "USERDATA")
        return nullptr;
    KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, "");
    if (!info)
        return nullptr;
    mRud->FieldReadNamedInt("Version", 0);
    info->SetSceneThumbnail(ReadThumbnail(*mRud));
    if (mRud->FieldReadBegin("MetaData")) {
        if (mRud->FieldReadBlockBegin()) {
            mRud->FieldReadNamedInt("Version", 0);
            // A field the file lacks sets an empty string.
            info->mTitle = mRud->FieldReadNamedString("Title", "");
            info->mSubject = mRud->FieldReadNamedString("Subject", "");
            info->mAuthor = mRud->FieldReadNamedString("Author", "");
            info->mKeywords = mRud->FieldReadNamedString("Keywords", "");
            info->mRevision = mRud->FieldReadNamedString("Revision", "");
            info->mComment = mRud->FieldReadNamedString("Comment", "");
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    ReadObjectBlockTail(*info, *mRud);
    return info;
}

void KRudReaderRudBase::FileDocumentMediaFolder(KRudDocument& document)
{
    const KString folder = mRud->GetMediaDirectory(false);
    // Without a folder the document is left alone, and no information is created for it.
    if (folder.IsEmpty())
        return;
    KRudDocumentInfo* info = document.GetDocumentInfo();
    if (!info) {
        info = KRudDocumentInfo::Create(mManager, "");
        if (!info)
            return;
        document.SetDocumentInfo(info);
    }
    info->mDocumentEmbeddedUrl.Set(&folder, eRUD_KSTRING);
}

KRudDocumentInfo* KRudReaderRudBase::ReadSceneInfo()
{
    if (!mRud->FieldReadBegin("SceneInfo"))
        return nullptr;
    KRudDocumentInfo* info = nullptr;
    if (mRud->FieldReadBlockBegin()) {
        // The type is a field of the block here, whereas ReadObject passes the object's subtype.
        info = ReadDocumentInfo(mRud->FieldReadNamedString("Type", ""));
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    return info;
}

}  // namespace rudsdk_20102
