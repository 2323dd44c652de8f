#ifndef RUDFILESDK_IO_KRUDREADER_H
#define RUDFILESDK_IO_KRUDREADER_H

// KRudReader: the base of every file-format reader.
//
// A reader turns one file into the objects of a document. The plug-in
// registry makes readers through its creators, and the importer drives one
// in a fixed order: FileOpenWithFlags, GetAxisInfo, GetStatistics,
// GetVersion, GetCurrentCameraResolution (RUD formats), GetReadOptions,
// Read, then GetLastErrorID and GetWarnings; closing is the reader's own
// business. A reader is a plain heap object, not an SDK object: whoever
// holds it deletes it.
//
// Failures return false (or null) and leave a code of EError, with its text
// or the caller's, in GetError. Warnings never fail anything: they
// accumulate in the warning text (KRudWarnings).
//
// A file named by a relative name is the one it names when it is opened:
// FileOpen, FileOpenWithFlags and FileOpenStream fix the name to the
// current folder at once (KPathFixToCurrentDirectory), so a reader resolves
// every name the file holds (maps, material libraries, media) against the
// file's own folder, whatever folder the program stands in later.
//
// No exception leaves a public operation. Each one that works runs its
// format's work, the protected Do... operation of the same name, through
// RunGuarded: an exception (memory that ran out) fails it with
// eOUT_OF_MEMORY, or eUNIDENTIFIED_ERROR and the exception's text. A Read
// cut short so leaves what any failed read leaves (AbandonRead).

#include <utility>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudguardedcall.h"
#include "rudfilesdk/io/krudwarnings.h"

namespace rudsdk_20102 {

class KFile;
class KRudAxisSystem;
class KRudDocument;
class KRudObject;
class KRudScene;
class KRudSdkManager;
class KRudStatistics;
class KRudStreamOptions;
class KRudSystemUnit;
struct KRudCurrentCameraResolution;

class KRudReader {
public:
    // Codes of GetError. The importer relies on the first four and on
    // eWRONG_PASSWORD; eFIELD_FILE_ERROR has no text of its own: readers
    // report it with the field file's text.
    enum EError {
        eFILE_CORRUPTED,
        eFILE_VERSION_NOT_SUPPORTED_YET,
        eFILE_VERSION_NOT_SUPPORTED_ANYMORE,
        eFILE_NOT_OPENED,
        eFILE_NOT_CREATED,
        eWRONG_PASSWORD,
        eSTREAM_OPTIONS_NOT_SET,
        eINVALID_DOCUMENT_HANDLE,
        eDOCUMENT_NOT_SUPPORTED,
        eUNIDENTIFIED_ERROR,
        eFIELD_FILE_ERROR,
        eOUT_OF_MEMORY,  // the operation needed more memory than it got
        eERROR_COUNT
    };

    // Bits of FileOpenWithFlags.
    enum EOpenFlag { eREAD_AXIS_INFO = 1, eREAD_STATISTICS = 2 };

    KRudReader(KRudSdkManager& manager, int formatIndex);
    // Removes the temporary copy of a stream given to FileOpenStream.
    virtual ~KRudReader();
    KRudReader(const KRudReader&) = delete;
    KRudReader& operator=(const KRudReader&) = delete;

    // The open file's version; 0, 0, 0 here.
    virtual void GetVersion(int& major, int& minor, int& revision);
    // Opens with requests (EOpenFlag) to read more while opening; unless
    // the format reads more, FileOpen opens.
    bool FileOpenWithFlags(const char* fileName, int flags);
    // Opens a stream; the reader takes it and deletes it. A stream that
    // names an existing file opens that file by name. Otherwise its content
    // is copied into a temporary file "krudreader..." of the system's
    // temporary folder, which is opened and removed when the reader is done
    // with it. False, with eFILE_NOT_OPENED, when the copy cannot be made
    // whole.
    bool FileOpenStream(KFile* stream);
    // Opens the file and reads its header. An open cut short by an
    // exception leaves the reader closed.
    bool FileOpen(const char* fileName);
    bool FileClose();
    virtual bool IsFileOpen() = 0;
    // A new stream-options object of the reader's format, made through the
    // manager and owned by the caller; with parseFile the reader first reads
    // what it describes (takes, document information) from the file.
    KRudStreamOptions* GetReadOptions(bool parseFile);
    // Fills the document from the open file.
    bool Read(KRudDocument* document, KRudStreamOptions* options);
    // Reads format-specific data of the block under way into object;
    // nothing here.
    virtual void ReadObjectExtra(KRudObject* object);
    // The axis system and unit, or the statistics, read at open; false when
    // none were read.
    virtual bool GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit);
    bool GetStatistics(KRudStatistics* statistics);
    // True when no two nodes of the scene share a name (null: none do).
    // Otherwise each shared name is appended once to duplicates, after a
    // newline and four blanks, in the order the clashes were found. False
    // too, with eOUT_OF_MEMORY in GetError, when memory ran out.
    virtual bool CheckDuplicateNodeNames(KRudScene* scene, KString& duplicates);

    KError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    void GetWarnings(KString& warnings) const { warnings = mWarnings.GetText(); }

    // Stores the camera resolution unless one is stored already: the first
    // call wins until the record is reset.
    void SetCurrentCameraResolution(const char* name, const char* mode, double width,
                                    double height);
    // Copies the stored resolution out; false, with the outputs untouched,
    // when none is stored.
    bool GetCurrentCameraResolution(KString& name, KString& mode, double& width,
                                    double& height) const;

    // For a block of parameters that belongs to an SDK plug-in: when the
    // manager has the plug-in of that name and version, an object
    // "<pluginName> Parameters" is filled by ReadObjectExtra and handed to
    // the plug-in. Otherwise a warning tells that the plug-in is missing,
    // and so does the manager's user notification, when there is one;
    // reading goes on either way.
    void ReadPluginParameters(const char* pluginName, const char* version);

protected:
    // The format's work of the public operations of the same names, which
    // run it guarded. DoFileOpenWithFlags ignores the flags and opens with
    // DoFileOpen here; DoFileOpenStream is the copy FileOpenStream tells
    // of; DoGetStatistics has none to give.
    virtual bool DoFileOpenWithFlags(const char* fileName, int flags);
    virtual bool DoFileOpenStream(KFile* stream);
    virtual bool DoFileOpen(const char* fileName) = 0;
    virtual bool DoFileClose() = 0;
    virtual KRudStreamOptions* DoGetReadOptions(bool parseFile) = 0;
    virtual bool DoRead(KRudDocument* document, KRudStreamOptions* options) = 0;
    virtual bool DoGetStatistics(KRudStatistics* statistics);

    // What a read cut short by an exception leaves of the reader's own:
    // undone as a read that fails undoes it, so that the document keeps
    // only objects it holds and the reader reads again. Nothing here.
    virtual void AbandonRead(KRudDocument* document);

    // The work of a public operation: its result, or false when an
    // exception leaves it, with eOUT_OF_MEMORY (std::bad_alloc) or
    // eUNIDENTIFIED_ERROR and the exception's text, once abandon has undone
    // what the work left half done.
    template <class Work, class Abandon = KRudNothingToAbandon>
    bool RunGuarded(Work&& work, Abandon&& abandon = {}) noexcept
    {
        return KRudGuardedCall(mError, {eOUT_OF_MEMORY, eUNIDENTIFIED_ERROR}, std::forward<Work>(work),
                               std::forward<Abandon>(abandon));
    }
    // RunGuarded for the operations that make an object (options): the
    // object, or null when the work made none or an exception left it.
    template <class Work>
    auto RunGuardedMake(Work&& work) noexcept -> decltype(work())
    {
        decltype(work()) made = nullptr;
        RunGuarded([&] { return (made = work()) != nullptr; });
        return made;
    }

    KRudSdkManager* mManager;
    KRudCurrentCameraResolution* mCurrentCameraResolution;
    KError mError;
    KRudWarnings mWarnings;
    int mFormatIndex;

private:
    // The work of CheckDuplicateNodeNames on a scene.
    bool AppendDuplicateNodeNames(KRudScene& scene, KString& duplicates);
    // Copies stream into a new temporary file; its name, or an empty string
    // when the copy could not be made whole (nothing is left on disk then).
    KString CopyToTemporaryFile(KFile& stream);
    void RemoveTemporaryFile();

    KString mTemporaryFile;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDREADER_H
