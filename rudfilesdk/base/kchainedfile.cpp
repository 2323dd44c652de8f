/*
 * Passes stream operations down a chain of layers until the bottom one hands them to its file.
 * Opening calls go down first and set mMode from the outcome on the way back; Close resets it. The
 * other operations go through Forward, or through Write in the case of Printf, and do not test
 * mMode here. Ownership of the next layer and of the bottom file is tracked by separate flags,
 * which decide what gets deleted.
 */
#include "rudfilesdk/base/kchainedfile.h"

#include <cstdarg>
#include <cstring>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kformattedtext.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// Runs pCall on the next layer, else on the bottom file; without either the
// result is pClosed.
template <typename Result, typename Call>
Result KChainedFile::Forward(Result pClosed, Call pCall) {
    // A next layer takes precedence over mFile. The call is a generic lambda, compiled once for
    // KChainedFile and once for KFile, so both need a method of the same name with a result that
    // converts to Result.
    if (mNext) {
        return pCall(*mNext);
    }
    if (mFile) {
        return pCall(*mFile);
    }
    return pClosed;
}

// mOwnFile can start true because mFile is null, and deleting null does nothing.
KChainedFile::KChainedFile(uint32_t pDataOffset, KChainedFile* pNext, EMode pMode,
                           bool pOwnNext)
    : mDataOffset(pDataOffset),
      mNext(pNext),
      mMode(pMode),
      mOwnNext(pOwnNext),
      mFile(nullptr),
      mOwnFile(true) {}

KChainedFile::~KChainedFile() {
    if (mOwnNext) {
        delete mNext;
    }
    ReplaceFile(nullptr, true);
}

// pFile must not be the file already owned here, as that one is deleted before the new pointer is
// stored.
void KChainedFile::ReplaceFile(KFile* pFile, bool pOwn) {
    if (mOwnFile) {
        delete mFile;
    }
    mFile = pFile;
    mOwnFile = pOwn;
}

bool KChainedFile::OpenMemory(void* pData, size_t pSize, bool pGrowable) {
    bool lOpened;
    if (mNext) {
        lOpened = mNext->OpenMemory(pData, pSize, pGrowable);
    } else {
        KMemoryFile* lMemory = new KMemoryFile;
        ReplaceFile(lMemory, true);
        // If this fails, the new memory file stays installed and only the mode tells that the
        // layer is closed.
        lOpened = lMemory->SetBuffer(pData, pSize, pGrowable);
    }
    mMode = lOpened ? eREADING : eCLOSED;
    return lOpened;
}

bool KChainedFile::AttachFile(KFile* pFile) {
    if (mNext) {
        mNext->AttachFile(pFile);
        mMode = mNext->mMode;
        return true;
    }
    // Not owned, so neither a later open nor the destructor deletes the caller's file. A null
    // pFile detaches the current one and leaves the mode closed.
    ReplaceFile(pFile, false);
    switch (pFile ? pFile->GetOpenMode() : -1) {
        case KFile::eREAD: mMode = eREADING; break;
        case KFile::eWRITE:
        case KFile::eREAD_WRITE:
        case KFile::eAPPEND: mMode = eWRITING; break;
        default: mMode = eCLOSED; break;
    }
    return true;
}

bool KChainedFile::OpenModeString(const char* pName, const char* pMode) {
    bool lOpened;
    if (mNext) {
        lOpened = mNext->OpenModeString(pName, pMode);
    } else {
        ReplaceFile(new KFile, true);
        lOpened = mFile->OpenModeString(pName, pMode);
    }
    // Any 'r' counts, so "r+" gives reading mode, whereas Open with eREAD_WRITE gives writing
    // mode.
    const bool lReading = pMode && std::strchr(pMode, 'r');
    mMode = !lOpened ? eCLOSED : lReading ? eREADING : eWRITING;
    return lOpened;
}

bool KChainedFile::Open(const char* pName, int pMode, bool pText) {
    bool lOpened;
    if (mNext) {
        lOpened = mNext->Open(pName, pMode, pText);
    } else {
        ReplaceFile(new KFile, true);
        lOpened = mFile->Open(pName, pMode, pText);
    }
    mMode = !lOpened ? eCLOSED : pMode == KFile::eREAD ? eREADING : eWRITING;
    return lOpened;
}

bool KChainedFile::Close() {
    bool closed = true;
    if (mNext) {
        closed = mNext->Close();
    } else if (mFile) {
        // Ownership plays no part here: an attached file is closed too, and mFile stays installed
        // afterwards.
        closed = mFile->Close();
    }
    mMode = eCLOSED;
    return closed;
}

size_t KChainedFile::Read(void* pBuffer, size_t pCount) {
    return Forward(size_t{0}, [&](auto& lStream) { return lStream.Read(pBuffer, pCount); });
}

char* KChainedFile::ReadString(char* pBuffer, int pSize) {
    return Forward(static_cast<char*>(nullptr),
                   [&](auto& lStream) { return lStream.ReadString(pBuffer, pSize); });
}

size_t KChainedFile::Write(const void* pData, size_t pCount) {
    return Forward(size_t{0}, [&](auto& lStream) { return lStream.Write(pData, pCount); });
}

void KChainedFile::Seek(int pOrigin, int64_t pOffset) {
    // Seek has no result, so the lambda returns 0 to give Forward a value.
    Forward(0, [&](auto& lStream) { lStream.Seek(pOrigin, pOffset); return 0; });
}

int64_t KChainedFile::Tell() {
    return Forward(int64_t{0}, [&](auto& lStream) { return lStream.Tell(); });
}

void KChainedFile::SetPosition(int64_t pPosition) {
    Forward(0, [&](auto& lStream) { lStream.SetPosition(pPosition); return 0; });
}

bool KChainedFile::IsOpen() {
    return Forward(false, [&](auto& lStream) { return lStream.IsOpen(); });
}

const KString& KChainedFile::GetFileName() {
    static const KString kNoName;
    // Forward returns by value, so it carries a pointer; passing the KString itself would leave
    // the returned reference bound to a temporary. The static empty name outlives the call for the
    // same reason.
    return *Forward(&kNoName, [&](auto& lStream) { return &lStream.GetFileName(); });
}

int KChainedFile::Error() {
    return Forward(0, [&](auto& lStream) { return lStream.Error(); });
}

void KChainedFile::ClearError() {
    Forward(0, [&](auto& lStream) { lStream.ClearError(); return 0; });
}

bool KChainedFile::IsEOF() {
    return Forward(false, [&](auto& lStream) { return lStream.IsEOF(); });
}

int KChainedFile::Truncate(int64_t pSize) {
    return Forward(-1, [&](auto& lStream) { return lStream.Truncate(pSize); });
}

void* KChainedFile::GetMemoryBuffer(size_t* pSize) {
    // Set before forwarding, because a layer with nothing below it never runs the call.
    if (pSize) {
        *pSize = 0;
    }
    return Forward(static_cast<void*>(nullptr),
                   [&](auto& lStream) { return lStream.GetMemoryBuffer(pSize); });
}

void KChainedFile::Printf(const char* pFormat, ...) {
    va_list lArguments;
    va_start(lArguments, pFormat);
    const KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    if (lText.IsValid()) {
        // Goes through the virtual Write and not Forward, so a derived layer transforms this text
        // like any other bytes. The number of characters written is not reported.
        Write(lText.Text(), lText.Length());
    }
}

}  // namespace rudsdk_20102
