// KRudReaderRud: the cached summary rewritten at a caller's request.
//
// The reader keeps its file open read-only, so the new summary goes into a
// copy, which takes the file's place only once it is complete: a failure
// at any step leaves the file as it was.

#include <algorithm>

#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudcallscope.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The caller's document information and take information over the summary
// just read.
void TakeCallersSummary(KRudSdkManager* manager, KRudStreamOptionsRudReader& summary,
                        const KRudStreamOptionsRudReader& caller)
{
    const KRudDocumentInfo* callerInfo = caller.GetDocumentInfo();
    if (KRudDocumentInfo* info = summary.GetDocumentInfo()) {
        if (callerInfo)
            info->Copy(*callerInfo);
        else
            info->Clear();
    } else if (callerInfo) {
        if (KRudDocumentInfo* made = KRudDocumentInfo::Create(manager, "")) {
            made->Copy(*callerInfo);
            summary.SetDocumentInfo(made);
        }
    }
    const int takes = std::min(summary.GetTakeInfoCount(), caller.GetTakeInfoCount());
    for (int i = 0; i < takes; ++i)
        *summary.GetTakeInfo(i) = *caller.GetTakeInfo(i);
}

// A copy of path with the summary in a new extension section (in place of
// the last one with replaceLast), put in path's place when complete.
bool WriteSummaryIntoCopy(const KString& path, const KRudStreamOptionsRudReader& summary,
                          bool replaceLast)
{
    KFileReplacement replacement;
    if (!replacement.Begin(path.Buffer()) ||
        !KFileCopy(replacement.GetPath().Buffer(), path.Buffer()))
        return false;
    KRud copy;
    const bool written = copy.ProjectOpen(replacement.GetPath().Buffer(), false, false) &&
                         KRudWriteSummarySection(copy, summary, replaceLast);
    return copy.ProjectClose() && written && replacement.Commit();
}

}  // namespace

bool KRudReaderRud::UpdateSummarySection(const KRudStreamOptionsRudReader* options)
{
    if (!options || !mRud || mFilePath.IsEmpty() || mRud->GetCurrentSection() != -1 ||
        !mRud->IsBinary())
        return false;
    KRudStreamOptionsRudReader* summary = KRudStreamOptionsRudReader::Create(mManager, "");
    if (!summary)
        return false;
    const bool written = RunGuarded([&] {
        KRudReaderRudCallScope scope(*this, summary, nullptr);
        int section = -1;
        if (!ReadSummarySection(&section))
            return false;
        TakeCallersSummary(mManager, *summary, *options);
        const bool replaceLast = section == mRud->ProjectGetExtensionSectionCount() - 1;
        return WriteSummaryIntoCopy(mFilePath, *summary, replaceLast);
    });
    summary->Destroy();
    if (written) {
        // The reader's handle still reads the file that was replaced.
        const KString path = mFilePath;
        FileClose();
        FileOpen(path.Buffer());
    }
    return written;
}

}  // namespace rudsdk_20102
