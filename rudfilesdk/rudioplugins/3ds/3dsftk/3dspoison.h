#ifndef RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSPOISON_H
#define RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSPOISON_H

// Internal to the 3DS toolkit: marks memory that the toolkit's pools hold
// but nobody may touch (a chunk node on the free list, a small block freed
// or not yet handed out), so that an address-sanitised build reports a use
// after release, or a read past a block, as it does for a heap block. In
// other builds the marks cost nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define RUD_3DS_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUD_3DS_POOL_POISON 1
#endif
#endif

#ifdef RUD_3DS_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace rudsdk_20102 {

inline void PoisonMemory3ds(const void* block, size_t bytes)
{
#ifdef RUD_3DS_POOL_POISON
    ASAN_POISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

inline void UnpoisonMemory3ds(const void* block, size_t bytes)
{
#ifdef RUD_3DS_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSPOISON_H
