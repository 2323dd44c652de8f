// The "Takes" block as every RUD reader reads it: the take list for the
// read options, and each selected take's content, inline or from a take
// file beside the RUD file, moved by the take's import offset.

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudconfinedpath.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakeoffset.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"

namespace rudsdk_20102 {

namespace {

// The value of the current block's "FileName", when it has one.
bool ReadTakeFileName(KRud& rud, KString& fileName)
{
    if (!rud.FieldReadBegin("FileName"))
        return false;
    fileName = rud.FieldReadString();
    rud.FieldReadEnd();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- take list

void KRudReaderRudBase::ReadTakeInfos()
{
    mStreamOptions->SetTakeInfos(KArrayTemplate<KRudTakeInfo*>());
    KString current;
    bool currentFound = false;
    if (mRud->FieldReadBegin("Takes")) {
        if (mRud->FieldReadBlockBegin()) {
            current = mRud->FieldReadNamedString("Current", "");
            while (mRud->FieldReadBegin("Take")) {
                KRudTakeInfo info;
                info.mName = mRud->FieldReadString();
                if (mRud->FieldReadBlockBegin()) {
                    ReadTakeInfo(info);
                    mRud->FieldReadBlockEnd();
                }
                info.mImportName = info.mName;
                mStreamOptions->AddTakeInfo(info);
                currentFound = currentFound || info.mName == current;
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    if (!currentFound) {
        const KRudTakeInfo* first = mStreamOptions->GetTakeInfo(0);
        current = first ? first->mName : KString();
    }
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance())
        settings->SetKStringProp(kRudImportCurrentTakeName, current);
}

void KRudReaderRudBase::ReadTakeInfo(KRudTakeInfo& info)
{
    KString fileName;
    if (ReadTakeFileName(*mRud, fileName)) {
        KFile stream;
        KRud takeFile;
        if (KRudOpenTakeFile(*mRud, fileName.Buffer(), stream, takeFile)) {
            ReadTakeDescription(takeFile, info);
            takeFile.ProjectClose();
            return;
        }
        if (!mRud->IsVersion2000OrLater())
            return;
    }
    ReadTakeDescription(*mRud, info);
    info.SetTakeThumbnail(ReadThumbnail(*mRud));
}

void KRudReaderRudBase::ReadTakeDescription(KRud& rud, KRudTakeInfo& info)
{
    info.mDescription = rud.FieldReadNamedString("Comments", "");
    rud.FieldReadNamedTimeSpan("LocalTime", info.mLocalTimeSpan.mStart, info.mLocalTimeSpan.mStop);
    rud.FieldReadNamedTimeSpan("ReferenceTime", info.mReferenceTimeSpan.mStart,
                               info.mReferenceTimeSpan.mStop);
}

// ---------------------------------------------------------------- take content

bool KRudReaderRudBase::ReadTakes(KRudScene& scene, const KRudTakeContentReader& content)
{
    bool result = true;
    // The offset of a take that no offset moves is only two walks of the
    // scene's members, making the take, then "Default", current. It waits
    // until the next take is read; when its take is the one made current at
    // the end, the last walk stands for it: that walk makes the same takes
    // current and reports the same members without the take.
    KRudTakeInfo* waiting = nullptr;
    const auto applyWaitingOffset = [&] {
        if (waiting)
            KRudApplyTakeOffset(scene, *waiting);
        waiting = nullptr;
    };
    if (mRud->FieldReadBegin("Takes")) {
        if (mRud->FieldReadBlockBegin()) {
            while (mRud->FieldReadBegin("Take")) {
                const KString name(mRud->FieldReadString());
                KRudTakeInfo* info = name.IsEmpty() ? nullptr : FindOptionTakeInfo(name);
                if (info && info->mSelect && mRud->FieldReadBlockBegin()) {
                    applyWaitingOffset();
                    if (ReadTake(scene, *info, content)) {
                        if (KRudTakeOffsetMayShift(*info))
                            KRudApplyTakeOffset(scene, *info);
                        else
                            waiting = info;
                        scene.SetTakeInfo(*info);
                    } else {
                        result = false;
                    }
                    mRud->FieldReadBlockEnd();
                }
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const KString current =
        settings ? settings->GetKStringProp(kRudImportCurrentTakeName, KString()) : KString();
    const char* currentName = scene.GetTakeInfo(current) ? current.Buffer() : "";
    if (waiting && waiting->mImportName != currentName)
        applyWaitingOffset();
    scene.SetCurrentTakeName(currentName);
    return result;
}

KRudTakeInfo* KRudReaderRudBase::FindOptionTakeInfo(const KString& name) const
{
    for (int i = 0; i < mStreamOptions->GetTakeInfoCount(); ++i) {
        KRudTakeInfo* info = mStreamOptions->GetTakeInfo(i);
        if (info->mName == name)
            return info;
    }
    return nullptr;
}

bool KRudReaderRudBase::ReadTake(KRudScene& scene, KRudTakeInfo& info,
                                 const KRudTakeContentReader& content)
{
    KString fileName;
    if (!ReadTakeFileName(*mRud, fileName))
        return content(*mRud, scene, info);
    // A take file is only read from the RUD file's folder; one that cannot
    // be read there leaves the take to its inline block, which files since
    // version 2000 keep.
    KFile stream;
    KRud takeFile;
    const KString takeFileName = KString("The take file \"") + KRudQuotedText(fileName) + "\"";
    if (KRudOpenTakeFile(*mRud, fileName.Buffer(), stream, takeFile)) {
        const bool result = content(takeFile, scene, info);
        WarnIfUnfinished(takeFile, takeFileName);
        takeFile.ProjectClose();
        return result;
    }
    const int code = takeFile.GetLastErrorID();
    if (mRud->IsVersion2000OrLater()) {
        if (code == KRud::eFILE_CORRUPTED) {
            mWarnings += takeFileName + " is not read (" + takeFile.GetLastErrorString() +
                         "): the take is read from its block in the file instead.\n";
        }
        return content(*mRud, scene, info);
    }
    if (code == KRud::eFILE_CORRUPTED || code == KRud::eFILE_NOT_OPENED)
        mError.SetLastError(code, takeFile.GetLastErrorString());
    else
        mError.SetLastError(eFIELD_FILE_ERROR, takeFile.GetLastErrorString());
    return false;
}

}  // namespace rudsdk_20102
