#include "rudfilesdk/io/internal/krudquotedtext.h"

#include <cstring>

namespace rudsdk_20102 {

KString KRudQuotedText(const char* text)
{
    if (!text)
        return KString();
    const size_t length = strnlen(text, kRudQuotedTextLength + 1);
    if (length <= kRudQuotedTextLength)
        return KString(text);
    // A cut inside a character would leave half of it: continuation bytes
    // (10xxxxxx) go with the byte that starts them.
    size_t cut = kRudQuotedTextLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    KString quoted(text, cut);
    quoted += "...";
    return quoted;
}

}  // namespace rudsdk_20102
