#ifndef RUDFILESDK_BASE_KRUDIMPL_H
#define RUDFILESDK_BASE_KRUDIMPL_H

// KRudImpl: the state behind a KRud, shared by the field file's source files
// (file and sections, block parsing, reading, binary and ASCII writing).

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

class KChainedFile;
class KRudFieldBlock;
struct KRudFieldInstance;

struct KRudSectionEntry {
    uint32_t mOffset;
    int mVersion;
};

// One nesting level of the binary writer: the level's last record, whose
// header is patched once the record's extent is known.
struct KRudRecordLevel {
    // 0 while the level has no record to patch.
    uint64_t mStart;
    uint32_t mValueCount;
    uint32_t mValueBytes;
};

struct KRudImpl {
    // Deepest nesting of blocks the binary writer keeps track of.
    static constexpr int kMaxWriteDepth = 200;

    KRudImpl();
    ~KRudImpl();
    KRudImpl(const KRudImpl&) = delete;
    KRudImpl& operator=(const KRudImpl&) = delete;

    // --- File (krud.cpp) ---------------------------------------------------
    bool HasError() const { return mError.GetLastErrorID() != -1; }
    bool IsStreamOpen() const;
    // Closes an open stream (its section first) and installs a new, closed
    // plain stream.
    void ResetStream();
    void ResetSectionState();
    void FreeBlocks();
    int64_t GetStreamSize();
    bool ReadBinaryHeader();
    bool WriteBinaryHeader();
    bool ReadAsciiHeader();
    void WriteAsciiHeader();
    void ListBinarySections();
    // The footer that ends at pEnd: its section length and version.
    bool ReadFooter(uint64_t pEnd, uint64_t& pBlockPosition, uint32_t& pLength, int& pVersion);
    void WriteSectionFooter(uint64_t pSectionOffset, bool pMainSection);
    // Version of the open section, 0 when none.
    int GetOpenSectionVersion() const;

    // --- Writing (krudbinarywrite.cpp, krudasciiwrite.cpp) -----------------
    // Writes pCount bytes; a short write sets code 11.
    bool WriteBytes(const void* pData, size_t pCount);
    // False when writing is stopped (an error is set or no stream is open).
    bool CanWrite() const { return !HasError() && IsStreamOpen(); }
    // For a value: whether it may be written. Without an open field code 10
    // is set, but the value is still written (pRefuseWithoutField: not).
    bool BeginValue(bool pRefuseWithoutField);
    void SetWriteError(const char* pText);

    void BinaryBeginField(const char* pName);
    void BinaryPatchLevel();
    void BinaryWriteNullRecord();
    void BinaryBlockBegin();
    void BinaryBlockEnd();
    // A value of fixed size: its code and its payload in the file's order.
    void BinaryWriteScalar(char pCode, const void* pPayload, size_t pSize);
    // A 'S' or 'R' value: code, u32 length, bytes.
    void BinaryWriteSized(char pCode, const void* pData, uint32_t pSize);
    bool CurrentPosition(uint64_t& pPosition);

    void AsciiBeginField(const char* pName);
    void AsciiEndField();
    void AsciiBlockBegin();
    void AsciiBlockEnd();
    void AsciiIndent(int pColumns);
    // A number or character: its separator, the text and the line wrap.
    void AsciiWriteNumber(const char* pText);
    void AsciiWriteText(const char* pText, size_t pLength);
    void AsciiWriteRaw(const void* pData, int pSize);
    void AsciiWrapIfNeeded();
    void AsciiWriteComment(const char* pText);

    // --- Streams -------------------------------------------------------------
    KChainedFile* mBaseStream = nullptr;  // owned
    KChainedFile* mStream = nullptr;      // top of the chain
    // Size of the file being read, measured when it was opened.
    uint64_t mFileSize = 0;

    // --- File state ----------------------------------------------------------
    KError mError;
    bool mBinary = false;
    bool mBigEndian = false;
    bool mRud7Mode = false;
    int mVersion = 6100;
    // 0 read-only, 1 created for writing, 2 reading and writing.
    int mOpenMode = 0;

    KArrayTemplate<KRudSectionEntry> mSections;
    int mOpenSection = -1;
    bool mWriting = false;
    // The 16 bytes that open each binary section's footer.
    unsigned char mFooterCode[16] = {};

    // Section 0's root stays parsed while the file is open.
    KRudFieldBlock* mMainRoot = nullptr;
    KRudFieldBlock* mSectionRoot = nullptr;
    KRudFieldBlock* mCurrentBlock = nullptr;

    // --- Writer state --------------------------------------------------------
    // 0 when no field is open, then 1 + the values written.
    int mOpenField = 0;
    int mDepth = 0;
    KArrayTemplate<KRudRecordLevel> mLevels;
    int mColumn = 0;
    int mContinuation = 0;
    int mLineWidth = 120;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDIMPL_H
