#ifndef RUDFILESDK_BASE_KCHAINEDFILE_H
#define RUDFILESDK_BASE_KCHAINEDFILE_H

// KChainedFile: one layer of a chain of streams. A layer either forwards
// every operation to the next layer or, at the bottom of the chain, to a
// KFile or KMemoryFile that it owns or borrows. Derived layers (KCrcFile,
// KEncryptedFile) transform the bytes on the way.
//
// A layer with neither a next layer nor a file answers with the closed
// results (0, false, null or nothing).

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

class KFile;
class KString;

class KChainedFile {
public:
    enum EMode { eCLOSED = 0, eREADING = 1, eWRITING = 2 };

    // pDataOffset is where this layer's payload starts in the stream below
    // (used by the encrypted layer). With pOwnNext set, the layer deletes
    // pNext when it is destroyed.
    KChainedFile(uint32_t pDataOffset, KChainedFile* pNext, EMode pMode,
                 bool pOwnNext);
    virtual ~KChainedFile();
    KChainedFile(const KChainedFile&) = delete;
    KChainedFile& operator=(const KChainedFile&) = delete;

    // The opening operations pass the request down the chain; at the bottom
    // they replace an owned file with a new one. The layer's mode follows
    // from the result; a failed open leaves the mode closed.
    //
    // A new owned KMemoryFile over the block (KMemoryFile::SetBuffer):
    // reading mode on success.
    virtual bool OpenMemory(void* pData, size_t pSize, bool pGrowable);
    // Borrows the caller's open file, which the caller keeps and closes. The
    // mode follows the file's open mode: 0 reading; 1, 2, 3 writing; any
    // other value closed. Always true.
    virtual bool AttachFile(KFile* pFile);
    // A new owned KFile (KFile::OpenModeString): reading mode when the mode
    // text contains 'r', else writing.
    virtual bool OpenModeString(const char* pName, const char* pMode);
    // A new owned KFile (KFile::Open): reading mode for code 0, else writing.
    virtual bool Open(const char* pName, int pMode, bool pText);
    // Closes the stream below; the mode becomes closed. False when the
    // bytes this layer or one below still held could not be written.
    virtual bool Close();

    // The KFile operations of the same names, reached down the chain.
    virtual size_t Read(void* pBuffer, size_t pCount);
    virtual char* ReadString(char* pBuffer, int pSize);
    virtual size_t Write(const void* pData, size_t pCount);
    virtual void Seek(int pOrigin, int64_t pOffset);
    virtual int64_t Tell();
    virtual void SetPosition(int64_t pPosition);
    virtual bool IsOpen();
    // The bottom file's name; an empty name without a file.
    virtual const KString& GetFileName();
    virtual int Error();
    virtual void ClearError();
    virtual bool IsEOF();
    // Formats here (texts of any length) and writes the characters, without
    // the terminating NUL, through this layer's Write.
    [[gnu::format(printf, 2, 3)]] virtual void Printf(const char* pFormat, ...);
    virtual int Truncate(int64_t pSize);
    // The bottom memory stream's block and size; null and 0 for a disk file.
    virtual void* GetMemoryBuffer(size_t* pSize);

protected:
    // Where this layer's payload starts in the stream below.
    uint32_t mDataOffset;
    KChainedFile* mNext;
    EMode mMode;
    bool mOwnNext;
    // The bottom stream when there is no next layer.
    KFile* mFile;
    bool mOwnFile;

private:
    // Deletes an owned bottom file and installs pFile.
    void ReplaceFile(KFile* pFile, bool pOwn);
    template <typename Result, typename Call>
    Result Forward(Result pClosed, Call pCall);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KCHAINEDFILE_H
