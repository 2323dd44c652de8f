// The RUD 6 reader's frame: opening and closing, what is read at open, and
// the read options.

#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/krudstatistics.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6scope.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsummary.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Statistics that keep every item they are given.
class KRudStatisticsRud : public KRudStatistics {
public:
    bool AddItem(const KString& name, int count) override
    {
        KString* copy = new (std::nothrow) KString(name);
        if (!copy)
            return false;
        if (mItemName.Add(copy) < 0) {
            delete copy;
            return false;
        }
        if (mItemCount.Add(count) < 0) {
            mItemName.RemoveLast();
            delete copy;
            return false;
        }
        return true;
    }
};

KRudReaderRud6::KRudReaderRud6(KRudSdkManager& manager, KRudImporter* importer, int formatIndex)
    : KRudReader(manager, formatIndex),
      mImporter(importer),
      mAxisSystem(KRudAxisSystem::SceneDefault),
      mSystemUnit(KRudSystemUnit::cm)
{
}

KRudReaderRud6::~KRudReaderRud6()
{
    delete mStatistics;
    if (mRud)
        FileClose();
    mTemplates.Clear();
    mObjectTable.Clear();
    mNodeTable.Clear();
}

void KRudReaderRud6::SetErrorFromFieldFile()
{
    const int code = mRud->GetLastErrorID();
    if (code == -1) {
        mError.SetLastErrorID(eFILE_CORRUPTED);
        return;
    }
    const int readerCode = code >= KRud::eFILE_CORRUPTED && code <= KRud::eFILE_NOT_CREATED
                               ? code
                               : eFIELD_FILE_ERROR;
    mError.SetLastError(readerCode, mRud->GetLastErrorString());
}

void KRudReaderRud6::GetVersion(int& major, int& minor, int& revision)
{
    KRudSplitVersion(mRud ? mRud->GetSectionVersion(0) : 0, major, minor, revision);
}

bool KRudReaderRud6::FileOpenWithFlags(const char* fileName, int flags)
{
    mReadStatisticsAtOpen = (flags & eREAD_STATISTICS) != 0;
    mReadAxisInfoAtOpen = (flags & eREAD_AXIS_INFO) != 0;
    return FileOpen(fileName);
}

bool KRudReaderRud6::FileOpenToProbe(const char* fileName)
{
    const bool opened = FileOpen(fileName);
    if (opened)
        mProbedFileName = fileName;
    return opened;
}

bool KRudReaderRud6::FileOpen(const char* fileName)
{
    KRudFileHeaderInfo localHeader;
    KRudFileHeaderInfo* header = mImporter && mImporter->GetFileHeaderInfo()
                                     ? mImporter->GetFileHeaderInfo()
                                     : &localHeader;
    // The file the registry's creator opened to choose this reader is still
    // open, its header read into the importer's header information.
    const bool probed = header != &localHeader && mRud && fileName &&
                        !mProbedFileName.IsEmpty() && mProbedFileName == fileName;
    mProbedFileName.Clear();
    if (mCurrentCameraResolution)
        mCurrentCameraResolution->Reset();
    if (!mRud && !(mRud = KRud::Create())) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    mRud->GetError().ClearLastError();
    if (!probed) {
        const KString fullPath = KRudPathJoinAndClean(KRudPathGetCurrentDirectory().Buffer(),
                                                      fileName ? fileName : "");
        // Read-only: an import never changes the file it reads.
        if (!fileName || !mRud->ProjectOpen(fullPath.Buffer(), false, false, header, true)) {
            SetErrorFromFieldFile();
            return false;
        }
    }
    const KRudCurrentCameraResolution& resolution = header->mCurrentCameraResolution;
    if (resolution.mCameraResolutionW != 0.0 && resolution.mCameraResolutionH != 0.0 &&
        !resolution.mCameraResolutionMode.IsEmpty()) {
        SetCurrentCameraResolution(resolution.mCameraName.Buffer(),
                                   resolution.mCameraResolutionMode.Buffer(),
                                   resolution.mCameraResolutionW, resolution.mCameraResolutionH);
    }
    if (mReadAxisInfoAtOpen)
        ReadAxisInfoAtOpen();
    if (mReadStatisticsAtOpen)
        ReadStatisticsAtOpen();
    return true;
}

bool KRudReaderRud6::FileOpenStream(KFile* stream)
{
    if (!stream) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    if (!mRud && !(mRud = KRud::Create())) {
        delete stream;
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    delete mStream;
    mStream = stream;
    mRud->GetError().ClearLastError();
    KRudFileHeaderInfo localHeader;
    KRudFileHeaderInfo* header = mImporter && mImporter->GetFileHeaderInfo()
                                     ? mImporter->GetFileHeaderInfo()
                                     : &localHeader;
    if (!mRud->ProjectOpenStream(mStream, false, false, header)) {
        SetErrorFromFieldFile();
        return false;
    }
    return true;
}

bool KRudReaderRud6::FileClose()
{
    mProbedFileName.Clear();
    if (!mRud) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    const bool closed = mRud->ProjectClose();
    if (!closed) {
        if (mRud->GetLastErrorID() == KRud::eFILE_NOT_OPENED)
            mError.SetLastErrorID(eFILE_NOT_OPENED);
        else
            mError.SetLastError(eFIELD_FILE_ERROR, mRud->GetLastErrorString());
    }
    delete mRud;
    mRud = nullptr;
    delete mStream;
    mStream = nullptr;
    return closed;
}

bool KRudReaderRud6::IsFileOpen()
{
    return mRud != nullptr;
}

bool KRudReaderRud6::GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit)
{
    if (!axisSystem || !systemUnit)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool KRudReaderRud6::GetStatistics(KRudStatistics* statistics)
{
    if (!statistics)
        return false;
    if (!mStatistics) {
        statistics->Reset();
        return false;
    }
    *statistics = *mStatistics;
    return true;
}

void KRudReaderRud6::ReadAxisInfoAtOpen()
{
    if (!mRud->ProjectOpenMainSection())
        return;
    if (mRud->FieldReadBegin("Objects")) {
        if (mRud->FieldReadBlockBegin()) {
            KRudGlobalSettings* settings = KRudGlobalSettings::Create(mManager, "TempGlobalSettings");
            if (settings) {
                if (mRud->FieldReadBegin("GlobalSettings")) {
                    if (mRud->FieldReadBlockBegin()) {
                        ReadPlainObject(*settings);
                        mRud->FieldReadBlockEnd();
                    }
                    mRud->FieldReadEnd();
                    mAxisSystem = settings->GetAxisSystem();
                    mSystemUnit = settings->GetSystemUnit();
                }
                settings->Destroy();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    mRud->FieldReadResetPosition();
    mRud->ProjectCloseSection();
}

void KRudReaderRud6::ReadStatisticsAtOpen()
{
    if (!mStatistics && !(mStatistics = new (std::nothrow) KRudStatisticsRud))
        return;
    if (!mRud->ProjectOpenMainSection())
        return;
    if (mRud->FieldReadBegin("Definitions")) {
        if (mRud->FieldReadBlockBegin()) {
            mRud->FieldReadNamedInt("Version", 0);
            while (mRud->FieldReadBegin("ObjectType")) {
                const KString name(mRud->FieldReadString());
                int count = 0;
                if (mRud->FieldReadBlockBegin()) {
                    count = mRud->FieldReadNamedInt("Count", 0);
                    mRud->FieldReadBlockEnd();
                }
                mStatistics->AddItem(name, count);
                mRud->FieldReadEnd();
            }
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    mRud->FieldReadResetPosition();
    mRud->ProjectCloseSection();
}

KRudStreamOptions* KRudReaderRud6::GetReadOptions(bool parseFile)
{
    return GetReadOptions(nullptr, parseFile);
}

KRudStreamOptionsRudReader* KRudReaderRud6::GetReadOptions(KRud* embedded, bool parseFile)
{
    mStreamOptions = nullptr;
    KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
    if (!options)
        return nullptr;
    KRudReaderRud6CallScope scope(*this, options, embedded);
    bool success = false;
    if (!mRud) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
    } else if (mRud->GetCurrentSection() == -1) {
        if (ReadSummarySection()) {
            success = true;
        } else if (parseFile) {
            success = mRud->ProjectOpenMainSection();
            if (success) {
                ReadContentCounts(true);
            } else {
                SetErrorFromFieldFile();
            }
        }
    } else if (parseFile) {
        ReadContentCounts(false);
        success = true;
    }
    scope.Restore();
    if (success)
        return options;
    options->Destroy();
    return nullptr;
}

bool KRudReaderRud6::ReadSummarySection()
{
    bool found = false;
    for (int i = mRud->ProjectGetExtensionSectionCount() - 1; i >= 0 && !found; --i) {
        if (!mRud->ProjectOpenExtensionSection(i))
            continue;
        if (mRud->FieldReadBegin("Summary")) {
            found = true;
            if (mRud->FieldReadBlockBegin()) {
                const int version = mRud->FieldReadNamedInt("Version", 100);
                KRudReadSummaryFlagsAndCounts(*mRud);
                if (version > 100)
                    mStreamOptions->SetDocumentInfo(ReadSceneInfo());
                ReadTakeInfos();
                mRud->FieldReadBlockEnd();
            }
            mRud->FieldReadEnd();
        }
        mRud->ProjectCloseSection();
    }
    return found;
}

// RUD 6 files keep their models in the "Objects" block, so the counts are
// taken there (the main section's top level holds none). With closeSection
// the section is closed from inside the block, which the field file then
// keeps parsed for the read that follows.
void KRudReaderRud6::ReadContentCounts(bool closeSection)
{
    mRud->FieldReadResetPosition();
    ReadTakeInfos();
    mRud->FieldReadResetPosition();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings) {
        settings->SetBoolProp(kRudImportPasswordEnable, mRud->IsPasswordProtected());
        const bool inObjects = mRud->FieldReadBegin("Objects") && mRud->FieldReadBlockBegin();
        settings->SetIntProp(kRudImportModelCount, mRud->FieldGetInstanceCount("Model"));
        for (int i = 0; mRud->FieldReadBeginInstance("Model", i); ++i) {
            const char* name = mRud->FieldReadString();
            const char* colon = strrchr(name, ':');
            if (strcmp(colon ? colon + 1 : name, "~rudexport~") == 0) {
                settings->SetBoolProp(kRudImportTemplate, true);
                break;
            }
        }
        settings->SetIntProp(kRudImportDeviceCount, mRud->FieldGetInstanceCount("Device"));
        if (inObjects && !closeSection)
            mRud->FieldReadBlockEnd();
    }
    if (closeSection)
        mRud->ProjectCloseSection();
    else
        mRud->FieldReadResetPosition();
}

}  // namespace rudsdk_20102
