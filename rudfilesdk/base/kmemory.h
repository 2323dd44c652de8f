#ifndef RUDFILESDK_BASE_KMEMORY_H
#define RUDFILESDK_BASE_KMEMORY_H

// Process-wide allocation hooks and the allocator objects built on them.
//
// Every block the SDK's own containers hold goes through the five hooks
// below. They default to the C runtime and are constant-initialised, so they
// are valid before any static constructor runs. An application (or a test)
// may replace them with KSetMemoryHooks before it allocates anything through
// them; blocks must always go back through the free hook of the set that
// allocated them.

#include <cstddef>

namespace rudsdk_20102 {

using KMallocHook = void* (*)(size_t size);
using KCallocHook = void* (*)(size_t count, size_t size);
using KReallocHook = void* (*)(void* block, size_t size);
using KFreeHook = void (*)(void* block);
using KMsizeHook = size_t (*)(void* block);

// The hook set, in the order it is installed.
struct KMemoryHooks {
    KMallocHook mMalloc;
    KCallocHook mCalloc;
    KReallocHook mRealloc;
    KFreeHook mFree;
    KMsizeHook mMsize;
};

// Installs a new hook set and returns the previous one. Null members keep
// the current hook.
KMemoryHooks KSetMemoryHooks(const KMemoryHooks& hooks);
KMemoryHooks KGetMemoryHooks();

// Thin calls through the hooks; each returns null on exhaustion.
void* KMalloc(size_t size);
void* KCalloc(size_t count, size_t size);
void* KRealloc(void* block, size_t size);
// A null block is ignored.
void KFree(void* block);

// Bytes of freed large blocks that the default hooks keep for the next
// large requests: held by the process, though by no block.
size_t KMemoryKeptBytes();

// Copy of a zero-terminated text in a KMalloc block (strlen + 1 bytes).
// Null in gives null out; null also on exhaustion.
char* KStrDup(const char* text);

// Empty base of the allocator objects.
class KMemoryUsageCounter {};

// Allocator object dispatching to the hooks. It holds no state, so any
// instance can free a block taken from another.
class KMemoryAllocator final : public KMemoryUsageCounter {
public:
    KMemoryAllocator() = default;
    virtual ~KMemoryAllocator() = default;

    // Called once just before the string allocator is released.
    virtual void Shutdown();
    virtual void* Malloc(size_t size) { return KMalloc(size); }
    virtual void* Calloc(size_t count, size_t size) { return KCalloc(count, size); }
    virtual void* Realloc(void* block, size_t size) { return KRealloc(block, size); }
    virtual void Free(void* block) { KFree(block); }
};

// Block growth and release for the dynamic arrays, through the array
// allocator (created on first use). A first block comes zeroed.
void* KArrayCalloc(size_t size);
void* KArrayRealloc(void* block, size_t size);
void KArrayFree(void* block);

// The allocator of KString buffers: created on the first call and kept until
// ReleaseStringAllocator, after which the next call creates a fresh one.
KMemoryAllocator* GetStringAllocator();
// Shuts down and deletes the string allocator when it exists.
void ReleaseStringAllocator();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KMEMORY_H
