/*
 * Forwards the 3DS toolkit's memory and string-copy calls to the SDK's K functions, and measures
 * strings with failures pushed as errors.
 */
#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"

#include <cstring>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"

namespace rudsdk_20102 {

void* AllocMemory3ds(size_t size)
{
    return KMalloc(size);
}

void* AllocZeroed3ds(size_t count, size_t size)
{
    // Rejects products that would wrap: with a 64-bit size_t and size 8, count 2^61 exceeds 2^61 -
    // 1. Testing size first avoids dividing by zero.
    if (size != 0 && count > static_cast<size_t>(-1) / size)
        return nullptr;
    return KCalloc(count, size);
}

void* ReallocMemory3ds(void* block, size_t size)
{
    return KRealloc(block, size);
}

void FreeMemory3ds(void* block)
{
    KFree(block);
}

char* DuplicateString3ds(const char* text)
{
    return KStrDup(text);
}

size_t BoundedStringLength3ds(const char* text, size_t limit)
{
    if (!text) {
        PushError3ds(ERR_INVALID_ARG);
        // An empty string also gives 0; only the pushed error tells them apart.
        return 0;
    }
    const size_t length = strnlen(text, limit + 2);
    if (length > limit + 1) {
        PushError3ds(ERR_STRING_TOO_LONG);
        return 0;
    }
    return length;
}

}  // namespace rudsdk_20102
