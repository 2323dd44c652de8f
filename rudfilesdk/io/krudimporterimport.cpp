// KRudImporter::Import: the read itself and what the document learns from
// it.

#include "rudfilesdk/io/krudimporter.h"

#include <memory>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/internal/krudimportstate.h"
#include "rudfilesdk/io/krudfieldfilereader.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// The temporary reader of a field file the caller holds open; null without
// a manager or a reader to make.
std::unique_ptr<KRudFieldFileReader> MakeFieldFileReader(KRudImporter& importer, int formatIndex)
{
    // A null manager yields an empty pointer rather than an error, so the callers below test the
    // reader before they use it and set the error code themselves.
    KRudSdkManager* manager = importer.GetRudSdkManager();
    return std::unique_ptr<KRudFieldFileReader>(
        manager ? KRudCreateFieldFileReader(*manager, &importer, formatIndex) : nullptr);
}

}  // namespace

// ownOptions is declared outside the guarded call so that options ImportWith made are destroyed on
// an early failure or an exception too. The caller's options are never put in it.
bool KRudImporter::Import(KRudDocument* document, KRudStreamOptions* options)
{
    KRudStreamOptions* ownOptions = nullptr;
    const bool result = RunGuarded([&] { return ImportWith(document, options, ownOptions); });
    if (ownOptions)
        ownOptions->Destroy();
    return result;
}

bool KRudImporter::ImportWith(KRudDocument* document, KRudStreamOptions* options,
                              KRudStreamOptions*& ownOptions)
{
    if (!mImportState->mReader && !Open())
        return false;
    // Without a registry isRud is false, and both take-info shortcuts below are skipped.
    const KRudIOPluginRegistry* registry = GetIOPluginRegistry();
    const bool isRud = registry && registry->ReaderIsRud(mImportState->mFormatIndex);

    if (options) {
        // The class test must come before the static cast: the caller may pass options of another
        // class, and those go to the reader unchanged.
        if (isRud && mTakeInfosFetched && options->Is(KRudStreamOptionsRudReader::ClassId))
            static_cast<KRudStreamOptionsRudReader*>(options)->SetTakeInfos(mTakeInfos);
    } else {
        // The first import without options parses them from the file and sets the flag; the next
        // one on an RUD reader builds them from the kept take infos. The flag is set for other
        // formats too, but isRud keeps them out of the shortcut, so they fetch their options at
        // each import.
        if (!(isRud && mTakeInfosFetched && CreateOptionsFromTakeInfos(ownOptions))) {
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
    // This follows the merge, so the URL written here is the one that stays. After a failed read
    // nothing was merged, and a document without information gets no URL.
    if (document && document->GetDocumentInfo()) {
        const KString url = KPathClean(mFileName.Buffer());
        document->GetDocumentInfo()->mSrcDocumentUrl.Set(&url, eRUD_KSTRING);
    }
    // Warnings are taken after a failed read as well, before the error is worked out.
    reader->GetWarnings(mWarnings);
    if (!result) {
        // A wrong password is picked out first because SetReadError would turn it into code 7. The
        // code tested belongs to KRudReader's enumeration, the one left behind to KRudIO's.
        if (reader->GetLastErrorID() == KRudReader::eWRONG_PASSWORD)
            mError.SetLastError(ePASSWORD_ERROR,
                                "File is password protected and the provided password is wrong.");
        else
            SetReadError(*reader);
    }
    return result;
}

void KRudImporter::MergeDocumentInfo(KRudDocument& document)
{
    // This runs even when the file gave no document information, so that ImportWith finds an
    // object to put the source URL in.
    if (!document.GetDocumentInfo())
        document.SetDocumentInfo(KRudDocumentInfo::Create(GetObjectRegistrar(), ""));
    KRudDocumentInfo* info = document.GetDocumentInfo();
    if (!info || !mDocumentInfo)
        return;
    // The document's embedded URL is saved before Copy and put back afterwards. If it was empty,
    // whatever Copy left there stays.
    KString embeddedUrl;
    info->mDocumentEmbeddedUrl.Get(&embeddedUrl, eRUD_KSTRING);
    info->Copy(*mDocumentInfo);
    if (!embeddedUrl.IsEmpty())
        info->mDocumentEmbeddedUrl.Set(&embeddedUrl, eRUD_KSTRING);
}

KRudStreamOptions* KRudImporter::GetImportOptionsFromRud(KRud* rud)
{
    if (!rud) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return nullptr;
    }
    KRudStreamOptions* options = nullptr;
    // The result of RunGuarded is not needed: options is still null when an exception ends the
    // work.
    RunGuarded([&] {
        const std::unique_ptr<KRudFieldFileReader> reader =
            MakeFieldFileReader(*this, mImportState->mFormatIndex);
        options = reader ? reader->GetReadOptions(rud, true) : nullptr;
        // Memory is asked about first, so that 7 does not replace 12. Without a reader the code is
        // 7 at once.
        if (!options && !(reader && ReportReaderOutOfMemory(*reader)))
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return options != nullptr;
    });
    return options;
}

bool KRudImporter::ImportFromRud(KRudDocument* document, KRudStreamOptions* options, KRud* rud)
{
    // The checks run in a fixed order, so a call that lacks both options and rud fails with 10,
    // not 4.
    if (!options) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (!rud) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return false;
    }
    if (!KRudCast<KRudScene>(document)) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    return RunGuarded([&] {
        const std::unique_ptr<KRudFieldFileReader> reader =
            MakeFieldFileReader(*this, mImportState->mFormatIndex);
        const bool result = reader && reader->Read(document, options, rud);
        // Warnings and error text must be fetched inside the lambda, since the temporary reader is
        // deleted when it returns.
        if (reader)
            reader->GetWarnings(mWarnings);
        if (!result && reader)
            SetReadError(*reader);
        else if (!result)
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return result;
    });
}

// Sets the error only when it returns true, so a caller that gets false is free to set its own
// code.
bool KRudImporter::ReportReaderOutOfMemory(const KRudReader& reader)
{
    if (reader.GetLastErrorID() != KRudReader::eOUT_OF_MEMORY)
        return false;
    mError.SetLastErrorID(eOUT_OF_MEMORY);
    return true;
}

void KRudImporter::SetReadError(const KRudReader& reader)
{
    if (ReportReaderOutOfMemory(reader))
        return;
    const char* why = reader.GetLastErrorString();
    // An empty text counts as none; the code is then set alone and the text comes from KRudIO's
    // table.
    if (why && *why)
        mError.SetLastError(eUNIDENTIFIED_ERROR, why);
    else
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
}

}  // namespace rudsdk_20102
