#include "rudfilesdk/base/krudfieldblock.h"

#include <strings.h>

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

// Index of the first field whose name is not below pName; pFound tells
// whether that field has the name.
int LowerBound(const KArrayTemplate<KRudField*>& pFields, const char* pName, size_t pLength,
               bool& pFound) {
    int low = 0;
    int high = pFields.GetCount();
    pFound = false;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const KString& name = pFields.GetAt(middle)->mName;
        int order = strncasecmp(name.Buffer(), pName, pLength);
        if (order == 0 && static_cast<size_t>(name.GetLen()) != pLength) {
            order = static_cast<size_t>(name.GetLen()) < pLength ? -1 : 1;
        }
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

KRudField* KRudFieldBlock::FindField(const char* pName) const {
    if (!pName) return nullptr;
    bool found = false;
    const int index = LowerBound(mFields, pName, strlen(pName), found);
    return found ? mFields.GetAt(index) : nullptr;
}

KRudField* KRudFieldBlock::FindOrAddField(const char* pName, size_t pLength) {
    // An empty name (an ASCII "" before a ':') may come without any bytes.
    if (pLength == 0) pName = "";
    bool found = false;
    const int index = LowerBound(mFields, pName, pLength, found);
    if (found) return mFields.GetAt(index);
    KRudField* field = new (std::nothrow) KRudField;
    if (!field) return nullptr;
    if (!field->mName.AssignCopy(pLength, pName) || mFields.InsertAt(index, field) < 0) {
        delete field;
        return nullptr;
    }
    if (mCurrentField >= index) ++mCurrentField;
    return field;
}

void KRudFieldBlock::SelectField(KRudField* pField) { mCurrentField = mFields.Find(pField); }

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

void KRudFieldBlock::CloseSection() {
    // A child entered beside a kept one lies after it in the buffer, so the
    // kept one stays.
    if (!mKeptChild && mChild && mChild->mParsed && !mChild->mOwnsBuffer) {
        mKeptChild = mChild;
        mChild = nullptr;
        mKeptChild->Restart();
    }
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
    delete mChild;
    mChild = nullptr;
}

uint64_t KRudFieldBlock::FreeBufferStart() const {
    const bool keptInBuffer = mKeptChild && mKeptChild->mBuffer && !mKeptChild->mOwnsBuffer;
    return keptInBuffer ? mUsed + mKeptChild->mUsed : mUsed;
}

}  // namespace rudsdk_20102
