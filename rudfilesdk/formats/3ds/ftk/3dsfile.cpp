#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr uint32_t kWindowSize = 64 * 1024;
// A file read up to this size is taken into its window whole: the toolkit
// passes over a file several times (the load's headers, then the records
// family by family), and a file of many small objects would otherwise be
// read from the system again on every pass.
constexpr uint32_t kWholeFileWindow = 4 * 1024 * 1024;
constexpr size_t kModeTextLimit = 30;

struct FileTable3ds {
    File3ds** mSlots;     // kMaxFiles3ds entries once the first file is entered
    uint8_t mHighWater;   // one past the highest slot ever used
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
    if (file->mIndex < table.mHighWater && table.mSlots[file->mIndex] == file)
        table.mSlots[file->mIndex] = nullptr;
    if (table.mCurrent == file)
        table.mCurrent = nullptr;
}

void FreeFile3ds(File3ds* file)
{
    FreeMemory3ds(file->mPath);
    FreeMemory3ds(file->mBuffer);
    FreeMemory3ds(file);
}

// Opens the record's stream at its path, unbuffered behind the record's
// window, and notes the size of a file read.
bool OpenStream3ds(File3ds* file)
{
    if (!file->mBuffer) {
        file->mBuffer = static_cast<uint8_t*>(AllocMemory3ds(kWindowSize));
        if (!file->mBuffer) {
            PushError3ds(ERR_NO_MEM);
            return false;
        }
        file->mBufferSize = kWindowSize;
    }
    file->mStream = std::fopen(file->mPath, file->mMode == eFILE3DS_READ ? "rb" : "wb");
    // A folder opens for reading too: it is no file.
    struct stat status;
    if (file->mStream && fstat(fileno(file->mStream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file->mStream);
        file->mStream = nullptr;
    }
    file->mPosition = 0;
    file->mBufferStart = 0;
    file->mBufferFill = 0;
    file->mStreamPosition = 0;
    if (!file->mStream) {
        PushError3ds(ERR_OPENING_FILE);
        return false;
    }
    std::setvbuf(file->mStream, nullptr, _IONBF, 0);
    file->mSize = 0;
    if (file->mMode == eFILE3DS_READ && fstat(fileno(file->mStream), &status) == 0 &&
        S_ISREG(status.st_mode))
        file->mSize = static_cast<uint64_t>(status.st_size);
    // A larger file keeps the small window: one as large as the limit would
    // be refilled whole on every jump between distant chunks.
    const uint32_t window = file->mSize > kWindowSize && file->mSize <= kWholeFileWindow
                                ? static_cast<uint32_t>(file->mSize)
                                : kWindowSize;
    if (window != file->mBufferSize) {
        auto* buffer = static_cast<uint8_t*>(ReallocMemory3ds(file->mBuffer, window));
        if (buffer) {
            file->mBuffer = buffer;
            file->mBufferSize = window;
        }
    }
    return true;
}

// Moves the stream to offset unless it stands there.
bool SeekStream(File3ds* file, uint64_t offset)
{
    if (file->mStreamPosition == offset)
        return true;
    if (std::fseek(file->mStream, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    file->mStreamPosition = offset;
    return true;
}

size_t ReadStream(File3ds* file, uint64_t offset, void* buffer, size_t count)
{
    if (!SeekStream(file, offset))
        return 0;
    const size_t got = fread_unlocked(buffer, 1, count, file->mStream);
    file->mStreamPosition += got;
    return got;
}

bool WriteStream(File3ds* file, uint64_t offset, const void* buffer, size_t count)
{
    if (!SeekStream(file, offset))
        return false;
    const size_t put = fwrite_unlocked(buffer, 1, count, file->mStream);
    file->mStreamPosition += put;
    return put == count;
}

// Writes out the window of a file written; false when that fails.
bool WriteOutWindow(File3ds* file)
{
    if (file->mMode != eFILE3DS_WRITE || file->mBufferFill == 0)
        return true;
    const bool written = WriteStream(file, file->mBufferStart, file->mBuffer, file->mBufferFill);
    file->mBufferStart += file->mBufferFill;
    file->mBufferFill = 0;
    return written;
}

bool CloseStream3ds(File3ds* file)
{
    if (!file->mStream)
        return true;
    const bool written = WriteOutWindow(file);
    const bool closed = std::fclose(file->mStream) == 0 && written;
    file->mStream = nullptr;
    if (!closed)
        PushError3ds(ERR_CLOSING_FILE);
    return closed;
}

// Moves an open read file to a new name in its own folder, so that its path
// is free for a new file, and goes on reading it where it was.
void MoveFileToTemp3ds(File3ds* file)
{
    const uint64_t position = file->mPosition;
    if (!CloseStream3ds(file))
        return;
    KString folder = KPathGetFolder(file->mPath);
    if (folder.GetLen() == 0)
        folder = ".";
    const KString temporary = KPathGetTempFileName(folder.Buffer(), "3ds");
    char* path = temporary.IsValid() ? DuplicateString3ds(temporary.Buffer()) : nullptr;
    if (!path || std::rename(file->mPath, path) != 0) {
        if (temporary.IsValid())
            std::remove(temporary.Buffer());
        FreeMemory3ds(path);
        PushError3ds(ERR_OPENING_FILE);
        return;
    }
    FreeMemory3ds(file->mPath);
    file->mPath = path;
    file->mTemporary = true;
    if (OpenStream3ds(file))
        file->mPosition = position;
}

// The next count bytes of a file read when they stand in its window whole,
// the position moved past them; else null.
const uint8_t* TakeFromWindow(File3ds* file, size_t count)
{
    if (!file || !file->mStream || file->mMode != eFILE3DS_READ || file->mPosition < file->mBufferStart ||
        file->mPosition + count > file->mBufferStart + file->mBufferFill)
        return nullptr;
    const uint8_t* bytes = file->mBuffer + (file->mPosition - file->mBufferStart);
    file->mPosition += count;
    return bytes;
}

// Reads up to count bytes of the current file through its window; with
// toZero, stops after the first zero byte. Returns the bytes read.
size_t ReadFromWindow(void* buffer, size_t count, bool toZero)
{
    File3ds* file = Table().mCurrent;
    if (!file || !file->mStream || file->mMode != eFILE3DS_READ)
        return 0;
    uint8_t* to = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const uint64_t windowEnd = file->mBufferStart + file->mBufferFill;
        if (file->mPosition >= file->mBufferStart && file->mPosition < windowEnd) {
            const uint8_t* from = file->mBuffer + (file->mPosition - file->mBufferStart);
            const uint64_t available = windowEnd - file->mPosition;
            size_t step = count - done < available ? count - done : static_cast<size_t>(available);
            const void* zero = toZero ? std::memchr(from, 0, step) : nullptr;
            if (zero)
                step = static_cast<size_t>(static_cast<const uint8_t*>(zero) - from) + 1;
            std::memcpy(to + done, from, step);
            file->mPosition += step;
            done += step;
            if (zero)
                return done;
            continue;
        }
        // A block as large as the window goes straight where it belongs.
        if (!toZero && count - done >= file->mBufferSize) {
            const size_t got = ReadStream(file, file->mPosition, to + done, count - done);
            file->mPosition += got;
            return done + got;
        }
        file->mBufferStart = file->mPosition;
        file->mBufferFill =
            static_cast<uint32_t>(ReadStream(file, file->mPosition, file->mBuffer, file->mBufferSize));
        if (file->mBufferFill == 0)
            return done;
    }
    return done;
}

}  // namespace

File3ds* OpenFile3ds(const char* path, const char* mode)
{
    if (!path || !mode) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    File3ds* found = FindOpenFile3ds(path);
    File3ds* file = NewFile3ds();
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
        if (found->mMode == file->mMode) {
            RemoveFileFromTable3ds(file);
            FreeFile3ds(file);
            return found;
        }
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
    OpenStream3ds(file);
    return file;
}

void CloseFile3ds(File3ds* file)
{
    if (!file)
        return;
    CloseStream3ds(file);
    if (file->mTemporary)
        std::remove(file->mPath);
    RemoveFileFromTable3ds(file);
    FreeFile3ds(file);
}

void CloseAllFiles3ds()
{
    FileTable3ds& table = Table();
    for (int i = 0; i < table.mHighWater; ++i)
        CloseFile3ds(table.mSlots[i]);
    FreeMemory3ds(table.mSlots);
    table = FileTable3ds{nullptr, 0, nullptr};
}

void SetCurrentFile3ds(File3ds* file)
{
    Table().mCurrent = file;
}

void SetCurrentFileByIndex3ds(uint8_t index)
{
    FileTable3ds& table = Table();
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

uint32_t GetFilePosition3ds()
{
    const File3ds* current = Table().mCurrent;
    return current ? static_cast<uint32_t>(current->mPosition) : 0;
}

void SetFilePosition3ds(uint32_t offset)
{
    File3ds* current = Table().mCurrent;
    if (!current || !current->mStream) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    current->mPosition = offset;
}

const uint8_t* ReadFileInPlace3ds(size_t count)
{
    File3ds* file = Table().mCurrent;
    if (const uint8_t* bytes = TakeFromWindow(file, count))
        return bytes;
    if (!file || !file->mStream || file->mMode != eFILE3DS_READ)
        return nullptr;
    // Bytes past the window are had by moving it, when they fit it.
    const uint64_t position = file->mPosition;
    if (count > file->mBufferSize || position + count > file->mSize)
        return nullptr;
    file->mBufferStart = position;
    file->mBufferFill = static_cast<uint32_t>(ReadStream(file, position, file->mBuffer, file->mBufferSize));
    return TakeFromWindow(file, count);
}

size_t ReadFileBytes3ds(void* buffer, size_t count)
{
    // Most reads are a few bytes that stand in the window.
    if (const uint8_t* bytes = TakeFromWindow(Table().mCurrent, count)) {
        std::memcpy(buffer, bytes, count);
        return count;
    }
    return ReadFromWindow(buffer, count, false);
}

size_t ReadFileText3ds(char* buffer, size_t count)
{
    return ReadFromWindow(buffer, count, true);
}

size_t WriteFileBytes3ds(const void* buffer, size_t count)
{
    File3ds* file = Table().mCurrent;
    if (!file || !file->mStream || file->mMode != eFILE3DS_WRITE)
        return 0;
    if (file->mPosition > UINT32_MAX || count > UINT32_MAX - file->mPosition) {
        PushError3ds(ERR_FILE_TOO_LARGE);
        return 0;
    }
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    const uint64_t size = file->mBufferSize;
    size_t done = 0;
    while (done < count) {
        // Bytes before the window (a chunk's size, put once its end is
        // known) go straight to their place; the window stays.
        if (file->mPosition < file->mBufferStart) {
            const size_t step =
                static_cast<size_t>(std::min<uint64_t>(count - done, file->mBufferStart - file->mPosition));
            if (!WriteStream(file, file->mPosition, from + done, step))
                return done;
            file->mPosition += step;
            done += step;
            continue;
        }
        // The window takes bytes from its start up to one past its end, as
        // far as the next multiple of its size: the file goes out in
        // whole windows on those multiples, which the system keeps in
        // fewer, larger pages than pieces at any offset.
        const uint64_t limit = (file->mBufferStart / size + 1) * size;
        if (file->mPosition > file->mBufferStart + file->mBufferFill || file->mPosition == limit) {
            if (!WriteOutWindow(file))
                return done;
            file->mBufferStart = file->mPosition;
            // Whole windows' worth from a multiple go out straight.
            const size_t whole = static_cast<size_t>((count - done) / size * size);
            if (whole > 0 && file->mPosition % size == 0) {
                if (!WriteStream(file, file->mPosition, from + done, whole))
                    return done;
                file->mPosition += whole;
                file->mBufferStart = file->mPosition;
                done += whole;
            }
            continue;
        }
        const size_t offset = static_cast<size_t>(file->mPosition - file->mBufferStart);
        const size_t step = static_cast<size_t>(std::min<uint64_t>(count - done, limit - file->mPosition));
        std::memcpy(file->mBuffer + offset, from + done, step);
        file->mPosition += step;
        done += step;
        if (offset + step > file->mBufferFill)
            file->mBufferFill = static_cast<uint32_t>(offset + step);
    }
    return done;
}

void FlushFile3ds(File3ds* file)
{
    if (file && file->mStream && (!WriteOutWindow(file) || std::fflush(file->mStream) != 0))
        PushError3ds(ERR_WRITING_FILE);
}

File3ds* GetFileByIndex3ds(uint8_t index)
{
    FileTable3ds& table = Table();
    return index < table.mHighWater ? table.mSlots[index] : nullptr;
}

bool IsFileIndexValid3ds(uint8_t index)
{
    return index != kNoFile3ds && GetFileByIndex3ds(index) != nullptr;
}

}  // namespace rudsdk_20102
