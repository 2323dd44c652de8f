/*
 * Puts a position-keeping buffer in front of a C stream. Impl picks the route by open mode:
 * reading modes read through the buffer, modes that write in place write through it, and the rest
 * use the C stream directly. While the buffer is active it holds the true position and perhaps
 * unwritten bytes, so direct use of the C stream goes through UseStream first. Reads and writes on
 * a closed file move no bytes and return 0 or null. KRudFile owns a KFile and forwards to it.
 */
#include "rudfilesdk/base/kfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/internal/kfilebuffer.h"
#include "rudfilesdk/base/kformattedtext.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// The mode code that a C runtime mode text stands for; -1 when none.
int ModeCodeOf(const char* pMode) {
    // The '+' may stand anywhere, so "r+b" and "rb+" give the same code. "r+", "w+" and "a+" share
    // one code too; Impl::mAppend keeps the last apart.
    const bool lUpdate = std::strchr(pMode, '+') != nullptr;
    switch (pMode[0]) {
        case 'r': return lUpdate ? KFile::eREAD_WRITE : KFile::eREAD;
        case 'w': return lUpdate ? KFile::eREAD_WRITE : KFile::eWRITE;
        case 'a': return lUpdate ? KFile::eREAD_WRITE : KFile::eAPPEND;
        default: return -1;
    }
}

void ReverseBytes(void* pValue, size_t pCount) {
    unsigned char* lBytes = static_cast<unsigned char*>(pValue);
    // Swaps pairs from the ends inward: 12 34 56 78 becomes 78 56 34 12. An odd count keeps its
    // middle byte, and a count of 1 changes nothing.
    for (size_t i = 0; i < pCount / 2; ++i) {
        const unsigned char lByte = lBytes[i];
        lBytes[i] = lBytes[pCount - 1 - i];
        lBytes[pCount - 1 - i] = lByte;
    }
}

// One line of at most pSize - 1 bytes, as KFileReadLine describes, from a
// source of bytes: pNext gives the next byte or EOF, pBack puts back the
// byte pNext gave last.
template <typename Next, typename Back>
char* ReadLineBytes(char* pBuffer, int pSize, Next pNext, Back pBack) {
    if (!pBuffer || pSize <= 0) {
        return nullptr;
    }
    int lCount = 0;
    // One byte is reserved for the NUL. A size of 1 skips the loop and gives an empty text, even
    // at the end of the source.
    while (lCount < pSize - 1) {
        const int lChar = pNext();
        if (lChar == EOF) {
            pBuffer[lCount] = '\0';
            // Bytes read before the end still make a line; null here means that there were none.
            return lCount > 0 ? pBuffer : nullptr;
        }
        pBuffer[lCount++] = static_cast<char>(lChar);
        if (lChar == '\n') {
            break;
        }
        if (lChar == '\r') {
            // A '\r' ends the line alone or together with a following '\n'. When the '\n' does not
            // fit it goes back: with a size of 4, "ab\r\n" gives "ab\r", and the next call gives
            // "\n" alone.
            const int lNext = pNext();
            if (lNext == '\n' && lCount < pSize - 1) {
                pBuffer[lCount++] = '\n';
            } else if (lNext != EOF) {
                pBack(lNext);
            }
            break;
        }
    }
    pBuffer[lCount] = '\0';
    return pBuffer;
}

}  // namespace

struct KFile::Impl {
    FILE* mHandle = nullptr;
    bool mOpen = false;
    int mOpenMode = -1;
    // Writes of an append stream go to the end wherever the position is.
    bool mAppend = false;
    KString mName;
    // Streams that read, and streams that write where they stand, go
    // through it (kfilebuffer.h); write-only append streams use the C
    // stream alone.
    KFileBuffer mBuffer;

    bool CanRead() const { return mOpenMode == eREAD || mOpenMode == eREAD_WRITE; }
    // An "a+" stream therefore reads through the buffer but writes through the C stream, since its
    // writes land at the end and not at the buffer's position.
    bool BuffersWrites() const {
        return !mAppend && (mOpenMode == eWRITE || mOpenMode == eREAD_WRITE);
    }
    bool KeepsPosition() const { return CanRead() || BuffersWrites(); }

    // A seekable stream whose writes are buffered here needs no buffer of
    // the C library's too, which would read the file's block around each
    // position it writes at after a seek.
    void Opened() {
        mOpen = mHandle != nullptr;
        // ftello fails on a pipe, which thus keeps the C library's buffer.
        if (mOpen && BuffersWrites() && ftello(mHandle) >= 0) {
            setvbuf(mHandle, nullptr, _IONBF, 0);
        }
    }

    void SetMode(const char* pMode) {
        mOpenMode = pMode ? ModeCodeOf(pMode) : -1;
        mAppend = pMode && pMode[0] == 'a';
    }

    size_t ReadBytes(void* pBuffer, size_t pCount) {
        if (CanRead()) {
            return mBuffer.Read(mHandle, pBuffer, pCount);
        }
        UseStream();
        return fread(pBuffer, 1, pCount, mHandle);
    }

    size_t WriteBytes(const void* pData, size_t pCount) {
        if (BuffersWrites()) {
            return mBuffer.Write(mHandle, pData, pCount);
        }
        UseStream();
        return fwrite(pData, 1, pCount, mHandle);
    }

    // The C stream takes the position back, with the bytes written before,
    // before it is used directly; false when those bytes were refused.
    bool UseStream() { return mBuffer.Leave(mHandle); }

    // Reads pCount bytes into pValue, reversing them when asked. A short
    // read leaves pValue as it was.
    void ReadValue(void* pValue, size_t pCount, bool pSwap) {
        // Holds the largest value read this way; the callers ask for 4, 2 or 1 bytes.
        unsigned char lBytes[4];
        if (mOpen && pValue && ReadBytes(lBytes, pCount) == pCount) {
            std::memcpy(pValue, lBytes, pCount);
        }
        if (mOpen && pValue && pSwap) {
            ReverseBytes(pValue, pCount);
        }
    }
};

KFile::KFile() : mImpl(new Impl) {}

KFile::~KFile() {
    // The result is lost here, so a writer that must know whether its last bytes were stored calls
    // Close itself beforehand.
    Close();
    delete mImpl;
}

bool KFile::OpenModeString(const char* pName, const char* pMode) {
    Close();
    // Name and mode are recorded before the open is tried, so GetFileName and GetOpenMode describe
    // a failed attempt too.
    mImpl->mName = pName ? pName : "";
    mImpl->SetMode(pMode);
    if (!pName || !pMode) {
        return false;
    }
    mImpl->mHandle = fopen(pName, pMode);
    // A folder opens for reading too, and reads as an error: it is no file.
    struct stat status;
    if (mImpl->mHandle && fstat(fileno(mImpl->mHandle), &status) == 0 && S_ISDIR(status.st_mode)) {
        fclose(mImpl->mHandle);
        mImpl->mHandle = nullptr;
    }
    mImpl->Opened();
    return mImpl->mOpen;
}

bool KFile::Open(const char* pName, int pMode, bool pText) {
    // The text flag picks the row and the mode code the column, so the range check must come
    // before the lookup. Code 2 is "w+", which creates the file or empties an existing one.
    static const char* const kModeTexts[2][4] = {{"rb", "wb", "w+b", "ab"},
                                                 {"rt", "wt", "w+t", "at"}};
    if (pMode < eREAD || pMode > eAPPEND) {
        // A bad mode code still closes the previous file and replaces its name, as a failed open
        // does.
        Close();
        mImpl->mName = pName ? pName : "";
        mImpl->SetMode(nullptr);
        return false;
    }
    return OpenModeString(pName, kModeTexts[pText ? 1 : 0][pMode]);
}

bool KFile::AdoptDescriptor(int pDescriptor, const char* pName, const char* pMode) {
    Close();
    mImpl->mName = pName ? pName : "";
    mImpl->SetMode(pMode);
    mImpl->mHandle = pDescriptor >= 0 && pMode ? fdopen(pDescriptor, pMode) : nullptr;
    mImpl->Opened();
    // The descriptor belongs to this object from the call on: fclose closes it after a successful
    // open, and a failed one closes it here, so the caller must not close it again.
    if (!mImpl->mOpen && pDescriptor >= 0) {
        close(pDescriptor);
    }
    return mImpl->mOpen;
}

bool KFile::Close() {
    if (!mImpl->mOpen) {
        return true;
    }
    mImpl->mOpen = false;
    // Buffered bytes need the handle, so they go out before fclose. fclose can fail as well while
    // writing what the C library still holds, so both results count.
    const bool flushed = mImpl->mBuffer.Flush(mImpl->mHandle);
    // Drops the buffer's state even after a failed flush, so that nothing carries over to the next
    // file opened with this object.
    mImpl->mBuffer.Reset();
    const bool closed = fclose(mImpl->mHandle) == 0;
    mImpl->mHandle = nullptr;
    return flushed && closed;
}

size_t KFile::Read(void* pBuffer, size_t pCount) {
    if (!mImpl->mOpen || !pBuffer) {
        return 0;
    }
    return mImpl->ReadBytes(pBuffer, pCount);
}

char* KFile::ReadString(char* pBuffer, int pSize) {
    if (!mImpl->mOpen || !pBuffer) {
        return nullptr;
    }
    if (!mImpl->CanRead()) {
        mImpl->UseStream();
        return KFileReadLine(pBuffer, pSize, mImpl->mHandle);
    }
    KFileBuffer& lBuffer = mImpl->mBuffer;
    FILE* lHandle = mImpl->mHandle;
    // The buffer takes a byte back without being told its value, so the second function ignores
    // its argument.
    return ReadLineBytes(
        pBuffer, pSize, [&] { return lBuffer.ReadByte(lHandle); },
        [&](int) { lBuffer.UnreadByte(); });
}

int32_t KFile::ReadInt32(void* pValue, bool pSwap) {
    if (!mImpl->mOpen || !pValue) {
        return 0;
    }
    mImpl->ReadValue(pValue, 4, pSwap);
    int32_t lValue;
    // memcpy lets pValue have any alignment. A short read is not reported, so the result alone
    // cannot tell it from real data.
    std::memcpy(&lValue, pValue, 4);
    return lValue;
}

uint32_t KFile::ReadUInt32(void* pValue, bool pSwap) {
    // The cast keeps the bit pattern: bytes FF FF FF FF read as -1 there and as 4294967295 here.
    return static_cast<uint32_t>(KFile::ReadInt32(pValue, pSwap));
}

int16_t KFile::ReadInt16(void* pValue, bool pSwap) {
    if (!mImpl->mOpen || !pValue) {
        return 0;
    }
    mImpl->ReadValue(pValue, 2, pSwap);
    int16_t lValue;
    std::memcpy(&lValue, pValue, 2);
    return lValue;
}

uint16_t KFile::ReadUInt16(void* pValue, bool pSwap) {
    return static_cast<uint16_t>(KFile::ReadInt16(pValue, pSwap));
}

char KFile::ReadChar(char* pValue) {
    if (!mImpl->mOpen || !pValue) {
        return 0;
    }
    mImpl->ReadValue(pValue, 1, false);
    return *pValue;
}

unsigned char KFile::ReadUChar(unsigned char* pValue) {
    return static_cast<unsigned char>(KFile::ReadChar(reinterpret_cast<char*>(pValue)));
}

size_t KFile::Write(const void* pData, size_t pCount) {
    if (!mImpl->mOpen || !pData) {
        return 0;
    }
    return mImpl->WriteBytes(pData, pCount);
}

void KFile::Seek(int pOrigin, int64_t pOffset) {
    if (!mImpl->mOpen) {
        return;
    }
    KFileBuffer& lBuffer = mImpl->mBuffer;
    if (pOrigin != 1 && pOrigin != 2) {
        SetPosition(pOffset);
    } else if (pOrigin == 1 && lBuffer.IsActive()) {
        const int64_t lPosition = lBuffer.GetPosition();
        // Written as a subtraction so that the test itself cannot overflow for a position of 0 or
        // more; a move past INT64_MAX leaves the position as it was.
        if (pOffset <= INT64_MAX - lPosition) {
            lBuffer.SetPosition(lPosition + pOffset);
        }
    } else {
        // Buffered bytes can lengthen the file, so they must reach the stream before an offset is
        // taken from its end.
        mImpl->UseStream();
        fseeko(mImpl->mHandle, static_cast<off_t>(pOffset), pOrigin == 1 ? SEEK_CUR : SEEK_END);
    }
}

int64_t KFile::Tell() {
    if (!mImpl->mOpen) {
        return 0;
    }
    const KFileBuffer& lBuffer = mImpl->mBuffer;
    // The C stream's own position need not match while the buffer is active.
    return lBuffer.IsActive() ? lBuffer.GetPosition()
                                 : static_cast<int64_t>(ftello(mImpl->mHandle));
}

void KFile::SetPosition(int64_t pPosition) {
    if (!mImpl->mOpen) {
        return;
    }
    if (mImpl->KeepsPosition()) {
        mImpl->mBuffer.SetPosition(pPosition);
    } else {
        // Reached by write-only append streams; the move changes what Tell reports, but writes
        // still go to the end.
        fseeko(mImpl->mHandle, static_cast<off_t>(pPosition), SEEK_SET);
    }
}

bool KFile::IsOpen() const {
    return mImpl->mOpen;
}

const KString& KFile::GetFileName() const {
    return mImpl->mName;
}

int KFile::GetOpenMode() const {
    return mImpl->mOpenMode;
}

int KFile::Error() {
    return mImpl->mOpen ? ferror(mImpl->mHandle) : 0;
}

void KFile::ClearError() {
    if (mImpl->mOpen) {
        clearerr(mImpl->mHandle);
        // The buffer keeps its own end mark, which IsEOF prefers while the buffer is active, so
        // clearing the C stream's alone would not be enough.
        mImpl->mBuffer.ClearEnd();
    }
}

bool KFile::IsEOF() {
    if (!mImpl->mOpen) {
        return false;
    }
    const KFileBuffer& lBuffer = mImpl->mBuffer;
    return lBuffer.IsActive() ? lBuffer.IsAtEnd() : feof(mImpl->mHandle) != 0;
}

void KFile::Printf(const char* pFormat, ...) {
    if (!mImpl->mOpen) {
        return;
    }
    va_list lArguments;
    va_start(lArguments, pFormat);
    const KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    // Writes the text without its terminating NUL, whereas KEncryptedFile::Printf includes it.
    mImpl->WriteBytes(lText.Text(), lText.Length());
}

int KFile::Truncate(int64_t pSize) {
    if (!mImpl->mOpen || pSize < 0) {
        return -1;
    }
    // Buffered writes must land before the size changes, not after it.
    if (!mImpl->UseStream() || fflush(mImpl->mHandle) != 0) {
        return -1;
    }
    // ftruncate works on the descriptor beneath the stream and does not move the position, so
    // after shrinking the file the stream may stand beyond the new end.
    return ftruncate(fileno(mImpl->mHandle), static_cast<off_t>(pSize)) == 0 ? 0 : -1;
}

void* KFile::GetMemoryBuffer(size_t* pSize) {
    if (pSize) {
        *pSize = 0;
    }
    // A file on disk has no memory block to offer, so the size is 0 and the pointer null.
    return nullptr;
}

char* KFileReadLine(char* pBuffer, int pSize, FILE* pFile) {
    if (!pFile) {
        return nullptr;
    }
    // ungetc guarantees room for one byte, which is enough: ReadLineBytes puts back at most one in
    // a call.
    return ReadLineBytes(
        pBuffer, pSize, [pFile] { return fgetc(pFile); },
        [pFile](int pChar) { ungetc(pChar, pFile); });
}

int KFileRemove(KString pName) {
    // remove also deletes an empty folder; any failure is reduced to -1.
    return remove(pName.Buffer()) == 0 ? 0 : -1;
}

int KRudFileRemove(const char* pName) {
    if (!pName) {
        return -1;
    }
    return KFileRemove(KString(pName));
}

KRudFile::KRudFile() : mFile(new KFile) {}

KRudFile::~KRudFile() {
    // The KFile destructor closes the stream, so no separate Close is needed here.
    delete mFile;
}

bool KRudFile::Open(const char* pName, const char* pMode) {
    return mFile->OpenModeString(pName, pMode);
}

bool KRudFile::IsOpen() const {
    return mFile->IsOpen();
}

size_t KRudFile::Write(const void* pData, size_t pCount) {
    return mFile->Write(pData, pCount);
}

}  // namespace rudsdk_20102
