// KRud writing: the calling protocol and the value operations, each of which
// hands its value to the binary or the ASCII writer. Once an error is set no
// operation writes anything more.

#include <cstring>
#include <type_traits>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

namespace {

// FieldWriteBlockBegin and BeginValue both report this text, since a block needs an open field
// just as a value does.
constexpr char kFieldNotOpened[] = "Write field error : Field not opened";

}  // namespace

// Sets eINVALID_DATA with the text; HasError then holds, so CanWrite turns false and the
// operations that follow return at their first check.
void KRudImpl::SetWriteError(const char* pText) { mError.SetLastError(KRud::eINVALID_DATA, pText); }

bool KRudImpl::BeginValue(bool pRefuseWithoutField) {
    if (!CanWrite()) return false;
    if (mOpenField == 0) {
        SetWriteError(kFieldNotOpened);
        if (pRefuseWithoutField) return false;
    }
    // FieldWriteBegin leaves 1, so the writers see 2 while they write a field's first value and 3
    // for its second.
    ++mOpenField;
    return true;
}

// --- Structure ----------------------------------------------------------------

void KRud::FieldWriteBegin(const char* pName) {
    KRudImpl& impl = *mImpl;
    // A null name opens no field and sets no error here; the value that follows then finds
    // mOpenField at 0 and reports it.
    if (!impl.CanWrite() || !pName) return;
    // Blocks clear mOpenField when they begin, so fields nested in a block pass this test although
    // the field around them is not ended yet.
    if (impl.mOpenField != 0) {
        impl.SetWriteError("Begin Field error last field not closed");
        return;
    }
    impl.mOpenField = 1;
    if (impl.mBinary) {
        impl.BinaryBeginField(pName);
    } else {
        impl.AsciiBeginField(pName);
    }
}

void KRud::FieldWriteEnd() {
    KRudImpl& impl = *mImpl;
    if (!impl.CanWrite()) return;
    // Only the ASCII writer has something to do at the end of a field. After a block mOpenField is
    // already 0, and ending the field again is accepted.
    if (!impl.mBinary) impl.AsciiEndField();
    impl.mOpenField = 0;
}

void KRud::FieldWriteBlockBegin() {
    KRudImpl& impl = *mImpl;
    if (!impl.CanWrite()) return;
    if (impl.mOpenField == 0) impl.SetWriteError(kFieldNotOpened);
    impl.mOpenField = 0;
    // With the limit of 200, a block begun at mDepth 198 passes (199) and one begun at 199 is
    // refused (200).
    if (impl.mDepth + 1 >= KRudImpl::kMaxWriteDepth) {
        impl.SetWriteError("Write field error : Blocks nested too deeply");
        return;
    }
    if (impl.mBinary) {
        impl.BinaryBlockBegin();
    } else {
        impl.AsciiBlockBegin();
    }
}

void KRud::FieldWriteBlockEnd() {
    KRudImpl& impl = *mImpl;
    if (!impl.CanWrite()) return;
    if (impl.mDepth == 0) {
        impl.SetWriteError("Write field error : No block opened");
        return;
    }
    if (impl.mBinary) {
        impl.BinaryBlockEnd();
    } else {
        impl.AsciiBlockEnd();
    }
    impl.mOpenField = 0;
}

// --- Values -------------------------------------------------------------------

namespace {

// A fixed-size value: its binary code and payload, or its ASCII text (T's
// value in decimal; integers as "%d" and "%u" give them).
template <typename T>
void WriteNumber(KRudImpl& pImpl, char pCode, T pValue) {
    if (!pImpl.BeginValue(false)) return;
    if (pImpl.mBinary) {
        // The size of T fixes the payload, and the code does not tell signedness:
        // FieldWriteUByte(200) and FieldWriteByte(-56) both give 'Z' with the byte 0xC8, while
        // ASCII shows 200 and -56.
        pImpl.BinaryWriteScalar(pCode, &pValue, sizeof pValue);
        return;
    }
    using Text = std::conditional_t<std::is_floating_point_v<T>, T,
                                    std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>;
    char text[krudnumbertext::kMaxNumberText];
    // Widening first makes 8-bit types format as numbers and keeps their sign; float and double
    // keep their own type.
    pImpl.AsciiWriteNumber(text, krudnumbertext::FormatNumber(text, static_cast<Text>(pValue)));
}

}  // namespace

void KRud::FieldWriteChar(char pValue) {
    KRudImpl& impl = *mImpl;
    if (!impl.BeginValue(false)) return;
    if (impl.mBinary) {
        impl.BinaryWriteScalar('C', &pValue, 1);
        return;
    }
    // A null result means the character can stand as it is; otherwise the escape text takes its
    // place.
    const char* escape = krudsyntax::EscapeToWrite(&pValue, 1);
    if (escape) {
        impl.AsciiWriteNumber(escape, strlen(escape));
    } else {
        impl.AsciiWriteNumber(&pValue, 1);
    }
}

void KRud::FieldWriteByte(int pValue) {
    // Values outside the type's range are not refused: the cast keeps the low byte, so 300 is
    // written as 44. The 16-bit forms cut the same way.
    WriteNumber(*mImpl, 'Z', static_cast<int8_t>(pValue));
}

void KRud::FieldWriteUByte(int pValue) {
    WriteNumber(*mImpl, 'Z', static_cast<uint8_t>(pValue));
}

void KRud::FieldWriteShort(int pValue) {
    WriteNumber(*mImpl, 'Y', static_cast<int16_t>(pValue));
}

void KRud::FieldWriteUShort(int pValue) {
    WriteNumber(*mImpl, 'Y', static_cast<uint16_t>(pValue));
}

void KRud::FieldWriteInt(int pValue) { WriteNumber(*mImpl, 'I', pValue); }

void KRud::FieldWriteUInt(unsigned pValue) { WriteNumber(*mImpl, 'I', pValue); }

void KRud::FieldWriteBool(bool pValue) { FieldWriteInt(pValue ? 1 : 0); }

void KRud::FieldWriteLongLong(int64_t pValue) {
    WriteNumber(*mImpl, 'L', pValue);
}

void KRud::FieldWriteULongLong(uint64_t pValue) {
    WriteNumber(*mImpl, 'L', pValue);
}

void KRud::FieldWriteFloat(float pValue) { WriteNumber(*mImpl, 'F', pValue); }

void KRud::FieldWriteDouble(double pValue) { WriteNumber(*mImpl, 'D', pValue); }

void KRud::FieldWriteDoubles(const double* pValues, int pCount) {
    // Each value is counted and checked by itself, so an error stops the rest; a count of 0 or
    // less writes nothing and leaves pValues untouched.
    for (int i = 0; i < pCount; ++i) FieldWriteDouble(pValues[i]);
}

void KRud::FieldWriteString(const char* pValue) {
    KRudImpl& impl = *mImpl;
    if (!impl.CanWrite()) return;
    if (!pValue) {
        impl.SetWriteError("Write field error : NULL value");
        return;
    }
    if (!impl.BeginValue(false)) return;
    const size_t length = strlen(pValue);
    if (!impl.mBinary) {
        impl.AsciiWriteText(pValue, length);
        return;
    }
    if (length > UINT32_MAX) {
        impl.SetWriteError("Write field error : Text too long");
        return;
    }
    // "class::name" is stored as "name\0\x01class".
    const char* separator = strstr(pValue, "::");
    if (!separator) {
        impl.BinaryWriteSized('S', pValue, static_cast<uint32_t>(length));
        return;
    }
    // Only the first "::" splits. For "Model::Cube" length is 11 and classLength 5, which leaves
    // 11 - 5 - 2 = 4 characters of name.
    const size_t classLength = static_cast<size_t>(separator - pValue);
    KString stored;
    if (!stored.ConcatCopy(length - classLength - 2, separator + 2, 2, "\0\x01") ||
        !stored.AppendBuffer(classLength, pValue)) {
        impl.SetWriteError("Write field error : Out of memory");
        return;
    }
    // The two joining bytes replace the two colons, so the size is unchanged: 4 + 2 + 5 = 11.
    impl.BinaryWriteSized('S', stored.Buffer(), static_cast<uint32_t>(length));
}

void KRud::FieldWriteKString(const KString& pValue) { FieldWriteString(pValue.Buffer()); }

void KRud::FieldWriteRaw(const void* pData, int pSize) {
    KRudImpl& impl = *mImpl;
    if (!impl.CanWrite()) return;
    if (!pData) {
        impl.SetWriteError("Write field error : NULL value");
        return;
    }
    if (pSize < 0 || pSize > GetMaxRawDataSize()) {
        impl.SetWriteError("Raw data size too large for current file mode");
        return;
    }
    // Unlike the other values, raw data is not written at all when no field is open.
    if (!impl.BeginValue(true)) return;
    if (impl.mBinary) {
        impl.BinaryWriteSized('R', pData, static_cast<uint32_t>(pSize));
    } else {
        impl.AsciiWriteRaw(pData, pSize);
    }
}

void KRud::FieldWriteTime(const KTime& pValue) {
    // Sections above version 2000 hold time as a 64-bit integer, older ones as seconds in a
    // double; with no section open the version is 0 and the double is chosen.
    if (mImpl->GetOpenSectionVersion() > 2000) {
        FieldWriteLongLong(pValue.Get());
    } else {
        FieldWriteDouble(pValue.GetSecondDouble());
    }
}

void KRud::WriteComment(const char* pText) {
    KRudImpl& impl = *mImpl;
    // CanWrite is not used because a closed stream is reported here, where the value operations
    // return silently.
    if (impl.HasError()) return;
    if (!impl.IsStreamOpen()) {
        impl.mError.SetLastErrorID(eFILE_NOT_OPENED);
        return;
    }
    if (!impl.mBinary) impl.AsciiWriteComment(pText ? pText : "");
}

// --- Whole fields -------------------------------------------------------------

void KRud::FieldWriteNamedChar(const char* pName, char pValue) {
    // If the begin is refused with an error, the value and the end find CanWrite false and do
    // nothing, so the calls need no checks between them.
    FieldWriteBegin(pName);
    FieldWriteChar(pValue);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedString(const char* pName, const char* pValue) {
    FieldWriteBegin(pName);
    FieldWriteString(pValue);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedKString(const char* pName, const KString& pValue) {
    FieldWriteNamedString(pName, pValue.Buffer());
}

void KRud::FieldWriteNamedInt(const char* pName, int pValue) {
    FieldWriteBegin(pName);
    FieldWriteInt(pValue);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedLongLong(const char* pName, int64_t pValue) {
    FieldWriteBegin(pName);
    FieldWriteLongLong(pValue);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedBool(const char* pName, bool pValue) {
    FieldWriteNamedInt(pName, pValue ? 1 : 0);
}

void KRud::FieldWriteNamedDouble(const char* pName, double pValue) {
    FieldWriteNamedDoubles(pName, &pValue, 1);
}

void KRud::FieldWriteNamedDoubles(const char* pName, const double* pValues, int pCount) {
    FieldWriteBegin(pName);
    FieldWriteDoubles(pValues, pCount);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedTime(const char* pName, const KTime& pValue) {
    FieldWriteBegin(pName);
    FieldWriteTime(pValue);
    FieldWriteEnd();
}

void KRud::FieldWriteNamedTimeSpan(const char* pName, const KTime& pStart, const KTime& pStop) {
    FieldWriteBegin(pName);
    // Two values in one field: a reader must take start first, then stop.
    FieldWriteTime(pStart);
    FieldWriteTime(pStop);
    FieldWriteEnd();
}

}  // namespace rudsdk_20102
