/*
 * Gathers warning text in one growing string and keeps beside it a count for each kind of repeated
 * problem. A caller asks Names first and words the problem only on true; GetText joins both parts,
 * and Clear empties them together.
 */
#include "rudfilesdk/io/krudwarnings.h"

#include <cstring>

namespace rudsdk_20102 {

namespace {

// count with its digits grouped by threes: "3,996".
std::string GroupedCount(int64_t count)
{
    const std::string digits = std::to_string(count);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: for 3996 at i = 1, as 4 - 1 = 3.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

KRudWarnings& KRudWarnings::operator+=(const char* text)
{
    if (text)
        mText += text;
    return *this;
}

KRudWarnings& KRudWarnings::operator+=(const KString& text)
{
    mText.append(text.Buffer(), size_t(text.GetLen()));
    return *this;
}

KRudWarnings& KRudWarnings::operator+=(char c)
{
    mText += c;
    return *this;
}

KRudWarnings& KRudWarnings::AppendInt(int value)
{
    mText += std::to_string(value);
    return *this;
}

bool KRudWarnings::Names(const char* kind)
{
    for (Kind& known : mKinds) {
        // Compared by characters, so equal phrases at different addresses are one kind. The fourth
        // occurrence gives 4 <= 4, true; the fifth gives false.
        if (std::strcmp(known.mPhrase, kind) == 0)
            return ++known.mCount <= kNamedPerKind;
    }
    mKinds.push_back({kind, 1});
    return true;
}

KString KRudWarnings::GetText() const
{
    std::string text = mText;
    for (const Kind& kind : mKinds) {
        // Four occurrences add no line; seven add one for 7 - 4 = 3.
        if (kind.mCount > kNamedPerKind)
            text += "... and " + GroupedCount(kind.mCount - kNamedPerKind) + " more " + kind.mPhrase + "\n";
    }
    return KString(text.data(), text.size());
}

void KRudWarnings::Clear()
{
    mText.clear();
    mKinds.clear();
}

}  // namespace rudsdk_20102
