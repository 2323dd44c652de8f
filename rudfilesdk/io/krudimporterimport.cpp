// KRudImporter::Import: the read itself and what the document learns from
// it.

#include "rudfilesdk/io/krudimporter.h"

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudimportstate.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/kruddocumentinfo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

bool KRudImporter::Import(KRudDocument* document, KRudStreamOptions* options)
{
    if (!mImportState->mReader && !Open())
        return false;
    const KRudSdkManager* manager = GetRudSdkManager();
    const KRudIOPluginRegistry* registry = manager ? manager->GetIOPluginRegistry() : nullptr;
    const bool isRud = registry && registry->ReaderIsRud(mImportState->mFormatIndex);

    KRudStreamOptions* ownOptions = nullptr;
    if (options) {
        if (isRud && mTakeInfosFetched && options->Is(KRudStreamOptionsRudReader::ClassId))
            static_cast<KRudStreamOptionsRudReader*>(options)->SetTakeInfos(mTakeInfos);
    } else {
        if (isRud && mTakeInfosFetched)
            ownOptions = CreateOptionsFromTakeInfos();
        if (!ownOptions) {
            ownOptions = GetImportOptions(false);
            if (!ownOptions)
                return false;
            mTakeInfosFetched = true;
        }
        options = ownOptions;
    }

    KRudReader* reader = mImportState->mReader;
    const bool result = reader->Read(document, options);
    if (result && document)
        MergeDocumentInfo(*document);
    if (document && document->GetDocumentInfo()) {
        const KString url = KPathClean(mFileName.Buffer());
        document->GetDocumentInfo()->mSrcDocumentUrl.Set(&url, eRUD_KSTRING);
    }
    reader->GetWarnings(mWarnings);
    if (!result) {
        if (reader->GetLastErrorID() == KRudReader::eWRONG_PASSWORD)
            mError.SetLastError(ePASSWORD_ERROR,
                                "File is password protected and the provided password is wrong.");
        else
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
    }
    if (ownOptions)
        ownOptions->Destroy();
    return result;
}

void KRudImporter::MergeDocumentInfo(KRudDocument& document)
{
    if (!document.GetDocumentInfo())
        document.SetDocumentInfo(KRudDocumentInfo::Create(GetObjectRegistrar(), ""));
    KRudDocumentInfo* info = document.GetDocumentInfo();
    if (!info || !mDocumentInfo)
        return;
    KString embeddedUrl;
    info->mDocumentEmbeddedUrl.Get(&embeddedUrl, eRUD_KSTRING);
    info->Copy(*mDocumentInfo);
    if (!embeddedUrl.IsEmpty())
        info->mDocumentEmbeddedUrl.Set(&embeddedUrl, eRUD_KSTRING);
}

}  // namespace rudsdk_20102
