#ifndef RUDFILESDK_BASE_KFILE_H
#define RUDFILESDK_BASE_KFILE_H

// KFile: the SDK's byte stream over a disk file, and the stream interface
// that the memory stream (kmemoryfile.h) specialises.
//
// File names are UTF-8. On this platform they reach the C runtime as they
// are, so there is no limit on their length beyond the system's own.
//
// A stream that is not open answers every operation with its "closed" result
// (0, false, null or nothing) without touching the file or the caller's
// buffer.
//
// A disk stream that may read, or write where it stands (any mode but
// append), keeps its position itself and reads and writes through a buffer
// of its own (kfilebuffer.h): seeks, reads of bytes already buffered and
// writes near the last ones make no system call. Written bytes reach the
// file by the close at the latest; a write the disk refuses shows in
// Error(), in a later write that takes nothing, or in Close's result.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rudsdk_20102 {

class KString;

class KFile {
public:
    // Mode codes of Open; anything else is refused.
    enum EOpenMode { eREAD = 0, eWRITE = 1, eREAD_WRITE = 2, eAPPEND = 3 };

    KFile();
    virtual ~KFile();
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;

    // Opens the named file with a C runtime mode text ("rb", "w+t" ...). An
    // open stream is closed first; a folder is no file and does not open.
    // The name is kept even when the open fails.
    // The open mode becomes the code that the text stands for: "r" 0, "w" 1,
    // "w+" or "r+" 2, "a" 3 ("a+" 2); -1 for a text that is none of these.
    virtual bool OpenModeString(const char* pName, const char* pMode);
    // Opens with mode code 0 "r", 1 "w", 2 "w+" or 3 "a", followed by "t"
    // when pText is set, else "b".
    virtual bool Open(const char* pName, int pMode, bool pText);
    // Takes over an open descriptor, which the stream then closes, under
    // pName with a mode text as for OpenModeString that suits it. On failure
    // the descriptor is closed as well.
    bool AdoptDescriptor(int pDescriptor, const char* pName, const char* pMode);
    // Closes an open stream. False when the close failed: the bytes still
    // buffered could not be written, so the file may lack its end. True
    // when nothing was open.
    virtual bool Close();

    // Reads up to pCount bytes; returns the count read.
    virtual size_t Read(void* pBuffer, size_t pCount);
    // One line by KFileReadLine: the buffer, or null at the end of the file.
    virtual char* ReadString(char* pBuffer, int pSize);
    // The typed reads store the bytes in the caller's storage, reverse them
    // there when pSwap is set, and return the stored value. A failed read
    // leaves the storage as it was and returns what it holds.
    virtual int32_t ReadInt32(void* pValue, bool pSwap);
    virtual uint32_t ReadUInt32(void* pValue, bool pSwap);
    virtual int16_t ReadInt16(void* pValue, bool pSwap);
    virtual uint16_t ReadUInt16(void* pValue, bool pSwap);
    virtual char ReadChar(char* pValue);
    virtual unsigned char ReadUChar(unsigned char* pValue);

    // Writes pCount bytes; returns the count written.
    virtual size_t Write(const void* pData, size_t pCount);
    // pOrigin 1: from the current position, 2: from the end, any other value
    // from the start.
    virtual void Seek(int pOrigin, int64_t pOffset);
    virtual int64_t Tell();
    virtual void SetPosition(int64_t pPosition);

    virtual bool IsOpen() const;
    // The name given to the last open.
    virtual const KString& GetFileName() const;
    // The mode code of the last open (EOpenMode); -1 before any open.
    virtual int GetOpenMode() const;

    // The runtime's error and end-of-file indicators.
    virtual int Error();
    virtual void ClearError();
    virtual bool IsEOF();

    // printf-style text, written without its terminating NUL. Texts of any
    // length are written whole.
    [[gnu::format(printf, 2, 3)]] virtual void Printf(const char* pFormat, ...);
    // Sets the file's size; 0 on success, -1 on failure or when closed.
    virtual int Truncate(int64_t pSize);
    // A disk file has no memory block: stores 0 in *pSize and returns null.
    virtual void* GetMemoryBuffer(size_t* pSize);

private:
    struct Impl;
    Impl* mImpl;
};

// Reads one line of at most pSize - 1 bytes from pFile, one byte at a time,
// into pBuffer and NUL-terminates it. The end-of-line ("\n", "\r\n" or a lone
// "\r") stays in the line; a "\r\n" that does not fit ends the line at the
// "\r" and leaves the "\n" for the next call. Returns pBuffer, or null when
// pSize is below 1 or nothing was left to read.
char* KFileReadLine(char* pBuffer, int pSize, FILE* pFile);

// Removes the named file; 0 on success, -1 on failure.
int KFileRemove(KString pName);
int KRudFileRemove(const char* pName);

// A small owner of one disk stream.
class KRudFile {
public:
    KRudFile();
    virtual ~KRudFile();
    KRudFile(const KRudFile&) = delete;
    KRudFile& operator=(const KRudFile&) = delete;

    bool Open(const char* pName, const char* pMode);
    bool IsOpen() const;
    size_t Write(const void* pData, size_t pCount);

private:
    KFile* mFile;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KFILE_H
