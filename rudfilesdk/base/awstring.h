#ifndef RUDFILESDK_BASE_AWSTRING_H
#define RUDFILESDK_BASE_AWSTRING_H

// Wide-character strings of the awString family.
//
// Wide texts are wchar_t, which on this platform holds one Unicode code point
// per unit. Formats follow the SDK's wide convention: %s and %c take 8-bit
// texts and characters, %S and %C wide ones.

#include <cstdarg>
#include <memory>

namespace rudsdk_20102 {
namespace awString {

// The interface shared by the string classes: length and capacity queries.
class String {
public:
    virtual ~String() = default;

    virtual bool IsEmpty() const { return GetLength() == 0; }
    virtual int GetLength() const = 0;
    // Index of the last character; 0 for an empty string.
    virtual int GetLastIndex() const { return IsEmpty() ? 0 : GetLength() - 1; }
    virtual int GetCapacity() const = 0;
    // Makes room for at least `count` characters; returns the capacity.
    virtual int Reserve(int count) = 0;
    virtual int GetMaxLength() const = 0;
};

class IString : public String {
public:
    static constexpr int kMaxLength = 0x7FFFFFFE;

    IString();
    IString(const wchar_t* text);  // null gives the empty string
    IString(const IString& other);
    IString& operator=(const IString& other);
    ~IString() override;

    int GetLength() const override;
    int GetCapacity() const override;
    int Reserve(int count) override;
    int GetMaxLength() const override { return kMaxLength; }
    virtual void Append(const IString& other);

    // The text, always terminated.
    const wchar_t* GetText() const;

    // printf-style formatting (SDK wide convention) that replaces the text.
    // Returns the new length, or -1 when formatting fails or gives an empty
    // text; the string is left unchanged then.
    int Format(const wchar_t* format, ...);
    int FormatVa(const wchar_t* format, va_list arguments);

private:
    struct Holder;
    std::unique_ptr<Holder> mHolder;
};

// Copy of a wide format with the letters s/S and c/C exchanged in every
// conversion ("%-10.3s" becomes "%-10.3S"). This maps the SDK's convention to
// the opposite one, used by wide printf on some platforms, and back. A
// conversion is '%', an optional '-', digits, an optional '.' and digits,
// then the letter; "%%" is passed over and any other flag or size letter
// leaves the conversion as it stands.
IString SwapWideFormatSpecifiers(const wchar_t* format);

// Formats into `destination` of `count` characters. The text must fit in
// count - 1 characters; otherwise the result is -1. The destination is
// always terminated. This platform's wide printf already follows the SDK
// convention, so the format is used as given.
int WideFormatVa(wchar_t* destination, int count, const wchar_t* format, va_list arguments);
int WideFormat(wchar_t* destination, int count, const wchar_t* format, ...);

}  // namespace awString
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_AWSTRING_H
