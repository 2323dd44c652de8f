/*
 * Runs a reader's public calls through a guard and supplies the parts that formats share: streams,
 * the stored camera resolution and plug-in parameters. The open calls pin the name to the current
 * folder, hand the matching Do... work to the guard as a lambda, and add a second lambda that
 * closes again after an exception. A stream also ends up as a file name, its own or that of a
 * temporary copy, so by default every way of opening meets in DoFileOpen. The reader remembers one
 * temporary copy at a time and removes it when another stream is opened, when opening the copy
 * fails, or on destruction.
 */
#include "rudfilesdk/io/krudreader.h"

#include <cstdio>
#include <new>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/internal/krudnotifiedwarning.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EError, so the order has to follow the enum: eWRONG_PASSWORD is 5 and finds the sixth
// text. A code added to the enum needs its text at the same place, or the later texts shift and
// the last entry becomes null.
const char* const kErrorTexts[KRudReader::eERROR_COUNT] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Wrong password",
    "Stream options not set",
    "Invalid document handle",
    "Document other than scene are not supported",
    "Unidentified error",
    "",
    "Out of memory",
};

constexpr size_t kCopyChunk = 32768;

}  // namespace

KRudReader::KRudReader(KRudSdkManager& manager, int formatIndex)
    : mManager(&manager),
      mCurrentCameraResolution(new KRudCurrentCameraResolution),
      mError(kErrorTexts, eERROR_COUNT),
      mFormatIndex(formatIndex)
{
}

KRudReader::~KRudReader()
{
    // The derived part is gone by now, so DoFileClose, pure in this class, cannot be called here.
    // A format that still holds the copy open has to close it in its own destructor.
    RemoveTemporaryFile();
    delete mCurrentCameraResolution;
}

void KRudReader::GetVersion(int& major, int& minor, int& revision)
{
    major = minor = revision = 0;
}

bool KRudReader::FileOpenWithFlags(const char* fileName, int flags)
{
    // The name is fixed inside the guarded work because building the string can itself run out of
    // memory. The string lives only until the Do... call returns, so a format that needs the name
    // later has to copy it.
    return RunGuarded(
        [&] {
            const KString fixed = KPathFixToCurrentDirectory(fileName);
            // A null name reaches the format as null, not as whatever the path fix made of it.
            return DoFileOpenWithFlags(fileName ? fixed.Buffer() : nullptr, flags);
        },
        [this] { DoFileClose(); });
}

bool KRudReader::FileOpenStream(KFile* stream)
{
    return RunGuarded([&] { return DoFileOpenStream(stream); }, [this] { DoFileClose(); });
}

bool KRudReader::FileOpen(const char* fileName)
{
    return RunGuarded(
        [&] {
            const KString fixed = KPathFixToCurrentDirectory(fileName);
            return DoFileOpen(fileName ? fixed.Buffer() : nullptr);
        },
        [this] { DoFileClose(); });
}

bool KRudReader::FileClose()
{
    // No abandon step is given: closing is itself what the open calls use to undo their work.
    return RunGuarded([this] { return DoFileClose(); });
}

KRudStreamOptions* KRudReader::GetReadOptions(bool parseFile)
{
    return RunGuardedMake([&] { return DoGetReadOptions(parseFile); });
}

bool KRudReader::Read(KRudDocument* document, KRudStreamOptions* options)
{
    return RunGuarded([&] { return DoRead(document, options); }, [&] { AbandonRead(document); });
}

bool KRudReader::GetStatistics(KRudStatistics* statistics)
{
    return RunGuarded([&] { return DoGetStatistics(statistics); });
}

bool KRudReader::DoFileOpenWithFlags(const char* fileName, int) { return DoFileOpen(fileName); }

bool KRudReader::DoFileOpenStream(KFile* stream)
{
    if (!stream)
        return false;
    // Only one name can be remembered, so the copy of an earlier stream has to go before a new one
    // is made.
    RemoveTemporaryFile();
    const KString name = KPathFixToCurrentDirectory(stream->GetFileName().Buffer());
    if (KFileExists(name.Buffer())) {
        // The name is a string of this function's own and outlives the stream it was taken from.
        delete stream;
        return DoFileOpen(name.Buffer());
    }
    mTemporaryFile = CopyToTemporaryFile(*stream);
    delete stream;
    if (mTemporaryFile.IsEmpty()) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    if (DoFileOpen(mTemporaryFile.Buffer()))
        return true;
    RemoveTemporaryFile();
    return false;
}

KString KRudReader::CopyToTemporaryFile(KFile& stream)
{
    const KString name = KPathGetTempFileName(nullptr, "krudreader");
    if (!name.IsValid() || name.IsEmpty())
        return KString();
    KFile copy;
    bool whole = copy.Open(name.Buffer(), KFile::eWRITE, false);
    if (whole) {
        // A stream that was already partly read is copied from its start.
        stream.Seek(0, 0);
        // An allocation that fails gives null instead of throwing, so control still reaches the
        // removal of the unfinished file below.
        char* buffer = new (std::nothrow) char[kCopyChunk];
        whole = buffer != nullptr;
        // Ends with whole still true when a read gives nothing more. With full reads, 70000 bytes
        // go over as 32768, 32768 and 4464, and the fourth read returns 0.
        while (whole) {
            const size_t read = stream.Read(buffer, kCopyChunk);
            if (read == 0)
                break;
            // A short write (a full disk) leaves a truncated copy that would
            // read as a corrupted file.
            whole = copy.Write(buffer, read) == read;
        }
        delete[] buffer;
        // The last buffered bytes reach the disk only here.
        whole = copy.Close() && whole;
    }
    if (whole)
        return name;
    // The copy is closed by now whatever failed, since Close stands first in the && above and runs
    // even when whole is false.
    std::remove(name.Buffer());
    return KString();
}

void KRudReader::RemoveTemporaryFile()
{
    if (mTemporaryFile.IsEmpty())
        return;
    std::remove(mTemporaryFile.Buffer());
    // Forgetting the name turns a second call, such as the destructor's, into a no-op.
    mTemporaryFile.Clear();
}

void KRudReader::ReadObjectExtra(KRudObject*) {}

bool KRudReader::GetAxisInfo(KRudAxisSystem*, KRudSystemUnit*) { return false; }

bool KRudReader::DoGetStatistics(KRudStatistics*) { return false; }

void KRudReader::AbandonRead(KRudDocument*) {}

void KRudReader::SetCurrentCameraResolution(const char* name, const char* mode, double width,
                                            double height)
{
    KRudCurrentCameraResolution& resolution = *mCurrentCameraResolution;
    if (resolution.mIsPresent)
        return;
    resolution.mCameraName = name;
    resolution.mCameraResolutionMode = mode;
    resolution.mCameraResolutionW = width;
    resolution.mCameraResolutionH = height;
    // Set last, so that an exception while the strings are copied leaves the record marked absent.
    resolution.mIsPresent = true;
}

bool KRudReader::GetCurrentCameraResolution(KString& name, KString& mode, double& width,
                                            double& height) const
{
    const KRudCurrentCameraResolution& resolution = *mCurrentCameraResolution;
    if (!resolution.mIsPresent)
        return false;
    name = resolution.mCameraName;
    mode = resolution.mCameraResolutionMode;
    width = resolution.mCameraResolutionW;
    height = resolution.mCameraResolutionH;
    return true;
}

void KRudReader::ReadPluginParameters(const char* pluginName, const char* version)
{
    if (KRudPlugin* plugin = mManager->FindPlugin(pluginName, version)) {
        KString name(pluginName);
        name += " Parameters";
        KRudObject* parameters = KRudObject::Create(mManager, name.Buffer());
        if (!parameters)
            return;
        ReadObjectExtra(parameters);
        plugin->ReadParameters(*parameters);
        // The object lives only for this call: a plug-in has to take what it wants to keep while
        // ReadParameters runs.
        parameters->Destroy();
        return;
    }
    const int kMissingPlugin = 6;
    if (KRudUserNotification* notification = mManager->GetUserNotification())
        notification->AddEntry(kMissingPlugin, "Missing Plug-in",
                               "A plug-in is missing while reading the file, unexpected results "
                               "might occur.",
                               2);
    // Both names are bounded before they go into the message: one longer than kRudQuotedTextLength
    // bytes is cut and ends in "...", and a null one becomes empty text.
    const KString detail = KString("Plug-in ") + KRudQuotedText(pluginName) + " version " + KRudQuotedText(version) +
                           " is missing, unexpected results might occur.";
    KRudWarnAndNotify(*mManager, kMissingPlugin, detail, mWarnings);
}

}  // namespace rudsdk_20102
