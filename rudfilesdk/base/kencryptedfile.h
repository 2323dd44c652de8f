#ifndef RUDFILESDK_BASE_KENCRYPTEDFILE_H
#define RUDFILESDK_BASE_KENCRYPTEDFILE_H

// KEncryptedFile: a chained layer that enciphers everything written through
// it and deciphers everything read, with Twofish (128-bit key) applied to
// each 16-byte block on its own.
//
// Block k holds the plain bytes at data offset + 16k .. data offset + 16k + 15
// and is stored, enciphered, at the same positions of the stream below; the
// cipher text has the length of the plain text rounded up to whole blocks,
// and the bytes after the written data up to the end of its last block read
// as zeros. Positions (Tell, Seek, SetPosition) are those of the stream
// below.
//
// One block is cached in plain text. A block changed by Write reaches the
// stream below before another block is loaded or stored, at Close, before
// Seek from the end, and when the layer is destroyed. A block that the
// stream below cannot supply whole marks the end of the data.

#include "rudfilesdk/base/kchainedfile.h"

namespace rudsdk_20102 {

class KTwofish;

class KEncryptedFile : public KChainedFile {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    // pKey: kKeySize bytes. In a reading or writing mode over an open next
    // layer, the position starts at that layer's current position.
    KEncryptedFile(const unsigned char* pKey, uint32_t pDataOffset,
                   KChainedFile* pNext, EMode pMode, bool pOwnNext);
    ~KEncryptedFile() override;

    // Stores a changed block, then closes as KChainedFile does.
    bool Close() override;

    // Deciphers up to pCount bytes, up to the end of the last stored block.
    size_t Read(void* pBuffer, size_t pCount) override;
    // Same as ReadLine.
    char* ReadString(char* pBuffer, int pSize) override;
    // Enciphers pCount bytes at the position; the other bytes of a partly
    // written block are kept. Returns pCount, or the short count of a block
    // that the stream below did not take whole.
    size_t Write(const void* pData, size_t pCount) override;
    // Origin 1: from the position; 2: from the end of the stored blocks; any
    // other origin: from 0 of the stream below.
    void Seek(int pOrigin, int64_t pOffset) override;
    // 0 when the stream below is not open; -1 when its Tell fails.
    int64_t Tell() override;
    // Moves the stream below; the position changes only when that succeeds.
    void SetPosition(int64_t pPosition) override;
    // Writes the text with its terminating NUL.
    [[gnu::format(printf, 2, 3)]] void Printf(const char* pFormat, ...) override;

    // Opens by name for writing when pMode has no 'r', in text mode when it
    // has a 't' (through OpenByName).
    bool OpenByNameModeString(KString pName, KString pMode);
    // Opens the named file with mode code 2 ("w+") for writing, else 0
    // ("r"), and starts at the data offset with a fresh block state.
    bool OpenByName(KString pName, bool pWrite, bool pText);
    // Reads at most pSize - 1 bytes up to and including a '\n'. Null for a
    // size below 1 and when a byte cannot be read, even after part of a line
    // (the buffer then holds that part); "" for a size of 1.
    char* ReadLine(char* pBuffer, int pSize);

private:
    enum EUnderlyingOperation { eNONE = 0, eREAD_BLOCK = 1, eWROTE_BLOCK = 2 };

    void ResetBlockState();
    void FindLastBlock();
    int64_t BlockOf(int64_t pPosition) const;
    // True when the stream below stands just after block pBlock - 1 from the
    // same kind of operation, so block pBlock needs no seek.
    bool StandsBefore(int64_t pBlock, EUnderlyingOperation pOperation) const;
    // Fills the plain-text buffer with block pBlock (zeros past the last
    // block). False when the stream below ends inside the block, which then
    // counts as past the end of the data.
    bool LoadBlock(int64_t pBlock);
    // Stores the plain-text buffer as block pBlock; true when all of it was
    // taken.
    bool StoreBlock(int64_t pBlock);
    // Stores the cached block when it was changed; false when that failed.
    bool FlushCachedBlock();

    KTwofish* mCipher;
    EUnderlyingOperation mLastOperation;
    int64_t mPosition;
    int64_t mCachedBlock;
    bool mCachedBlockChanged;
    int64_t mUnderlyingBlock;
    int64_t mLastBlock;
    unsigned char mPlainText[kBlockSize];
    unsigned char mCipherText[kBlockSize];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KENCRYPTEDFILE_H
