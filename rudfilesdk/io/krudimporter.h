#ifndef RUDFILESDK_IO_KRUDIMPORTER_H
#define RUDFILESDK_IO_KRUDIMPORTER_H

// KRudImporter: reads a file into a document.
//
// Initialize finds the file's format through the manager's plug-in registry
// (by extension, else RUD), has the registry make that format's reader and
// opens the file with it; an RUD file of a major version the SDK does not
// know is refused there. The reader then stays open: GetImportOptions hands
// out its options and Import reads the file into a document, as often as
// asked, until the next Initialize, Reset or the importer's destruction.
// Import and GetImportOptions open the file themselves when no reader is
// open (after a failed Initialize, for instance).
//
// From RUD reader options the importer keeps copies of the file's take
// infos and document information: Import merges the document information
// into the document it fills, and a later Import without options hands the
// take infos to the new options it makes, so the file's summary is read
// only once.
//
// Failures leave a code of KRudIO::EError: 6 for no file name, 0 when no
// reader takes the file, the reader's own code 0 to 3 (any other as 7) with
// its text when it cannot open the file, 1 for an RUD major version above
// 7, 9 for a wrong password and 7 for any other failed read, with the
// reader's text, which says why, when it has one. Memory that runs out,
// the reader's or the importer's own, fails any operation with 12
// (eOUT_OF_MEMORY); the reader is then released when it could not open the
// file, and kept, ready to read again, when a read failed.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudio.h"

namespace rudsdk_20102 {

class KFile;
class KRud;
class KRudDocument;
class KRudDocumentInfo;
class KRudFileHeaderInfo;
class KRudReader;
class KRudStreamOptions;
class KRudTakeInfo;
struct KRudImportState;

class KRudImporter : public KRudIO {
    KRUD_OBJECT_DECLARE(KRudImporter)

public:
    // Resets the importer, takes format (a negative one is detected from
    // the name) and the name, and opens the file. The reader stays open on
    // success. A relative name is fixed to the current folder at once
    // (KPathFixToCurrentDirectory): GetFileName and the document's source
    // URL name the file read, wherever the program goes next.
    virtual bool Initialize(const char* fileName, int format = -1);
    // Initialize with the stream's file name; the stream is not kept.
    virtual bool InitializeFromStream(KFile* stream, int format);
    // The input stream the reader is released with; none is ever set.
    virtual KFile* GetInputStream() const { return mInputStream; }

    // The version of the open file; a major version of 1 to 4 reads as
    // 5, 0, 0. Zeros before the first successful open.
    void GetFileVersion(int& major, int& minor, int& revision) const;
    KRudFileHeaderInfo* GetFileHeaderInfo() const { return mFileHeaderInfo; }
    // The reader format the next open uses, and by which Import knows an
    // RUD reader.
    void SetFileFormat(int format);

    // New options from the reader, owned by the caller: parsed from the
    // file unless withoutParsing. From RUD reader options the importer
    // copies the take infos and the document information. Null when the
    // file cannot be opened or the reader has none (error 7 when parsing
    // was asked for).
    KRudStreamOptions* GetImportOptions(bool withoutParsing = false);
    // Reads the open file into document with options; without options the
    // importer makes its own and destroys them afterwards (options given
    // are left to the caller). On success the document gets the file's
    // document information; either way its "SrcDocumentUrl" names the
    // file.
    bool Import(KRudDocument* document, KRudStreamOptions* options = nullptr);

    // Options and a scene from an RUD field file the caller holds open and
    // positioned in a section (a scene embedded in another file), read by
    // a temporary RUD 5 reader; rud is left open. Errors: 4 without a field
    // file, 10 without options, 7 for a document that is no scene, for a
    // failed read and for options that cannot be had. The options belong
    // to the caller; the read's warnings replace the importer's.
    KRudStreamOptions* GetImportOptionsFromRud(KRud* rud);
    bool ImportFromRud(KRudDocument* document, KRudStreamOptions* options, KRud* rud);

protected:
    KRudImporter(KRudObjectRegistrar* manager, const char* name);
    ~KRudImporter() override;

    // Reset, then the header information, the import state and the input
    // stream go; then the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    // Releases the reader and forgets everything the file said; the
    // format index stays.
    void Reset();
    // Makes the reader of the format and opens the file (see the top).
    bool Open();
    // Deletes the reader and the input stream; the take infos must be
    // fetched again.
    void ReleaseReader();
    // GetImportOptions' work: options, the caller's, from the reader,
    // which is opened first when none is open.
    bool FetchImportOptions(bool withoutParsing, KRudStreamOptions*& options);
    // Import's work; the options it makes are put in ownOptions as soon as
    // they are made, for Import to destroy.
    bool ImportWith(KRudDocument* document, KRudStreamOptions* options,
                    KRudStreamOptions*& ownOptions);
    // eOUT_OF_MEMORY when the reader failed for want of memory; whether it
    // did.
    bool ReportReaderOutOfMemory(const KRudReader& reader);
    // Code 7 for the reader's failed read, with the reader's text (or
    // eOUT_OF_MEMORY).
    void SetReadError(const KRudReader& reader);
    // Takes copies of the take infos and document information of RUD
    // reader options.
    void CopyFileInfoFromOptions(const KRudStreamOptions& options);
    // New RUD reader options, put in options as soon as they are made, then
    // given copies of the take infos; false when they cannot be made.
    bool CreateOptionsFromTakeInfos(KRudStreamOptions*& options);
    // Merges the document information taken from the options into the
    // document's, keeping the document's embedded-media URL.
    void MergeDocumentInfo(KRudDocument& document);

    KRudImportState* mImportState;  // owned
    KFile* mInputStream = nullptr;  // owned
    bool mTakeInfosFetched = false;
    KArrayTemplate<KRudTakeInfo*> mTakeInfos;  // owned
    KRudDocumentInfo* mDocumentInfo = nullptr;  // owned
    int mFileVersionMajor = 0;
    int mFileVersionMinor = 0;
    int mFileVersionRevision = 0;
    KRudFileHeaderInfo* mFileHeaderInfo;  // owned
};

// An importer registered under a class of its own, for user interfaces.
class KRudUIImporter : public KRudImporter {
    KRUD_OBJECT_DECLARE(KRudUIImporter)

protected:
    KRudUIImporter(KRudObjectRegistrar* manager, const char* name) : KRudImporter(manager, name) {}
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIMPORTER_H
