// KRud's lifecycle: opening files, project folders, streams and memory
// blocks; creating files; opening, closing and adding sections; closing.

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

namespace {

// The version an ASCII file without a header line is read with.
constexpr int kHeaderlessAsciiVersion = 1000;

// pExtension comes without its dot, and case is ignored: "a.RUD" has length 5, the extension 3, so
// the dot is looked for at index 1. Requiring the path to be strictly longer keeps that index from
// wrapping below zero.
bool HasExtension(const char* pPath, const char* pExtension) {
    const size_t length = strlen(pPath);
    const size_t extension = strlen(pExtension);
    return length > extension && pPath[length - extension - 1] == '.' &&
           strcasecmp(pPath + length - extension, pExtension) == 0;
}

// The name is appended without a separator, so the texts passed in end with a space.
void SetErrorWithName(KError& pError, int pCode, const char* pText, const KString& pName) {
    KString text(pText);
    text += pName;
    pError.SetLastError(pCode, text.Buffer());
}

// A device or a pipe that is there: the output a caller names so is
// written into as named, never completed into another name.
bool NamesDeviceOrPipe(const char* pPath) {
    // stat follows symbolic links, so a link to a device counts as one. A path that does not exist
    // gives false and is treated as an ordinary file name.
    struct stat status;
    return stat(pPath, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Opens pPath read-write unless pReadOnly, else read-only; the open mode
// follows.
bool OpenPath(KRudImpl& pImpl, const char* pPath, bool pReadOnly = false) {
    // A file that refuses read-write access is tried again read-only, so a write-protected file
    // still opens. The mode decides later whether ProjectCloseSection may upgrade the file and
    // ProjectCreateExtensionSection may append to it; both need 2 for an existing file.
    if (!pReadOnly && pImpl.mBaseStream->OpenModeString(pPath, "r+b")) {
        pImpl.mOpenMode = 2;
        return true;
    }
    pImpl.mOpenMode = 0;
    return pImpl.mBaseStream->OpenModeString(pPath, "rb");
}

// The open step shared by every way of opening. pStrict: a file without a
// header is refused instead of read as headerless ASCII.
bool OpenCommon(KRud& pRud, bool pStrict, bool pCheckCrc, bool pOpenMainSection,
                KRudFileHeaderInfo* pHeaderInfo) {
    KRudImpl& impl = pRud.GetImpl();
    // The presence flags are cleared before anything can fail, so a header info reused from an
    // earlier file does not report that file's values.
    if (pHeaderInfo) {
        pHeaderInfo->mCurrentCameraResolution.mIsPresent = false;
        pHeaderInfo->mCreationTimeStampPresent = false;
    }
    impl.mFileSize = static_cast<uint64_t>(impl.GetStreamSize());
    // A true result with an error recorded means the header was taken as binary but could not be
    // used; the ASCII reader is then not tried.
    if (impl.ReadBinaryHeader()) {
        if (impl.HasError()) return false;
    } else if (!impl.ReadAsciiHeader()) {
        if (pStrict) {
            SetErrorWithName(impl.mError, KRud::eFILE_CORRUPTED, "File is corrupted ",
                             impl.mFullPath);
            return false;
        }
        // This leaves mVersion2000OrLater false, since 1000 is below 2000.
        impl.mVersion = kHeaderlessAsciiVersion;
    }
    impl.mVersion2000OrLater = impl.mVersion >= 2000;

    int64_t position = impl.mStream->Tell();
    if (!impl.ReadHeaderExtension(pRud, position, pHeaderInfo)) return false;
    // What follows works from the stream's current position: BeginDecryption takes it as the start
    // of the key block, and an ASCII file's section 0 starts there. The extension reader must
    // therefore not leave the stream elsewhere.
    impl.mStream->SetPosition(position);
    if (!impl.CheckVersion()) return false;

    // The CRC check comes first because BeginDecryption replaces mStream with the deciphering
    // layer, while the CRC is taken over the bytes as they are stored.
    if (impl.mEncrypted) {
        if (pCheckCrc && !impl.CheckCrc()) return false;
        if (!impl.BeginDecryption()) return false;
    }
    if (impl.mBinary) {
        impl.ListBinarySections();
    } else {
        // An ASCII file is a single section that begins where its header ended.
        impl.mSections.Clear();
        impl.mSections.Add({static_cast<uint32_t>(impl.mStream->Tell()), impl.mVersion});
        impl.mEndsAsWritten = impl.EndsInLineEnd();
    }
    // Without pOpenMainSection the file is left open with no section selected, and the caller has
    // to call ProjectOpenSection before reading fields.
    return !pOpenMainSection || pRud.ProjectOpenSection(0);
}

}  // namespace

// --- Opening -------------------------------------------------------------------

bool KRud::ProjectOpen(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                       KRudFileHeaderInfo* pHeaderInfo, bool pReadOnly) {
    KRudImpl& impl = *mImpl;
    // The state of the previous file is dropped before the arguments are looked at, so even a null
    // path ends the earlier session.
    impl.ResetStream();
    if (!pPath) return false;
    impl.SetPaths(pPath);
    if (!OpenPath(impl, pPath, pReadOnly)) {
        SetErrorWithName(impl.mError, eFILE_NOT_OPENED, "Unable to open file ", KString(pPath));
        return false;
    }
    return OpenCommon(*this, true, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

// A project folder beside the file wins over the file: for "scene.rud", an existing "scene.rdd" is
// searched and "scene.rud" itself is not tried, even when the folder holds neither project file. A
// file without a header is accepted here as ASCII, unlike in ProjectOpen.
bool KRud::ProjectOpenFolderOrFile(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                                   KRudFileHeaderInfo* pHeaderInfo) {
    KRudImpl& impl = *mImpl;
    impl.ResetStream();
    if (!pPath) return false;
    impl.SetPaths(pPath);
    const KString folder = KPathChangeExtension(pPath, ".rdd");
    KString opened(pPath);
    bool isOpen = false;
    if (KDirectoryExists(folder.Buffer())) {
        impl.mFolder = folder;
        impl.mFolder += "/";
        for (const char* name : {"Project.txt", "Project.bin"}) {
            opened = KPathJoin(folder.Buffer(), name);
            // The first name that opens ends the search, so the text project is preferred to the
            // binary one. If both fail, opened holds the last name tried and the error reports
            // that one.
            if ((isOpen = OpenPath(impl, opened.Buffer()))) break;
        }
    } else {
        isOpen = OpenPath(impl, pPath);
    }
    if (!isOpen) {
        SetErrorWithName(impl.mError, eFILE_NOT_OPENED, "Unable to open file ", opened);
        return false;
    }
    return OpenCommon(*this, false, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

// Reads through a stream the caller already opened, so the mode is taken from the stream instead
// of being tried as in OpenPath. pRequireHeader chooses between the strict reading of ProjectOpen
// and the headerless ASCII fallback.
bool KRud::ProjectOpenStream(KFile* pStream, bool pCheckCrc, bool pOpenMainSection,
                             KRudFileHeaderInfo* pHeaderInfo, bool pRequireHeader) {
    KRudImpl& impl = *mImpl;
    impl.ResetStream();
    if (!pStream) return false;
    size_t memorySize = 0;
    switch (pStream->GetOpenMode()) {
    case KFile::eREAD: impl.mOpenMode = 0; break;
    case KFile::eWRITE: case KFile::eAPPEND: impl.mOpenMode = 1; break;
    case KFile::eREAD_WRITE: impl.mOpenMode = 2; break;
    default:
        // A memory stream has no open mode of its own; it is read as it is.
        if (!pStream->IsOpen() || !pStream->GetMemoryBuffer(&memorySize)) return false;
        impl.mOpenMode = 0;
        break;
    }
    impl.mBaseStream->AttachFile(pStream);
    if (!impl.IsStreamOpen()) {
        SetErrorWithName(impl.mError, eFILE_NOT_OPENED, "Unable to open file ",
                         impl.mStream->GetFileName());
        return false;
    }
    // A stream without a file name sets no paths here.
    if (!impl.mStream->GetFileName().IsEmpty()) impl.SetPaths(impl.mStream->GetFileName().Buffer());
    return OpenCommon(*this, pRequireHeader, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

// --- Creating --------------------------------------------------------------------

bool KRud::ProjectCreate(const char* pPath, const KRudFileWriterIdentity* pWriter, bool pBinary,
                         bool pEncrypted, KRudFileHeaderInfo* pHeaderInfo) {
    // The result needs no test: ProjectCreateFile returns true even when the file could not be
    // opened, and ProjectWriteHeader then finds the stream closed and fails. Without a header
    // info, version 0 is passed, which becomes 6100.
    ProjectCreateFile(pPath, pHeaderInfo ? pHeaderInfo->mFileVersion : 0, pBinary, pEncrypted,
                      pWriter);
    return ProjectWriteHeader(pHeaderInfo);
}

// Prepares the output but writes nothing to it; ProjectWriteHeader must follow. An open failure
// shows only in the recorded error, not in the result.
bool KRud::ProjectCreateFile(const char* pPath, int pVersion, bool pBinary, bool pEncrypted,
                             const KRudFileWriterIdentity* pWriter) {
    KRudImpl& impl = *mImpl;
    impl.ResetStream();
    impl.mTimeStamp.SetToLocalTime();
    // Only these three versions are written; another value, such as 0 or 7500, becomes 6100.
    impl.mVersion = pVersion == 5800 || pVersion == 6100 || pVersion == 7000 ? pVersion : 6100;
    impl.mBinary = pBinary;
    // Encryption exists only for binary files, so the request is dropped for ASCII.
    impl.mEncrypted = pBinary && pEncrypted;
    impl.mWriter = pWriter;
    impl.mOpenMode = 1;
    // Tells ProjectClose that a failed write must fail the close, and makes WriteCrcTrailer act on
    // an encrypted file.
    impl.mCreated = true;
    // Without a path the file is built in memory. The block belongs to this object until
    // ProjectClose hands it to a caller who passes both of its pointers.
    if (!pPath) {
        impl.mOwnsMemory = impl.mBaseStream->OpenMemory(nullptr, 0, true);
        return true;
    }
    KString path(pPath);
    // The extension is added rather than exchanged: "scene" becomes "scene.rud" and "scene.txt"
    // becomes "scene.txt.rud", while "scene.TMP" stays as it is.
    if (!HasExtension(pPath, "rud") && !HasExtension(pPath, "tmp") && !NamesDeviceOrPipe(pPath))
        path += ".rud";
    // The paths name the final target, not the replacement file written meanwhile, so messages
    // show the name the caller asked for.
    impl.SetPaths(path.Buffer());
    // The file at path, if any, stays until ProjectClose puts the new one
    // in its place.
    if (!impl.mReplacement.Begin(path.Buffer()) ||
        !impl.mBaseStream->OpenModeString(impl.mReplacement.GetPath().Buffer(),
                                          pBinary ? "w+b" : "w+t")) {
        impl.mError.SetLastError(eFILE_NOT_CREATED, KFileCreateFailure(path.Buffer(), errno).Buffer());
    }
    return true;
}

bool KRud::ProjectWriteHeader(KRudFileHeaderInfo* pHeaderInfo) {
    KRudImpl& impl = *mImpl;
    if (!impl.IsStreamOpen()) {
        // ProjectCreateFile said why, when it was called.
        if (!impl.HasError())
            SetErrorWithName(impl.mError, eFILE_NOT_CREATED, "Unable to create file ", impl.mFullPath);
        return false;
    }
    // The caller's time replaces the local time set by ProjectCreateFile, and must do so before
    // the headers are written.
    if (pHeaderInfo && pHeaderInfo->mCreationTimeStampPresent) {
        impl.mTimeStamp = pHeaderInfo->mCreationTimeStamp;
    }
    impl.mWriting = true;
    // Writing starts from a single top-level entry at depth 0, which is also the depth
    // WritePassword insists on.
    impl.mLevels.Clear();
    impl.mLevels.Add({0, 0, 0});
    impl.mDepth = 0;
    if (impl.mBinary) {
        impl.WriteBinaryHeader();
    } else {
        impl.WriteAsciiHeader();
    }
    // The extension is written before encryption begins and so stays in plain form; OpenCommon
    // likewise reads it before BeginDecryption.
    impl.WriteHeaderExtension(*this, pHeaderInfo);

    // Section 0; an encrypted file enciphers everything after its key block.
    if (impl.mEncrypted && impl.CanWrite() && !impl.BeginEncryption()) return false;
    // A failed write may show only in the stream's own error state, so both are tested; one that
    // left no error recorded is reported as lack of space.
    if (impl.HasError() || impl.mStream->Error() != 0) {
        if (!impl.HasError()) impl.mError.SetLastErrorID(eNO_SPACE_LEFT);
        return false;
    }
    // Taken after BeginEncryption, so in an encrypted file section 0 starts behind the 160-byte
    // key block: a block at 1000 puts the section at 1160.
    uint64_t position = 0;
    if (!impl.CurrentPosition(position)) return false;
    impl.mSections.Clear();
    impl.mSections.Add({static_cast<uint32_t>(position), impl.mVersion});
    impl.mOpenSection = 0;
    return impl.WriteSectionHeader(*this);
}

// --- Sections ----------------------------------------------------------------------

bool KRud::ProjectOpenSection(int pSection) {
    KRudImpl& impl = *mImpl;
    // Only one section is open at a time, and -1 stands for none. A second opening is refused
    // without recording an error.
    if (impl.mOpenSection != -1) return false;
    if (pSection < 0 || pSection >= impl.mSections.GetCount()) {
        impl.mError.SetLastErrorID(eSECTION_DOES_NOT_EXIST);
        return false;
    }
    impl.mOpenSection = pSection;
    // The parsed tree of section 0 is kept in mMainRoot, so opening that section again skips both
    // the parsing and the section header. Other sections are parsed at each opening.
    KRudFieldBlock* root = pSection == 0 ? impl.mMainRoot : nullptr;
    const bool parsed = root != nullptr;
    if (!root) {
        root = new (std::nothrow) KRudFieldBlock(impl.mStream, impl.mSections[pSection].mOffset,
                                                 impl.mFileSize, impl.mBinary, impl.mBigEndian,
                                                 nullptr);
        if (!root || !root->Parse()) {
            if (root) {
                // The error is taken from the block before the block is deleted.
                impl.SetParseError(*root);
            } else {
                impl.mError.SetLastErrorID(eFILE_CORRUPTED);
            }
            delete root;
            impl.ResetSectionState();
            return false;
        }
        if (pSection == 0) impl.mMainRoot = root;
    }
    impl.mSectionRoot = impl.mCurrentBlock = root;
    if (impl.mBinary && !parsed &&
        !impl.ReadSectionHeader(*this, pSection == impl.mSections.GetCount() - 1)) {
        // The section state points into the tree, so it is reset before the tree is deleted.
        // Clearing mMainRoot makes a later opening parse again instead of using a freed tree.
        impl.ResetSectionState();
        if (pSection == 0) {
            delete impl.mMainRoot;
            impl.mMainRoot = nullptr;
        }
        return false;
    }
    // The password is looked up by field name, so the parsed tree must be in place first. This
    // runs on each successful opening, so a protected file needs CheckPassword again after its
    // section is reopened.
    impl.ReadStoredPassword(*this);
    impl.mWriting = false;
    return true;
}

// A read-write binary file of one section written without a FileId and a
// creation time gets them, with a footer, in place of its final null record.
// A file that does not end with a null record is left alone.
void KRudImpl::UpgradeInPlace(KRud& pRud) {
    // ProjectCloseSection calls this only for a plain binary file whose one section was being
    // read; the tree of section 0 must still exist. One of the three fields found is enough to
    // leave the file untouched.
    mMainRoot->Rewind();
    if (mMainRoot->FindField("FileId") || mMainRoot->FindField("Source") ||
        mMainRoot->FindField("CreationTime")) {
        return;
    }
    const uint64_t end = static_cast<uint64_t>(GetStreamSize());
    // The section must have room for a null record; otherwise the position computed below could
    // fall into the header or wrap below zero.
    if (end < mSections[0].mOffset + kNullRecordSize) return;
    unsigned char last[kNullRecordSize];
    mStream->SetPosition(static_cast<int64_t>(end - kNullRecordSize));
    static const unsigned char kNullRecord[kNullRecordSize] = {};
    if (mStream->Read(last, sizeof last) != sizeof last ||
        memcmp(last, kNullRecord, sizeof last) != 0) {
        return;
    }
    // Reading moved the stream past the record, so it is set back to overwrite it. In a file of
    // 5000 bytes with a record of n bytes, the new fields start at 5000 - n.
    mStream->SetPosition(static_cast<int64_t>(end - kNullRecordSize));
    mTimeStamp.SetToLocalTime();
    mLevels.Clear();
    mLevels.Add({0, 0, 0});
    mDepth = 0;
    mOpenField = 0;
    mWriting = true;
    // The order matters: the new fields take the place of the old null record, a fresh one ends
    // the section's list again, and the footer follows it.
    WriteSectionHeader(pRud);
    BinaryWriteNullRecord();
    WriteSectionFooter(mSections[0].mOffset, true);
}

// A written binary section is ended with a null record and a footer; a section that was read is at
// most upgraded. The result is false if the object has an error recorded, even one from before
// this call.
bool KRud::ProjectCloseSection() {
    KRudImpl& impl = *mImpl;
    if (impl.mOpenSection == -1) return false;
    if (impl.mWriting && impl.mBinary && impl.CanWrite()) {
        // The null record has to end the top level of the section, whatever depth the writing had
        // reached.
        impl.mDepth = 0;
        impl.BinaryWriteNullRecord();
        impl.WriteSectionFooter(impl.mSections[impl.mOpenSection].mOffset,
                                impl.mOpenSection == 0);
    } else if (!impl.mWriting && impl.mBinary && !impl.mEncrypted && impl.mOpenMode == 2 &&
               impl.mOpenSection == 0 && impl.mSections.GetCount() == 1 && impl.mMainRoot &&
               impl.CanWrite()) {
        impl.UpgradeInPlace(*this);
    }
    impl.ResetSectionState();
    return !impl.HasError();
}

// A new section is either appended to a plain file opened read-write or written next in a file
// being created. Read-only files, encrypted files opened for update and ASCII files are refused,
// as is a call while another section is open. On success the section is left open for writing.
bool KRud::ProjectCreateExtensionSection(bool pOverwriteLast) {
    KRudImpl& impl = *mImpl;
    if (!impl.IsStreamOpen() || impl.mOpenSection != -1 || !impl.mBinary || impl.HasError()) {
        return false;
    }
    if (impl.mOpenMode == 2 && !impl.mEncrypted) {
        impl.mStream->Seek(2, 0);
        const uint64_t end = static_cast<uint64_t>(impl.mStream->Tell());
        uint64_t blockPosition = 0;
        uint32_t length = 0;
        int version = 0;
        const uint64_t mainOffset = impl.mSections[0].mOffset;
        if (!impl.ReadFooter(end, blockPosition, length, version)) {
            // Section 0 gets the footer that lets the sections be found.
            KRud::ComputeFooterCode(impl.mTimeStamp, impl.mFooterCode);
            impl.mStream->SetPosition(static_cast<int64_t>(end));
            impl.WriteSectionFooter(mainOffset, true);
            if (impl.HasError()) return false;
        } else if (pOverwriteLast && length != 0 && length <= blockPosition &&
                   blockPosition - length > mainOffset && impl.mSections.GetCount() > 1) {
            // The footer gives the length of the last section, so its start is found by going
            // back: a block position of 9000 and a length of 2000 give 7000. The conditions above
            // keep the unsigned subtraction from wrapping and the cut behind the start of section
            // 0.
            const uint64_t start = blockPosition - length;
            if (impl.mStream->Truncate(static_cast<int64_t>(start)) != 0) {
                impl.mError.SetLastErrorID(eNO_SPACE_LEFT);
                return false;
            }
            // The list must match the shortened file, or the new section would get an index one
            // too high.
            impl.mSections.RemoveAt(impl.mSections.GetCount() - 1);
            impl.mStream->SetPosition(static_cast<int64_t>(start));
        } else {
            // Also reached when an overwrite was asked for but only section 0 exists: the new
            // section is then appended. The stream is set back to the end because the footer was
            // read in between.
            impl.mStream->SetPosition(static_cast<int64_t>(end));
        }
    } else if (impl.mOpenMode != 1) {
        return false;
    }
    uint64_t position = 0;
    if (!impl.CurrentPosition(position)) return false;
    if (impl.mSections.Add({static_cast<uint32_t>(position), impl.mVersion}) < 0) return false;
    impl.mOpenSection = impl.mSections.GetCount() - 1;
    impl.mLevels.Clear();
    impl.mLevels.Add({0, 0, 0});
    impl.mDepth = 0;
    impl.mOpenField = 0;
    impl.mWriting = true;
    if (!impl.WriteSectionHeader(*this)) {
        // A failed header takes the section off the list again, so that no entry remains for it
        // and another section can be opened.
        impl.mSections.RemoveAt(impl.mOpenSection);
        impl.mOpenSection = -1;
        impl.mWriting = false;
        return false;
    }
    return true;
}

// --- Closing -----------------------------------------------------------------------

// Everything is written out before the memory block is reported: the last
// enciphered block and the CRC trailer may still grow and move it.
bool KRud::ProjectClose(void** pBuffer, size_t* pSize) {
    // Closes in a fixed order: the section's ending, the pending writes, the stream, and only then
    // the replacement of the target file. Each step needs the output of the one before.
    KRudImpl& impl = *mImpl;
    bool closed = true;
    if (impl.IsStreamOpen()) {
        if (impl.mOpenSection != -1) ProjectCloseSection();
        impl.FlushPendingWrites();
        if (pBuffer && pSize) {
            *pBuffer = impl.mBaseStream->GetMemoryBuffer(pSize);
            // The caller now has the block, so this object no longer treats it as its own.
            impl.mOwnsMemory = false;
        }
        // A file this object wrote is whole only when no write failed and
        // the close stored what was still buffered.
        const bool written = !impl.mCreated || (!impl.HasError() && impl.mStream->Error() == 0);
        // A memory block nobody took goes with the stream, below.
        if (!impl.mOwnsMemory) closed = impl.mStream->Close();
        // For a file that was only opened, written is true and the result of closing the stream
        // decides alone.
        closed = closed && written;
        // Recording an error here lets the caller learn why a close failed when no earlier step
        // gave a reason.
        if (!closed && !impl.HasError()) {
            SetErrorWithName(impl.mError, eNO_SPACE_LEFT, "Unable to write file ",
                             impl.mFullPath);
        }
    }
    // A file whose writing failed somewhere is never put in place.
    if (impl.mCreated && impl.HasError()) closed = false;
    // The new file takes the target's place only if everything up to here succeeded; otherwise the
    // file that was there before is not replaced.
    if (impl.mReplacement.IsActive()) {
        // A device or a pipe is a stream of its own: a folder beside it
        // belongs to something else.
        const bool intoStream = impl.mReplacement.WritesIntoTarget();
        if (closed && !impl.mReplacement.Commit()) {
            closed = false;
            impl.mError.SetLastError(eFILE_NOT_CREATED,
                                     KFileWriteFailure(impl.mFullPath.Buffer(), errno).Buffer());
        } else if (closed && !intoStream) {
            // A project folder beside the file would be opened in its place.
            KDirectoryRemove(KPathChangeExtension(impl.mFullPath.Buffer(), ".rdd").Buffer(), true);
        }
        impl.mReplacement.Abandon();
    }
    impl.ResetStream();
    return closed;
}

// Ends the session without the steps of ProjectClose: no section ending is written here and the
// replacement is not committed.
void KRud::ProjectDiscard() { mImpl->ResetStream(); }

}  // namespace rudsdk_20102
