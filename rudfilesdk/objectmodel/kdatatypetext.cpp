// Default values and text forms of the KDataType family roots.

#include <cstdlib>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kinifile.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

// Upper end of the range that KDataTypeDecimalsFromSetting enforces, so AppendFixed never asks for
// more decimals than this.
constexpr int kMaxDecimals = 17;

// Copies text into the caller's buffer, cut to fit and terminated.
bool CopyOut(char* buffer, int bufferSize, const char* text, size_t length)
{
    // Tested before bufferSize - 1 serves as a size: a bufferSize of 0 would turn into a huge
    // count.
    if (!buffer || bufferSize < 1) return false;
    // A cut text still returns true: "3.14" with a bufferSize of 3 leaves "3." and the terminator.
    const size_t count = length < static_cast<size_t>(bufferSize - 1) ? length : bufferSize - 1;
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
    return true;
}

// The texts are read back (FromText), so the decimal mark is a point
// whatever the locale.
void AppendFixed(KString& text, double value)
{
    char number[krudnumbertext::kMaxFixedText];
    text.AppendBuffer(krudnumbertext::FormatFixed(number, value, KDataTypeDecimals()), number);
}

bool Zero(void* value, int count)
{
    if (!value) return false;
    // All-zero bytes are the double 0.0, so a count of 16 clears the 128 bytes of a matrix.
    std::memset(value, 0, sizeof(double) * count);
    return true;
}

bool BracesToText(char* buffer, int bufferSize, const void* value, int count)
{
    if (!value) return false;
    const double* components = static_cast<const double*>(value);
    KString text("{");
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        AppendFixed(text, components[i]);
    }
    text += '}';
    // The text is built whole and then cut, so a short buffer can lose the closing brace. With a
    // bufferSize of 8, "{1.00,2.50,-3.00}" becomes "{1.00,2", which BracesFromText refuses.
    return CopyOut(buffer, bufferSize, text.Buffer(), static_cast<size_t>(text.GetLen()));
}

// Each pass reads one number and the mark that must follow it, a ',' or, after the last, the '}'.
// For count 3, "{1,2}" stores 1 and 2, then fails because '}' stands where ',' is expected. On
// false, value may therefore be partly overwritten, and a caller that needs the old value must
// keep a copy.
bool BracesFromText(const char* text, void* value, int count)
{
    if (!text || !value || text[0] != '{') return false;
    double* components = static_cast<double*>(value);
    const char* textEnd = text + std::strlen(text);
    const char* cursor = text + 1;
    for (int i = 0; i < count; ++i) {
        const char* end;
        components[i] = krudnumbertext::ReadDouble(cursor, textEnd, end);
        // No characters were consumed, so there is no number here, as in "{,2,3}".
        if (end == cursor) return false;
        const char expected = i + 1 < count ? ',' : '}';
        // At the end of the text this reads the terminator, which matches neither mark, so cursor
        // never moves past it.
        if (*end != expected) return false;
        cursor = end + 1;
    }
    return true;
}

// Negative indices get "?" as well, so mNames is read only within its count.
const char* ComponentName(const KDataTypeComponentNames& names, int index)
{
    return index >= 0 && index < names.mCount ? names.mNames[index] : "?";
}

}  // namespace

int KDataTypeDecimalsFromSetting(const char* setting)
{
    // The value stays a long until it has been limited, so the cast to int cannot lose anything.
    // "3 places" gives 3, "abc" and "-4" give 0, and "40" gives 17, as does a number too large for
    // long, which strtol returns as the largest long.
    const long decimals = setting ? std::strtol(setting, nullptr, 10) : 0;
    return decimals < 0 ? 0 : decimals > kMaxDecimals ? kMaxDecimals : static_cast<int>(decimals);
}

int KDataTypeDecimals()
{
    // The static is initialised on the first call only, so a later change to the settings file has
    // no effect in this process. The text becomes an int while settings still exists, so nothing
    // refers to it afterwards.
    static const int decimals = [] {
        KIniFile settings("@Application.txt", false);
        return KDataTypeDecimalsFromSetting(settings.GetValue("NumericField", "Decimal", "2"));
    }();
    return decimals;
}

// --- Number ------------------------------------------------------------------

bool KDataTypeNumber::SetDefault(void* value) const { return Zero(value, 1); }

bool KDataTypeNumber::FromText(const char* text, void* value) const
{
    // Only null pointers make this fail; text without a number still returns true.
    if (!text || !value) return false;
    *static_cast<double*>(value) = krudnumbertext::ReadDouble(text, text + std::strlen(text));
    return true;
}

bool KDataTypeNumber::ToText(char* buffer, int bufferSize, const void* value) const
{
    if (!value) return false;
    KString text;
    AppendFixed(text, *static_cast<const double*>(value));
    return CopyOut(buffer, bufferSize, text.Buffer(), static_cast<size_t>(text.GetLen()));
}

// --- Time --------------------------------------------------------------------

bool KDataTypeTime::SetDefault(void* value) const
{
    if (!value) return false;
    *static_cast<KTime*>(value) = KTime();
    return true;
}

bool KDataTypeTime::FromText(const char* text, void* value) const
{
    if (!text || !value) return false;
    return static_cast<KTime*>(value)->SetTimeString(text, KTime::eMODE_DEFAULT, KTime::eFORMAT_DEFAULT, 0.0);
}

bool KDataTypeTime::ToText(char* buffer, int bufferSize, const void* value) const
{
    if (!value) return false;
    // The time is formatted into a local buffer of full size, so a small caller's buffer is cut by
    // CopyOut under the same rules as the other types.
    char text[KTime::kTimeStringSize];
    static_cast<const KTime*>(value)->GetTimeString(text, sizeof text, 5, KTime::eMODE_DEFAULT,
                                                     KTime::eFORMAT_DEFAULT, 0.0);
    return CopyOut(buffer, bufferSize, text, std::strlen(text));
}

const char* KDataTypeTime::GetComponentName(int) const { return "?"; }

// --- Vectors and matrices ----------------------------------------------------

bool KDataTypeVector::SetDefault(void* value) const { return Zero(value, 3); }
// The counts passed here and below must match the sizes given to the constructors in the header: 3
// for 24 bytes, 4 for 32 and 16 for 128. A larger one would write past the caller's value.
bool KDataTypeVector::FromText(const char* text, void* value) const { return BracesFromText(text, value, 3); }
bool KDataTypeVector::ToText(char* buffer, int bufferSize, const void* value) const
{
    return BracesToText(buffer, bufferSize, value, 3);
}
const char* KDataTypeVector::GetComponentName(int index) const { return ComponentName(mNames, index); }

bool KDataTypeVector4::SetDefault(void* value) const { return Zero(value, 4); }
bool KDataTypeVector4::FromText(const char* text, void* value) const { return BracesFromText(text, value, 4); }
bool KDataTypeVector4::ToText(char* buffer, int bufferSize, const void* value) const
{
    return BracesToText(buffer, bufferSize, value, 4);
}
const char* KDataTypeVector4::GetComponentName(int index) const { return ComponentName(mNames, index); }

bool KDataTypeMatrix::SetDefault(void* value) const { return Zero(value, 16); }
// The 16 numbers form one flat list in a single pair of braces, with no inner braces for the rows.
bool KDataTypeMatrix::FromText(const char* text, void* value) const { return BracesFromText(text, value, 16); }
bool KDataTypeMatrix::ToText(char* buffer, int bufferSize, const void* value) const
{
    return BracesToText(buffer, bufferSize, value, 16);
}

}  // namespace rudsdk_20102
