#ifndef RUDFILESDK_BASE_KFORMATTEDTEXT_H
#define RUDFILESDK_BASE_KFORMATTEDTEXT_H

// KFormattedText: the text of a printf-style format, for the streams'
// Printf. Texts up to kInlineSize - 1 characters stay in the object; longer
// ones take a heap block of their exact size, so no text is cut.

#include <cstdarg>
#include <cstddef>

namespace rudsdk_20102 {

class KFormattedText {
public:
    static constexpr size_t kInlineSize = 16384;

    KFormattedText(const char* pFormat, va_list pArguments);
    ~KFormattedText();
    KFormattedText(const KFormattedText&) = delete;
    KFormattedText& operator=(const KFormattedText&) = delete;

    // False for a null format, a format error or an exhausted allocator;
    // the text is then empty.
    bool IsValid() const { return mValid; }
    // NUL-terminated.
    const char* Text() const { return mText; }
    // Characters before the terminating NUL.
    size_t Length() const { return mLength; }

private:
    char mInline[kInlineSize];
    char* mText;
    size_t mLength;
    bool mValid;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KFORMATTEDTEXT_H
