#include "rudfilesdk/krudplugins/documents/internal/kruddocumentxreffolders.h"

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

namespace {

// The cleaned folder with "/" after it; empty for an empty folder.
KString AsFolder(const KString& folder)
{
    if (folder.IsEmpty())
        return KString();
    KString cleaned = KPathClean(folder.Buffer());
    cleaned += "/";
    return cleaned;
}

// The folder of the file url and the file's ".rdm" media folder.
void AddFileFolders(const KRudProperty& url, KString* folders)
{
    const KString file = KRudGet<KString>(url);
    if (file.IsEmpty())
        return;
    folders[0] = AsFolder(KPathRemoveLastComponent(file.Buffer()));
    folders[1] = AsFolder(KPathChangeExtension(file.Buffer(), ".rdm"));
}

}  // namespace

void KRudGetDocumentXRefFolders(KRudDocument* document, KString* folders)
{
    const KRudDocumentInfo* info = document ? document->GetDocumentInfo() : nullptr;
    if (!info)
        return;
    folders[0] = AsFolder(KRudGet<KString>(info->mDocumentEmbeddedUrl));
    AddFileFolders(info->mDocumentUrl, folders + 1);
    AddFileFolders(info->mSrcDocumentUrl, folders + 3);
}

}  // namespace rudsdk_20102
