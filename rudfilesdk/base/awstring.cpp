/*
 * Holds wide text in a std::wstring behind a holder and fills it by printf-style formatting.
 * Format passes through FormatVa to FormatGrowing, which calls WideFormatVa on ever larger buffers
 * until the text fits, and only then replaces the string. WideFormatVa is also the bounded
 * formatter for plain caller buffers, and errno carries the reason for a failure from it back to
 * the growing loop. A separate helper swaps the case of string and character specifiers in a
 * format.
 */
#include "rudfilesdk/base/awstring.h"

#include <cerrno>
#include <cwchar>
#include <string>
#include <vector>

namespace rudsdk_20102 {
namespace awString {

namespace {

// Formats into a buffer that doubles while it is too short; the text
// replaces `text` only when it is not empty.
int FormatGrowing(std::wstring& text, const wchar_t* format, va_list arguments) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list pass;
        // Formatting uses up a va_list, so each pass reads a fresh copy and the original stays
        // usable for the next try.
        va_copy(pass, arguments);
        errno = 0;
        const int length = WideFormatVa(buffer.data(), static_cast<int>(buffer.size()), format, pass);
        va_end(pass);
        if (length > 0) {
            // The text was built in a separate buffer, so an argument may point into this same
            // string.
            text.assign(buffer.data(), static_cast<size_t>(length));
            return length;
        }
        if (length == 0)
            return -1;
        // The wide printf reports a short buffer and a bad argument alike;
        // only a short buffer (errno untouched) is worth a larger one.
        if (errno != 0 || buffer.size() >= static_cast<size_t>(IString::kMaxLength) / 2)
            return -1;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

// Complete only in this file, so the members that reach into the text are defined here.
struct IString::Holder {
    std::wstring mText;
};

IString::IString() : mHolder(new Holder) {}

IString::IString(const wchar_t* text) : mHolder(new Holder) {
    if (text)
        mHolder->mText = text;
}

IString::IString(const IString& other) : mHolder(new Holder(*other.mHolder)) {}

IString& IString::operator=(const IString& other) {
    mHolder->mText = other.mHolder->mText;
    return *this;
}

IString::~IString() = default;

int IString::GetLength() const { return static_cast<int>(mHolder->mText.size()); }

int IString::GetCapacity() const { return static_cast<int>(mHolder->mText.capacity()); }

// A count of zero, below zero or above kMaxLength is ignored; the result is the actual capacity
// either way, which the caller can compare with its request.
int IString::Reserve(int count) {
    if (count > 0 && count <= kMaxLength)
        mHolder->mText.reserve(static_cast<size_t>(count));
    return GetCapacity();
}

void IString::Append(const IString& other) { mHolder->mText += other.mHolder->mText; }

// The pointer holds only until the text is next changed or its storage regrown.
const wchar_t* IString::GetText() const { return mHolder->mText.c_str(); }

int IString::Format(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatVa(format, arguments);
    va_end(arguments);
    return length;
}

int IString::FormatVa(const wchar_t* format, va_list arguments) {
    if (!format)
        return -1;
    // errno tells a short buffer from a bad argument below; the caller's
    // value is kept.
    const int callerErrno = errno;
    const int length = FormatGrowing(mHolder->mText, format, arguments);
    errno = callerErrno;
    return length;
}

// "%-5.2s" becomes "%-5.2S": the minus, width and precision are skipped to reach the letter. In
// "%ls" the letter reached is l, so the specifier stays unchanged.
IString SwapWideFormatSpecifiers(const wchar_t* format) {
    if (!format)
        return IString();
    std::wstring swapped(format);
    for (size_t i = 0; i < swapped.size(); ++i) {
        if (swapped[i] != L'%')
            continue;
        size_t at = i + 1;
        if (at < swapped.size() && swapped[at] == L'%') {
            // Steps over the second percent sign, so that "%%s" isn't read as a specifier.
            i = at;
            continue;
        }
        if (at < swapped.size() && swapped[at] == L'-')
            ++at;
        while (at < swapped.size() && swapped[at] >= L'0' && swapped[at] <= L'9')
            ++at;
        if (at < swapped.size() && swapped[at] == L'.') {
            ++at;
            while (at < swapped.size() && swapped[at] >= L'0' && swapped[at] <= L'9')
                ++at;
        }
        if (at == swapped.size())
            break;
        wchar_t& letter = swapped[at];
        switch (letter) {
        case L's': letter = L'S'; break;
        case L'S': letter = L's'; break;
        case L'c': letter = L'C'; break;
        case L'C': letter = L'c'; break;
        default: break;
        }
        i = at;
    }
    return IString(swapped.c_str());
}

int WideFormatVa(wchar_t* destination, int count, const wchar_t* format, va_list arguments) {
    if (!destination || count <= 0)
        return -1;
    destination[count - 1] = L'\0';
    if (!format || count == 1)
        return -1;
    // The last element is held back for the terminator: with a count of 256 the call gets 255,
    // room for 254 characters and its own terminator. The destination thus ends in a null even
    // when formatting fails.
    const int length = std::vswprintf(destination, static_cast<size_t>(count - 1), format, arguments);
    destination[count - 1] = L'\0';
    return length < 0 ? -1 : length;
}

int WideFormat(wchar_t* destination, int count, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = WideFormatVa(destination, count, format, arguments);
    va_end(arguments);
    return length;
}

}  // namespace awString
}  // namespace rudsdk_20102
