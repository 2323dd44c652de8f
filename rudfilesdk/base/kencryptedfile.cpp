/*
 * Serves reads and writes of any length from one deciphered 16-byte block and moves only whole
 * blocks to and from the stream below. Read and Write turn the logical position into a block
 * number and an index, store a changed block before replacing it, then copy within the cache. The
 * logical position is kept apart from that of the stream below, which block transfers move. The
 * last transfer is remembered so that consecutive blocks of the same kind need no seek.
 */
#include "rudfilesdk/base/kencryptedfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kformattedtext.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktwofish.h"

namespace rudsdk_20102 {

namespace {

constexpr size_t kBlockBytes = KEncryptedFile::kBlockSize;

}  // namespace

KEncryptedFile::KEncryptedFile(const unsigned char* pKey, uint32_t pDataOffset,
                               KChainedFile* pNext, EMode pMode, bool pOwnNext)
    : KChainedFile(pDataOffset, pNext, pMode, pOwnNext), mCipher(new KTwofish(pKey)) {
    ResetBlockState();
    if (pMode != eCLOSED && mNext && mNext->IsOpen()) {
        mPosition = mNext->Tell();
        FindLastBlock();
    }
}

KEncryptedFile::~KEncryptedFile() {
    // The block must be stored here: once the base destructor runs, this class's overrides are no
    // longer reached and the cipher is gone.
    FlushCachedBlock();
    delete mCipher;
}

void KEncryptedFile::ResetBlockState() {
    mLastOperation = eNONE;
    mPosition = mDataOffset;
    mCachedBlock = -1;
    mCachedBlockChanged = false;
    mUnderlyingBlock = -1;
    mLastBlock = -1;
}

void KEncryptedFile::FindLastBlock() {
    // Measuring the end moves the stream below, so its place is restored. The base versions are
    // named because this class's own Tell and Seek work on the logical position and store the
    // cached block.
    const int64_t lPosition = KChainedFile::Tell();
    KChainedFile::Seek(2, 0);
    const int64_t lLength = KChainedFile::Tell();
    KChainedFile::SetPosition(lPosition);
    mUnderlyingBlock = -1;
    mLastOperation = eNONE;
    // Subtracting 1 keeps an exact multiple in its last block: with data offset 0, a length of 32
    // gives block 1 and 33 gives block 2, even though that block is cut short.
    mLastBlock = lLength <= mDataOffset ? -1 : (lLength - mDataOffset - 1) / kBlockSize;
}

int64_t KEncryptedFile::BlockOf(int64_t pPosition) const {
    // Callers first check that the position is not below the data offset; division rounds toward
    // zero, so a position just before it would also give block 0.
    return (pPosition - mDataOffset) / kBlockSize;
}

bool KEncryptedFile::StandsBefore(int64_t pBlock, EUnderlyingOperation pOperation) const {
    // A reset leaves block number -1, which alone would match block 0; eNONE, set along with it,
    // forces the seek. The kind must match too, because C update streams need a reposition between
    // reading and writing.
    return mLastOperation == pOperation && mUnderlyingBlock == pBlock - 1;
}

bool KEncryptedFile::LoadBlock(int64_t pBlock) {
    if (pBlock > mLastBlock) {
        std::memset(mPlainText, 0, kBlockBytes);
        return true;
    }
    if (!StandsBefore(pBlock, eREAD_BLOCK)) {
        KChainedFile::SetPosition(mDataOffset + pBlock * kBlockSize);
    }
    if (KChainedFile::Read(mCipherText, kBlockBytes) != kBlockBytes) {
        // A block cut short cannot be deciphered: the data ends before it.
        std::memset(mPlainText, 0, kBlockBytes);
        // Later reads then stop before this block, and a partial write to it starts from zeros.
        mLastBlock = pBlock - 1;
        mUnderlyingBlock = -1;
        mLastOperation = eNONE;
        return false;
    }
    mUnderlyingBlock = pBlock;
    mLastOperation = eREAD_BLOCK;
    mCipher->Decipher(mCipherText, mPlainText);
    return true;
}

bool KEncryptedFile::StoreBlock(int64_t pBlock) {
    mCipher->Encipher(mPlainText, mCipherText);
    if (!StandsBefore(pBlock, eWROTE_BLOCK)) {
        const int64_t lTarget = mDataOffset + pBlock * kBlockSize;
        KChainedFile::SetPosition(lTarget);
        // A stream that cannot reach the block (a memory block shorter than
        // the target) would take it elsewhere.
        if (KChainedFile::Tell() != lTarget) {
            mUnderlyingBlock = -1;
            mLastOperation = eNONE;
            return false;
        }
    }
    if (KChainedFile::Write(mCipherText, kBlockBytes) != kBlockBytes) {
        // After a short write the place of the stream below is unknown, so the next transfer must
        // seek.
        mUnderlyingBlock = -1;
        mLastOperation = eNONE;
        return false;
    }
    mUnderlyingBlock = pBlock;
    mLastOperation = eWROTE_BLOCK;
    mLastBlock = std::max(mLastBlock, pBlock);
    return true;
}

bool KEncryptedFile::FlushCachedBlock() {
    if (mCachedBlock < 0 || !mCachedBlockChanged) {
        return true;
    }
    if (!StoreBlock(mCachedBlock)) {
        // The block stays cached and marked as changed, so a later flush can try again; Close
        // drops it either way.
        return false;
    }
    mCachedBlockChanged = false;
    return true;
}

bool KEncryptedFile::Close() {
    const bool flushed = FlushCachedBlock();
    // Runs whether or not the flush succeeded; both results are combined only at the end.
    const bool closed = KChainedFile::Close();
    ResetBlockState();
    return flushed && closed;
}

size_t KEncryptedFile::Read(void* pBuffer, size_t pCount) {
    if (!pBuffer) {
        return 0;
    }
    unsigned char* lOut = static_cast<unsigned char*>(pBuffer);
    size_t lDone = 0;
    while (lDone < pCount && mPosition >= mDataOffset) {
        const int64_t lBlock = BlockOf(mPosition);
        // With data offset 0, a read of 20 bytes at position 20 starts in block 1 at index 4,
        // takes 12 bytes there and the other 8 from block 2.
        const size_t lIndex = static_cast<size_t>((mPosition - mDataOffset) % kBlockSize);
        if (lBlock > mLastBlock) {
            break;
        }
        if (lBlock != mCachedBlock) {
            if (!FlushCachedBlock()) {
                break;
            }
            // The cache counts as empty during the load, because LoadBlock overwrites the plain
            // text even when it fails.
            mCachedBlock = -1;
            if (!LoadBlock(lBlock)) {
                break;
            }
            mCachedBlock = lBlock;
        }
        const size_t lCount = std::min(kBlockBytes - lIndex, pCount - lDone);
        std::memcpy(lOut + lDone, mPlainText + lIndex, lCount);
        lDone += lCount;
        mPosition += static_cast<int64_t>(lCount);
    }
    return lDone;
}

size_t KEncryptedFile::Write(const void* pData, size_t pCount) {
    if (!pData) {
        return 0;
    }
    const unsigned char* lIn = static_cast<const unsigned char*>(pData);
    size_t lDone = 0;
    while (lDone < pCount && mPosition >= mDataOffset) {
        const int64_t lBlock = BlockOf(mPosition);
        const size_t lIndex = static_cast<size_t>((mPosition - mDataOffset) % kBlockSize);
        const size_t lCount = std::min(kBlockBytes - lIndex, pCount - lDone);
        if (lBlock != mCachedBlock) {
            if (!FlushCachedBlock()) {
                break;
            }
            mCachedBlock = -1;
            // A count of 16 is possible only at index 0 and replaces the whole block, so nothing
            // needs loading.
            if (lCount < kBlockBytes) {
                // Keep the bytes around the write; a block cut short reads
                // as zeros and is replaced whole.
                LoadBlock(lBlock);
            }
            mCachedBlock = lBlock;
        }
        std::memcpy(mPlainText + lIndex, lIn + lDone, lCount);
        // The last block touched is still only in memory when Write returns, so a full count does
        // not prove that the stream below took it; a later flush or Close tells.
        mCachedBlockChanged = true;
        lDone += lCount;
        mPosition += static_cast<int64_t>(lCount);
    }
    return lDone;
}

char* KEncryptedFile::ReadString(char* pBuffer, int pSize) {
    return ReadLine(pBuffer, pSize);
}

char* KEncryptedFile::ReadLine(char* pBuffer, int pSize) {
    if (!pBuffer || pSize <= 0) {
        return nullptr;
    }
    int lCount = 0;
    while (lCount < pSize - 1) {
        // A '\r' is an ordinary byte here, unlike in KFile::ReadString, which ends a line on it.
        char lChar;
        if (Read(&lChar, 1) != 1) {
            pBuffer[lCount] = '\0';
            return nullptr;
        }
        pBuffer[lCount++] = lChar;
        if (lChar == '\n') {
            break;
        }
    }
    pBuffer[lCount] = '\0';
    return pBuffer;
}

void KEncryptedFile::Seek(int pOrigin, int64_t pOffset) {
    if (pOrigin == 1) {
        SetPosition(mPosition + pOffset);
    } else if (pOrigin == 2) {
        // The end counts the cached block once it is stored.
        FlushCachedBlock();
        // This end includes the padding of the last block: after 20 bytes written from data offset
        // 0 it is 32.
        KChainedFile::Seek(2, 0);
        SetPosition(KChainedFile::Tell() + pOffset);
    } else {
        SetPosition(pOffset);
    }
}

int64_t KEncryptedFile::Tell() {
    if (!KChainedFile::IsOpen()) {
        return 0;
    }
    // The value from below serves only to detect failure, since block transfers leave that stream
    // away from the logical position.
    return KChainedFile::Tell() == -1 ? -1 : mPosition;
}

void KEncryptedFile::SetPosition(int64_t pPosition) {
    if (!KChainedFile::IsOpen()) {
        return;
    }
    // Old errors are cleared so that the check after the move reports on this move alone.
    KChainedFile::ClearError();
    KChainedFile::SetPosition(pPosition);
    // The stream below no longer stands after a known block. The cached block stays usable,
    // because it is tied to a block number and not to the position.
    mUnderlyingBlock = -1;
    mLastOperation = eNONE;
    if (KChainedFile::Error() == 0) {
        mPosition = pPosition;
    }
}

void KEncryptedFile::Printf(const char* pFormat, ...) {
    va_list lArguments;
    va_start(lArguments, pFormat);
    const KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    if (lText.IsValid()) {
        Write(lText.Text(), lText.Length() + 1);
    }
}

bool KEncryptedFile::OpenByNameModeString(KString pName, KString pMode) {
    const bool lWrite = pMode.FindChar('r') < 0;
    const bool lText = pMode.FindChar('t') >= 0;
    return OpenByName(std::move(pName), lWrite, lText);
}

bool KEncryptedFile::OpenByName(KString pName, bool pWrite, bool pText) {
    // A changed block belongs to the stream that is being replaced.
    FlushCachedBlock();
    const bool lOpened =
        KChainedFile::Open(pName.Buffer(), pWrite ? KFile::eREAD_WRITE : KFile::eREAD, pText);
    // Comes before the result is looked at, because the cached block and the block numbers
    // describe the previous stream even when the open failed.
    ResetBlockState();
    if (!lOpened) {
        return false;
    }
    FindLastBlock();
    KChainedFile::SetPosition(mDataOffset);
    return true;
}

}  // namespace rudsdk_20102
