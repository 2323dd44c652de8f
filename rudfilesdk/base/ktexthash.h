#ifndef RUDFILESDK_BASE_KTEXTHASH_H
#define RUDFILESDK_BASE_KTEXTHASH_H

// Internal: the hash of a zero-terminated text (32-bit FNV-1a) used by the
// tables that find texts by content, byte for byte.

#include <cstdint>

namespace rudsdk_20102 {

inline uint32_t KHashText(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTEXTHASH_H
