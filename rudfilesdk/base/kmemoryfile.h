#ifndef RUDFILESDK_BASE_KMEMORYFILE_H
#define RUDFILESDK_BASE_KMEMORYFILE_H

// KMemoryFile: a KFile whose bytes live in a memory block given by the
// caller, optionally growable.
//
// The stream never owns the block: Close and the destructor forget it. A
// growable block is enlarged with KRealloc, so it must come from the SDK
// allocator (KMalloc), and the caller takes the current block back through
// GetMemoryBuffer. Growth at least doubles the capacity; a write that needs
// more than that gets one spare byte past its end.
//
// Invariant: position <= size <= capacity <= 0x7FFFFFFF.
//
// Reads and writes need a non-null caller buffer and an open stream;
// otherwise they return 0 (or null) and change nothing. The operations that
// name a disk file (Open, OpenModeString, Truncate, GetFileName,
// GetOpenMode) are those of KFile and do not touch the block.

#include "rudfilesdk/base/kfile.h"

namespace rudsdk_20102 {

class KMemoryFile : public KFile {
public:
    KMemoryFile();
    ~KMemoryFile() override;

    // Forgets the block.
    bool Close() override;

    size_t Read(void* pBuffer, size_t pCount) override;
    // Copies up to pSize - 1 bytes up to and including a '\n' and terminates
    // them; null at the end of the data or for a size below 1.
    char* ReadString(char* pBuffer, int pSize) override;
    // The typed reads take their bytes as they lie in the block (pSwap is
    // ignored); with too few bytes left they return 0 and move nothing.
    int32_t ReadInt32(void* pValue, bool pSwap) override;
    uint32_t ReadUInt32(void* pValue, bool pSwap) override;
    int16_t ReadInt16(void* pValue, bool pSwap) override;
    uint16_t ReadUInt16(void* pValue, bool pSwap) override;
    // 0 at the end of the data.
    char ReadChar(char* pValue) override;
    unsigned char ReadUChar(unsigned char* pValue) override;

    // Copies at the position. A fixed block clips the write to the room left;
    // a growable one grows (see above). Returns the count copied; 0 when a
    // growable block cannot be enlarged (the block is then unchanged).
    size_t Write(const void* pData, size_t pCount) override;
    // Origin 0: pOffset; 1: position + pOffset; 2: size - pOffset; any other
    // origin: 0. The result is clamped to 0..size.
    void Seek(int pOrigin, int64_t pOffset) override;
    // The position; 0 without a block.
    int64_t Tell() override;
    // Ignored for a position outside 0..size.
    void SetPosition(int64_t pPosition) override;

    // True with a block, or for an empty growable stream that has none yet.
    bool IsOpen() const override;
    // Always 0; ClearError does nothing.
    int Error() override;
    void ClearError() override;
    // True without a block or at the end of the data.
    bool IsEOF() override;

    // Writes only when a block is set (not on an empty growable stream).
    [[gnu::format(printf, 2, 3)]] void Printf(const char* pFormat, ...) override;
    // Stores the content size in *pSize and returns the block.
    void* GetMemoryBuffer(size_t* pSize) override;

    // A memory stream cannot be opened by name: both return false.
    virtual bool OpenByNameModeString(KString pName, KString pMode);
    virtual bool OpenByName(KString pName);

    // Sets the block: capacity and size become pSize (clamped to
    // 0x7FFFFFFF), the position 0. A null block is refused unless pSize is 0
    // and pGrowable is set: an empty growable stream starts without a block.
    virtual bool SetBuffer(void* pData, size_t pSize, bool pGrowable);

private:
    size_t Remaining() const { return mSize - mPosition; }
    // Copies the next pCount bytes into pValue when that many remain.
    bool ReadExact(void* pValue, size_t pCount);
    void Forget();

    unsigned char* mData;
    uint32_t mCapacity;
    uint32_t mSize;
    uint32_t mPosition;
    bool mGrowable;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KMEMORYFILE_H
