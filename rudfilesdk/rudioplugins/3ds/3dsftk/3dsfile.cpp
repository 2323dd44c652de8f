/*
 * Opens, lists and closes files for the 3DS code and keeps one of them as the current file, on
 * which the position functions work. All state lies in one static table of slots. OpenFile3ds
 * enters a record in a slot before its stream is opened, and CloseFile3ds closes the stream,
 * clears the slot and frees the record. Failures are pushed as errors, and OpenFile3ds also reads
 * that error state, so an error still pending from earlier makes it refuse. A current file must be
 * set before the position is read or moved.
 */
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsfile.h"

#include <sys/stat.h>

#include <cstring>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr uint32_t kStreamBufferSize = 8192;
constexpr size_t kModeTextLimit = 30;

struct FileTable3ds {
    File3ds** mSlots;     // kMaxFiles3ds entries once the first file is entered
    uint8_t mHighWater;   // one past the highest slot ever used
    // Not a second owner: it points to a record that the table may drop, and
    // RemoveFileFromTable3ds then clears it.
    File3ds* mCurrent;
};

FileTable3ds& Table()
{
    static FileTable3ds table{nullptr, 0, nullptr};
    return table;
}

File3ds* FindOpenFile3ds(const char* path)
{
    FileTable3ds& table = Table();
    for (int i = 0; i < table.mHighWater; ++i) {
        File3ds* file = table.mSlots[i];
        // Paths are compared as text, so two spellings of one file count as different files. A
        // slot may be empty after a close, and a listed record has no path until OpenFile3ds sets
        // it.
        if (file && file->mPath && std::strcmp(file->mPath, path) == 0)
            return file;
    }
    return nullptr;
}

File3ds* NewFile3ds()
{
    File3ds* file = static_cast<File3ds*>(AllocZeroed3ds(1, sizeof(File3ds)));
    if (!file) {
        PushError3ds(ERR_NO_MEM);
        return nullptr;
    }
    // The zeroed record would otherwise claim slot 0 before it has been given one.
    file->mIndex = kNoFile3ds;
    return file;
}

bool AddFileToTable3ds(File3ds* file)
{
    FileTable3ds& table = Table();
    if (!table.mSlots) {
        table.mSlots = static_cast<File3ds**>(AllocZeroed3ds(kMaxFiles3ds, sizeof(File3ds*)));
        if (!table.mSlots) {
            PushError3ds(ERR_NO_MEM);
            return false;
        }
    }
    // Takes the first free slot and reuses holes: with slots 0 and 2 in use and a high water mark
    // of 3, the new file gets slot 1 and the mark stays 3.
    int slot = 0;
    while (slot < table.mHighWater && table.mSlots[slot])
        ++slot;
    if (slot >= kMaxFiles3ds) {
        PushError3ds(ERR_TOO_MANY_FILES);
        return false;
    }
    if (slot == table.mHighWater)
        ++table.mHighWater;
    table.mSlots[slot] = file;
    file->mIndex = static_cast<uint8_t>(slot);
    return true;
}

void RemoveFileFromTable3ds(File3ds* file)
{
    FileTable3ds& table = Table();
    // The slot is cleared only if it holds this very record, so a record that was never entered
    // cannot remove another file. The high water mark is not lowered.
    if (file->mIndex < table.mHighWater && table.mSlots[file->mIndex] == file)
        table.mSlots[file->mIndex] = nullptr;
    if (table.mCurrent == file)
        table.mCurrent = nullptr;
}

void FreeFile3ds(File3ds* file)
{
    // Frees memory only. The stream must be closed before, because it uses mBuffer, and the slot
    // must be cleared so that the table does not point to freed memory.
    FreeMemory3ds(file->mPath);
    FreeMemory3ds(file->mBuffer);
    FreeMemory3ds(file);
}

// Opens the record's stream at its path, installs the record's buffer and
// notes the size of a file read.
bool OpenStream3ds(File3ds* file)
{
    file->mStream = std::fopen(file->mPath, file->mMode == eFILE3DS_READ ? "rb" : "wb");
    if (!file->mStream) {
        PushError3ds(ERR_OPENING_FILE);
        return false;
    }
    // A file reopened by MoveFileToTemp3ds keeps the buffer it had. Without memory for one, the
    // stream goes on with the buffering of the C library.
    if (!file->mBuffer) {
        file->mBuffer = static_cast<uint8_t*>(AllocMemory3ds(kStreamBufferSize));
        file->mBufferSize = file->mBuffer ? kStreamBufferSize : 0;
    }
    // setvbuf has to come before any other operation on the stream.
    if (file->mBuffer)
        std::setvbuf(file->mStream, reinterpret_cast<char*>(file->mBuffer), _IOFBF,
                     file->mBufferSize);
    struct stat status;
    // The size stays 0 for files being written and for anything that is not a regular file.
    file->mSize = 0;
    if (file->mMode == eFILE3DS_READ && fstat(fileno(file->mStream), &status) == 0 &&
        S_ISREG(status.st_mode))
        file->mSize = static_cast<uint64_t>(status.st_size);
    return true;
}

bool CloseStream3ds(File3ds* file)
{
    if (!file->mStream)
        return true;
    const bool closed = std::fclose(file->mStream) == 0;
    // fclose ends the stream even when it reports failure, so the pointer is dropped in both
    // cases.
    file->mStream = nullptr;
    if (!closed)
        PushError3ds(ERR_CLOSING_FILE);
    return closed;
}

// Moves an open read file to a new name in its own folder, so that its path
// is free for a new file, and goes on reading it where it was.
void MoveFileToTemp3ds(File3ds* file)
{
    // Noted before closing, as the reopened stream starts at 0.
    const long position = std::ftell(file->mStream);
    if (!CloseStream3ds(file))
        return;
    KString folder = KPathGetFolder(file->mPath);
    if (folder.GetLen() == 0)
        folder = ".";
    const KString temporary = KPathGetTempFileName(folder.Buffer(), "3ds");
    char* path = temporary.IsValid() ? DuplicateString3ds(temporary.Buffer()) : nullptr;
    // The old path is freed only after the rename has succeeded, so on failure the record still
    // names its file. The error pushed here makes OpenFile3ds give up instead of overwriting that
    // file.
    if (!path || std::rename(file->mPath, path) != 0) {
        if (temporary.IsValid())
            std::remove(temporary.Buffer());
        FreeMemory3ds(path);
        PushError3ds(ERR_OPENING_FILE);
        return;
    }
    FreeMemory3ds(file->mPath);
    file->mPath = path;
    // Tells CloseFile3ds to delete the file under its new name.
    file->mTemporary = true;
    // No seek is needed at position 0, and a failed ftell, which gives -1, is not used as an
    // offset.
    if (OpenStream3ds(file) && position > 0 && std::fseek(file->mStream, position, SEEK_SET) != 0)
        PushError3ds(ERR_OPENING_FILE);
}

}  // namespace

File3ds* OpenFile3ds(const char* path, const char* mode)
{
    if (!path || !mode) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    // Searched before the new record enters the table, so a match is another, earlier open of the
    // path.
    File3ds* found = FindOpenFile3ds(path);
    File3ds* file = NewFile3ds();
    // Covers a failed allocation in NewFile3ds as well as errors that were pending before the
    // call.
    if (HasErrors3ds()) {
        PushError3ds(ERR_INIT_FAILED);
        if (file)
            FreeFile3ds(file);
        return nullptr;
    }
    // A file that cannot have a slot is refused rather than handed out
    // unlisted, where closing every file would miss it.
    if (!AddFileToTable3ds(file)) {
        FreeFile3ds(file);
        return nullptr;
    }
    const size_t modeLength = BoundedStringLength3ds(mode, kModeTextLimit);
    // The first 'r' or 'w' decides, so "rw" and "r+" both open for reading; a mode with neither
    // leaves 0 and is refused below.
    for (size_t i = 0; i < modeLength && file->mMode == 0; ++i) {
        if (mode[i] == 'r')
            file->mMode = eFILE3DS_READ;
        else if (mode[i] == 'w')
            file->mMode = eFILE3DS_WRITE;
    }
    file->mPath = DuplicateString3ds(path);
    if (!file->mPath || file->mMode == 0) {
        PushError3ds(file->mPath ? ERR_INIT_FAILED : ERR_NO_MEM);
        RemoveFileFromTable3ds(file);
        FreeFile3ds(file);
        return nullptr;
    }
    if (found) {
        // Opening a path again in the same mode gives back the record already open. Both callers
        // then share its stream and position, and one close ends it for both.
        if (found->mMode == file->mMode) {
            RemoveFileFromTable3ds(file);
            FreeFile3ds(file);
            return found;
        }
        // For a change of mode, a file being read is moved aside so that the new one can be
        // written at its path, while a file being written is closed, which flushes it before it is
        // read.
        if (found->mMode == eFILE3DS_READ)
            MoveFileToTemp3ds(found);
        else
            CloseFile3ds(found);
        // A file that could not be moved aside is not overwritten.
        if (HasErrors3ds()) {
            RemoveFileFromTable3ds(file);
            FreeFile3ds(file);
            return nullptr;
        }
    }
    // If the stream cannot be opened, the record is still returned and stays listed, with a null
    // stream and an error pushed.
    OpenStream3ds(file);
    return file;
}

void CloseFile3ds(File3ds* file)
{
    if (!file)
        return;
    // The order matters: the stream is closed before its buffer is freed, and a temporary file is
    // deleted while its path is still known.
    CloseStream3ds(file);
    if (file->mTemporary)
        std::remove(file->mPath);
    RemoveFileFromTable3ds(file);
    FreeFile3ds(file);
}

void CloseAllFiles3ds()
{
    FileTable3ds& table = Table();
    // Empty slots pass null, which CloseFile3ds ignores. Closing does not lower the high water
    // mark, so the loop reaches every slot.
    for (int i = 0; i < table.mHighWater; ++i)
        CloseFile3ds(table.mSlots[i]);
    FreeMemory3ds(table.mSlots);
    // With the slots null again, the next file opened allocates a new table.
    table = FileTable3ds{nullptr, 0, nullptr};
}

void SetCurrentFile3ds(File3ds* file)
{
    Table().mCurrent = file;
}

void SetCurrentFileByIndex3ds(uint8_t index)
{
    FileTable3ds& table = Table();
    // An index past the mark leaves the current file as it was, while an empty slot below it makes
    // the current file null.
    if (index < table.mHighWater)
        table.mCurrent = table.mSlots[index];
}

File3ds* GetCurrentFile3ds()
{
    return Table().mCurrent;
}

uint8_t GetCurrentFileIndex3ds()
{
    const File3ds* current = Table().mCurrent;
    return current ? current->mIndex : kNoFile3ds;
}

FILE* GetCurrentStream3ds()
{
    const File3ds* current = Table().mCurrent;
    return current ? current->mStream : nullptr;
}

uint32_t GetFilePosition3ds()
{
    FILE* stream = GetCurrentStream3ds();
    const long position = stream ? std::ftell(stream) : 0;
    // No current stream and a failed ftell both give 0, the same as the start of the file.
    return position > 0 ? static_cast<uint32_t>(position) : 0;
}

void SetFilePosition3ds(uint32_t offset)
{
    const File3ds* current = Table().mCurrent;
    if (!current || !current->mStream) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // The mode of the file decides whether a failed seek is reported as a write or a read error.
    if (std::fseek(current->mStream, static_cast<long>(offset), SEEK_SET) != 0)
        PushError3ds(current->mMode == eFILE3DS_WRITE ? ERR_WRITING_FILE : ERR_READING_FILE);
}

File3ds* GetFileByIndex3ds(uint8_t index)
{
    FileTable3ds& table = Table();
    // Null for an emptied slot as well as for an index past the mark.
    return index < table.mHighWater ? table.mSlots[index] : nullptr;
}

bool IsFileIndexValid3ds(uint8_t index)
{
    return index != kNoFile3ds && GetFileByIndex3ds(index) != nullptr;
}

}  // namespace rudsdk_20102
