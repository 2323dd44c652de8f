// KRud: the object, its stream, the file headers, the section table with
// its footers, and opening and closing sections.

#include "rudfilesdk/base/krud.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

namespace {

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

// The version an ASCII file without a header line is read with.
constexpr int kHeaderlessAsciiVersion = 1000;

bool HasExtension(const char* pPath, const char* pExtension) {
    const size_t length = strlen(pPath);
    const size_t extension = strlen(pExtension);
    return length > extension && pPath[length - extension - 1] == '.' &&
           strcasecmp(pPath + length - extension, pExtension) == 0;
}

}  // namespace

// --- KRudImpl ----------------------------------------------------------------

KRudImpl::KRudImpl() : mError(kErrorTexts, KRud::eERROR_COUNT) {}

KRudImpl::~KRudImpl() {
    FreeBlocks();
    delete mBaseStream;
}

bool KRudImpl::IsStreamOpen() const { return mStream && mStream->IsOpen(); }

void KRudImpl::FreeBlocks() {
    if (mSectionRoot != mMainRoot) delete mSectionRoot;
    delete mMainRoot;
    mSectionRoot = mMainRoot = mCurrentBlock = nullptr;
}

void KRudImpl::ResetSectionState() {
    if (mSectionRoot != mMainRoot) delete mSectionRoot;
    if (mMainRoot) mMainRoot->Rewind();
    mSectionRoot = mCurrentBlock = nullptr;
    mOpenSection = -1;
    mWriting = false;
    mOpenField = 0;
    mDepth = 0;
    mLevels.Clear();
    mColumn = 0;
    mContinuation = 0;
}

void KRudImpl::ResetStream() {
    if (IsStreamOpen()) {
        ResetSectionState();
        mStream->Close();
    }
    ResetSectionState();
    FreeBlocks();
    delete mBaseStream;
    mBaseStream = mStream = new KChainedFile(0, nullptr, KChainedFile::eCLOSED, false);
    mBinary = mBigEndian = false;
    mVersion = 6100;
    mOpenMode = 0;
    mFileSize = 0;
    mSections.Clear();
}

int64_t KRudImpl::GetStreamSize() {
    const int64_t position = mStream->Tell();
    mStream->Seek(2, 0);
    const int64_t size = mStream->Tell();
    mStream->SetPosition(position);
    return size;
}

int KRudImpl::GetOpenSectionVersion() const {
    return mOpenSection >= 0 && mOpenSection < mSections.GetCount()
               ? mSections.GetAt(mOpenSection).mVersion
               : 0;
}

// --- Headers -----------------------------------------------------------------

bool KRudImpl::ReadBinaryHeader() {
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
        mError.SetLastErrorID(KRud::eFILE_CORRUPTED);
        return true;
    }
    mBigEndian = header[22] != 0;
    mVersion = static_cast<int>(LoadNumber<uint32_t>(header + 23, mBigEndian));
    return true;
}

bool KRudImpl::WriteBinaryHeader() {
    unsigned char header[kBinaryHeaderSize] = {};
    memcpy(header, kBinaryMagic, kBinaryMagicCheckSize - 1);
    header[21] = kBinaryHeaderMark;
    header[22] = mBigEndian ? 1 : 0;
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
    const size_t read = mStream->Read(line, sizeof line - 1);
    mStream->SetPosition(start);
    line[read] = '\0';
    line[strcspn(line, "\r\n")] = '\0';

    char mark = 0, dot1 = 0, dot2 = 0;
    char product[64], word1[64], word2[64];
    int major = 0, minor = 0, revision = 0;
    const bool full = sscanf(line, "%c %63s %d%c%d%c%d %63s %63s", &mark, product, &major, &dot1,
                             &minor, &dot2, &revision, word1, word2) == 9 &&
                      dot2 == '.';
    if (!full) {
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
    static const struct {
        int mMajor, mMinor, mVersion;
    } kLegacyVersions[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000},
                           {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
    if (!full && strcmp(product, "Rudbox") == 0) {
        for (const auto& legacy : kLegacyVersions) {
            if (legacy.mMajor == major && legacy.mMinor == minor) {
                mVersion = legacy.mVersion;
                return true;
            }
        }
    }
    mVersion = major * 1000 + (minor % 10) * 100 + revision % 100;
    return true;
}

void KRudImpl::WriteAsciiHeader() {
    char line[64];
    snprintf(line, sizeof line, " RUD %d.%d.%d project file", mVersion / 1000,
             (mVersion % 1000) / 100, mVersion % 100);
    AsciiWriteComment(line);
    AsciiWriteComment(" Field file in ASCII form; lines starting with ';' are comments");
    AsciiWriteComment(" ----------------------------------------------------");
    AsciiWriteComment("");
}

// --- Footers -----------------------------------------------------------------

bool KRudImpl::ReadFooter(uint64_t pEnd, uint64_t& pBlockPosition, uint32_t& pLength,
                          int& pVersion) {
    const uint64_t aligned = pEnd & ~static_cast<uint64_t>(15);
    if (aligned < kFooterBlockSize + kFooterMagicSize) return false;
    pBlockPosition = aligned - kFooterBlockSize - kFooterMagicSize;
    unsigned char footer[kFooterBlockSize + kFooterMagicSize];
    mStream->SetPosition(static_cast<int64_t>(pBlockPosition));
    if (mStream->Read(footer, sizeof footer) != sizeof footer ||
        memcmp(footer + kFooterBlockSize, kFooterMagic, kFooterMagicSize) != 0) {
        return false;
    }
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
    mSections.Add({static_cast<uint32_t>(start), mVersion});
    uint64_t position = mFileSize;
    uint64_t blockPosition = 0;
    uint32_t length = 0;
    int version = 0;
    while (ReadFooter(position, blockPosition, length, version)) {
        if (length == 0) {
            if (version != 0) mSections[0].mVersion = version;
            break;
        }
        if (length > blockPosition) break;
        const uint64_t sectionStart = blockPosition - length;
        if (sectionStart >= position || sectionStart <= static_cast<uint64_t>(start)) break;
        mSections.InsertAt(1, {static_cast<uint32_t>(sectionStart),
                               version ? version : kDefaultExtensionVersion});
        position = sectionStart;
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
    const size_t padding = 16 - static_cast<size_t>(position % 16);
    if (!WriteBytes(kZeros, padding)) return;
    const uint64_t blockPosition = position + padding;
    unsigned char block[kFooterBlockSize] = {};
    const uint32_t length = pMainSection ? 0 : static_cast<uint32_t>(blockPosition - pSectionOffset);
    StoreNumber(block, length, mBigEndian);
    StoreNumber(block + 4, static_cast<uint32_t>(mVersion), mBigEndian);
    if (WriteBytes(block, sizeof block)) WriteBytes(kFooterMagic, sizeof kFooterMagic);
}

// --- KRud ----------------------------------------------------------------------

KRud* KRud::Create() { return new KRud; }

KRud::KRud() : mImpl(new KRudImpl) { mImpl->ResetStream(); }

KRud::~KRud() {
    ProjectClose();
    delete mImpl;
}

KError& KRud::GetError() { return mImpl->mError; }
int KRud::GetLastErrorID() const { return mImpl->mError.GetLastErrorID(); }
const char* KRud::GetLastErrorString() const { return mImpl->mError.GetLastErrorString(); }

bool KRud::IsBinary() const { return mImpl->mBinary; }

void KRud::SetRud7Mode(bool pOn) {
    mImpl->mRud7Mode = pOn;
    mImpl->mLineWidth = pOn ? kAsciiLineWidthRud7 : kAsciiLineWidth;
}

int KRud::GetMaxRawDataSize() const {
    if (mImpl->mBinary) return kBinaryMaxRawSize;
    return mImpl->mRud7Mode ? kAsciiMaxRawSizeRud7 : kAsciiMaxRawSize;
}

bool KRud::ProjectOpenStream(KFile* pStream) {
    KRudImpl& impl = *mImpl;
    impl.ResetStream();
    if (!pStream) return false;
    switch (pStream->GetOpenMode()) {
    case KFile::eREAD: impl.mOpenMode = 0; break;
    case KFile::eWRITE: case KFile::eAPPEND: impl.mOpenMode = 1; break;
    case KFile::eREAD_WRITE: impl.mOpenMode = 2; break;
    default: return false;
    }
    impl.mBaseStream->AttachFile(pStream);
    if (!impl.IsStreamOpen()) {
        KString text("Unable to open file ");
        text += impl.mStream->GetFileName();
        impl.mError.SetLastError(eFILE_NOT_OPENED, text.Buffer());
        return false;
    }
    impl.mFileSize = static_cast<uint64_t>(impl.GetStreamSize());
    if (impl.ReadBinaryHeader()) {
        if (impl.HasError()) return false;
        impl.ListBinarySections();
    } else {
        if (!impl.ReadAsciiHeader()) impl.mVersion = kHeaderlessAsciiVersion;
        impl.mSections.Add({static_cast<uint32_t>(impl.mStream->Tell()), impl.mVersion});
    }
    return ProjectOpenSection(0);
}

bool KRud::ProjectCreateFile(const char* pPath, int pVersion, bool pBinary) {
    KRudImpl& impl = *mImpl;
    impl.ResetStream();
    if (!pPath) return false;
    KString path(pPath);
    if (!HasExtension(pPath, "rud") && !HasExtension(pPath, "tmp")) path += ".rud";
    impl.mVersion = pVersion == 5800 || pVersion == 6100 || pVersion == 7000 ? pVersion : 6100;
    impl.mBinary = pBinary;
    impl.mOpenMode = 1;
    impl.mBaseStream->OpenModeString(path.Buffer(), pBinary ? "w+b" : "w+t");
    return true;
}

bool KRud::ProjectWriteHeader() {
    KRudImpl& impl = *mImpl;
    if (!impl.IsStreamOpen()) {
        KString text("Unable to create file ");
        text += impl.mStream->GetFileName();
        impl.mError.SetLastError(eFILE_NOT_CREATED, text.Buffer());
        return false;
    }
    if (impl.mBinary) {
        impl.WriteBinaryHeader();
    } else {
        impl.WriteAsciiHeader();
    }
    uint64_t position = 0;
    if (!impl.CurrentPosition(position)) return false;
    impl.mSections.Clear();
    impl.mSections.Add({static_cast<uint32_t>(position), impl.mVersion});
    impl.mOpenSection = 0;
    impl.mWriting = true;
    impl.mLevels.Clear();
    impl.mLevels.Add({0, 0, 0});
    impl.mDepth = 0;
    return !impl.HasError();
}

bool KRud::ProjectOpenSection(int pSection) {
    KRudImpl& impl = *mImpl;
    if (impl.mOpenSection != -1) return false;
    if (pSection < 0 || pSection >= impl.mSections.GetCount()) {
        impl.mError.SetLastErrorID(eSECTION_DOES_NOT_EXIST);
        return false;
    }
    impl.mOpenSection = pSection;
    KRudFieldBlock* root = pSection == 0 ? impl.mMainRoot : nullptr;
    if (!root) {
        root = new (std::nothrow) KRudFieldBlock(impl.mStream, impl.mSections[pSection].mOffset,
                                                 impl.mFileSize, impl.mBinary, impl.mBigEndian,
                                                 nullptr);
        if (!root || !root->Parse()) {
            delete root;
            impl.ResetSectionState();
            impl.mError.SetLastErrorID(eFILE_CORRUPTED);
            return false;
        }
        if (pSection == 0) impl.mMainRoot = root;
    }
    impl.mSectionRoot = impl.mCurrentBlock = root;
    impl.mWriting = false;
    return true;
}

bool KRud::ProjectCloseSection() {
    KRudImpl& impl = *mImpl;
    if (impl.mOpenSection == -1) return false;
    if (impl.mWriting && impl.mBinary && impl.CanWrite()) {
        impl.mDepth = 0;
        impl.BinaryWriteNullRecord();
        impl.WriteSectionFooter(impl.mSections[impl.mOpenSection].mOffset,
                                impl.mOpenSection == 0);
    }
    impl.ResetSectionState();
    return !impl.HasError();
}

bool KRud::ProjectClose() {
    KRudImpl& impl = *mImpl;
    if (impl.IsStreamOpen()) {
        if (impl.mOpenSection != -1) ProjectCloseSection();
        impl.mStream->Close();
    }
    impl.ResetStream();
    return true;
}

int KRud::ProjectGetExtensionSectionCount() const {
    const int count = mImpl->mSections.GetCount() - 1;
    return count > 0 ? count : 0;
}

int KRud::GetCurrentSection() const { return mImpl->mOpenSection; }

int KRud::GetCurrentSectionVersion() const { return mImpl->GetOpenSectionVersion(); }

int KRud::GetSectionVersion(int pSection) const {
    return pSection >= 0 && pSection < mImpl->mSections.GetCount()
               ? mImpl->mSections[pSection].mVersion
               : 0;
}

}  // namespace rudsdk_20102
