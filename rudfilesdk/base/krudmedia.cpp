// The folders of a field file (its own, its ".rdm" media folder, its ".rdd"
// project folder, template folders) and the extraction and embedding of
// media files.
//
// Names that come from a file become folder and file names here, so each is
// checked to stay a single plain component inside the folder it is meant
// for. The file may also come with links or pipes planted beside it: every
// extracted file is created new (kconfinedfile.h), a taken name moves on to
// the next numbered subfolder, and content that cannot go to the media
// folder goes to a private folder of its own, never to a shared one under
// a name the file chose. Only a plain file of this user that holds exactly
// the content, as an earlier read of the same file left it, is taken as it
// stands instead of a copy: reading a file again piles nothing up.

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kreferencedfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileservices.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// Upper bound for one read and write while embedding, so the buffer does not grow with the file.
constexpr size_t kEmbedChunkSize = 524288;

bool EndsWithSeparator(const KString& pPath) {
    const int length = pPath.GetLen();
    // The length test comes first: an empty path has no last character to look at.
    return length > 0 && (pPath.Buffer()[length - 1] == '/' || pPath.Buffer()[length - 1] == '\\');
}

// Callers append names directly to the result, so it must end in a separator; one that is already
// there, of either kind, is kept.
KString WithSeparator(const KString& pFolder) {
    KString folder(pFolder);
    if (!EndsWithSeparator(folder)) folder += "/";
    return folder;
}

// A folder that exists or could be made.
bool EnsureFolder(const KString& pFolder) {
    // The empty test must come first, because WithSeparator turns an empty folder into "/", the
    // root.
    return !pFolder.IsEmpty() && KDirectoryCreate(WithSeparator(pFolder).Buffer());
}

// One plain path component: not empty, not "." or "..", no separator.
bool IsPlainComponent(const char* pName, size_t pLength) {
    // Only the exact names "." and ".." are refused; "..." and ".hidden" pass.
    if (pLength == 0 || (pLength == 1 && pName[0] == '.') ||
        (pLength == 2 && pName[0] == '.' && pName[1] == '.')) {
        return false;
    }
    // A zero byte inside the length is refused as well, since C string calls would stop there and
    // use a shorter name than the one checked.
    for (size_t i = 0; i < pLength; ++i) {
        if (pName[i] == '/' || pName[i] == '\\' || pName[i] == '\0') return false;
    }
    return true;
}

// The Adler-32 checksum of the path, in upper-case hexadecimal.
KString GetPathHash(const KString& pPath) {
    // The inner call yields Adler-32's starting value 1, so an empty path hashes to "1" and the
    // path "a" to "620062". The text is not padded to a fixed width.
    const uLong sum = adler32(adler32(0L, Z_NULL, 0),
                              reinterpret_cast<const Bytef*>(pPath.Buffer()),
                              static_cast<uInt>(pPath.GetLen()));
    char text[24];
    snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(sum));
    return KString(text);
}

void SetUnsafeNameError(KError& pError, const char* pName) {
    KString text("Unsafe file name ");
    text += pName;
    pError.SetLastError(KRud::eINVALID_DATA, text.Buffer());
}

}  // namespace

// --- Paths -----------------------------------------------------------------------

void KRudImpl::ResetPaths() {
    // Forgets everything tied to the current file. Emptying the media folder makes the next
    // GetMediaDirectory(true) choose again, and the extracted names must go too, or they would
    // answer for another file. Nothing is removed from disk.
    mFolder = KString();
    mFullPath = KString();
    mFileName = KString();
    mMediaFolder = KString();
    mPrivateMediaFolder = KString();
    ClearExtractedNames();
}

void KRudImpl::SetPaths(const char* pPath) {
    mFullPath = KPathGetFullPath(pPath);
    // The folder always ends in a separator and comes from the full path, so relative names
    // resolve against the file, not the working folder.
    mFolder = WithSeparator(KPathGetFolder(mFullPath.Buffer()));
    mFileName = KPathGetFileName(pPath, true);
}

KString KRud::GetFullPath(const char* pName) const {
    return KPathJoinAndClean(mImpl->mFolder.Buffer(), pName);
}

KString KRud::GetRelativePath(const char* pPath) const {
    return KPathGetRelativeFilePath(mImpl->mFolder.Buffer(), pPath);
}

KString KRud::ResolveReferencedFile(const char* pFileName, const char* pRelativeName) const {
    return KFileResolveReference(mImpl->mFolder.Buffer(), pFileName, pRelativeName);
}

KString KRud::GetSiblingFolder(bool pCreate, const char* pExtension) {
    KRudImpl& impl = *mImpl;
    if (impl.mFullPath.IsEmpty()) return KString();
    KString folder = KPathChangeExtension(impl.mFullPath.Buffer(), pExtension);
    folder += "/";
    // A folder that is already there is returned even when pCreate is false; a missing one then
    // gives an empty string. After a failed creation the path is still returned, so the failure
    // shows in the error only.
    if (KDirectoryExists(folder.Buffer())) return folder;
    if (!pCreate) return KString();
    if (!KDirectoryCreate(folder.Buffer())) {
        KString text("Unable to create directory ");
        text += folder;
        impl.mError.SetLastError(eDIRECTORY_NOT_CREATED, text.Buffer());
    }
    return folder;
}

KString KRud::GetProjectFolder(bool pCreate) { return GetSiblingFolder(pCreate, ".rdd"); }

// --- Media folder --------------------------------------------------------------------

bool KRudImpl::UseMediaDirectory(const KString& pFolder) {
    if (!EnsureFolder(pFolder)) return false;
    // Set only once the folder is there, so a false result leaves the field alone and the caller
    // can try its next candidate. The closing separator is needed by CreateUniqueMediaFile, which
    // appends names as they are.
    mMediaFolder = WithSeparator(pFolder);
    return true;
}

// <project>/<hash of the file's path>/<file name>.rdm/, or the project
// folder itself for a file without a path.
bool KRudImpl::UseProjectMediaDirectory(const char* pProjectFolder) {
    if (!pProjectFolder || !EnsureFolder(KString(pProjectFolder))) return false;
    if (mFullPath.IsEmpty()) return UseMediaDirectory(KString(pProjectFolder));
    // The hash level keeps files of the same name from different folders apart, as with a/scene
    // and b/scene, which would otherwise share one media folder.
    const KString hashed = KPathJoin(pProjectFolder, GetPathHash(mFullPath).Buffer());
    if (!EnsureFolder(hashed)) return false;
    return UseMediaDirectory(
        KPathJoin(hashed.Buffer(), KPathChangeExtension(mFileName.Buffer(), ".rdm").Buffer()));
}

void KRudImpl::DetermineMediaDirectory() {
    // With project folders the first usable candidate wins: the embedded project, the ".rdm"
    // folder beside the file, the temporary project, then the private folder. Without them only
    // the ".rdm" folder beside the file is tried.
    if (mProjectFolders) {
        if (UseProjectMediaDirectory(mProjectFolders->GetProjectFolder("EmbeddedFileProject"))) {
            return;
        }
        if (!mFullPath.IsEmpty() &&
            UseMediaDirectory(KPathChangeExtension(mFullPath.Buffer(), ".rdm"))) {
            return;
        }
        if (UseProjectMediaDirectory(mProjectFolders->GetProjectFolder("TemporaryFileProject"))) {
            return;
        }
        // Not the shared temporary folder itself, where anyone may have put
        // anything under the names a file chooses: a folder of its own.
        const KString own = GetPrivateMediaFolder();
        if (!own.IsEmpty()) {
            mMediaFolder = own;
            return;
        }
    }
    // Also reached when even the private folder could not be made. A file without a path then
    // keeps an empty media folder, which GetMediaDirectory passes on.
    if (mFullPath.IsEmpty()) return;
    KString folder = KPathChangeExtension(mFullPath.Buffer(), ".rdm");
    folder += "/";
    if (!KDirectoryCreate(folder.Buffer())) {
        KString text("Unable to create directory ");
        text += folder;
        mError.SetLastError(KRud::eDIRECTORY_NOT_CREATED, text.Buffer());
    }
    // Kept even when the creation failed and the error was set, so the choice is not repeated for
    // this file.
    mMediaFolder = folder;
}

KString KRud::GetMediaDirectory(bool pCreate) {
    // The choice is made once and stands until the paths are reset. Without pCreate the caller
    // gets whatever was chosen earlier, possibly an empty string.
    if (pCreate && mImpl->mMediaFolder.IsEmpty()) mImpl->DetermineMediaDirectory();
    return mImpl->mMediaFolder;
}

KString KRud::GetTemplateFolder(const char* pName, bool pCreate) {
    KRudImpl& impl = *mImpl;
    KString media = GetMediaDirectory(pCreate);
    if (media.IsEmpty() || !pName) return KString();
    // The part after the last dot names no folder: "A.B.c" leads to templates/A/B, and a name
    // without a dot to templates itself.
    const char* const dot = strrchr(pName, '.');
    // Every part before the last '.' becomes a folder.
    for (const char* part = pName; dot && part <= dot;) {
        const char* end = strchr(part, '.');
        // All parts are checked before the second loop creates any template folder, so a refused
        // name leaves no half-built tree. "A..c" fails here because its second part is empty.
        // strchr cannot return null, since part never lies beyond the last dot.
        if (!IsPlainComponent(part, static_cast<size_t>(end - part))) {
            SetUnsafeNameError(impl.mError, pName);
            return KString();
        }
        part = end + 1;
    }
    KString folder = KPathJoin(media.Buffer(), "templates");
    if (pCreate) KDirectoryCreate(WithSeparator(folder).Buffer());
    for (const char* part = pName; dot && part <= dot;) {
        const char* end = strchr(part, '.');
        folder = KPathJoin(folder.Buffer(), KString(part, static_cast<size_t>(end - part)).Buffer());
        if (pCreate) KDirectoryCreate(WithSeparator(folder).Buffer());
        part = end + 1;
    }
    return folder;
}

// --- Extracted names -------------------------------------------------------------------

void KRudImpl::ClearExtractedNames() {
    // The map holds untyped pointers and does not free them, so the strings are deleted before it
    // is cleared. Null values are normal entries. The numbers in the second map are not
    // allocations and need no delete.
    for (int i = 0; i < mExtractedNames.GetCount(); ++i) {
        delete static_cast<KString*>(mExtractedNames.GetFromIndex(i));
    }
    mExtractedNames.Clear();
    mNextMediaNumbers.Clear();
}

bool KRudImpl::IsExtracted(const char* pName) const {
    // The index decides, not the value: an entry with a null target is present too.
    int index = -1;
    mExtractedNames.Find(pName, &index);
    return index >= 0;
}

// Three kinds of entry share this map. A name from the file points to its extracted target; a path
// created here points to itself; a path that was only reused or embedded has no target. If the map
// refuses the entry, the new string is freed here.
void KRudImpl::AddExtracted(const char* pName, const char* pTarget) {
    KString* target = pTarget ? new KString(pTarget) : nullptr;
    if (!mExtractedNames.Add(pName, target)) delete target;
}

bool KRudImpl::IsCreatedMediaFile(const char* pPath) const {
    const KString* target = pPath ? static_cast<const KString*>(mExtractedNames.Find(pPath)) : nullptr;
    // Only a path that maps to itself was created by this object. Reused files have a null target
    // and so can be neither replaced nor removed through the calls below.
    return target && *target == pPath;
}

int KRudImpl::CreateUniqueMediaFile(const KString& pFolder, const KString& pBaseName,
                                    KString& pPath, const void* pData, size_t pSize,
                                    bool* pReused) {
    // Only folders of this user take media, numbered subfolders included.
    if (!KDirectoryIsOwn(pFolder.Buffer())) return -1;
    // The map remembers, for each folder and base name, the number to try next, so many files of
    // one name do not search from the start each time.
    KString key(pFolder);
    key += pBaseName;
    int index = -1;
    mNextMediaNumbers.Find(key.Buffer(), &index);
    if (index < 0 && mNextMediaNumbers.Add(key.Buffer(), nullptr)) {
        mNextMediaNumbers.Find(key.Buffer(), &index);
    }
    // The slot holds the number itself in place of a pointer. Should there be no slot, the search
    // simply starts at 0 and nothing is remembered.
    void** next = mNextMediaNumbers.GetValueRefAt(index);
    // Number 0 is the folder itself, later ones are subfolders: wood.png, then 1/wood.png, then
    // 2/wood.png. The loop ends with a new file, a reused one or an error other than a taken name.
    for (intptr_t number = next ? reinterpret_cast<intptr_t>(*next) : 0;; ++number) {
        KString folder(pFolder);
        if (number > 0) {
            char subfolder[24];
            snprintf(subfolder, sizeof subfolder, "%ld/", static_cast<long>(number));
            folder += subfolder;
            if (!KDirectoryEnsureOwn(folder.Buffer())) {
                // Something else holds this subfolder's name, so the next number is tried; other
                // errors would not be cured by counting on.
                if (errno == EEXIST) continue;
                return -1;
            }
        }
        pPath = folder;
        pPath += pBaseName;
        // A path already handed out is passed over without touching the disk, so a file reused for
        // one name is not given to a second.
        if (IsExtracted(pPath.Buffer())) continue;
        const int descriptor = KFileCreateNew(pPath.Buffer());
        if (descriptor >= 0) {
            if (next) *next = reinterpret_cast<void*>(number + 1);
            // Mapping the path to itself marks the file as created here, which IsCreatedMediaFile
            // tests. The open descriptor now belongs to the caller.
            AddExtracted(pPath.Buffer(), pPath.Buffer());
            return descriptor;
        }
        // Only a taken name justifies another round; a full disk, for instance, would fail the
        // same way for every number and the loop would not end.
        if (errno != EEXIST) return -1;
        // Reading a file again finds what the last read made of it; only
        // another content under the same name moves on.
        if (pReused && KFileHoldsExactly(pPath.Buffer(), pData, pSize)) {
            if (next) *next = reinterpret_cast<void*>(number + 1);
            AddExtracted(pPath.Buffer(), nullptr);
            *pReused = true;
            // The return value is -1 here as for a failure, so a caller that passes pReused must
            // look at it before judging the descriptor.
            return -1;
        }
    }
}

void KRudImpl::NoteMediaTarget(const KString& pPath) {
    const int length = mPrivateMediaFolder.GetLen();
    // The length test matters: an empty private folder would be a prefix of every path.
    if (length > 0 && pPath.Left(length) == mPrivateMediaFolder) mMediaFellBack = true;
}

void KRudImpl::NoteRefusedMediaName(const char* pName) {
    // Every refusal is counted, but only the first name is kept.
    if (mRefusedMediaCount++ == 0) mFirstRefusedMediaName = pName ? pName : "";
}

KString KRudImpl::GetPrivateMediaFolder() {
    // Made on first need and shared by later calls. If it cannot be made the result is empty, and
    // the next call tries again.
    if (mPrivateMediaFolder.IsEmpty()) {
        mPrivateMediaFolder =
            KDirectoryCreatePrivate(KPathGetTempDirectory().Buffer(), "krudmedia");
    }
    return mPrivateMediaFolder;
}

// --- Extraction and embedding ------------------------------------------------------------

bool KRud::FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                 const char* pMediaFolder, bool* pCreated) {
    KRudImpl& impl = *mImpl;
    if (pCreated) *pCreated = false;
    // Only the last component of the stored name is used, so "tex/wood.png" is extracted as
    // wood.png and its folders are ignored.
    const KString baseName = KPathGetFileName(pFileName.Buffer(), true);
    if (!IsPlainComponent(baseName.Buffer(), static_cast<size_t>(baseName.GetLen()))) {
        SetUnsafeNameError(impl.mError, pFileName.Buffer());
        impl.NoteRefusedMediaName(pFileName.Buffer());
        return false;
    }
    KString folder;
    // A folder from the caller takes precedence over the media directory. With neither a given
    // folder nor a file path, folder stays empty and the content goes straight to the private
    // folder.
    if (pMediaFolder && *pMediaFolder) {
        folder = WithSeparator(KString(pMediaFolder));
        KDirectoryCreate(folder.Buffer());
    } else if (!impl.mFullPath.IsEmpty()) {
        folder = GetMediaDirectory(true);
    }

    // Already extracted from this file: its first target stands.
    int index = -1;
    // The lookup uses the whole stored name: a/x.png and b/x.png are separate extractions although
    // both want the file name x.png.
    const KString* known = static_cast<const KString*>(
        impl.mExtractedNames.Find(pFileName.Buffer(), &index));
    if (index >= 0) {
        // A null target means the name is itself the path in question and stays unchanged. Repeats
        // return before the data is read, so they are not charged to the media limit again.
        if (known) pFileName = *known;
        pRelativeName = GetRelativePath(pFileName.Buffer());
        impl.NoteMediaTarget(pFileName);
        return true;
    }

    int size = 0;
    const void* data = FieldReadRaw(size);
    // The charge comes before any file is made, so content over the limit leaves nothing on disk.
    // Empty data fails earlier and is not charged.
    if (!data || size <= 0 || !ChargeMediaBytes(size, pFileName.Buffer())) return false;
    KString target;
    bool reused = false;
    int descriptor = folder.IsEmpty() ? -1
                                      : impl.CreateUniqueMediaFile(folder, baseName, target, data,
                                                                   static_cast<size_t>(size), &reused);
    if (descriptor < 0 && !reused) {
        // The media folder's troubles end here: the content goes elsewhere.
        impl.mError.ClearLastError();
        const KString privateFolder = impl.GetPrivateMediaFolder();
        if (!privateFolder.IsEmpty()) {
            // No reuse is asked for here, so the content always gets a new file.
            descriptor = impl.CreateUniqueMediaFile(privateFolder, baseName, target);
        }
    }
    if (reused) {
        // Both names now lead to the same file, while pCreated stays false because nothing was
        // written.
        impl.AddExtracted(pFileName.Buffer(), target.Buffer());
        pFileName = target;
        pRelativeName = GetRelativePath(target.Buffer());
        impl.NoteMediaTarget(target);
        return true;
    }
    if (descriptor < 0) {
        // No file could be made: a file the names already point at is taken
        // as it stands.
        if (!KFileExists(pFileName.Buffer())) {
            // A relative name is the scene file's, never the working folder's.
            const KString local = GetFullPath(pRelativeName.Buffer());
            if (pRelativeName.IsEmpty() || !KFileExists(local.Buffer())) return false;
            pFileName = local;
        }
        pRelativeName = GetRelativePath(pFileName.Buffer());
        return true;
    }
    const bool written = KFileWriteAll(descriptor, data, static_cast<size_t>(size));
    // close stands first in the test so that the descriptor is released even after a failed write;
    // it can also report a write error that surfaced late.
    if (close(descriptor) != 0 || !written) {
        // Removes the partial file and its entry. The stored name is recorded only after success,
        // so a later read of it starts over.
        RemoveMediaFile(target.Buffer());
        return false;
    }
    impl.AddExtracted(pFileName.Buffer(), target.Buffer());
    pFileName = target;
    pRelativeName = GetRelativePath(target.Buffer());
    impl.NoteMediaTarget(target);
    if (pCreated) *pCreated = true;
    return true;
}

KString KRud::CreateMediaFile(const char* pFolder, const char* pBaseName, int* pDescriptor) {
    if (pDescriptor) *pDescriptor = -1;
    const KString baseName(pBaseName ? pBaseName : "");
    if (!pFolder || !*pFolder) return KString();
    if (!IsPlainComponent(baseName.Buffer(), static_cast<size_t>(baseName.GetLen()))) {
        SetUnsafeNameError(mImpl->mError, baseName.Buffer());
        mImpl->NoteRefusedMediaName(baseName.Buffer());
        return KString();
    }
    KString path;
    const int descriptor =
        mImpl->CreateUniqueMediaFile(WithSeparator(KString(pFolder)), baseName, path);
    if (descriptor < 0) return KString();
    mImpl->NoteMediaTarget(path);
    // A caller who asks for the descriptor gets it open and must close it; otherwise the empty
    // file just reserves the path.
    if (pDescriptor) {
        *pDescriptor = descriptor;
    } else {
        close(descriptor);
    }
    return path;
}

bool KRud::ReplaceMediaFile(const char* pOldPath, const char* pNewPath) {
    KRudImpl& impl = *mImpl;
    if (!impl.IsCreatedMediaFile(pOldPath) || !pNewPath) return false;
    // Copied because pOldPath may point into one of the map's own strings, which the loop
    // rewrites.
    const KString oldPath(pOldPath);
    unlink(oldPath.Buffer());
    for (int i = 0; i < impl.mExtractedNames.GetCount(); ++i) {
        KString* target = static_cast<KString*>(impl.mExtractedNames.GetFromIndex(i));
        // Every name that led to the old file now leads to the new one. The old path's own entry
        // changes as well, so it no longer counts as created here.
        if (target && *target == oldPath) *target = pNewPath;
    }
    return true;
}

bool KRud::RemoveMediaFile(const char* pPath) {
    KRudImpl& impl = *mImpl;
    if (!impl.IsCreatedMediaFile(pPath)) return false;
    const KString path(pPath);
    unlink(path.Buffer());
    // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
    // one after each removal.
    for (int i = impl.mExtractedNames.GetCount() - 1; i >= 0; --i) {
        KString* target = static_cast<KString*>(impl.mExtractedNames.GetFromIndex(i));
        if (target && *target == path) {
            delete target;
            impl.mExtractedNames.RemoveAt(i);
        }
    }
    return true;
}

// --- Media limit --------------------------------------------------------------------

void KRud::SetMediaByteLimit(int64_t pLimit) {
    KRudImpl& impl = *mImpl;
    // A new limit starts a new account: the name left out, the fallback mark and the refusals are
    // cleared with it. The private folder stays in use.
    impl.mMediaBudget.Reset(pLimit);
    impl.mMediaLeftOut = KString();
    impl.mMediaFellBack = false;
    impl.mFirstRefusedMediaName = KString();
    impl.mRefusedMediaCount = 0;
}

int64_t KRud::GetMediaByteLimit() const { return mImpl->mMediaBudget.mLimit; }

bool KRud::ChargeMediaBytes(int64_t pCount, const char* pName) {
    KRudImpl& impl = *mImpl;
    // Read before Charge, which may set the flag, so that only the first file over the limit
    // leaves its name.
    const bool reachedBefore = impl.mMediaBudget.mReached;
    if (impl.mMediaBudget.Charge(pCount)) return true;
    if (!reachedBefore) impl.mMediaLeftOut = pName ? pName : "";
    return false;
}

bool KRud::IsMediaLimitReached() const { return mImpl->mMediaBudget.mReached; }

const KString& KRud::GetMediaLeftOut() const { return mImpl->mMediaLeftOut; }

KString KRud::GetMediaFallbackFolder() const {
    // Names the folder only if a file really went there, not merely because it was created.
    return mImpl->mMediaFellBack ? mImpl->mPrivateMediaFolder : KString();
}

const KString& KRud::GetFirstRefusedMediaName() const { return mImpl->mFirstRefusedMediaName; }

int KRud::GetRefusedMediaCount() const { return mImpl->mRefusedMediaCount; }

int64_t KRud::GetFileSize() const { return static_cast<int64_t>(mImpl->mFileSize); }

bool KRud::FieldWriteEmbeddedFile(const char* pName, const char* pAlternativeName) {
    if (!mImpl->mBinary || !pName) return false;
    KFile file;
    if (!KFileOpenRegularForReading(file, pName) &&
        !(pAlternativeName && KFileOpenRegularForReading(file, pAlternativeName))) {
        return false;
    }
    // The value is recorded under pName even if the alternative was the one opened.
    return FieldWriteEmbeddedFile(file, pName);
}

bool KRud::FieldWriteEmbeddedFile(KFile& pFile, const char* pName) {
    KRudImpl& impl = *mImpl;
    if (!impl.mBinary || !pName || !pFile.IsOpen()) return false;
    // A file already recorded counts as done: the call succeeds without writing a second copy.
    // Reading and writing share this map.
    if (impl.IsExtracted(pName)) return true;
    pFile.Seek(2, 0);
    const int64_t size = pFile.Tell();
    pFile.SetPosition(0);
    // Tested before the size is narrowed to 32 bits for the header. A negative position from Tell
    // is refused as well.
    if (size < 0 || size > krudsyntax::kBinaryMaxRawSize) {
        impl.SetWriteError("Embedded file too large");
        return false;
    }
    // The header states the length before the content, so exactly size bytes have to follow. An
    // empty file writes the header alone.
    if (!impl.BeginValue(true) ||
        !impl.BinaryWriteSizedHeader('R', static_cast<uint32_t>(size))) {
        return false;
    }
    impl.AddExtracted(pName, nullptr);
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kEmbedChunkSize]);
    if (!chunk) {
        impl.SetWriteError("Write field error : Out of memory");
        return false;
    }
    for (int64_t left = size; left > 0;) {
        // Compared in 64 bits before narrowing: 1300000 bytes go out as 524288, 524288 and 251424.
        const size_t wanted = left < static_cast<int64_t>(kEmbedChunkSize)
                                  ? static_cast<size_t>(left) : kEmbedChunkSize;
        // A file that shrank meanwhile would leave the record short.
        if (pFile.Read(chunk.get(), wanted) != wanted) {
            impl.mError.SetLastErrorID(eREAD_ERROR);
            return false;
        }
        if (!impl.WriteBytes(chunk.get(), wanted)) return false;
        left -= static_cast<int64_t>(wanted);
    }
    return true;
}

}  // namespace rudsdk_20102
