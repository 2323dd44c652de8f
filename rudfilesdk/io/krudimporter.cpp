/*
 * Finds the reader for a file's format, lets it open the file and keeps what the file says about
 * itself: version, axes, unit, takes and document info. Initialize clears the old state, settles
 * the format and name and calls Open; GetImportOptions calls Open itself when there is no reader.
 * The reader belongs to mImportState, and when Open returns false no reader is left behind.
 */
#include "rudfilesdk/io/krudimporter.h"

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/internal/krudimportstate.h"
#include "rudfilesdk/io/internal/krudiofileinfo.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The newest RUD major version the readers know.
constexpr int kNewestRudMajorVersion = 7;
// Majors below the oldest the readers tell apart read as 5.0.0.
constexpr int kOldestReportedMajorVersion = 5;

}  // namespace

KRudImportState::~KRudImportState() { delete mReader; }

// The format index is left alone: Open comes through here by ReleaseReader just before it creates
// a reader from that index.
void KRudImportState::Reset()
{
    delete mReader;
    mReader = nullptr;
    mAxisSystem = KRudAxisSystem::ImportDefault;
    mSystemUnit = KRudSystemUnit::cm;
    mStatistics.Reset();
}

KRudImporter::KRudImporter(KRudObjectRegistrar* manager, const char* name)
    : KRudIO(manager, name),
      mImportState(new KRudImportState),
      mFileHeaderInfo(new KRudFileHeaderInfo)
{
}

KRudImporter::~KRudImporter()
{
    KRudDeleteTakeInfos(mTakeInfos);
    delete mImportState;
    delete mFileHeaderInfo;
    delete mInputStream;
}

void KRudImporter::Destruct(bool recursive, bool dependents)
{
    // Destroys the document info, which the destructor does not touch, and needs mImportState and
    // mFileHeaderInfo, which the destructor deletes.
    Reset();
    KRudIO::Destruct(recursive, dependents);
}

// ----------------------------------------------------------------- opening

void KRudImporter::Reset()
{
    ReleaseReader();
    KRudDeleteTakeInfos(mTakeInfos);
    if (mDocumentInfo) {
        mDocumentInfo->Destroy();
        mDocumentInfo = nullptr;
    }
    mFileVersionMajor = mFileVersionMinor = mFileVersionRevision = 0;
    mFileName.Clear();
    mWarnings.Clear();
    mFileHeaderInfo->Reset();
}

// Keeps the file name, version, format, takes and document info, so that Open can start again on
// the same file.
void KRudImporter::ReleaseReader()
{
    mImportState->Reset();
    delete mInputStream;
    mInputStream = nullptr;
    mTakeInfosFetched = false;
}

bool KRudImporter::Initialize(const char* fileName, int format)
{
    Reset();
    return RunGuarded(
        [&] {
            const KString fixed = KPathFixToCurrentDirectory(fileName);
            // A null name is passed on as null, not as whatever path the fix makes of it.
            const char* name = fileName ? fixed.Buffer() : nullptr;
            // A negative format asks for detection, while 0 and up is taken as given. It must be
            // settled before Open, which picks the reader by it.
            mImportState->mFormatIndex = format < 0 ? DetectFileFormat(name) : format;
            SetFileName(name);
            return Open();
        },
        [this] { ReleaseReader(); });
}

bool KRudImporter::InitializeFromStream(KFile* stream, int format)
{
    // Only the name of the stream is used: the reader opens that file itself, and a null stream
    // ends like a null name.
    return Initialize(stream ? stream->GetFileName().Buffer() : nullptr, format);
}

// Takes effect when the next reader is created; one already open stays in use.
void KRudImporter::SetFileFormat(int format) { mImportState->mFormatIndex = format; }

void KRudImporter::GetFileVersion(int& major, int& minor, int& revision) const
{
    // A file of version 3.2.1 is reported as 5.0.0. A major of 0, as Reset leaves it, passes
    // through unchanged.
    if (mFileVersionMajor >= 1 && mFileVersionMajor < kOldestReportedMajorVersion) {
        major = kOldestReportedMajorVersion;
        minor = revision = 0;
        return;
    }
    major = mFileVersionMajor;
    minor = mFileVersionMinor;
    revision = mFileVersionRevision;
}

bool KRudImporter::Open()
{
    if (mFileName.IsEmpty()) {
        mError.SetLastErrorID(eUNINITIALIZED_FILENAME);
        return false;
    }
    ReleaseReader();

    const KRudIOPluginRegistry* registry = GetIOPluginRegistry();
    KRudImportState& state = *mImportState;
    if (registry)
        state.mReader = registry->CreateReader(*GetRudSdkManager(), *this, state.mFormatIndex);
    KRudReader* reader = state.mReader;
    // A missing registry and a format without a reader both end here.
    if (!reader) {
        mError.SetLastError(eFILE_CORRUPTED, "Corrupted or invalid file.");
        ReleaseReader();
        return false;
    }

    // Nothing asks the reader to read more while opening.
    if (!reader->FileOpenWithFlags(mFileName.Buffer(), 0)) {
        if (!ReportReaderOutOfMemory(*reader)) {
            int code = reader->GetLastErrorID();
            // The reader's code is passed on only inside this range of the error table, which
            // relies on the order of the codes; outside it the reader's text is still kept. Both
            // are read before ReleaseReader deletes the reader.
            if (code < eFILE_CORRUPTED || code > eFILE_NOT_OPENED)
                code = eUNIDENTIFIED_ERROR;
            mError.SetLastError(code, reader->GetLastErrorString());
        }
        ReleaseReader();
        return false;
    }

    reader->GetAxisInfo(&state.mAxisSystem, &state.mSystemUnit);
    reader->GetStatistics(&state.mStatistics);
    reader->GetVersion(mFileVersionMajor, mFileVersionMinor, mFileVersionRevision);

    // The registry cannot be null here, as the reader came from it.
    if (registry->ReaderIsRud(state.mFormatIndex)) {
        // Version 7 passes and 8 is refused. The version numbers outlive ReleaseReader, so
        // GetFileVersion can still tell which version was turned down.
        if (mFileVersionMajor > kNewestRudMajorVersion) {
            KString text("RUD File version ");
            text.AppendInt(mFileVersionMajor);
            text += " is not supported in this product";
            mError.SetLastError(eFILE_VERSION_NOT_SUPPORTED_YET, text.Buffer());
            ReleaseReader();
            return false;
        }
        KRudCurrentCameraResolution& resolution = mFileHeaderInfo->mCurrentCameraResolution;
        resolution.mIsPresent = reader->GetCurrentCameraResolution(
            resolution.mCameraName, resolution.mCameraResolutionMode,
            resolution.mCameraResolutionW, resolution.mCameraResolutionH);
    }
    return true;
}

// ----------------------------------------------------------------- options

KRudStreamOptions* KRudImporter::GetImportOptions(bool withoutParsing)
{
    KRudStreamOptions* options = nullptr;
    // The options come back through a reference rather than a result, so that those made before a
    // later step threw can be destroyed below.
    if (RunGuarded([&] { return FetchImportOptions(withoutParsing, options); }))
        return options;
    if (options)
        options->Destroy();
    return nullptr;
}

bool KRudImporter::FetchImportOptions(bool withoutParsing, KRudStreamOptions*& options)
{
    if (!mImportState->mReader && !Open())
        return false;
    KRudReader& reader = *mImportState->mReader;
    options = reader.GetReadOptions(!withoutParsing);
    if (!options) {
        // A caller who asked for no parsing gets null without an error, unless the reader ran out
        // of memory.
        if (!ReportReaderOutOfMemory(reader) && !withoutParsing)
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    CopyFileInfoFromOptions(*options);
    return true;
}

void KRudImporter::CopyFileInfoFromOptions(const KRudStreamOptions& options)
{
    // The cast below depends on this check; options of another class leave the takes and document
    // info as they were.
    if (!options.Is(KRudStreamOptionsRudReader::ClassId))
        return;
    const auto& rudOptions = static_cast<const KRudStreamOptionsRudReader&>(options);
    KRudCopyTakeInfos(rudOptions.GetTakeInfos(), mTakeInfos);
    if (mDocumentInfo) {
        // The old info goes even when the new options carry none, so it never describes an earlier
        // read.
        mDocumentInfo->Destroy();
        mDocumentInfo = nullptr;
    }
    if (const KRudDocumentInfo* info = rudOptions.GetDocumentInfo())
        mDocumentInfo = KRudCopyDocumentInfo(*info, GetObjectRegistrar());
}

bool KRudImporter::CreateOptionsFromTakeInfos(KRudStreamOptions*& options)
{
    KRudStreamOptionsRudReader* made = KRudStreamOptionsRudReader::Create(GetObjectRegistrar(), "");
    // Handed out before SetTakeInfos, so that the caller can still reach the object if that call
    // throws.
    options = made;
    if (made)
        made->SetTakeInfos(mTakeInfos);
    return made != nullptr;
}

}  // namespace rudsdk_20102
