// KRud reading: navigation through blocks, fields and instances, and the
// typed reads of the current instance's values in both syntaxes.

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kbase64.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudbinaryvalues.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/krudzlibcodec.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

using namespace krudsyntax;

namespace {

// A deflate stream expands its input at most about 1032 times; an array that
// claims more than that from its compressed bytes cannot be valid, and is
// refused before its buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;

// One value taken from the current instance.
struct ValueRef {
    // Binary: the type code, the payload and the bytes up to the next value.
    char mCode = 0;
    const unsigned char* mPayload = nullptr;
    uint64_t mPayloadSize = 0;
    // ASCII: the value's text, and the end of the block's texts, up to
    // which it may be read.
    const char* mText = nullptr;
    const char* mTextEnd = nullptr;
};

// ASCII float and double texts keep only normal magnitudes: smaller ones
// (denormals) read as 0.
double FlushTiny(double pValue, double pSmallestNormal) {
    return pValue != 0.0 && std::fabs(pValue) < pSmallestNormal ? 0.0 : pValue;
}

struct ArrayElement {
    char mCode;
    size_t mSize;
};

}  // namespace

// --- Access to the current instance -------------------------------------------

namespace {

KRudFieldInstance* CurrentInstance(KRudImpl& pImpl) {
    KRudFieldBlock* block = pImpl.mCurrentBlock;
    KRudField* field = block ? block->GetCurrentField() : nullptr;
    if (!field || field->mReadIndex >= field->mInstances.GetCount()) return nullptr;
    return field->mInstances.GetAt(field->mReadIndex);
}

// Takes the value at the cursor of pInstance (an instance of pBlock, or
// null) and moves the cursor on; false when there is none.
bool TakeValueOf(const KRudFieldBlock* pBlock, KRudFieldInstance* pInstance, ValueRef& pValue) {
    if (!pInstance || pInstance->mCursor >= pInstance->GetValueCount()) return false;
    const int index = pInstance->mCursor++;
    const uint32_t position = pInstance->GetPosition(index);
    if (!pBlock->IsBinary()) {
        pValue.mText = pBlock->GetValueText(position);
        pValue.mTextEnd = pBlock->GetValueTextsEnd();
        return true;
    }
    const uint64_t next = index + 1 < pInstance->GetValueCount()
                              ? pInstance->GetPosition(index + 1) - 1
                              : pInstance->mByteCount;
    pValue.mCode = static_cast<char>(pInstance->mBytes[position - 1]);
    pValue.mPayload = pInstance->mBytes + position;
    pValue.mPayloadSize = next - position;
    return true;
}

// The same on the current instance, which is reported in pInstance.
bool TakeValue(KRudImpl& pImpl, ValueRef& pValue, KRudFieldInstance** pInstance = nullptr) {
    KRudFieldInstance* instance = CurrentInstance(pImpl);
    if (pInstance) *pInstance = instance;
    return TakeValueOf(pImpl.mCurrentBlock, instance, pValue);
}

// The first sizeof(T) payload bytes whatever the code; 0 when the value is
// shorter.
template <typename T>
T LoadPayload(const ValueRef& pValue, bool pSwap) {
    if (pValue.mPayloadSize < sizeof(T)) return 0;
    return LoadNumber<T>(pValue.mPayload, pSwap);
}

bool Swapped(const KRudImpl& pImpl) { return pImpl.mCurrentBlock->IsSwapped(); }

}  // namespace

// --- Navigation ---------------------------------------------------------------

bool KRud::FieldReadBegin(const char* pName) {
    KRudFieldBlock* block = mImpl->mCurrentBlock;
    const int index = block ? block->FindFieldIndex(pName) : -1;
    if (index < 0) return false;
    block->SelectField(index);
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    if (!instance) return false;
    instance->mCursor = 0;
    return true;
}

bool KRud::FieldReadBeginInstance(const char* pName, int pInstance) {
    KRudFieldBlock* block = mImpl->mCurrentBlock;
    const int index = block ? block->FindFieldIndex(pName) : -1;
    KRudField* field = index >= 0 ? block->GetField(index) : nullptr;
    if (!field || pInstance < 0 || pInstance >= field->mInstances.GetCount()) return false;
    block->SelectField(index);
    field->mReadIndex = pInstance;
    field->mInstances.GetAt(pInstance)->mCursor = 0;
    return true;
}

void KRud::FieldReadEnd() {
    KRudFieldBlock* block = mImpl->mCurrentBlock;
    KRudField* field = block ? block->GetCurrentField() : nullptr;
    if (field && field->mReadIndex < field->mInstances.GetCount()) ++field->mReadIndex;
}

int KRud::FieldGetInstanceCount(const char* pName) {
    KRudFieldBlock* block = mImpl->mCurrentBlock;
    KRudField* field = block ? block->FindField(pName) : nullptr;
    return field ? field->mInstances.GetCount() : 0;
}

bool KRud::FieldReadBlockBegin() {
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    if (!instance || instance->mNestedOffset == 0) return false;
    KRudFieldBlock* parent = mImpl->mCurrentBlock;
    // Whatever fails below leaves the block unread: the reader goes on
    // past it and says so.
    const auto unread = [&] {
        const KRudField* field = parent->GetCurrentField();
        if (mImpl->mFirstUnreadBlock.IsEmpty() && field) mImpl->mFirstUnreadBlock = field->mName;
    };
    KRudFieldBlock* child = parent->OpenChild(*instance);
    if (!child) {
        mImpl->mError.SetLastErrorID(eFILE_CORRUPTED);
        unread();
        return false;
    }
    mImpl->mCurrentBlock = child;
    if (!child->Parse()) {
        mImpl->SetParseError(*child);
        unread();
        return false;
    }
    return true;
}

void KRud::FieldReadBlockEnd() {
    KRudFieldBlock* parent = mImpl->mCurrentBlock ? mImpl->mCurrentBlock->GetParent() : nullptr;
    if (!parent) return;
    parent->CloseChild();
    mImpl->mCurrentBlock = parent;
}

void KRud::FieldReadResetPosition() {
    if (mImpl->mCurrentBlock) mImpl->mCurrentBlock->Rewind();
}

// --- Values -------------------------------------------------------------------

int KRud::FieldReadGetCount() {
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    return instance ? instance->GetValueCount() : 0;
}

int KRud::FieldReadGetRemain() {
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    return instance ? instance->GetValueCount() - instance->mCursor : 0;
}

char KRud::FieldReadGetType() {
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    if (!instance || instance->mCursor >= instance->GetValueCount()) return 'S';
    const uint32_t position = instance->GetPosition(instance->mCursor);
    if (mImpl->mCurrentBlock->IsBinary()) return static_cast<char>(instance->mBytes[position - 1]);
    return mImpl->mCurrentBlock->GetValueText(position)[0] == '*' ? 'a' : 'S';
}

char KRud::FieldReadChar() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0;
    if (value.mText) return value.mText[0];
    return value.mCode == 'C' ? static_cast<char>(value.mPayload[0]) : 0;
}

int KRud::FieldReadByte() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0;
    if (value.mText) {
        return static_cast<signed char>(krudnumbertext::ReadInt64(value.mText, value.mTextEnd));
    }
    return static_cast<signed char>(LoadPayload<uint8_t>(value, false));
}

short KRud::FieldReadShort() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0;
    if (value.mText) {
        return static_cast<short>(krudnumbertext::ReadInt64(value.mText, value.mTextEnd));
    }
    return static_cast<short>(LoadPayload<uint16_t>(value, Swapped(*mImpl)));
}

namespace {

// Decimal, read as unsigned and kept as its low 32 bits, so "-1" gives -1.
int ParseAsciiInt(const char* pText, const char* pEnd) {
    return static_cast<int>(static_cast<uint32_t>(krudnumbertext::ReadUInt64(pText, pEnd)));
}

float ParseAsciiFloat(const char* pText, const char* pEnd) {
    return static_cast<float>(FlushTiny(krudnumbertext::ReadFloat(pText, pEnd), FLT_MIN));
}

double ParseAsciiDouble(const char* pText, const char* pEnd) {
    return FlushTiny(krudnumbertext::ReadDouble(pText, pEnd), DBL_MIN);
}

}  // namespace

int KRud::FieldReadInt() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0;
    if (value.mText) return ParseAsciiInt(value.mText, value.mTextEnd);
    return static_cast<int>(LoadPayload<uint32_t>(value, Swapped(*mImpl)));
}

bool KRud::FieldReadBool() { return FieldReadInt() != 0; }

namespace {

// A 64-bit field holds unsigned values too (FieldWriteULongLong): binary
// stores their bits, ASCII their decimal text, which may pass the signed
// range. Such a text reads back as the same bits, as binary would, and as
// the narrower fields keep theirs; a text past every 64-bit value stays
// saturated.
int64_t ReadLongLongText(const char* pText, const char* pEnd) {
    const int64_t value = krudnumbertext::ReadInt64(pText, pEnd);
    uint64_t bits = 0;
    if (value == INT64_MAX && std::from_chars(pText, pEnd, bits).ec == std::errc())
        return static_cast<int64_t>(bits);
    return value;
}

}  // namespace

int64_t KRud::FieldReadLongLong() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0;
    if (value.mText) return ReadLongLongText(value.mText, value.mTextEnd);
    return LoadPayload<int64_t>(value, Swapped(*mImpl));
}

float KRud::FieldReadFloat() {
    ValueRef value;
    if (!TakeValue(*mImpl, value)) return 0.0f;
    if (value.mText) return ParseAsciiFloat(value.mText, value.mTextEnd);
    if (value.mCode == 'F') return LoadNumber<float>(value.mPayload, Swapped(*mImpl));
    if (value.mCode == 'D') {
        return static_cast<float>(LoadNumber<double>(value.mPayload, Swapped(*mImpl)));
    }
    return 0.0f;
}

namespace {

double DoubleOf(const ValueRef& pValue, bool pSwap) {
    if (pValue.mText) return ParseAsciiDouble(pValue.mText, pValue.mTextEnd);
    if (pValue.mCode == 'D') return LoadNumber<double>(pValue.mPayload, pSwap);
    if (pValue.mCode == 'F') return LoadNumber<float>(pValue.mPayload, pSwap);
    return 0.0;
}

}  // namespace

double KRud::FieldReadDouble() {
    ValueRef value;
    return TakeValue(*mImpl, value) ? DoubleOf(value, Swapped(*mImpl)) : 0.0;
}

void KRud::FieldReadDoubles(double* pValues, int pCount) {
    // The instance is looked up once for the whole run of values.
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    int i = 0;
    // A binary list of doubles alone (the bulk of geometry) is read payload
    // after payload, without taking each value apart.
    if (pCount > 0 && instance && instance->mStride == 1 + sizeof(double) &&
        instance->mBytes[0] == 'D' && instance->mCursor < instance->mUniformCount) {
        const int run = std::min(pCount, instance->mUniformCount - instance->mCursor);
        const bool swap = Swapped(*mImpl);
        const unsigned char* payload = instance->mBytes + instance->GetPosition(instance->mCursor);
        for (; i < run; ++i, payload += instance->mStride) pValues[i] = LoadNumber<double>(payload, swap);
        instance->mCursor += run;
    }
    for (; i < pCount; ++i) {
        ValueRef value;
        pValues[i] = TakeValueOf(mImpl->mCurrentBlock, instance, value)
                         ? DoubleOf(value, Swapped(*mImpl))
                         : 0.0;
    }
}

const char* KRud::FieldReadString() {
    ValueRef value;
    KRudFieldInstance* instance = nullptr;
    if (!TakeValue(*mImpl, value, &instance)) return "";
    if (value.mText) return value.mText;
    if (value.mCode != 'S') return "";
    const uint32_t length = LoadNumber<uint32_t>(value.mPayload, Swapped(*mImpl));
    const char* text = reinterpret_cast<const char*>(value.mPayload + 4);
    KRudByteBuffer& out = instance->mScratch;
    out.Clear();
    // "name\0\x01class" stands for "class::name".
    const char* split = nullptr;
    for (uint32_t i = 0; i + 1 < length; ++i) {
        if (text[i] == '\0' && text[i + 1] == '\x01') {
            split = text + i;
            break;
        }
    }
    bool ok = true;
    if (split) {
        const size_t nameLength = static_cast<size_t>(split - text);
        ok = out.Append(split + 2, length - nameLength - 2) && out.Append("::", 2) &&
             out.Append(text, nameLength);
    } else {
        ok = out.Append(text, length);
    }
    if (!ok || !out.AppendChar('\0')) return "";
    return reinterpret_cast<const char*>(out.Data());
}

const void* KRud::FieldReadRaw(int& pSize) {
    pSize = 0;
    ValueRef value;
    KRudFieldInstance* instance = nullptr;
    if (!TakeValue(*mImpl, value, &instance)) return nullptr;
    if (value.mText) {
        const size_t length = strlen(value.mText);
        KRudByteBuffer& out = instance->mScratch;
        if (length > INT32_MAX || !out.Resize(length / 4 * 3 + 3)) return nullptr;
        const int decoded = Base64Decode(value.mText, static_cast<int>(length), out.Data(),
                                         static_cast<int>(out.Size()));
        if (decoded <= 0) return nullptr;
        pSize = decoded;
        return out.Data();
    }
    // The length word and the bytes after it, which must lie inside the value.
    if (value.mPayloadSize < 4) return nullptr;
    const uint32_t length = LoadNumber<uint32_t>(value.mPayload, Swapped(*mImpl));
    if (length == 0 || length > value.mPayloadSize - 4 || length > INT32_MAX) return nullptr;
    pSize = static_cast<int>(length);
    return value.mPayload + 4;
}

KTime KRud::FieldReadTime() {
    KTime time;
    KRudFieldInstance* instance = CurrentInstance(*mImpl);
    if (!instance || instance->mCursor >= instance->GetValueCount()) return time;
    const bool ticks = mImpl->mCurrentBlock->IsBinary() ? FieldReadGetType() == 'L'
                                                       : mImpl->GetOpenSectionVersion() > 2000;
    if (ticks) {
        time.Set(FieldReadLongLong());
    } else {
        time.SetSecondDouble(FieldReadDouble());
    }
    return time;
}

// --- Arrays -------------------------------------------------------------------

namespace {

// Converts an ASCII element text (readable up to pEnd) into its binary form
// at pOut.
void ConvertAsciiElement(char pCode, const char* pText, const char* pEnd, unsigned char* pOut) {
    switch (pCode) {
    case 'd': {
        const double value = ParseAsciiDouble(pText, pEnd);
        memcpy(pOut, &value, sizeof value);
        break;
    }
    case 'f': {
        const float value = ParseAsciiFloat(pText, pEnd);
        memcpy(pOut, &value, sizeof value);
        break;
    }
    case 'i': {
        const int value = ParseAsciiInt(pText, pEnd);
        memcpy(pOut, &value, sizeof value);
        break;
    }
    case 'b': *pOut = krudnumbertext::ReadUInt64(pText, pEnd) != 0; break;
    default: *pOut = static_cast<unsigned char>(krudnumbertext::ReadInt64(pText, pEnd)); break;
    }
}

// A decoded array: its elements, their count and what the read found.
struct DecodedArray {
    const void* mElements = nullptr;
    int mCount = 0;
    KRud::EArrayRead mRead = KRud::eARRAY_NONE;
};

DecodedArray Refused(KRud::EArrayRead pRead) {
    DecodedArray array;
    array.mRead = pRead;
    return array;
}

DecodedArray Decoded(const void* pElements, int pCount) {
    DecodedArray array;
    array.mElements = pCount > 0 ? pElements : nullptr;
    array.mCount = pCount;
    array.mRead = KRud::eARRAY_READ;
    return array;
}

// "*N" followed by a nested block of exactly one field with exactly one
// instance of exactly N values; "*0" is an empty array. The elements'
// bytes are charged to the arrays' budget before they are converted.
DecodedArray DecodeAsciiArray(KRudImpl& pImpl, KRudFieldInstance& pInstance,
                              const ValueRef& pValue, ArrayElement pElement) {
    const char* end = nullptr;
    const int64_t count = krudnumbertext::ReadInt64(pValue.mText + 1, pValue.mTextEnd, end);
    if (end == pValue.mText + 1 || count < 0 || count > INT32_MAX) {
        return Refused(KRud::eARRAY_BAD_ELEMENTS);
    }
    if (count == 0) return Decoded(nullptr, 0);
    if (pInstance.mNestedOffset == 0) return Refused(KRud::eARRAY_BAD_ELEMENTS);
    KRudFieldBlock block(pImpl.mStream, pInstance.mNestedOffset, 0, false, false, nullptr);
    if (!block.Parse() || block.GetFieldCount() != 1) return Refused(KRud::eARRAY_BAD_ELEMENTS);
    const KRudField* field = block.GetField(0);
    if (field->mInstances.GetCount() != 1) return Refused(KRud::eARRAY_BAD_ELEMENTS);
    const KRudFieldInstance& elements = *field->mInstances.GetAt(0);
    if (elements.GetValueCount() != count) return Refused(KRud::eARRAY_BAD_ELEMENTS);
    if (!pImpl.mArrayBudget.Charge(count * static_cast<int64_t>(pElement.mSize))) {
        return Refused(KRud::eARRAY_PAST_LIMIT);
    }
    KRudByteBuffer& out = pInstance.mScratch;
    if (!out.Resize(static_cast<size_t>(count) * pElement.mSize)) {
        return Refused(KRud::eARRAY_NO_MEMORY);
    }
    for (int64_t i = 0; i < count; ++i) {
        ConvertAsciiElement(pElement.mCode, block.GetValueText(elements.mPositions[i]),
                            block.GetValueTextsEnd(), out.Data() + i * pElement.mSize);
    }
    return Decoded(out.Data(), static_cast<int>(count));
}

void ReverseElements(unsigned char* pData, uint64_t pCount, size_t pSize) {
    for (uint64_t i = 0; i < pCount; ++i) ReverseBytes(pData + i * pSize, pSize);
}

// Plain arrays (encoding 0) hold exactly count x size bytes; compressed ones
// (encoding 1) one zlib stream that ends with the last byte and inflates to
// exactly count x size bytes. Either must lie inside the value: the last
// value of a record may declare more bytes than the record holds. Their
// bytes are charged to the arrays' budget before they are taken. Elements
// are returned in place when the file's byte order and their alignment
// allow it.
DecodedArray DecodeBinaryArray(KRudImpl& pImpl, KRudFieldInstance& pInstance,
                               const ValueRef& pValue, ArrayElement pElement) {
    const bool swap = Swapped(pImpl);
    const uint32_t count = LoadNumber<uint32_t>(pValue.mPayload, swap);
    const uint32_t encoding = LoadNumber<uint32_t>(pValue.mPayload + 4, swap);
    const uint32_t length = LoadNumber<uint32_t>(pValue.mPayload + 8, swap);
    const unsigned char* data = pValue.mPayload + kArrayHeaderSize;
    const uint64_t size = static_cast<uint64_t>(count) * pElement.mSize;
    if (encoding != kArrayPlain && encoding != kArrayZlib) {
        return Refused(KRud::eARRAY_BAD_ENCODING);
    }
    if (length > pValue.mPayloadSize - kArrayHeaderSize) return Refused(KRud::eARRAY_PAST_RECORD);
    if (count > INT32_MAX) return Refused(KRud::eARRAY_BAD_SIZE);
    if (encoding == kArrayPlain && length != size) return Refused(KRud::eARRAY_BAD_SIZE);
    if (encoding == kArrayZlib && (size > INT32_MAX || length > INT32_MAX ||
                                   size > static_cast<uint64_t>(length) * kMaxInflateRatio + kInflateSlack)) {
        return Refused(KRud::eARRAY_BAD_INFLATE);
    }
    if (!pImpl.mArrayBudget.Charge(static_cast<int64_t>(size))) return Refused(KRud::eARRAY_PAST_LIMIT);

    KRudByteBuffer& out = pInstance.mScratch;
    if (encoding == kArrayPlain) {
        const bool aligned = reinterpret_cast<uintptr_t>(data) % pElement.mSize == 0;
        if (!swap && aligned && pElement.mCode != 'b') {
            return Decoded(data, static_cast<int>(count));
        }
        if (!out.Resize(static_cast<size_t>(size))) return Refused(KRud::eARRAY_NO_MEMORY);
        if (size) memcpy(out.Data(), data, static_cast<size_t>(size));
    } else {
        if (!out.Resize(static_cast<size_t>(size))) return Refused(KRud::eARRAY_NO_MEMORY);
        KRudFieldZlibBufferConsumer consumer(out.Data(), static_cast<int>(size));
        KRudZlibCodec codec;
        if (codec.Inflate(consumer, data, static_cast<int>(length)) != static_cast<int>(length) ||
            consumer.GetWritten() != static_cast<int>(size)) {
            return Refused(KRud::eARRAY_BAD_INFLATE);
        }
    }
    if (swap) ReverseElements(out.Data(), count, pElement.mSize);
    // Booleans are handed out as bool, whose only valid bytes are 0 and 1.
    if (pElement.mCode == 'b') {
        for (uint32_t i = 0; i < count; ++i) out.Data()[i] = out.Data()[i] != 0;
    }
    return Decoded(out.Data(), static_cast<int>(count));
}

const void* ReadArray(KRudImpl& pImpl, ArrayElement pElement, int& pCount,
                      KRud::EArrayRead* pRead) {
    ValueRef value;
    KRudFieldInstance* instance = nullptr;
    DecodedArray array;
    if (!TakeValue(pImpl, value, &instance)) {
        array = Refused(KRud::eARRAY_NONE);
    } else if (value.mText) {
        array = value.mText[0] == '*' ? DecodeAsciiArray(pImpl, *instance, value, pElement)
                                      : Refused(KRud::eARRAY_NONE);
    } else if (value.mCode != pElement.mCode) {
        array = Refused(IsArrayCode(value.mCode) ? KRud::eARRAY_OTHER_TYPE : KRud::eARRAY_NONE);
    } else {
        array = DecodeBinaryArray(pImpl, *instance, value, pElement);
    }
    pCount = array.mCount;
    if (pRead) *pRead = array.mRead;
    return array.mElements;
}

}  // namespace

const double* KRud::FieldReadDoubleArray(int& pCount, EArrayRead* pRead) {
    return static_cast<const double*>(ReadArray(*mImpl, {'d', sizeof(double)}, pCount, pRead));
}

const float* KRud::FieldReadFloatArray(int& pCount, EArrayRead* pRead) {
    return static_cast<const float*>(ReadArray(*mImpl, {'f', sizeof(float)}, pCount, pRead));
}

const int* KRud::FieldReadIntArray(int& pCount, EArrayRead* pRead) {
    return static_cast<const int*>(ReadArray(*mImpl, {'i', sizeof(int)}, pCount, pRead));
}

const bool* KRud::FieldReadBoolArray(int& pCount, EArrayRead* pRead) {
    return static_cast<const bool*>(ReadArray(*mImpl, {'b', 1}, pCount, pRead));
}

const unsigned char* KRud::FieldReadByteArray(int& pCount, EArrayRead* pRead) {
    return static_cast<const unsigned char*>(ReadArray(*mImpl, {'c', 1}, pCount, pRead));
}

void KRud::SetArrayByteLimit(int64_t pLimit) {
    mImpl->mArrayBudget.Reset(pLimit);
    mImpl->mArrayLimitFault = KString();
}

int64_t KRud::GetArrayByteLimit() const { return mImpl->mArrayBudget.mLimit; }

bool KRud::IsArrayLimitReached() const { return mImpl->mArrayBudget.mReached; }

bool KRud::ChargeArrayBytes(int64_t pBytes) { return mImpl->mArrayBudget.Charge(pBytes); }

void KRud::NoteArrayLimitFault(const char* pText) {
    if (mImpl->mArrayLimitFault.IsEmpty() && pText) mImpl->mArrayLimitFault = pText;
}

const KString& KRud::GetArrayLimitFault() const { return mImpl->mArrayLimitFault; }

// --- Whole fields -------------------------------------------------------------

namespace {

// Runs pRead on the named field's next instance and ends the field; false
// when the name is absent or used up.
template <typename Read>
bool ReadNamed(KRud& pRud, const char* pName, Read pRead) {
    if (!pRud.FieldReadBegin(pName)) return false;
    pRead();
    pRud.FieldReadEnd();
    return true;
}

}  // namespace

char KRud::FieldReadNamedChar(const char* pName, char pDefault) {
    char value = pDefault;
    ReadNamed(*this, pName, [&] { value = FieldReadChar(); });
    return value;
}

KString KRud::FieldReadNamedString(const char* pName, const char* pDefault) {
    KString value(pDefault);
    ReadNamed(*this, pName, [&] { value = FieldReadString(); });
    return value;
}

int KRud::FieldReadNamedInt(const char* pName, int pDefault) {
    int value = pDefault;
    ReadNamed(*this, pName, [&] { value = FieldReadInt(); });
    return value;
}

bool KRud::FieldReadNamedBool(const char* pName, bool pDefault) {
    return FieldReadNamedInt(pName, pDefault ? 1 : 0) != 0;
}

int64_t KRud::FieldReadNamedLongLong(const char* pName, int64_t pDefault) {
    int64_t value = pDefault;
    ReadNamed(*this, pName, [&] { value = FieldReadLongLong(); });
    return value;
}

double KRud::FieldReadNamedDouble(const char* pName, double pDefault) {
    double value = pDefault;
    ReadNamed(*this, pName, [&] { value = FieldReadDouble(); });
    return value;
}

void KRud::FieldReadNamedDoubles(const char* pName, double* pValues, const double* pDefaults,
                                 int pCount) {
    if (!ReadNamed(*this, pName, [&] { FieldReadDoubles(pValues, pCount); }) && pDefaults) {
        memcpy(pValues, pDefaults, sizeof(double) * static_cast<size_t>(pCount));
    }
}

KTime KRud::FieldReadNamedTime(const char* pName) {
    KTime value;
    ReadNamed(*this, pName, [&] { value = FieldReadTime(); });
    return value;
}

void KRud::FieldReadNamedTimeSpan(const char* pName, KTime& pStart, KTime& pStop) {
    pStart = pStop = KTime();
    ReadNamed(*this, pName, [&] {
        pStart = FieldReadTime();
        pStop = FieldReadTime();
    });
}

// --- Direct hold on binary values ---------------------------------------------

KRudBinaryValues::KRudBinaryValues(KRud& pRud) {
    KRudImpl& impl = pRud.GetImpl();
    KRudFieldInstance* instance = CurrentInstance(impl);
    if (!instance || !impl.mCurrentBlock->IsBinary()) return;
    mBytes = instance->mBytes;
    mByteCount = instance->mByteCount;
    mPositions = instance->mPositions.GetArray();
    mStride = instance->mStride;
    mCount = instance->GetValueCount();
    mCursor = &instance->mCursor;
    mSwap = Swapped(impl);
}

}  // namespace rudsdk_20102
