// Internal header: the read buffer of a disk stream (kfile.h).
#ifndef RUDFILESDK_BASE_KFILEREADAHEAD_H
#define RUDFILESDK_BASE_KFILEREADAHEAD_H

// The C stream asks the system for its file position on every seek, even a
// seek inside its own buffer, and a field file seeks before each record it
// reads. So while a stream that may read is reading, KFile keeps the
// position itself and reads through a buffer of its own: a seek only moves
// that position, and a read whose bytes are buffered makes no system call.
// Large reads go straight to the caller's memory.
//
// While the position is kept here the C stream may stand anywhere; it is
// put back at the kept position before anything else uses it (writing, a
// seek from the end, truncation), which is also the seek the C library
// asks for between reading and writing. Its error indicator stays the C
// stream's own; the end-of-file indicator is kept here with the C stream's
// meaning: set by a read that found fewer bytes than it asked for, cleared
// by a seek.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rudsdk_20102 {

class KFileReadAhead {
public:
    // Bytes asked of the system at a time.
    static constexpr size_t kCapacity = 65536;

    KFileReadAhead() = default;
    ~KFileReadAhead();
    KFileReadAhead(const KFileReadAhead&) = delete;
    KFileReadAhead& operator=(const KFileReadAhead&) = delete;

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
    // Puts the C stream at the kept position and hands the position back
    // to it; nothing while the position is not kept here.
    void Leave(FILE* pStream);
    // Forgets the position and the buffered bytes: the stream was closed.
    void Reset();

private:
    // Takes the position over from the C stream; false when it cannot be
    // told.
    bool Enter(FILE* pStream);
    // Seeks the C stream to pPosition unless it stands there already.
    bool PlaceStream(FILE* pStream, int64_t pPosition);
    // Reads from pStream, noting where it stands afterwards.
    size_t ReadStream(FILE* pStream, void* pBuffer, size_t pCount);

    unsigned char* mBytes = nullptr;  // kCapacity bytes once needed
    bool mActive = false;
    bool mAtEnd = false;
    int64_t mPosition = 0;
    // The buffered bytes are those of the file from mStart on.
    int64_t mStart = 0;
    size_t mSize = 0;
    // Where the C stream stands, -1 when that is not known.
    int64_t mStreamPosition = -1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KFILEREADAHEAD_H
