// Internal header of rudio: a name or keyword from a file, as a reader's
// warning quotes it.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDQUOTEDTEXT_H
#define RUDFILESDK_IO_INTERNAL_KRUDQUOTEDTEXT_H

#include <cstddef>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// A file may hold a name of megabytes: a warning that repeated it whole,
// once per statement, would be larger than the file. A warning quotes at
// most this many bytes of it.
constexpr size_t kRudQuotedTextLength = 64;

// text, or its first kRudQuotedTextLength bytes, back to the start of a
// UTF-8 character, followed by "..." to mark it cut.
KString KRudQuotedText(const char* text);
inline KString KRudQuotedText(const KString& text) { return KRudQuotedText(text.Buffer()); }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDQUOTEDTEXT_H
