// The header extension, the creation time texts, the FileId that ties each
// binary section to its footer, and the version check of an opened file.

#include <cstdio>
#include <cstring>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/base/krudfileservices.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// ReadHeaderExtension decides by this number which parts to look for: above 1000 the camera, above
// 1001 the time stamp and creator, above 1002 the flags. 1003 makes it look for all of them.
constexpr int kHeaderExtensionVersion = 1003;
constexpr int kCreationTimeStampVersion = 1000;
constexpr char kCreatorVersionText[] = "RUD SDK/RUD Plugins version 2010.2";
constexpr char kCreatorBuildText[] = "RUD SDK/RUD Plugins build 20090731";

// Format constants of the FileId scrambling.
constexpr unsigned char kFileIdTemplate[KRud::kFileIdSize] = {
    0xa8, 0x4f, 0x1c, 0x9e, 0x27, 0xd0, 0x5b, 0x63,
    0xe8, 0x1f, 0x4a, 0x2c, 0x97, 0xb0, 0x6d, 0x35};
// Key of the middle pass of ComputeFooterCode, undone by the same bytes in CheckFooterCode; with
// other bytes the footers of existing files would no longer match.
constexpr unsigned char kFileIdKey[KRud::kFileIdSize] = {
    0x5c, 0x19, 0xe7, 0xa2, 0x3b, 0x80, 0xf4, 0x6d,
    0x91, 0xc2, 0xa7, 0xe5, 0x0d, 0x6b, 0x38, 0xf4};
constexpr unsigned char kScrambleSeed = 0x40;

const unsigned char* TimeKey(const char (&pText)[KRud::kFileIdSize + 1]) {
    return reinterpret_cast<const unsigned char*>(pText);
}

// The block of a field: FieldReadBegin, FieldReadBlockBegin, pRead, and out.
template <typename Read>
bool ReadNamedBlock(KRud& pRud, const char* pName, Read pRead) {
    // A missing field, or one without a block, yields false and pRead does not run. pRead may
    // return early, as its block and field are closed here.
    if (!pRud.FieldReadBegin(pName)) return false;
    const bool entered = pRud.FieldReadBlockBegin();
    if (entered) {
        pRead();
        pRud.FieldReadBlockEnd();
    }
    pRud.FieldReadEnd();
    return entered;
}

template <typename Write>
void WriteNamedBlock(KRud& pRud, const char* pName, Write pWrite) {
    pRud.FieldWriteBegin(pName);
    pRud.FieldWriteBlockBegin();
    pWrite();
    pRud.FieldWriteBlockEnd();
    pRud.FieldWriteEnd();
}

}  // namespace

// --- Time texts and FileId ----------------------------------------------------

KString KRud::FormatCreationTime(const KRudTimeStamp& pTime) {
    // Seven ints of at most 11 characters, six separators and the terminator take 84 bytes, so no
    // stamp is cut.
    char text[96];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%03d", pTime.mYear, pTime.mMonth,
             pTime.mDay, pTime.mHour, pTime.mMinute, pTime.mSecond, pTime.mMillisecond);
    return KString(text);
}

bool KRud::ParseCreationTime(const char* pText, KRudTimeStamp& pTime) {
    // A local takes the numbers and all seven are required, so a partial text leaves pTime as it
    // was. Ranges are not checked; FormatFileIdTime reduces the numbers later.
    KRudTimeStamp time;
    if (!pText || sscanf(pText, "%d-%d-%d %d:%d:%d:%d", &time.mYear, &time.mMonth, &time.mDay,
                         &time.mHour, &time.mMinute, &time.mSecond, &time.mMillisecond) != 7) {
        return false;
    }
    pTime = time;
    return true;
}

// Each number is reduced to its field width, so the key is always 16
// characters, whatever a file's time stamp holds.
void KRud::FormatFileIdTime(const KRudTimeStamp& pTime, char (&pText)[kFileIdSize + 1]) {
    auto field = [](int32_t pValue, unsigned pModulus) {
        // The unsigned cast keeps the remainder from being negative, as a minus sign would widen
        // the field: -1 becomes 4294967295 and, modulo 100, 95.
        const unsigned value = static_cast<unsigned>(pValue);
        return value % pModulus;
    };
    // Five two-digit fields, the four-digit year and the minute make 16 characters. Milliseconds
    // lose their last digit, so 123 and 129 both give "12". The order of the fields is part of the
    // file format, since readers rebuild this key.
    snprintf(pText, sizeof pText, "%02u%02u%02u%02u%02u%04u%02u", field(pTime.mSecond, 100),
             field(pTime.mMonth, 100), field(pTime.mHour, 100), field(pTime.mDay, 100),
             field(pTime.mMillisecond / 10, 100), field(pTime.mYear, 10000),
             field(pTime.mMinute, 100));
}

// Works in place: each output byte is the previous output, the key byte and the input byte
// combined by XOR. With the seed 0x40, key 0x31 and data 0x01 give 0x70, which then feeds the next
// byte.
void KRud::ScrambleFileId(unsigned char* pData, const unsigned char* pKey) {
    unsigned char running = kScrambleSeed;
    for (int i = 0; i < kFileIdSize; ++i) {
        running = static_cast<unsigned char>(running ^ pKey[i] ^ pData[i]);
        pData[i] = running;
    }
}

// Reverses ScrambleFileId for the same key: 0x70 with key 0x31 and the seed 0x40 gives 0x01 again.
void KRud::UnscrambleFileId(unsigned char* pData, const unsigned char* pKey) {
    unsigned char previous = kScrambleSeed;
    for (int i = 0; i < kFileIdSize; ++i) {
        // Saved before it is overwritten, because the next byte was chained to the scrambled
        // value, not the plain one.
        const unsigned char scrambled = pData[i];
        pData[i] = static_cast<unsigned char>(scrambled ^ pKey[i] ^ previous);
        previous = scrambled;
    }
}

void KRud::ComputeFileId(const KRudTimeStamp& pTime, unsigned char* pFileId) {
    char key[kFileIdSize + 1];
    FormatFileIdTime(pTime, key);
    memcpy(pFileId, kFileIdTemplate, kFileIdSize);
    ScrambleFileId(pFileId, TimeKey(key));
}

// Three passes over the template: the time key inside ComputeFileId, then kFileIdKey, then the
// time key again. CheckFooterCode relies on this order.
void KRud::ComputeFooterCode(const KRudTimeStamp& pTime, unsigned char* pCode) {
    char key[kFileIdSize + 1];
    FormatFileIdTime(pTime, key);
    ComputeFileId(pTime, pCode);
    ScrambleFileId(pCode, kFileIdKey);
    ScrambleFileId(pCode, TimeKey(key));
}

bool KRud::CheckFooterCode(const KRudTimeStamp& pTime, const unsigned char* pCode,
                           const unsigned char* pFileId) {
    char key[kFileIdSize + 1];
    FormatFileIdTime(pTime, key);
    unsigned char code[kFileIdSize];
    unsigned char fileId[kFileIdSize];
    memcpy(code, pCode, kFileIdSize);
    memcpy(fileId, pFileId, kFileIdSize);
    // The passes are undone last first, which takes a code and an id written from one stamp back
    // to the same bytes. The two results are compared with each other, not with kFileIdTemplate.
    // Working on copies keeps the caller's arrays unchanged.
    UnscrambleFileId(code, TimeKey(key));
    UnscrambleFileId(code, kFileIdKey);
    UnscrambleFileId(code, TimeKey(key));
    UnscrambleFileId(fileId, TimeKey(key));
    return memcmp(code, fileId, kFileIdSize) == 0;
}

// --- Header extension -----------------------------------------------------------

bool KRudImpl::ReadHeaderExtension(KRud& pRud, int64_t& pPosition,
                                   KRudFileHeaderInfo* pHeaderInfo) {
    // A position outside the file counts as having no extension, which is not an error; the same
    // holds when the field is not found, and mVersion then keeps its value.
    if (pPosition < 0 || static_cast<uint64_t>(pPosition) > mFileSize) return true;
    KRudFieldBlock block(mStream, static_cast<uint32_t>(pPosition), mFileSize, mBinary,
                         mBigEndian, nullptr);
    int64_t position = pPosition;
    if (!block.SeekField("RUDHeaderExtension", position)) return true;
    if (!block.Parse()) {
        SetParseError(block);
        return false;
    }
    // An ASCII file keeps the caller's position; only a binary one continues after the extension.
    if (mBinary) pPosition = position;

    KRudFieldBlock* const saved = mCurrentBlock;
    // The named reads go through pRud, which works on mCurrentBlock. As block is a local, the
    // saved pointer has to be back in place before the return.
    mCurrentBlock = &block;
    bool ok = true;
    const int headerVersion = pRud.FieldReadNamedInt("RUDHeaderVersion", 0);
    mVersion = pRud.FieldReadNamedInt("RUDVersion", 0);
    if (mBinary) {
        // A file without this field counts as not encrypted. An unknown type makes the result
        // false, but the steps below still run, apart from the hook.
        switch (pRud.FieldReadNamedInt("EncryptionType", 0)) {
        case 0: mEncrypted = false; break;
        case 1: mEncrypted = true; break;
        default:
            mError.SetLastError(KRud::eVERSION_NOT_SUPPORTED_YET,
                                "Encryption type is not supported");
            ok = false;
            break;
        }
    }
    if (pHeaderInfo && headerVersion > 1000) {
        KRudCurrentCameraResolution& camera = pHeaderInfo->mCurrentCameraResolution;
        ReadNamedBlock(pRud, "CurrentCameraResolution", [&] {
            camera.mCameraName = pRud.FieldReadNamedString("CameraName");
            camera.mCameraResolutionMode = pRud.FieldReadNamedString("CameraResolutionMode");
            camera.mCameraResolutionW = pRud.FieldReadNamedDouble("CameraResolutionW");
            camera.mCameraResolutionH = pRud.FieldReadNamedDouble("CameraResolutionH");
            camera.mIsPresent = true;
        });
    }
    if (pHeaderInfo && headerVersion > 1001) {
        ReadNamedBlock(pRud, "CreationTimeStamp", [&] {
            // Leaves only the lambda: ReadNamedBlock still closes the block, and
            // mCreationTimeStampPresent stays as it was.
            if (pRud.FieldReadNamedInt("Version") < kCreationTimeStampVersion) return;
            KRudTimeStamp& time = pHeaderInfo->mCreationTimeStamp;
            time.mYear = pRud.FieldReadNamedInt("Year");
            time.mMonth = pRud.FieldReadNamedInt("Month");
            time.mDay = pRud.FieldReadNamedInt("Day");
            time.mHour = pRud.FieldReadNamedInt("Hour");
            time.mMinute = pRud.FieldReadNamedInt("Minute");
            time.mSecond = pRud.FieldReadNamedInt("Second");
            time.mMillisecond = pRud.FieldReadNamedInt("Millisecond");
            pHeaderInfo->mCreationTimeStampPresent = true;
        });
        pHeaderInfo->mCreator = pRud.FieldReadNamedString("Creator");
    }
    if (pHeaderInfo && headerVersion > 1002) {
        ReadNamedBlock(pRud, "OtherFlags", [&] {
            pHeaderInfo->mPLE = pRud.FieldReadNamedInt("FlagPLE") == 1;
            pHeaderInfo->mIOPlugin = pRud.FieldReadNamedInt("FlagIOPlugin") == 1;
        });
    }
    if (ok && HasError()) ok = false;
    if (ok && pHeaderInfo) {
        // Brings the block back to its start, so the hook can look up fields that were already
        // read above.
        block.Rewind();
        ok = pHeaderInfo->ReadExtendedHeader(pRud);
    }
    // The hook may have left a child block open.
    while (mCurrentBlock && mCurrentBlock != &block) pRud.FieldReadBlockEnd();
    mCurrentBlock = saved;
    return ok;
}

void KRudImpl::WriteHeaderExtension(KRud& pRud, const KRudFileHeaderInfo* pHeaderInfo) {
    WriteNamedBlock(pRud, "RUDHeaderExtension", [&] {
        pRud.FieldWriteNamedInt("RUDHeaderVersion", kHeaderExtensionVersion);
        pRud.FieldWriteNamedInt("RUDVersion", mVersion);
        if (mBinary) pRud.FieldWriteNamedInt("EncryptionType", mEncrypted ? 1 : 0);
        // Of pHeaderInfo only the camera is written; the time comes from mTimeStamp and the
        // creator from the constant.
        if (pHeaderInfo && pHeaderInfo->mCurrentCameraResolution.mIsPresent &&
            !pHeaderInfo->mCurrentCameraResolution.mCameraResolutionMode.IsEmpty()) {
            const KRudCurrentCameraResolution& camera = pHeaderInfo->mCurrentCameraResolution;
            WriteNamedBlock(pRud, "CurrentCameraResolution", [&] {
                pRud.FieldWriteNamedKString("CameraName", camera.mCameraName);
                pRud.FieldWriteNamedKString("CameraResolutionMode", camera.mCameraResolutionMode);
                pRud.FieldWriteNamedDouble("CameraResolutionW", camera.mCameraResolutionW);
                pRud.FieldWriteNamedDouble("CameraResolutionH", camera.mCameraResolutionH);
            });
        }
        WriteNamedBlock(pRud, "CreationTimeStamp", [&] {
            pRud.FieldWriteNamedInt("Version", kCreationTimeStampVersion);
            pRud.FieldWriteNamedInt("Year", mTimeStamp.mYear);
            pRud.FieldWriteNamedInt("Month", mTimeStamp.mMonth);
            pRud.FieldWriteNamedInt("Day", mTimeStamp.mDay);
            pRud.FieldWriteNamedInt("Hour", mTimeStamp.mHour);
            pRud.FieldWriteNamedInt("Minute", mTimeStamp.mMinute);
            pRud.FieldWriteNamedInt("Second", mTimeStamp.mSecond);
            pRud.FieldWriteNamedInt("Millisecond", mTimeStamp.mMillisecond);
        });
        pRud.FieldWriteNamedString("Creator", kCreatorVersionText);
        WriteNamedBlock(pRud, "OtherFlags", [&] {
            pRud.FieldWriteNamedInt("FlagPLE", 0);
            // Written only when a writer is known and is not internal; the reader takes exactly 1
            // as set.
            if (mWriter && !mWriter->IsInternalPlugin()) pRud.FieldWriteNamedInt("FlagIOPlugin", 1);
        });
    });
}

// --- Section header ---------------------------------------------------------------

bool KRudImpl::WriteSectionHeader(KRud& pRud) {
    if (mBinary) {
        unsigned char fileId[KRud::kFileIdSize];
        KRud::ComputeFileId(mTimeStamp, fileId);
        pRud.FieldWriteBegin("FileId");
        pRud.FieldWriteRaw(fileId, sizeof fileId);
        pRud.FieldWriteEnd();
        // Kept in mFooterCode for the section's footer. FileId, this code and the CreationTime
        // text have to come from the same mTimeStamp, because a reader rebuilds the key from the
        // text.
        KRud::ComputeFooterCode(mTimeStamp, mFooterCode);
    }
    pRud.FieldWriteNamedKString("CreationTime", KRud::FormatCreationTime(mTimeStamp));
    pRud.FieldWriteNamedString("Creator", kCreatorBuildText);
    return !HasError();
}

bool KRudImpl::ReadSectionHeader(KRud& pRud, bool pLastSection) {
    unsigned char fileId[KRud::kFileIdSize] = {};
    bool hasFileId = false;
    if (pRud.FieldReadBegin("FileId")) {
        int size = 0;
        const void* raw = pRud.FieldReadRaw(size);
        if (raw) memcpy(fileId, raw, size < KRud::kFileIdSize ? size : KRud::kFileIdSize);
        hasFileId = true;
        pRud.FieldReadEnd();
    } else if (pRud.FieldReadBegin("Source")) {
        // A shorter text is padded with zeros.
        const char* text = pRud.FieldReadString();
        if (text) strncpy(reinterpret_cast<char*>(fileId), text, KRud::kFileIdSize);
        hasFileId = true;
        pRud.FieldReadEnd();
    }
    bool hasTime = false;
    if (pRud.FieldReadBegin("CreationTime")) {
        KRud::ParseCreationTime(pRud.FieldReadString(), mTimeStamp);
        hasTime = true;
        pRud.FieldReadEnd();
    }

    unsigned char code[KRud::kFileIdSize];
    mStream->SetPosition(static_cast<int64_t>(mSectionRoot->GetEnd()));
    const size_t read = mStream->Read(code, sizeof code);
    bool matches = false;
    if (hasFileId && hasTime) {
        // With both fields present the code must be whole, and a file that ends inside it is
        // reported as cut short, not as corrupted.
        if (read < sizeof code) {
            SetCutShortError();
            return false;
        }
        matches = KRud::CheckFooterCode(mTimeStamp, code, fileId);
    } else {
        // One field without the other fails. With neither, the section passes unless it is the
        // last one and bytes follow its root block.
        matches = !hasFileId && !hasTime && !(pLastSection && read > 0);
    }
    if (!matches) mError.SetLastErrorID(KRud::eFILE_CORRUPTED);
    return matches;
}

// --- Version -------------------------------------------------------------------------

void KRudSplitVersion(int pVersion, int& pMajor, int& pMinor, int& pRevision) {
    // 7123 splits into 7, 1 and 23: the last two digits together are the revision.
    pMajor = pVersion / 1000;
    pMinor = (pVersion % 1000) / 100;
    pRevision = pVersion % 100;
}

bool KRudImpl::CheckVersion() {
    int major = 0, minor = 0, revision = 0;
    KRudSplitVersion(mVersion, major, minor, revision);
    if (major < 7 || (major == 7 && mRud7Mode)) return true;
    char text[128];
    snprintf(text, sizeof text, "RUD file version %d.%d.%d is not supported in this product",
             major, minor, revision);
    mError.SetLastError(KRud::eVERSION_NOT_SUPPORTED_YET, text);
    // The list is reduced to one entry with the refused version, so that version can still be
    // looked up after the failure.
    mSections.Clear();
    mSections.Add({0, mVersion});
    return false;
}

}  // namespace rudsdk_20102
