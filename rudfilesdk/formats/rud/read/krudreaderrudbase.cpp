// The RUD readers' frame: opening and closing, the read options with the
// cached summary, and the start of a read.

#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

#include <algorithm>
#include <cstdint>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudcallscope.h"
#include "rudfilesdk/io/internal/krudinflationlimit.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// Frames one read of an RUD file: it opens a field file by path or from a stream, offers read
// options filled from the file's summary, and sets passwords and limits before the content is
// read. One KRud, mRud, carries the whole course, and the helpers move its current section and
// field position, so their order matters. An opener comes first, then optionally DoGetReadOptions,
// then BeginRead, and at the end EndOwnRead turns what the field file noticed into warnings or an
// error. DoFileClose releases the field file and its stream. The object table lets later blocks
// find objects by full name.
KRudReaderRudBase::KRudReaderRudBase(KRudSdkManager& manager, KRudImporter* importer,
                                     int formatIndex)
    : KRudFieldFileReader(manager, formatIndex), mImporter(importer)
{
}

KRudReaderRudBase::~KRudReaderRudBase()
{
    // In a destructor this call reaches this class's DoFileClose, not an override, and a failed
    // close can no longer be reported to anyone.
    if (mRud)
        DoFileClose();
    mObjectTable.Clear();
    mNodeTable.Clear();
}

void KRudReaderRudBase::SetErrorFromFieldFile()
{
    // The field file's -1 carries no text worth passing on and becomes a corrupted file. Codes
    // from eFILE_CORRUPTED to eFILE_NOT_CREATED pass through unchanged, which relies on the reader
    // using the same numbers for them. The rest become eFIELD_FILE_ERROR with the field file's own
    // text.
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

void KRudReaderRudBase::GetVersion(int& major, int& minor, int& revision)
{
    // The version of section 0 stands for the whole file. With no field file the number split is
    // 0.
    KRudSplitVersion(mRud ? mRud->GetSectionVersion(0) : 0, major, minor, revision);
}

// ---------------------------------------------------------------- opening

bool KRudReaderRudBase::FileOpenToProbe(const char* fileName)
{
    const bool opened = FileOpen(fileName);
    // FileOpen opened the name fixed to the current folder; so must the
    // FileOpen that takes the file over.
    if (opened)
        mProbedFileName = KPathFixToCurrentDirectory(fileName);
    return opened;
}

// Moves the open field file, its stream and both names from the probing reader to this one. The
// probe's pointers are nulled because its destructor would otherwise close and delete what this
// reader now owns. A file this reader had open is closed first, so that it does not leak.
void KRudReaderRudBase::TakeProbedFile(KRudReaderRudBase& probe)
{
    if (mRud)
        DoFileClose();
    mRud = probe.mRud;
    mStream = probe.mStream;
    mProbedFileName = probe.mProbedFileName;
    mFilePath = probe.mFilePath;
    probe.mRud = nullptr;
    probe.mStream = nullptr;
    probe.mProbedFileName.Clear();
    probe.mFilePath.Clear();
}

// Leads the field file's call for the extended header back to the reader, so a reader can add to
// the header by its own ReadHeaderExtension. It refers to the reader and lives on the stack of the
// opening function. Copying it into the importer's header information takes over just the base
// part, without that reference.
class KRudReaderRudBase::HeaderInfo : public KRudFileHeaderInfo {
public:
    explicit HeaderInfo(KRudReaderRudBase& reader) : mReader(reader) {}
    bool ReadExtendedHeader(KRud& rud) override { return mReader.ReadHeaderExtension(rud); }

private:
    KRudReaderRudBase& mReader;
};

// Runs on the field file just before it opens a path or a stream, but not for a probed file, which
// is open already. Here there is nothing to prepare.
void KRudReaderRudBase::PrepareFieldFile(KRud& /*rud*/) {}

// True accepts the header with nothing further read from it.
bool KRudReaderRudBase::ReadHeaderExtension(KRud& /*rud*/) { return true; }

bool KRudReaderRudBase::DoFileOpen(const char* fileName)
{
    KRudFileHeaderInfo* importerHeader = mImporter ? mImporter->GetFileHeaderInfo() : nullptr;
    // The file the registry's creator opened to choose this reader is still
    // open, its header read into the importer's header information.
    const bool probed = importerHeader && mRud && fileName && !mProbedFileName.IsEmpty() &&
                        mProbedFileName == fileName;
    // A probed file is taken over once. The name is cleared after the comparison above, so a
    // second open of the same name opens the file anew.
    mProbedFileName.Clear();
    if (mCurrentCameraResolution)
        mCurrentCameraResolution->Reset();
    // A KRud is created just where there is none, so the one taken from the probe stays in use
    // with its file open.
    if (!mRud && !(mRud = KRud::Create())) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    // Without this, SetErrorFromFieldFile could report a failure left from earlier use of the same
    // KRud.
    mRud->GetError().ClearLastError();
    HeaderInfo header(*this);
    if (!probed) {
        PrepareFieldFile(*mRud);
        // The path is cleaned below, which would take "scene.rud/" or
        // "scene.rud/." for "scene.rud": a name that names no file as it is
        // given opens none.
        if (fileName && !KFileExists(fileName)) {
            mFilePath.Clear();
            mError.SetLastError(eFILE_NOT_OPENED, (KString("Unable to open file ") + fileName).Buffer());
            return false;
        }
        // A null name turns into "" just to form the path. The test for it below comes before
        // ProjectOpen, so that path is not opened.
        const KString fullPath = KRudPathJoinAndClean(KRudPathGetCurrentDirectory().Buffer(),
                                                      fileName ? fileName : "");
        // Read-only: an import never changes the file it reads.
        mFilePath.Clear();
        if (!fileName || !mRud->ProjectOpen(fullPath.Buffer(), false, false, &header, true)) {
            SetErrorFromFieldFile();
            return false;
        }
        // Set after success alone: a failed open leaves the path empty instead of naming a file
        // that was not opened.
        mFilePath = fullPath;
        if (importerHeader)
            *importerHeader = header;
    }
    // A probed file never filled the local header, so the values come from the importer's, which
    // the test for probed has shown to be there.
    const KRudCurrentCameraResolution& resolution =
        (probed ? *importerHeader : header).mCurrentCameraResolution;
    // Both sizes and the mode must be given, while the camera's name may be empty. A width of 1920
    // with a height of 0, for instance, sets no resolution.
    if (resolution.mCameraResolutionW != 0.0 && resolution.mCameraResolutionH != 0.0 &&
        !resolution.mCameraResolutionMode.IsEmpty()) {
        SetCurrentCameraResolution(resolution.mCameraName.Buffer(),
                                   resolution.mCameraResolutionMode.Buffer(),
                                   resolution.mCameraResolutionW, resolution.mCameraResolutionH);
    }
    return true;
}

// Takes ownership of a stream that is not null. It is deleted at once when no KRud can be created.
// Otherwise it is kept in mStream, even if the opening fails, and deleted by a later close or by
// the next stream.
bool KRudReaderRudBase::DoFileOpenStream(KFile* stream)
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
    // A stream has no path, and one from an earlier open must not be taken for this file's.
    mFilePath.Clear();
    mRud->GetError().ClearLastError();
    PrepareFieldFile(*mRud);
    HeaderInfo header(*this);
    if (!mRud->ProjectOpenStream(mStream, false, false, &header)) {
        SetErrorFromFieldFile();
        return false;
    }
    if (KRudFileHeaderInfo* importerHeader = mImporter ? mImporter->GetFileHeaderInfo() : nullptr)
        *importerHeader = header;
    return true;
}

// Releases everything even when closing fails, and returns whether the close itself worked. A
// second call finds no field file and fails with eFILE_NOT_OPENED.
bool KRudReaderRudBase::DoFileClose()
{
    mProbedFileName.Clear();
    mFilePath.Clear();
    if (!mRud) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    // The project is closed while its stream still exists, and the error text is taken before the
    // KRud that holds it is deleted. The stream goes last.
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

bool KRudReaderRudBase::IsFileOpen()
{
    return mRud != nullptr;
}

// ---------------------------------------------------------------- read options

KRudStreamOptions* KRudReaderRudBase::DoGetReadOptions(bool parseFile)
{
    return DoGetReadOptions(nullptr, parseFile);
}

// Returns new options, or null when nothing could be read for them. With no section open the
// summary is tried first, and the main section is opened just when parseFile allows it. With a
// section already open there are options only under parseFile. The caller gets the options on
// success; on failure they are destroyed here.
KRudStreamOptionsRudReader* KRudReaderRudBase::DoGetReadOptions(KRud* embedded, bool parseFile)
{
    mStreamOptions = nullptr;
    KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
    if (!options)
        return nullptr;
    // ReadSummarySection writes through mStreamOptions, which was just cleared, so the steps that
    // fill the options have to run inside this scope.
    KRudReaderRudCallScope scope(*this, options, embedded);
    bool success = false;
    if (!mRud) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
    } else if (mRud->GetCurrentSection() == -1) {
        if (ReadSummarySection()) {
            DecideEncoding(true);
            success = true;
        } else if (parseFile) {
            success = mRud->ProjectOpenMainSection();
            if (success) {
                DecideEncoding(false);
                ReadContentCounts(true);
            } else {
                SetErrorFromFieldFile();
            }
        }
    } else if (parseFile) {
        ReadContentCounts(false);
        success = true;
    }
    // Ended by hand, so that the reader's own state is back before the options are returned or
    // destroyed.
    scope.Restore();
    if (success)
        return options;
    options->Destroy();
    return nullptr;
}

void KRudReaderRudBase::DecideEncoding(bool /*openMainSection*/) {}

// With closeSection the section is closed from inside "Objects", which the
// field file then keeps parsed for the read that follows.
void KRudReaderRudBase::ReadObjectContentCounts(bool closeSection, bool idFirst)
{
    // Takes and objects are each looked for from the section's start, hence a reset before either
    // search.
    mRud->FieldReadResetPosition();
    ReadTakeInfos();
    mRud->FieldReadResetPosition();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings) {
        settings->SetBoolProp(kRudImportPasswordEnable, mRud->IsPasswordProtected());
        // Both steps must succeed for the block to count as entered. The counting runs either way,
        // but the block is left again only if it was entered.
        const bool inObjects = mRud->FieldReadBegin("Objects") && mRud->FieldReadBlockBegin();
        KRudCountModelsAndDevices(*mRud, *settings, idFirst);
        if (inObjects && !closeSection)
            mRud->FieldReadBlockEnd();
    }
    if (closeSection)
        mRud->ProjectCloseSection();
    else
        mRud->FieldReadResetPosition();
}

// Searches the extension sections from the last to the first and stops at the first that has a
// "Summary": of three sections it tries 2, 1, 0. The index is written only when one is found.
// Needs mStreamOptions set and no section whose position still matters, since it opens and closes
// sections itself.
bool KRudReaderRudBase::ReadSummarySection(int* sectionIndex)
{
    bool found = false;
    for (int i = mRud->ProjectGetExtensionSectionCount() - 1; i >= 0 && !found; --i) {
        if (!mRud->ProjectOpenExtensionSection(i))
            continue;
        if (mRud->FieldReadBegin("Summary")) {
            found = true;
            if (sectionIndex)
                *sectionIndex = i;
            if (mRud->FieldReadBlockBegin()) {
                // A summary without a version counts as 100, and the scene information is read
                // only above that: 100 skips it, 101 reads it.
                const int version = mRud->FieldReadNamedInt("Version", 100);
                KRudReadSummaryFlagsAndCounts(*mRud);
                if (version > 100)
                    mStreamOptions->SetDocumentInfo(ReadSceneInfo());
                ReadTakeInfos();
                mRud->FieldReadBlockEnd();
            }
            mRud->FieldReadEnd();
        }
        // Closed whether or not it held a summary, so the next section can be opened and the
        // caller is left with none open.
        mRud->ProjectCloseSection();
    }
    return found;
}

// ---------------------------------------------------------------- start of a read

bool KRudReaderRudBase::DoRead(KRudDocument* document, KRudStreamOptions* options)
{
    return DoRead(document, options, nullptr);
}

// Checks, section, password and limits come in this order, before any content is read. An embedded
// read keeps the section that is open and skips the password check and the limits.
bool KRudReaderRudBase::BeginRead(const KRudStreamOptionsRudReader* options, bool embedded)
{
    if (!options) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (!mRud) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    // A section an earlier read left open is opened again: the right
    // password of that read lifted its protection, which opening restores
    // for this read's check.
    if (!embedded && mRud->GetCurrentSection() != -1)
        mRud->ProjectCloseSection();
    if (mRud->GetCurrentSection() == -1) {
        if (!mRud->ProjectOpenMainSection()) {
            SetErrorFromFieldFile();
            return false;
        }
        DecideEncoding(false);
    }
    // Stops the read before anything of the content reaches the scene.
    if (!embedded && !CheckPassword()) {
        mError.SetLastErrorID(eWRONG_PASSWORD);
        return false;
    }
    // An embedded read extracts into the media count of the file around it,
    // and decodes its arrays into that file's budget.
    if (!embedded) {
        const int64_t fileSize = mRud->GetFileSize();
        mRud->SetMediaByteLimit(KRudImportMediaByteLimit(fileSize));
        const uint64_t arrayLimit = KRudInflationLimit(kRudImportInflatedSizeLimit, kRudImportInflationRatioLimit,
                                                       uint64_t(std::max<int64_t>(fileSize, 0)), mWarnings);
        // A size below 0 is taken as 0 above, since -1 as uint64_t would be 18446744073709551615.
        // The result is capped at INT64_MAX, as a larger one would not fit the signed limit.
        mRud->SetArrayByteLimit(int64_t(std::min<uint64_t>(arrayLimit, INT64_MAX)));
    }
    return true;
}

// Takes the read's result so far and returns the final one. Damage, a cut end, missing content and
// left-out media just add warnings, but a reached array limit turns a successful read into a
// failed one.
bool KRudReaderRudBase::EndOwnRead(bool read)
{
    if (mRud)
        WarnIfUnfinished(*mRud, "The file");
    if (mRud && !mRud->GetFirstUnreadBlock().IsEmpty()) {
        mWarnings += "The file is damaged: a block \"";
        mWarnings += KRudQuotedText(mRud->GetFirstUnreadBlock());
        mWarnings += "\" does not hold together, and it and what it holds are not read.\n";
    }
    // After a failed read, missing content would be a consequence of the failure and tell the user
    // nothing.
    if (mRud && read) {
        KRudMissingContent missing;
        FindMissingContent(missing);
        mWarnings += KRudMissingContentWarning(missing);
    }
    if (mRud && mRud->IsArrayLimitReached()) {
        mError.SetLastError(eFIELD_FILE_ERROR, mRud->GetArrayLimitFault().Buffer());
        read = false;
    }
    if (mRud)
        WarnOfMediaKeptElsewhere();
    if (!mRud || !mRud->IsMediaLimitReached())
        return read;
    // The text is built from the buffer and the returned length, so it does not depend on a
    // terminating zero.
    char limit[krudnumbertext::kMaxNumberText];
    const size_t length = krudnumbertext::FormatNumber(limit, mRud->GetMediaByteLimit());
    mWarnings += "Embedded media past the import's limit of ";
    mWarnings += KString(limit, length);
    mWarnings += " bytes are left out, from \"";
    mWarnings += KRudQuotedText(mRud->GetMediaLeftOut());
    mWarnings += "\" on.\n";
    return read;
}

// The wording follows the encoding: a binary file lacks what came after its main section, a text
// file what came after the broken line.
void KRudReaderRudBase::WarnIfUnfinished(const KRud& rud, const KString& what)
{
    if (!rud.EndsUnfinished())
        return;
    mWarnings += what;
    mWarnings += rud.IsBinary() ? " is cut short after its main section: the footer or the sections that "
                                  "followed it are missing and are not read.\n"
                                : " is cut short inside a line: whatever followed that line is missing "
                                  "and is not read.\n";
}

void KRudReaderRudBase::FindMissingContent(KRudMissingContent& missing)
{
    KRudFindMissingObjectContent(*mRud, missing);
}

void KRudReaderRudBase::WarnOfMediaKeptElsewhere()
{
    const KString fallback = mRud->GetMediaFallbackFolder();
    if (!fallback.IsEmpty()) {
        mWarnings += "Embedded media could not be extracted beside the file; they are in the "
                     "temporary folder \"";
        mWarnings += fallback;
        mWarnings += "\", which stays.\n";
    }
    // The first refused name is quoted and the rest are counted: 4 refused names give " (and 3
    // more names)", a single one gives no such addition.
    const int refused = mRud->GetRefusedMediaCount();
    if (refused == 0)
        return;
    mWarnings += "Embedded media named \"";
    mWarnings += KRudQuotedText(mRud->GetFirstRefusedMediaName());
    mWarnings += "\" is not extracted: the name could lead out of the media folder";
    if (refused > 1) {
        char more[krudnumbertext::kMaxNumberText];
        const size_t length = krudnumbertext::FormatNumber(more, int64_t(refused) - 1);
        mWarnings += " (and ";
        mWarnings += KString(more, length);
        mWarnings += " more names)";
    }
    mWarnings += ".\n";
}

// An unprotected file passes without a look at the settings. A protected one is checked even when
// there are no settings.
bool KRudReaderRudBase::CheckPassword()
{
    if (!mRud->IsPasswordProtected())
        return true;
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const KString password =
        settings ? settings->GetKStringProp(kRudImportPassword, KString()) : KString();
    const KString key = settings ? settings->GetKStringProp(kRudImportPasswordKey, KString()) : KString();
    // The key has to be in the field file before the password is checked.
    mRud->SetPasswordKey(key.Buffer());
    return mRud->CheckPassword(password.Buffer());
}

// ---------------------------------------------------------------- object table

KRudObject* KRudReaderRudBase::FindObject(const char* fullName) const
{
    return mObjectTable.Find(fullName);
}

// The table keeps a bare pointer. An object destroyed during the read must be taken out first, as
// Unlist does, or FindObject would hand out a dangling one.
void KRudReaderRudBase::Register(const KString& fullName, KRudObject* object)
{
    mObjectTable.Insert(fullName.Buffer(), object);
}

}  // namespace rudsdk_20102
