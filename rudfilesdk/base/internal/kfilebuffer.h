// Internal header: the buffer of a disk stream (kfile.h).
#ifndef RUDFILESDK_BASE_INTERNAL_KFILEBUFFER_H
#define RUDFILESDK_BASE_INTERNAL_KFILEBUFFER_H

// The C stream asks the system for its file position on every seek, even a
// seek inside its own buffer, and hands what it holds to the system before
// each one. A field file seeks before each record it reads, and its writer
// seeks back over every record it wrote to fill in the record's header. So
// while a disk stream is in use, KFile keeps the position itself and reads
// and writes through a buffer of its own: a seek only moves that position;
// a read whose bytes are buffered, and a write that lands in or just after
// the buffered bytes, make no system call. Written bytes reach the C stream
// when the buffer moves elsewhere, before the C stream is used directly and
// at the close. Large reads and writes go straight between the caller's
// memory and the C stream.
//
// While the position is kept here the C stream may stand anywhere; it is
// put back at the kept position before anything else uses it (an append
// stream's writes, a seek from the end, truncation). The C stream's
// indicators stay its own, so a write it refuses sets its error indicator
// whenever that write happens; the end-of-file indicator is kept here with
// the C stream's meaning: set by a read that found fewer bytes than it
// asked for, cleared by a seek or a write.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rudsdk_20102 {

class KFileBuffer {
public:
    // Bytes asked of the system, and written bytes kept, at a time.
    static constexpr size_t kCapacity = 65536;

    KFileBuffer() = default;
    ~KFileBuffer();
    KFileBuffer(const KFileBuffer&) = delete;
    KFileBuffer& operator=(const KFileBuffer&) = delete;

    // Whether the position is kept here rather than by the C stream.
    bool IsActive() const { return mActive; }
    int64_t GetPosition() const { return mPosition; }
    bool IsAtEnd() const { return mAtEnd; }
    void ClearEnd() { mAtEnd = false; }

    // Starts keeping the position at pPosition (a seek: the end indicator
    // is cleared). A negative position is refused, as the C stream refuses
    // it, and leaves everything as it was.
    void SetPosition(int64_t pPosition);
    // Reads up to pCount bytes at the kept position (taken over from the C
    // stream first) and moves it on; the count read.
    size_t Read(FILE* pStream, void* pBuffer, size_t pCount);
    // One byte, or EOF; Unread steps back over the byte just read.
    int ReadByte(FILE* pStream);
    void UnreadByte() { --mPosition; }
    // Writes pCount bytes at the kept position (taken over from the C
    // stream first) and moves it on; the count taken. Bytes kept from an
    // earlier write that the C stream refuses now make this write take
    // nothing.
    size_t Write(FILE* pStream, const void* pData, size_t pCount);
    // Hands the written bytes still kept here to the C stream; false when
    // it did not take them all.
    bool Flush(FILE* pStream);
    // Flushes, puts the C stream at the kept position and hands the
    // position back to it; nothing while the position is not kept here.
    // False when the flush failed.
    bool Leave(FILE* pStream);
    // Forgets the position and the buffered bytes: the stream was closed.
    void Reset();

private:
    // Takes the position over from the C stream; false when it cannot be
    // told.
    bool Enter(FILE* pStream);
    // Makes the buffer able to hold bytes; false when it cannot.
    bool Allocate();
    // Makes room for a write of pCount bytes at the position once the
    // buffer, which held the file up to pEnd, was flushed.
    void KeepTail(int64_t pEnd, size_t pCount);
    // Seeks the C stream to pPosition unless it stands there already after
    // an operation of the same direction (the C library asks for a seek
    // between reading and writing).
    bool PlaceStream(FILE* pStream, int64_t pPosition, bool pWriting);
    // Reads from and writes to pStream, noting where it stands afterwards.
    size_t ReadStream(FILE* pStream, void* pBuffer, size_t pCount);
    size_t WriteStream(FILE* pStream, const void* pData, size_t pCount);

    unsigned char* mBytes = nullptr;  // kCapacity bytes once needed
    bool mActive = false;
    bool mAtEnd = false;
    int64_t mPosition = 0;
    // The buffered bytes are those of the file from mStart on; bytes
    // mDirtyBegin to mDirtyEnd of them were written and not flushed yet.
    int64_t mStart = 0;
    size_t mSize = 0;
    size_t mDirtyBegin = 0;
    size_t mDirtyEnd = 0;
    // Where the C stream stands, -1 when that is not known, and whether it
    // got there by writing.
    int64_t mStreamPosition = -1;
    bool mStreamWrote = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_INTERNAL_KFILEBUFFER_H
