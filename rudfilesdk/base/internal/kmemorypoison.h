#ifndef RUDFILESDK_BASE_INTERNAL_KMEMORYPOISON_H
#define RUDFILESDK_BASE_INTERNAL_KMEMORYPOISON_H

// Internal to the SDK: marks memory that an allocator of the SDK holds but
// nobody may touch (a block kept for reuse, a slot not handed out), so that
// an address-sanitised build reports a use after release as it does for a
// block freed to the runtime. In other builds the marks cost nothing.

#include <cstddef>

// The address sanitizer, as GCC and as Clang announce it.
#if defined(__SANITIZE_ADDRESS__)
#define RUD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUD_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(RUD_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace rudsdk_20102 {

// Poisoned memory reads and writes as freed memory until unpoisoned.
inline void KSetMemoryPoisoned(const void* address, size_t size, bool poisoned)
{
#if defined(RUD_ADDRESS_SANITIZER)
    if (poisoned)
        ASAN_POISON_MEMORY_REGION(address, size);
    else
        ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address, (void)size, (void)poisoned;
#endif
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_INTERNAL_KMEMORYPOISON_H
