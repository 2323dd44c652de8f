#ifndef RUDFILESDK_BASE_KTEXTHASH_H
#define RUDFILESDK_BASE_KTEXTHASH_H

// The hash of a zero-terminated text (32-bit FNV-1a) used by the
// tables that find texts by content, byte for byte or ignoring case.

#include <cstdint>

namespace rudsdk_20102 {

// The hash of text with each byte first passed through fold.
template <class Fold>
uint32_t KHashTextFolded(const char* text, Fold fold)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        hash = (hash ^ fold(*c)) * 16777619u;
    return hash;
}

inline uint32_t KHashText(const char* text)
{
    return KHashTextFolded(text, [](unsigned char c) { return c; });
}

// KHashText of text with ASCII letters in lower case: texts that
// KCompareNoCase finds equal hash alike.
inline uint32_t KHashTextIgnoringCase(const char* text)
{
    return KHashTextFolded(text, [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    });
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTEXTHASH_H
