// KRud: the object, its stream, the file headers and the section table with
// its footers.

#include "rudfilesdk/base/krud.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

namespace {

// Indexed by KRud::EError, so the order must follow the enum: entry 7 is the text of
// eSECTION_DOES_NOT_EXIST.
const char* const kErrorTexts[KRud::eERROR_COUNT] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Directory not created",
    "CRC check failed",
    "Section does not exist",
    "Operation canceled",
    "Count error",
    "Invalid data",
    "No space left on device",
    "Read error",
};

}  // namespace

// --- KRudImpl ----------------------------------------------------------------

KRudImpl::KRudImpl() : mError(kErrorTexts, KRud::eERROR_COUNT) {}

// Finishing a file is left to ProjectClose, which KRud's destructor calls before it deletes this
// object.
KRudImpl::~KRudImpl() {
    FreeBlocks();
    DeleteStreams();
    ClearExtractedNames();
}

bool KRudImpl::IsStreamOpen() const { return mStream && mStream->IsOpen(); }

void KRudImpl::FreeBlocks() {
    // Both roots may be the same block, and the test keeps it from being deleted twice.
    // mCurrentBlock owns nothing and is just cleared.
    if (mSectionRoot != mMainRoot) delete mSectionRoot;
    delete mMainRoot;
    mSectionRoot = mMainRoot = mCurrentBlock = nullptr;
}

// Forgets the open section but keeps mMainRoot, unlike FreeBlocks. An mOpenSection of -1 is what
// GetCurrentSection reports for no open section.
void KRudImpl::ResetSectionState() {
    if (mSectionRoot != mMainRoot) delete mSectionRoot;
    if (mMainRoot) mMainRoot->CloseSection();
    mSectionRoot = mCurrentBlock = nullptr;
    mOpenSection = -1;
    mWriting = false;
    mPasswordProtected = false;
    mStoredPassword = KString();
    mOpenField = 0;
    mDepth = 0;
    mLevels.Clear();
    mColumn = 0;
    mContinuation = 0;
}

// Puts the object back into its starting state; the constructor uses it too, before there is any
// stream, which IsStreamOpen allows for.
void KRudImpl::ResetStream() {
    if (IsStreamOpen()) {
        ResetSectionState();
        void* memory = nullptr;
        if (mOwnsMemory) {
            // Pending bytes have to reach the memory block before its address is taken. The block
            // is freed after the close, so that no open stream stands on freed memory.
            FlushPendingWrites();
            size_t size = 0;
            memory = mBaseStream->GetMemoryBuffer(&size);
        }
        mStream->Close();
        KFree(memory);
    }
    // A reset does not complete a file: a replacement still pending is given up, not put in its
    // place.
    mReplacement.Abandon();
    // Needed again for a stream that was not open, where the branch above was skipped.
    ResetSectionState();
    FreeBlocks();
    mFirstUnreadBlock = KString();
    DeleteStreams();
    // A closed stream is put in place so that both pointers are non-null and equal, which the
    // other methods read as a stream without a cipher layer.
    mBaseStream = mStream = &mBottom.emplace(0, nullptr, KChainedFile::eCLOSED, false);
    mOwnsMemory = false;
    mBinary = mBigEndian = mEncrypted = mVersion2000OrLater = mCreated = false;
    mVersion = 6100;
    mOpenMode = 0;
    mFileSize = 0;
    mWriter = nullptr;
    mSections.Clear();
    ResetPaths();
}

// An encrypting or decrypting layer goes before the bottom it stands on.
void KRudImpl::DeleteStreams() {
    // Equal pointers mean there is no layer. The base stream itself is not deleted through its
    // pointer.
    if (mStream != mBaseStream) delete mStream;
    mBottom.reset();
    mBaseStream = mStream = nullptr;
}

void KRudImpl::FlushPendingWrites() {
    // An enciphering layer stores its pending block before a seek from the
    // end.
    if (mStream != mBaseStream) mStream->Seek(2, 0);
    WriteCrcTrailer();
}

// Measures by seeking to the end, then restores the position, so it can be called between reads or
// writes.
int64_t KRudImpl::GetStreamSize() {
    const int64_t position = mStream->Tell();
    mStream->Seek(2, 0);
    const int64_t size = mStream->Tell();
    mStream->SetPosition(position);
    return size;
}

bool KRudImpl::EndsInLineEnd() {
    // An empty file has no unfinished line, and the early return also keeps mFileSize - 1 from
    // pointing before the start.
    if (mFileSize == 0) return true;
    const int64_t position = mStream->Tell();
    char last = 0;
    mStream->SetPosition(static_cast<int64_t>(mFileSize - 1));
    const bool read = mStream->Read(&last, 1) == 1;
    mStream->SetPosition(position);
    return read && (last == '\n' || last == '\r');
}

int KRudImpl::GetOpenSectionVersion() const {
    return mOpenSection >= 0 && mOpenSection < mSections.GetCount()
               ? mSections.GetAt(mOpenSection).mVersion
               : 0;
}

// --- Headers -----------------------------------------------------------------

bool KRudImpl::ReadBinaryHeader() {
    // True says that the magic matched, not that the header is whole: a short header gives true
    // with the error set. Only false leaves the stream at its start for another attempt.
    const int64_t start = mStream->Tell();
    unsigned char header[kBinaryHeaderSize];
    const size_t read = mStream->Read(header, sizeof header);
    if (read < kBinaryMagicCheckSize ||
        strncasecmp(reinterpret_cast<const char*>(header), kBinaryMagic,
                    kBinaryMagicCheckSize - 1) != 0 ||
        header[kBinaryMagicCheckSize - 1] != 0) {
        mStream->SetPosition(start);
        return false;
    }
    mBinary = true;
    if (read < kBinaryHeaderSize) {
        SetCutShortError();
        return true;
    }
    // The byte order has to be known before the version in bytes 23 to 26 can be loaded; any
    // non-zero value means big-endian.
    mBigEndian = header[22] != 0;
    mVersion = static_cast<int>(LoadNumber<uint32_t>(header + 23, mBigEndian));
    return true;
}

void KRudImpl::SetCutShortError() {
    mError.SetLastError(KRud::eFILE_CORRUPTED, "File is cut short: it ends before its content does");
}

void KRudImpl::SetParseError(const KRudFieldBlock& pBlock) {
    if (pBlock.IsCutShort()) {
        SetCutShortError();
    } else {
        mError.SetLastErrorID(KRud::eFILE_CORRUPTED);
    }
}

bool KRudImpl::WriteBinaryHeader() {
    unsigned char header[kBinaryHeaderSize] = {};
    memcpy(header, kBinaryMagic, kBinaryMagicCheckSize - 1);
    header[21] = kBinaryHeaderMark;
    header[22] = mBigEndian ? 1 : 0;
    // All versions up to 5999 store one shared number, so for them the header does not give back
    // mVersion itself.
    const uint32_t version =
        mVersion <= 5999 ? kBinaryHeaderLegacyVersion : static_cast<uint32_t>(mVersion);
    StoreNumber(header + 23, version, mBigEndian);
    return WriteBytes(header, sizeof header);
}

// The first line, "; <product> <major>.<minor>.<revision> project file" (or
// without the revision), gives the version. The stream is left where it was.
bool KRudImpl::ReadAsciiHeader() {
    const int64_t start = mStream->Tell();
    char line[64] = {};
    // One byte is held back for the terminator, so only the first 63 characters of the file are
    // looked at.
    const size_t read = mStream->Read(line, sizeof line - 1);
    mStream->SetPosition(start);
    line[read] = '\0';
    line[strcspn(line, "\r\n")] = '\0';

    char mark = 0, dot1 = 0, dot2 = 0;
    char product[64], word1[64], word2[64];
    int major = 0, minor = 0, revision = 0;
    // "; RUD 6.1.0 project file" fills all nine fields. With "6.1 project" the second %c takes the
    // blank and the number after it fails, which leads to the shorter pattern.
    const bool full = sscanf(line, "%c %63s %d%c%d%c%d %63s %63s", &mark, product, &major, &dot1,
                             &minor, &dot2, &revision, word1, word2) == 9 &&
                      dot2 == '.';
    if (!full) {
        // The failed scan may already have stored a number here.
        revision = 0;
        if (sscanf(line, "%c %63s %d%c%d %63s %63s", &mark, product, &major, &dot1, &minor,
                   word1, word2) != 7) {
            return false;
        }
    }
    if (mark != ';' || dot1 != '.' || strcasecmp(word1, "project") != 0 ||
        strcasecmp(word2, "file") != 0) {
        return false;
    }
    // A major number whose version an int cannot hold (or a negative one)
    // names no version: such a line is no header.
    if (major < 0 || major > (INT_MAX - 999) / 1000) return false;
    static const struct {
        int mMajor, mMinor, mVersion;
    } kLegacyVersions[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000},
                           {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
    // These two-part versions do not follow the formula below: 4.5 is 4050 here, where the formula
    // would give 4500.
    if (!full && strcmp(product, "Rudbox") == 0) {
        for (const auto& legacy : kLegacyVersions) {
            if (legacy.mMajor == major && legacy.mMinor == minor) {
                mVersion = legacy.mVersion;
                return true;
            }
        }
    }
    // 6.1.0 gives 6000 + 100 + 0 = 6100. The remainders keep each part in its own digits, so a
    // minor number of 12 counts as 2, and at most 999 is added to the major part, which the range
    // check above allows for.
    mVersion = major * 1000 + (minor % 10) * 100 + revision % 100;
    return true;
}

void KRudImpl::WriteAsciiHeader() {
    int major = 0, minor = 0, revision = 0;
    KRudSplitVersion(mVersion, major, minor, revision);
    char line[64];
    // The wording has to stay what ReadAsciiHeader scans for: a product word, dotted numbers, then
    // "project file". It must also be the first line written.
    snprintf(line, sizeof line, " RUD %d.%d.%d project file", major, minor, revision);
    AsciiWriteComment(line);
    AsciiWriteComment(" Field file in ASCII form; lines starting with ';' are comments");
    AsciiWriteComment(" ----------------------------------------------------");
    AsciiWriteComment("");
}

// --- Footers -----------------------------------------------------------------

bool KRudImpl::ReadFooter(uint64_t pEnd, uint64_t& pBlockPosition, uint32_t& pLength,
                          int& pVersion) {
    // Rounding down to 16 lets up to 15 stray bytes follow the footer: an end of 1007 is examined
    // as 992. The stream is left wherever the read ended, so callers restore the position
    // themselves.
    const uint64_t aligned = pEnd & ~static_cast<uint64_t>(15);
    // Without this test the unsigned subtraction below would wrap for a short file.
    if (aligned < kFooterBlockSize + kFooterMagicSize) return false;
    pBlockPosition = aligned - kFooterBlockSize - kFooterMagicSize;
    unsigned char footer[kFooterBlockSize + kFooterMagicSize];
    mStream->SetPosition(static_cast<int64_t>(pBlockPosition));
    if (mStream->Read(footer, sizeof footer) != sizeof footer ||
        memcmp(footer + kFooterBlockSize, kFooterMagic, kFooterMagicSize) != 0) {
        return false;
    }
    // Set only on success; after a false result the length and version keep their earlier values.
    pLength = LoadNumber<uint32_t>(footer, mBigEndian);
    pVersion = static_cast<int>(LoadNumber<uint32_t>(footer + 4, mBigEndian));
    return true;
}

// Section 0 starts at the current position; the footers read backwards from
// the end of the file give the extension sections. Each section found must
// start below the position examined and not before section 0, so the walk
// only moves towards the start of the file.
void KRudImpl::ListBinarySections() {
    const int64_t start = mStream->Tell();
    mSections.Clear();
    // The main section starts with the header's version, which its own footer may replace below.
    mSections.Add({static_cast<uint32_t>(start), mVersion});
    uint64_t position = mFileSize;
    uint64_t blockPosition = 0;
    uint32_t length = 0;
    int version = 0;
    // An encrypted file may end with a CRC trailer after its last block.
    if (mEncrypted && !ReadFooter(position, blockPosition, length, version) &&
        position >= kCrcTrailerSize) {
        position -= kCrcTrailerSize;
    }
    // Remembers whether a footer stands at the end of the file; EndsUnfinished relies on it.
    mEndsAsWritten = ReadFooter(position, blockPosition, length, version);
    for (bool found = mEndsAsWritten; found;
         found = ReadFooter(position, blockPosition, length, version)) {
        // WriteSectionFooter stores length 0 for the main section, so the walk has reached the
        // front of the file.
        if (length == 0) {
            if (version != 0) mSections[0].mVersion = version;
            break;
        }
        // A longer length would make the unsigned subtraction wrap.
        if (length > blockPosition) break;
        const uint64_t sectionStart = blockPosition - length;
        if (sectionStart >= position || sectionStart <= static_cast<uint64_t>(start)) break;
        if (mSections.Add({static_cast<uint32_t>(sectionStart),
                           version ? version : kDefaultExtensionVersion}) < 0) {
            break;
        }
        // The previous section's footer ends where this one starts: a block at 4096 with length
        // 1024 gives 3072, the next end to examine.
        position = sectionStart;
    }
    // Found last to first; a file of many footers is not inserted one by one
    // at the front.
    for (int i = 1, j = mSections.GetCount() - 1; i < j; ++i, --j) {
        // Entry 0 is the main section and stays put; extensions found as 3, 2, 1 become 1, 2, 3.
        std::swap(mSections[i], mSections[j]);
    }
    mStream->SetPosition(start);
}

// Footer code, zero padding to the next multiple of 16 (a full 16 bytes at
// an aligned position), the 128-byte block with the section length and
// version, and the footer magic.
void KRudImpl::WriteSectionFooter(uint64_t pSectionOffset, bool pMainSection) {
    if (!WriteBytes(mFooterCode, sizeof mFooterCode)) return;
    uint64_t position = 0;
    if (!CurrentPosition(position)) return;
    static const unsigned char kZeros[kFooterBlockSize] = {};
    // Position 100 needs 12 bytes and puts the block at 112; position 112 gets a full 16 and puts
    // it at 128.
    const size_t padding = 16 - static_cast<size_t>(position % 16);
    if (!WriteBytes(kZeros, padding)) return;
    const uint64_t blockPosition = position + padding;
    unsigned char block[kFooterBlockSize] = {};
    // The length runs from the section's start to this block, footer code and padding included,
    // since ListBinarySections subtracts it from the block's position. A section at 1040 whose
    // code ends at 2100 has its block at 2112 and stores 1072.
    const uint32_t length = pMainSection ? 0 : static_cast<uint32_t>(blockPosition - pSectionOffset);
    StoreNumber(block, length, mBigEndian);
    StoreNumber(block + 4, static_cast<uint32_t>(mVersion), mBigEndian);
    if (WriteBytes(block, sizeof block)) WriteBytes(kFooterMagic, sizeof kFooterMagic);
}

// --- KRud ----------------------------------------------------------------------

KRud* KRud::Create() { return new KRud; }

// The reset supplies the closed stream and the default version, so the accessors work before a
// file is opened.
KRud::KRud() : mImpl(new KRudImpl) { mImpl->ResetStream(); }

// The close needs mImpl, so it comes first. Its result is lost here; a writer that must know
// whether the file was kept calls ProjectClose itself.
KRud::~KRud() {
    ProjectClose();
    delete mImpl;
}

KError& KRud::GetError() { return mImpl->mError; }
int KRud::GetLastErrorID() const { return mImpl->mError.GetLastErrorID(); }
const char* KRud::GetLastErrorString() const { return mImpl->mError.GetLastErrorString(); }

bool KRud::IsBinary() const { return mImpl->mBinary; }
bool KRud::IsVersion2000OrLater() const { return mImpl->mVersion2000OrLater; }
bool KRud::IsLegacyEncoding() const { return mImpl->mLegacyEncoding; }
void KRud::SetLegacyEncoding(bool pOn) { mImpl->mLegacyEncoding = pOn; }
// Only the pointer is kept, so the folders object must outlive its use here.
void KRud::SetXRefManager(const KRudProjectFolders* pFolders) { mImpl->mProjectFolders = pFolders; }
const KRudProjectFolders* KRud::GetXRefManager() const { return mImpl->mProjectFolders; }

// The line width changes at once, while the raw size limit is worked out from the flag on each
// GetMaxRawDataSize call.
void KRud::SetRud7Mode(bool pOn) {
    mImpl->mRud7Mode = pOn;
    mImpl->mLineWidth = pOn ? kAsciiLineWidthRud7 : kAsciiLineWidth;
}

int KRud::GetMaxRawDataSize() const {
    // RUD 7 mode has no effect on the binary limit.
    if (mImpl->mBinary) return kBinaryMaxRawSize;
    return mImpl->mRud7Mode ? kAsciiMaxRawSizeRud7 : kAsciiMaxRawSize;
}

int KRud::ProjectGetExtensionSectionCount() const {
    // The main section is not counted; an empty table would give -1 and is reported as 0.
    const int count = mImpl->mSections.GetCount() - 1;
    return count > 0 ? count : 0;
}

const KString& KRud::GetFirstUnreadBlock() const { return mImpl->mFirstUnreadBlock; }

bool KRud::EndsUnfinished() const {
    const KRudImpl& impl = *mImpl;
    // False also covers the case where nothing can be said yet, because no main section has been
    // read. An ASCII file that gets past this line counts as unfinished.
    if (impl.mCreated || impl.mEndsAsWritten || !impl.mMainRoot) return false;
    // A binary file that ends right after its main section's records was
    // written before files had footers.
    return !impl.mBinary || impl.mFileSize > impl.mMainRoot->GetEnd();
}

int KRud::GetCurrentSection() const { return mImpl->mOpenSection; }

int KRud::GetCurrentSectionVersion() const { return mImpl->GetOpenSectionVersion(); }

int KRud::GetSectionVersion(int pSection) const {
    return pSection >= 0 && pSection < mImpl->mSections.GetCount()
               ? mImpl->mSections[pSection].mVersion
               : 0;
}

}  // namespace rudsdk_20102
