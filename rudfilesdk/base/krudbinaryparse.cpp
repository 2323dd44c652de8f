// Binary block parsing: the extent walk, the records and the index of each
// record's values. Every offset, count and length read from the file is
// checked against the bytes that really hold it before it is used.

#include <cstring>

#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudsyntax.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

namespace {

// Value lists are placed so that an array right after the list's first code
// byte and array header lands on an 8-byte boundary, which lets the common
// one-array record be returned in place.
constexpr uint64_t kValueAlignment = 8;
constexpr uint64_t kValueSkew = 1 + kArrayHeaderSize;

uint64_t AlignedValueStart(uint64_t pOffset) {
    const uint64_t skew = kValueSkew % kValueAlignment;
    return pOffset + ((kValueAlignment + kValueAlignment - skew - pOffset % kValueAlignment) %
                      kValueAlignment);
}

bool ReadExact(KChainedFile* pStream, void* pBuffer, uint64_t pCount) {
    return pStream->Read(pBuffer, pCount) == pCount;
}

}  // namespace

// The records of one block follow each other through their end offsets up to
// the null record. Each end offset must lie past its record's 13-byte header
// (so the walk moves strictly forward) and leave room for the block's null
// record before the limit; a crafted chain therefore cannot loop or leave the
// data. A nested block's null record ends where its record does. A section
// root's limit is the end of the file: a root that runs past it is cut
// short.
bool KRudFieldBlock::FindBinaryExtent(uint64_t& pNullRecord) {
    const auto runsPastLimit = [this] {
        mCutShort = !mNested;
        return false;
    };
    uint64_t position = mStart;
    for (;;) {
        if (position + kNullRecordSize > mLimit) return runsPastLimit();
        mStream->SetPosition(static_cast<int64_t>(position));
        unsigned char word[4];
        if (!ReadExact(mStream, word, sizeof word)) return runsPastLimit();
        const uint64_t end = LoadNumber<uint32_t>(word, mSwap);
        if (end == 0) break;
        if (end + kNullRecordSize > mLimit) return runsPastLimit();
        if (end < position + kRecordHeaderSize) return false;
        position = end;
    }
    // A nested block's null record closes its record: an earlier one is a
    // record's end damaged into a chain that skips the rest.
    if (mNested && position + kNullRecordSize != mLimit) return false;
    pNullRecord = position;
    return true;
}

bool KRudFieldBlock::ParseBinary() {
    if (!mStream->IsOpen()) return true;
    uint64_t nullRecord = 0;
    if (!FindBinaryExtent(nullRecord)) return false;
    mEnd = nullRecord + kNullRecordSize;

    // One buffer for the value lists of the whole block: the free part of
    // the parent's buffer when it is large enough, else a new one.
    const uint64_t extent = nullRecord - mStart;
    const uint64_t parentFree = mParent ? mParent->FreeBufferStart() : 0;
    if (mParent && mParent->mBuffer && parentFree <= mParent->mCapacity &&
        mParent->mCapacity - parentFree >= extent) {
        mBuffer = mParent->mBuffer + parentFree;
        mCapacity = mParent->mCapacity - parentFree;
    } else if (extent > 0 && extent <= kMaxSharedBufferSize) {
        mBuffer = static_cast<unsigned char*>(KMalloc(static_cast<size_t>(extent)));
        mCapacity = mBuffer ? extent : 0;
        mOwnsBuffer = mBuffer != nullptr;
    }

    uint64_t position = mStart;
    char name[kMaxBinaryNameLength];
    while (position < nullRecord) {
        mStream->SetPosition(static_cast<int64_t>(position));
        unsigned char header[kRecordHeaderSize];
        if (!ReadExact(mStream, header, sizeof header)) return false;
        const uint64_t end = LoadNumber<uint32_t>(header, mSwap);
        const uint32_t valueCount = LoadNumber<uint32_t>(header + 4, mSwap);
        const uint32_t valueBytes = LoadNumber<uint32_t>(header + 8, mSwap);
        const uint32_t nameLength = header[12];
        // The extent walk read these same end offsets; the stream must still
        // agree with it.
        if (end <= position || end > nullRecord) return false;
        const uint64_t valuesStart = position + kRecordHeaderSize + nameLength;
        const uint64_t valuesEnd = valuesStart + valueBytes;
        if (valuesEnd > end) return false;
        // Every value takes at least two bytes (a code and a payload byte).
        if (valueCount > valueBytes / 2) return false;
        if (!ReadExact(mStream, name, nameLength)) return false;

        KRudField* field = FindOrAddField(name, nameLength);
        KRudFieldInstance* instance = field ? field->AddInstance() : nullptr;
        if (!instance) return false;
        if (valueCount != 0 && !ReadBinaryValues(*instance, valueCount, valueBytes)) return false;
        if (valuesEnd < end) {
            instance->mNestedOffset = static_cast<uint32_t>(valuesEnd);
            instance->mNestedLimit = static_cast<uint32_t>(end);
        }
        position = end;
    }
    mStream->SetPosition(static_cast<int64_t>(nullRecord + kNullRecordSize));
    return true;
}

// Reads a value list from the stream position into the block's buffer, or
// into a buffer of its own when the block has none or it is full, and
// indexes it.
bool KRudFieldBlock::ReadBinaryValues(KRudFieldInstance& pInstance, uint32_t pValueCount,
                                      uint32_t pValueBytes) {
    unsigned char* target = nullptr;
    const uint64_t start = AlignedValueStart(mUsed);
    if (mBuffer && start + pValueBytes <= mCapacity) {
        target = mBuffer + start;
        mUsed = start + pValueBytes;
    } else {
        const uint64_t skew = AlignedValueStart(0);
        unsigned char* own = static_cast<unsigned char*>(KMalloc(skew + pValueBytes));
        if (!own) return false;
        pInstance.mOwnedBytes = own;
        target = own + skew;
    }
    pInstance.mBytes = target;
    pInstance.mByteCount = pValueBytes;
    if (!ReadExact(mStream, target, pValueBytes)) return false;
    if (IndexBinaryValues(pInstance, pValueCount)) return true;
    // A failed block stays readable until it is left: a list that is not
    // indexed whole shows no values rather than positions never filled in.
    pInstance.mPositions.Clear();
    pInstance.mStride = 0;
    return false;
}

namespace {

// The size of each value with its code when the list is pValueCount values
// of one fixed-size code filling it exactly; 0 otherwise.
uint32_t UniformStride(const unsigned char* pBytes, uint64_t pSize, uint32_t pValueCount) {
    const char code = static_cast<char>(pBytes[0]);
    const int fixed = FixedPayloadSize(code);
    if (fixed <= 0) return 0;  // unknown codes, strings, raw bytes and arrays
    const uint64_t stride = 1 + static_cast<uint64_t>(fixed);
    if (stride * pValueCount != pSize) return 0;
    for (uint64_t position = stride; position < pSize; position += stride) {
        if (static_cast<char>(pBytes[position]) != code) return 0;
    }
    return static_cast<uint32_t>(stride);
}

}  // namespace

// Records where each value's payload starts. Each value must lie wholly
// inside the value list: a length word that reaches past it rejects the
// record, so later reads never look beyond the bytes read. Only an array
// that ends the list may declare more bytes than the list holds: the
// values before it are sound, and decoding it refuses that one field.
bool KRudFieldBlock::IndexBinaryValues(KRudFieldInstance& pInstance, uint32_t pValueCount) {
    if (pValueCount > INT32_MAX) return false;
    pInstance.mStride = UniformStride(pInstance.mBytes, pInstance.mByteCount, pValueCount);
    if (pInstance.mStride) {
        pInstance.mUniformCount = static_cast<int>(pValueCount);
        return true;
    }
    if (!pInstance.mPositions.SetCount(static_cast<int>(pValueCount))) return false;
    const unsigned char* bytes = pInstance.mBytes;
    const uint64_t size = pInstance.mByteCount;
    uint64_t position = 0;
    for (uint32_t i = 0; i < pValueCount; ++i) {
        if (position >= size) return false;
        const char code = static_cast<char>(bytes[position]);
        const int fixed = FixedPayloadSize(code);
        if (fixed < 0) return false;
        const uint64_t payload = position + 1;
        uint64_t step = 1 + static_cast<uint64_t>(fixed);
        if (code == 'S' || code == 'R') {
            if (payload + 4 > size) return false;
            step = 5 + static_cast<uint64_t>(LoadNumber<uint32_t>(bytes + payload, mSwap));
        } else if (IsArrayCode(code)) {
            if (payload + kArrayHeaderSize > size) return false;
            step = 1 + kArrayHeaderSize +
                   static_cast<uint64_t>(LoadNumber<uint32_t>(bytes + payload + 8, mSwap));
        }
        const bool lastArray = IsArrayCode(code) && i + 1 == pValueCount;
        if (position + step > size && !lastArray) return false;
        pInstance.mPositions[static_cast<int>(i)] = static_cast<uint32_t>(payload);
        position += step;
    }
    return true;
}

bool KRudFieldBlock::SeekBinaryField(const char* pName, int64_t& pPosition) {
    if (!mStream->IsOpen()) return false;
    const uint64_t position = mStart;
    if (position + kRecordHeaderSize > mLimit) return false;
    mStream->SetPosition(static_cast<int64_t>(position));
    unsigned char header[kRecordHeaderSize];
    if (!ReadExact(mStream, header, sizeof header)) return false;
    const uint64_t end = LoadNumber<uint32_t>(header, mSwap);
    const uint64_t valueBytes = LoadNumber<uint32_t>(header + 8, mSwap);
    const uint32_t nameLength = header[12];
    const uint64_t valuesEnd = position + kRecordHeaderSize + nameLength + valueBytes;
    if (end == 0 || valuesEnd > end || end > mLimit) return false;
    char name[kMaxBinaryNameLength];
    if (!ReadExact(mStream, name, nameLength)) return false;
    if (nameLength != strlen(pName) || memcmp(name, pName, nameLength) != 0) return false;
    if (valuesEnd >= end) return false;

    mStart = static_cast<uint32_t>(valuesEnd);
    mLimit = end;
    mNested = true;
    pPosition = static_cast<int64_t>(end);
    // Past the null record that closes the level, when one follows.
    unsigned char word[4];
    mStream->SetPosition(static_cast<int64_t>(end));
    if (ReadExact(mStream, word, sizeof word) && LoadNumber<uint32_t>(word, mSwap) == 0) {
        pPosition = static_cast<int64_t>(end + kNullRecordSize);
    }
    return true;
}

}  // namespace rudsdk_20102
