#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSFILE_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSFILE_H

// The 3DS toolkit's open files.
//
// Files live in a process-wide table of 252 slots, and one of them is the
// current file: every primitive read and write (3dsprim.h) goes to the
// current file at its current position. A chunk refers to the file its data
// can be read from by table slot, not by pointer, so a file keeps working
// for its chunks when it is moved aside.
//
// Each file keeps a window of its bytes in front of an unbuffered stream:
// a file read of up to 4 MiB whole, else 64 KiB. A load jumps from chunk header
// to chunk header, the records are read in passes over the file, and a
// write goes back to patch every chunk's length; within the window a seek
// only moves the file's position, so none of these costs a system call per
// chunk. A file written goes out in whole windows on multiples of 64 KiB
// (a length patched before the window goes straight to its place).
//
// Opening a path that is already open gives the same record when the mode
// is the same. Opening for writing a path that is open for reading moves the
// old file to a temporary name in its folder first: its chunks go on
// reading the old content, the new file is created at the path, and the
// temporary file is removed when the old record is closed. Opening for
// reading a path that is open for writing closes the writing record, which
// the caller must not use afterwards.
//
// The 3DS reader and writer release their database and then close every
// toolkit file with CloseAllFiles3ds on every exit. Failures go to the
// error stack (3dserr.h). One thread.

#include <cstdint>
#include <cstdio>

namespace rudsdk_20102 {

enum FileMode3ds : uint32_t {
    eFILE3DS_READ = 1,
    eFILE3DS_WRITE = 2
};

// The slot of a file that is in no slot.
constexpr uint8_t kNoFile3ds = 255;
constexpr int kMaxFiles3ds = 252;

struct File3ds {
    FILE* mStream;          // unbuffered; null when the open failed
    char* mPath;            // as given, or the temporary name
    uint32_t mMode;         // FileMode3ds
    uint8_t mIndex;         // table slot, kNoFile3ds when in none
    uint8_t* mBuffer;       // the window: the file's bytes from mBufferStart
    uint32_t mBufferSize;
    bool mTemporary;        // moved aside; removed when closed
    uint64_t mSize;         // bytes in a file open for reading
    uint64_t mPosition;     // where the next byte is read or written
    uint64_t mBufferStart;
    uint32_t mBufferFill;   // bytes read into the window, or written to it and not yet out
    uint64_t mStreamPosition;  // where the stream stands
};

// Opens path for reading or writing, as the first "r" or "w" of the mode
// text says ("rw" reads, "wr" writes; neither is ERR_INIT_FAILED). Null on
// failure, except that a file whose stream cannot be opened is returned
// without a stream after ERR_OPENING_FILE. Refuses while an error is
// pending (ERR_INIT_FAILED), and when all slots are taken
// (ERR_TOO_MANY_FILES).
File3ds* OpenFile3ds(const char* path, const char* mode);
// Closes the stream after writing out what the window holds
// (ERR_CLOSING_FILE when either fails), removes a temporary file, empties
// the slot and frees the record.
void CloseFile3ds(File3ds* file);
// Writes out what the window holds; ERR_WRITING_FILE when that fails.
void FlushFile3ds(File3ds* file);
// Closes every file in the table, going on after a failed close (each is
// reported), and frees the table.
void CloseAllFiles3ds();

void SetCurrentFile3ds(File3ds* file);
// A slot at or past the highest one in use leaves the current file as is.
void SetCurrentFileByIndex3ds(uint8_t index);
File3ds* GetCurrentFile3ds();
uint8_t GetCurrentFileIndex3ds();
// Position of the current file; an absolute seek, which fails only without
// a current file (ERR_INVALID_ARG).
uint32_t GetFilePosition3ds();
void SetFilePosition3ds(uint32_t offset);

// Raw bytes from and to the current file at its position, which they move
// on. Every toolkit read and write goes through these; they return the
// bytes moved and report nothing, but for a write that would take the file
// past the 4 GiB its chunk lengths count: it writes nothing and reports
// ERR_FILE_TOO_LARGE.
size_t ReadFileBytes3ds(void* buffer, size_t count);
// The next count bytes of the current file where they stand in its window,
// the position moved past them; null, nothing moved, when they cannot be
// had in the window whole (past the end of the file, or more than the
// window holds). The bytes stay valid until the next read.
const uint8_t* ReadFileInPlace3ds(size_t count);
// The bytes of a file open for reading when its window holds all of them,
// else null; valid until the next read.
inline const uint8_t* WholeFileBytes3ds(const File3ds* file)
{
    const bool whole = file && file->mStream && file->mMode == eFILE3DS_READ && file->mBufferStart == 0 &&
                       file->mSize > 0 && file->mBufferFill == file->mSize;
    return whole ? file->mBuffer : nullptr;
}
// As ReadFileBytes3ds, but stops after the first zero byte.
size_t ReadFileText3ds(char* buffer, size_t count);
size_t WriteFileBytes3ds(const void* buffer, size_t count);

// The file in a slot, or null.
File3ds* GetFileByIndex3ds(uint8_t index);
// True when the slot holds a file.
bool IsFileIndexValid3ds(uint8_t index);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSFILE_H
