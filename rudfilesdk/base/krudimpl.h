#ifndef RUDFILESDK_BASE_KRUDIMPL_H
#define RUDFILESDK_BASE_KRUDIMPL_H

// KRudImpl: the state behind a KRud, shared by the field file's source files
// (file and sections, block parsing, reading, binary and ASCII writing).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudtimestamp.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudFileHeaderInfo;
class KRudFileWriterIdentity;
class KRudProjectFolders;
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

// A budget of bytes for one kind of use: the most it may take (negative:
// no limit) and what it took so far. Once a charge does not fit, no later
// one does.
struct KRudByteBudget {
    int64_t mLimit = -1;
    int64_t mCharged = 0;
    bool mReached = false;

    void Reset(int64_t pLimit) {
        mLimit = pLimit;
        mCharged = 0;
        mReached = false;
    }
    // True, with the bytes charged, when pCount more fit.
    bool Charge(int64_t pCount) {
        const bool fits = mLimit < 0 || (pCount >= 0 && pCount <= mLimit - mCharged);
        mReached = mReached || !fits;
        if (mReached) return false;
        mCharged += pCount;
        return true;
    }
};

struct KRudImpl {
    // Deepest nesting of blocks the writer accepts (the binary writer keeps
    // one record entry per level; ASCII indentation grows with its square).
    static constexpr int kMaxWriteDepth = 200;

    KRudImpl();
    ~KRudImpl();
    KRudImpl(const KRudImpl&) = delete;
    KRudImpl& operator=(const KRudImpl&) = delete;

    // --- File (krud.cpp) ---------------------------------------------------
    bool HasError() const { return mError.GetLastErrorID() != -1; }
    // Code 0, with a text that says the file ends before its content does.
    void SetCutShortError();
    // Code 0 for a block that failed to parse, said as above when the file
    // ends before the block does.
    void SetParseError(const KRudFieldBlock& pBlock);
    bool IsStreamOpen() const;
    // Closes an open stream (its section first) and installs a new, closed
    // plain stream; a file created on disk and not closed by ProjectClose is
    // discarded.
    void ResetStream();
    void DeleteStreams();
    // Stores what layers above the base stream still hold and ends an
    // encrypted file this object wrote with its CRC trailer.
    void FlushPendingWrites();
    void ResetSectionState();
    void FreeBlocks();
    int64_t GetStreamSize();
    bool ReadBinaryHeader();
    bool WriteBinaryHeader();
    bool ReadAsciiHeader();
    void WriteAsciiHeader();
    // Also finds whether the file ends in a footer (mEndsAsWritten).
    void ListBinarySections();
    // Whether the file's last byte ends a line (or the file is empty).
    bool EndsInLineEnd();
    // The footer that ends at pEnd: its section length and version.
    bool ReadFooter(uint64_t pEnd, uint64_t& pBlockPosition, uint32_t& pLength, int& pVersion);
    void WriteSectionFooter(uint64_t pSectionOffset, bool pMainSection);
    // Version of the open section, 0 when none.
    int GetOpenSectionVersion() const;
    // Forgets paths, extracted names and the media folder.
    void ResetPaths();
    // The file's full path, folder and name from pPath.
    void SetPaths(const char* pPath);

    // --- Header extension, FileId, versions (krudheader.cpp) ---------------
    // Reads "RUDHeaderExtension" at pPosition and moves pPosition past it.
    bool ReadHeaderExtension(KRud& pRud, int64_t& pPosition, KRudFileHeaderInfo* pHeaderInfo);
    void WriteHeaderExtension(KRud& pRud, const KRudFileHeaderInfo* pHeaderInfo);
    // FileId (binary), "CreationTime" and "Creator" at the top of a section.
    bool WriteSectionHeader(KRud& pRud);
    // Checks the FileId of the open binary section against its footer code;
    // the stream stands right after the section's root block. False, with
    // code 0, when they differ or the file ends inside the code.
    bool ReadSectionHeader(KRud& pRud, bool pLastSection);
    // Refuses versions from 8000 on, and 7xxx outside RUD 7 mode.
    bool CheckVersion();

    // --- Password, key block, CRC (krudpassword.cpp) -----------------------
    // Reads the stored password of the section just opened.
    void ReadStoredPassword(KRud& pRud);
    // Installs the decrypting layer after the key block at the position.
    bool BeginDecryption();
    // Writes the key block and installs the encrypting layer after it.
    bool BeginEncryption();
    // Whole-file CRC check of an encrypted file read from disk or memory.
    bool CheckCrc();
    void WriteCrcTrailer();

    // --- Sections (krudproject.cpp) ----------------------------------------
    void UpgradeInPlace(KRud& pRud);

    // --- Media (krudmedia.cpp) ----------------------------------------------
    void ClearExtractedNames();
    bool IsExtracted(const char* pName) const;
    // Remembers pName, with the path its content went to when given.
    void AddExtracted(const char* pName, const char* pTarget);
    // A file this object created and still keeps: its own extraction target.
    bool IsCreatedMediaFile(const char* pPath) const;
    void DetermineMediaDirectory();
    // pFolder + "/" as the media folder when it exists or can be made.
    bool UseMediaDirectory(const KString& pFolder);
    bool UseProjectMediaDirectory(const char* pProjectFolder);
    // Creates pFolder + pBaseName new, else pFolder + "<n>/" + pBaseName for
    // the next n whose folder can be made (or is this user's own) and whose
    // name is free on disk and in the extracted names; the search resumes
    // where the last one for the same name ended. The new file's
    // descriptor, its path in pPath; -1 when pFolder is not a real folder
    // of this user (KDirectoryIsOwn) or creating fails for another reason
    // than a taken name. With pReused, a name taken on disk by exactly the
    // pSize bytes at pData (KFileHoldsExactly), as an earlier import of the
    // same file left it, is taken as it stands instead: -1, *pReused set,
    // pPath names it, and it counts as extracted but not as created.
    int CreateUniqueMediaFile(const KString& pFolder, const KString& pBaseName, KString& pPath,
                              const void* pData = nullptr, size_t pSize = 0,
                              bool* pReused = nullptr);
    // Notes media handed out at pPath: inside the private media folder it
    // is a fallback the import reports.
    void NoteMediaTarget(const KString& pPath);
    // Notes an embedded name refused as unsafe.
    void NoteRefusedMediaName(const char* pName);
    // A folder of this object's own in the temporary folder, made on first
    // use, for content that cannot go to the media folder; empty when none
    // can be made.
    KString GetPrivateMediaFolder();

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
    // The code and length alone; the caller writes the pSize bytes.
    bool BinaryWriteSizedHeader(char pCode, uint32_t pSize);
    bool CurrentPosition(uint64_t& pPosition);

    void AsciiBeginField(const char* pName);
    void AsciiEndField();
    void AsciiBlockBegin();
    void AsciiBlockEnd();
    void AsciiIndent(int pColumns);
    // A number or character: its separator, the text (at most
    // krudnumbertext::kMaxNumberText characters) and the line wrap.
    void AsciiWriteNumber(const char* pText, size_t pLength);
    void AsciiWriteText(const char* pText, size_t pLength);
    void AsciiWriteRaw(const void* pData, int pSize);
    void AsciiWrapIfNeeded();
    void AsciiWriteComment(const char* pText);

    // --- Streams -------------------------------------------------------------
    // The bottom of the chain, made afresh in place for every file: closing
    // one needs no memory.
    std::optional<KChainedFile> mBottom;
    KChainedFile* mBaseStream = nullptr;  // the bottom
    KChainedFile* mStream = nullptr;      // top of the chain; owned when above the bottom
    // Size of the file being read, measured when it was opened.
    uint64_t mFileSize = 0;
    // A memory block created by ProjectCreateFile that nobody took yet.
    bool mOwnsMemory = false;
    // A file created on disk is written under a private name and takes the
    // place of its path at ProjectClose; the paths below keep the final name.
    KFileReplacement mReplacement;

    // --- File state ----------------------------------------------------------
    KError mError;
    bool mBinary = false;
    bool mBigEndian = false;
    bool mEncrypted = false;
    bool mVersion2000OrLater = false;
    bool mRud7Mode = false;
    bool mLegacyEncoding = false;
    int mVersion = 6100;
    // 0 read-only, 1 created for writing, 2 reading and writing.
    int mOpenMode = 0;
    // Set for a file this object created (its CRC is not checked).
    bool mCreated = false;
    KRudTimeStamp mTimeStamp;
    const KRudFileWriterIdentity* mWriter = nullptr;

    // --- Password --------------------------------------------------------------
    bool mPasswordProtected = false;
    // As stored in the file (scrambled).
    KString mStoredPassword;
    // What the password is scrambled with (KRud::SetPasswordKey).
    KString mPasswordKey{kRudDefaultPasswordKey};

    // --- Paths -------------------------------------------------------------------
    // The file's folder (its project folder when opened through one), ending
    // with "/" unless empty; its full path and name.
    KString mFolder;
    KString mFullPath;
    KString mFileName;
    KString mMediaFolder;
    const KRudProjectFolders* mProjectFolders = nullptr;
    // Names extracted or embedded so far; each value is an owned KString
    // with the path the content went to (null for embedded names). Each
    // file this object created maps to itself.
    KSortedStringMap mExtractedNames;
    // Per media folder and base name, the next numbered subfolder to try;
    // the values are numbers.
    KSortedStringMap mNextMediaNumbers;
    KString mPrivateMediaFolder;
    // The media limit, and the first media left out for it.
    KRudByteBudget mMediaBudget;
    KString mMediaLeftOut;
    // Since the limit was set: whether media went to the private folder,
    // and the first embedded name refused with their count.
    bool mMediaFellBack = false;
    KString mFirstRefusedMediaName;
    int mRefusedMediaCount = 0;
    // The bytes arrays decode to, and what the reader said of the first
    // array refused for them.
    KRudByteBudget mArrayBudget;
    KString mArrayLimitFault;

    KArrayTemplate<KRudSectionEntry> mSections;
    // Files read: whether the file ends as a writer ends one: a binary file
    // with a section footer, an ASCII file with a line end.
    bool mEndsAsWritten = false;
    // Files read: the field of the first block entered that failed to
    // parse (KRud::GetFirstUnreadBlock).
    KString mFirstUnreadBlock;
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
