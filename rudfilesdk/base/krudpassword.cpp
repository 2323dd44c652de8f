// The password a file stores, the key block of encrypted files with the
// encrypting and decrypting layers, and the CRC trailer of encrypted files.
//
// The default scrambling key, the key block layout and the CRC trailer are
// fixed by the file format and kept for compatibility with existing files;
// they hide nothing from anyone who reads this code. The scrambling key is
// a setting of each file object, so that a site can keep its own.

#include <cstring>
#include <ctime>
#include <string>

#include <stdlib.h>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kcrcfile.h"
#include "rudfilesdk/base/kencryptedfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

using krudsyntax::kCrcTrailerSize;

namespace {

constexpr unsigned char kPasswordSeed = 0x40;

constexpr size_t kKeyBlockSize = 160;
constexpr size_t kKeyOffset = 38;

// The byte the key gives the password's byte at pIndex (the first byte
// takes the seed).
unsigned char KeyByte(const KString& pKey, size_t pIndex) {
    if (pIndex == 0) return kPasswordSeed;
    return static_cast<unsigned char>(pKey.Buffer()[pIndex % pKey.GetLen()]);
}

// Each byte is chained with the scrambled byte before it.
std::string ScramblePassword(const char* pText, const KString& pKey) {
    std::string bytes(pText);
    const size_t length = bytes.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char previous = i == 0 ? 0 : static_cast<unsigned char>(bytes[i - 1]);
        bytes[i] = static_cast<char>(static_cast<unsigned char>(pText[i]) ^ previous ^ KeyByte(pKey, i));
    }
    return bytes;
}

// The unscrambled bytes of pText, compared with pCandidate as they come.
bool UnscrambledEquals(const char* pText, const char* pCandidate, const KString& pKey) {
    const size_t length = strlen(pText);
    if (strlen(pCandidate) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char previous = i == 0 ? 0 : static_cast<unsigned char>(pText[i - 1]);
        if ((static_cast<unsigned char>(pText[i]) ^ previous ^ KeyByte(pKey, i)) !=
            static_cast<unsigned char>(pCandidate[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// --- Password -------------------------------------------------------------------

namespace {

// Whether the scrambled text reads back as it is written: a text stops at
// a zero byte.
bool ReadsBackAsWritten(const std::string& pScrambled) {
    return memchr(pScrambled.data(), 0, pScrambled.size()) == nullptr;
}

}  // namespace

// Only the top level of a section is where readers look for it: a password
// written inside a block (a scene embedded in another's block) would mark
// the file protected here and protect nothing there.
bool KRud::WritePassword(const char* pText) {
    KRudImpl& impl = *mImpl;
    if (!pText || !impl.mStoredPassword.IsEmpty() || !impl.mWriting || impl.mDepth != 0 ||
        impl.mOpenField != 0 || !impl.CanWrite()) {
        return false;
    }
    const std::string scrambled = ScramblePassword(pText, impl.mPasswordKey);
    if (!ReadsBackAsWritten(scrambled)) return false;
    FieldWriteBegin("NodeId");
    if (!impl.mBinary) {
        FieldWriteString(scrambled.c_str());
    } else if (impl.BeginValue(true)) {
        // Written as it is: a text holding "::" must not be split into a
        // name and a class.
        impl.BinaryWriteSized('S', scrambled.data(), static_cast<uint32_t>(scrambled.size()));
    }
    FieldWriteEnd();
    if (impl.HasError()) return false;
    impl.mStoredPassword = KString(scrambled.c_str());
    impl.mPasswordProtected = true;
    return true;
}

bool KRud::IsPasswordProtected() const { return mImpl->mPasswordProtected; }

void KRud::SetPasswordKey(const char* pKey) {
    mImpl->mPasswordKey = pKey && *pKey ? KString(pKey) : KString(kRudDefaultPasswordKey);
}

bool KRud::CheckPassword(const char* pText) {
    KRudImpl& impl = *mImpl;
    if (!impl.mPasswordProtected) return true;
    if (!pText || !UnscrambledEquals(impl.mStoredPassword.Buffer(), pText, impl.mPasswordKey)) return false;
    impl.mPasswordProtected = false;
    return true;
}

void KRudImpl::ReadStoredPassword(KRud& pRud) {
    mStoredPassword = pRud.FieldReadNamedString("NodeId");
    if (mStoredPassword.IsEmpty()) mStoredPassword = pRud.FieldReadNamedString("Param2a");
    mPasswordProtected = !mStoredPassword.IsEmpty();
}

// --- Key block and encryption layer ---------------------------------------------

// 80 pseudo-random 16-bit numbers seeded with the time; the key is a slice
// of them. A generator of our own leaves the process's rand() alone.
bool KRudImpl::BeginEncryption() {
    mDepth = 0;
    BinaryWriteNullRecord();
    mLevels[0] = {0, 0, 0};
    unsigned char block[kKeyBlockSize];
    unsigned seed = static_cast<unsigned>(time(nullptr));
    for (size_t i = 0; i < kKeyBlockSize; i += 2) {
        const unsigned value = static_cast<unsigned>(rand_r(&seed));
        block[i] = static_cast<unsigned char>(value);
        block[i + 1] = static_cast<unsigned char>(value >> 8);
    }
    if (!WriteBytes(block, sizeof block)) return false;
    uint64_t position = 0;
    if (!CurrentPosition(position)) return false;
    mStream = new KEncryptedFile(block + kKeyOffset, static_cast<uint32_t>(position), mBaseStream,
                                 KChainedFile::eWRITING, false);
    return true;
}

bool KRudImpl::BeginDecryption() {
    unsigned char block[kKeyBlockSize];
    const int64_t position = mStream->Tell();
    if (position < 0 || static_cast<uint64_t>(position) + kKeyBlockSize > UINT32_MAX) {
        mError.SetLastErrorID(KRud::eFILE_CORRUPTED);
        return false;
    }
    if (mStream->Read(block, sizeof block) != sizeof block) {
        SetCutShortError();
        return false;
    }
    const uint32_t dataOffset = static_cast<uint32_t>(position + kKeyBlockSize);
    mStream = new KEncryptedFile(block + kKeyOffset, dataOffset, mBaseStream,
                                 KChainedFile::eREADING, false);
    mStream->SetPosition(dataOffset);
    return true;
}

// --- CRC trailer -------------------------------------------------------------------

bool KRudImpl::CheckCrc() {
    if (!mBinary || !mEncrypted || mCreated || !IsStreamOpen()) return true;
    KCrcFile crc(0, mStream, KChainedFile::eREADING, false);
    if (crc.CheckCrc()) return true;
    mError.SetLastErrorID(KRud::eCRC_CHECK_FAILED);
    return false;
}

// The trailer follows the last enciphered block, so the file passes the
// check that opening applies to encrypted files.
void KRudImpl::WriteCrcTrailer() {
    if (!mBinary || !mEncrypted || !mCreated || !IsStreamOpen() || HasError()) return;
    KCrcFile crc(0, mBaseStream, KChainedFile::eREADING, false);
    const uint32_t trailer = ~crc.ComputeCrc();
    const unsigned char bytes[kCrcTrailerSize] = {
        static_cast<unsigned char>(trailer >> 24), static_cast<unsigned char>(trailer >> 16),
        static_cast<unsigned char>(trailer >> 8), static_cast<unsigned char>(trailer)};
    mBaseStream->Seek(2, 0);
    if (mBaseStream->Write(bytes, sizeof bytes) != sizeof bytes) {
        mError.SetLastErrorID(KRud::eNO_SPACE_LEFT);
    }
}

}  // namespace rudsdk_20102
