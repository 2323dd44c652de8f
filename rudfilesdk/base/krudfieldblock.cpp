#include "rudfilesdk/base/krudfieldblock.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

KRudFieldInstance::~KRudFieldInstance() {
    KFree(mOwnedBytes);
}

KRudFieldInstance* KRudField::AddInstance() {
    KRudFieldInstance* instance = new (std::nothrow) KRudFieldInstance;
    if (instance && mInstances.Add(instance) < 0) {
        delete instance;
        return nullptr;
    }
    return instance;
}

KRudFieldBlock::KRudFieldBlock(KChainedFile* pStream, uint32_t pStart, uint64_t pLimit,
                               bool pBinary, bool pSwap, KRudFieldBlock* pParent)
    : mStream(pStream),
      mStart(pStart),
      mLimit(pLimit),
      mBinary(pBinary),
      mSwap(pSwap),
      mNested(pParent != nullptr),
      mParent(pParent) {}

KRudFieldBlock::~KRudFieldBlock() {
    delete mChild;
    delete mKeptChild;
    mFields.DeleteAllAndClear();
    if (mOwnsBuffer) KFree(mBuffer);
}

bool KRudFieldBlock::Parse() {
    if (!mParsed) mParsed = mBinary ? ParseBinary() : ParseAscii();
    return mParsed;
}

bool KRudFieldBlock::SeekField(const char* pName, int64_t& pPosition) {
    return mBinary ? SeekBinaryField(pName, pPosition) : SeekAsciiField(pName);
}

namespace {

// A wanted name that ends at its NUL rather than at a given length.
constexpr size_t kNulTerminated = SIZE_MAX;

int FoldAsciiCase(unsigned char pByte) {
    return pByte >= 'A' && pByte <= 'Z' ? pByte + ('a' - 'A') : pByte;
}

// Orders a field's name against a wanted name of pLength bytes: the bytes
// are compared with ASCII letters folded to lower case up to the wanted
// length or a NUL on both sides, then the shorter name comes first. Done
// inline, as look-ups by name are a large share of reading a block.
int CompareName(const KString& pName, const char* pWanted, size_t pLength) {
    const auto* name = reinterpret_cast<const unsigned char*>(pName.Buffer());
    const auto* wanted = reinterpret_cast<const unsigned char*>(pWanted);
    size_t compared = 0;
    for (;; ++compared) {
        if (pLength != kNulTerminated && compared == pLength) break;
        const unsigned char byte = name[compared];
        const unsigned char wantedByte = wanted[compared];
        // Bytes that are the same need no folding: names are mostly asked
        // for in the letter case they are written in.
        if (byte == wantedByte) {
            if (byte == '\0') break;
            continue;
        }
        const int difference = FoldAsciiCase(byte) - FoldAsciiCase(wantedByte);
        if (difference != 0) return difference;
    }
    const size_t wantedLength = pLength == kNulTerminated ? compared : pLength;
    const size_t nameLength = static_cast<size_t>(pName.GetLen());
    return nameLength == wantedLength ? 0 : nameLength < wantedLength ? -1 : 1;
}

// The bit of a name's first byte, letter case folded, in a block's mask of
// the first bytes of its names.
uint64_t FirstByteBit(const char* pName) {
    return uint64_t{1} << (FoldAsciiCase(static_cast<unsigned char>(pName[0])) % 64);
}

// Index of the first field whose name is not below pName; pFound tells
// whether that field has the name.
int LowerBound(const KArrayTemplate<KRudField*>& pFields, const char* pName, size_t pLength,
               bool& pFound) {
    int low = 0;
    int high = pFields.GetCount();
    pFound = false;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareName(pFields.GetAt(middle)->mName, pName, pLength);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
            pFound = pFound || order == 0;
        }
    }
    return low;
}

}  // namespace

int KRudFieldBlock::FindFieldIndex(const char* pName) const {
    // Most names asked for are absent, and most of those begin unlike any
    // of the block's names.
    if (!pName || (mFirstByteMask & FirstByteBit(pName)) == 0) return -1;
    bool found = false;
    const int index = LowerBound(mFields, pName, kNulTerminated, found);
    return found ? index : -1;
}

KRudField* KRudFieldBlock::FindOrAddField(const char* pName, size_t pLength) {
    ++mRecordCount;
    // An empty name (an ASCII "" before a ':') may come without any bytes.
    if (pLength == 0) pName = "";
    // Records of one name often follow each other (a block's properties or
    // connections): the name filed last is tried first, byte for byte.
    if (mLastFiled && static_cast<size_t>(mLastFiled->mName.GetLen()) == pLength &&
        memcmp(mLastFiled->mName.Buffer(), pName, pLength) == 0) {
        return mLastFiled;
    }
    bool found = false;
    const int index = LowerBound(mFields, pName, pLength, found);
    if (found) return mLastFiled = mFields.GetAt(index);
    KRudField* field = new (std::nothrow) KRudField;
    if (!field) return nullptr;
    if (!field->mName.AssignCopy(pLength, pName) || mFields.InsertAt(index, field) < 0) {
        delete field;
        return nullptr;
    }
    if (mCurrentField >= index) ++mCurrentField;
    mFirstByteMask |= FirstByteBit(pName);
    return mLastFiled = field;
}

void KRudFieldBlock::Restart() {
    CloseChild();
    mCurrentField = -1;
    for (KRudField* field : mFields) {
        field->mReadIndex = 0;
        for (KRudFieldInstance* instance : field->mInstances) instance->mCursor = 0;
    }
}

void KRudFieldBlock::Rewind() {
    Restart();
    mCurrentField = mFields.GetCount() ? 0 : -1;
}

bool KRudFieldBlock::KeepChild() {
    if (!mChild || !mChild->mParsed || mChild->mOwnsBuffer) return false;
    // A child entered beside a kept one lies after it in the buffer: the
    // space the kept one leaves is simply not used again.
    delete mKeptChild;
    mKeptChild = mChild;
    mChild = nullptr;
    mKeptChild->Restart();
    return true;
}

bool KRudFieldBlock::IsLarge() const {
    return mRecordCount >= kKeptRecordCount || mKeptChild;
}

void KRudFieldBlock::CloseSection() {
    KeepChild();
    Rewind();
}

KRudFieldBlock* KRudFieldBlock::OpenChild(const KRudFieldInstance& pInstance) {
    CloseChild();
    if (mKeptChild && mKeptChild->mStart == pInstance.mNestedOffset &&
        mKeptChild->mLimit == pInstance.mNestedLimit) {
        mChild = mKeptChild;
        mKeptChild = nullptr;
        return mChild;
    }
    mChild = new (std::nothrow) KRudFieldBlock(mStream, pInstance.mNestedOffset,
                                               pInstance.mNestedLimit, mBinary, mSwap, this);
    return mChild;
}

void KRudFieldBlock::CloseChild() {
    if (mChild && !mKeptChild && mChild->IsLarge() && KeepChild()) return;
    delete mChild;
    mChild = nullptr;
}

uint64_t KRudFieldBlock::FreeBufferStart() const {
    const bool keptInBuffer = mKeptChild && mKeptChild->mBuffer && !mKeptChild->mOwnsBuffer;
    return keptInBuffer ? static_cast<uint64_t>(mKeptChild->mBuffer - mBuffer) +
                              mKeptChild->FreeBufferStart()
                        : mUsed;
}

}  // namespace rudsdk_20102
