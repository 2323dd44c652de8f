// The binary writer: records are streamed with placeholder headers, and each
// record's end offset, value count and value bytes are patched in once the
// next record of its level (or the level's null record) begins.

#include <cstring>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

bool KRudImpl::WriteBytes(const void* pData, size_t pCount) {
    if (pCount == 0) return true;
    if (mStream->Write(pData, pCount) == pCount) return true;
    mError.SetLastErrorID(11);
    return false;
}

// Offsets of the binary syntax are 32-bit; a file cannot grow past them.
bool KRudImpl::CurrentPosition(uint64_t& pPosition) {
    const int64_t position = mStream->Tell();
    if (position < 0 || position > static_cast<int64_t>(UINT32_MAX)) {
        SetWriteError("Write field error : File too large");
        return false;
    }
    pPosition = static_cast<uint64_t>(position);
    return true;
}

// Completes the level's current record. The stream must stand at the record's end, nested block
// included, because that position becomes the end offset. A record at 100 with a 4-byte name and
// one 8-byte number ends at 100 + 13 + 4 + 9 = 126, with count 1 and 9 value bytes.
void KRudImpl::BinaryPatchLevel() {
    KRudRecordLevel& level = mLevels[mDepth];
    // Zero marks a level with no record yet.
    if (level.mStart == 0) return;
    uint64_t position = 0;
    if (!CurrentPosition(position)) return;
    unsigned char header[12];
    StoreNumber(header, static_cast<uint32_t>(position), mBigEndian);
    StoreNumber(header + 4, level.mValueCount, mBigEndian);
    StoreNumber(header + 8, level.mValueBytes, mBigEndian);
    mStream->SetPosition(static_cast<int64_t>(level.mStart));
    WriteBytes(header, sizeof header);
    // Back to the end, or the next write would land on this record's name length byte.
    mStream->SetPosition(static_cast<int64_t>(position));
}

void KRudImpl::BinaryBeginField(const char* pName) {
    size_t length = strlen(pName);
    // A quoted name is stored without its quotes.
    if (pName[0] == '"') {
        pName += 1;
        length = length >= 2 ? length - 2 : 0;
    }
    if (length > kMaxBinaryNameLength) {
        SetWriteError("Write field error : Field name too long");
        return;
    }
    uint64_t position = 0;
    if (!CurrentPosition(position)) return;
    BinaryPatchLevel();
    mLevels[mDepth] = {position, 0, 0};
    unsigned char header[kRecordHeaderSize] = {};
    header[12] = static_cast<unsigned char>(length);
    if (WriteBytes(header, sizeof header)) WriteBytes(pName, length);
}

void KRudImpl::BinaryWriteNullRecord() {
    BinaryPatchLevel();
    uint64_t position = 0;
    if (!CurrentPosition(position)) return;
    // The null record becomes the level's current record: if another field follows at this level,
    // BinaryPatchLevel gives it an end offset, and it then links to that field instead of ending
    // the chain.
    mLevels[mDepth] = {position, 0, 0};
    static const unsigned char kNullRecord[kNullRecordSize] = {};
    WriteBytes(kNullRecord, sizeof kNullRecord);
}

void KRudImpl::BinaryBlockBegin() {
    if (mLevels.GetCount() <= mDepth + 1 && mLevels.Add({0, 0, 0}) < 0) {
        SetWriteError("Write field error : Out of memory");
        return;
    }
    ++mDepth;
    // A reused entry still holds the last record of an earlier block at this depth; without the
    // reset that record would be patched again.
    mLevels[mDepth] = {0, 0, 0};
}

void KRudImpl::BinaryBlockEnd() {
    // Must precede the depth change: it closes the inner level, while the parent's record stays
    // open until its own level moves on.
    BinaryWriteNullRecord();
    --mDepth;
}

void KRudImpl::BinaryWriteScalar(char pCode, const void* pPayload, size_t pSize) {
    // One code byte and the payload, so pSize must not exceed 8.
    unsigned char value[9];
    value[0] = static_cast<unsigned char>(pCode);
    memcpy(value + 1, pPayload, pSize);
    if (mBigEndian) ReverseBytes(value + 1, pSize);
    KRudRecordLevel& level = mLevels[mDepth];
    level.mValueCount += 1;
    level.mValueBytes += static_cast<uint32_t>(1 + pSize);
    WriteBytes(value, 1 + pSize);
}

bool KRudImpl::BinaryWriteSizedHeader(char pCode, uint32_t pSize) {
    unsigned char header[5];
    header[0] = static_cast<unsigned char>(pCode);
    StoreNumber(header + 1, pSize, mBigEndian);
    KRudRecordLevel& level = mLevels[mDepth];
    level.mValueCount += 1;
    // Counts the code, the 4-byte size and the payload (8 for 3 bytes of data), so the caller must
    // write exactly pSize bytes next.
    level.mValueBytes += 5 + pSize;
    return WriteBytes(header, sizeof header);
}

void KRudImpl::BinaryWriteSized(char pCode, const void* pData, uint32_t pSize) {
    if (BinaryWriteSizedHeader(pCode, pSize)) WriteBytes(pData, pSize);
}

}  // namespace rudsdk_20102
