#include "rudfilesdk/base/kmemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rudsdk_20102 {

namespace {

// Large blocks (a mesh's points, a reader's corner lists) ask for huge
// pages where the system grants them on request: the first touch of a
// fresh block then faults once per 2 MB instead of once per 4 KB page,
// which is most of the cost of filling it on a virtual machine.
constexpr size_t kHugePageBlock = size_t(4) << 20;
constexpr uintptr_t kPage = 4096;

void* AdviseHugePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
    if (block && size >= kHugePageBlock) {
        // Whole pages: the block's own, with the runtime's header before it
        // and its rounding after it, so that a mapping of its own stays one.
        const uintptr_t begin = reinterpret_cast<uintptr_t>(block) & ~(kPage - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size + kPage - 1) & ~(kPage - 1);
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)size;
#endif
    return block;
}

void* DefaultMalloc(size_t size) { return AdviseHugePages(std::malloc(size), size); }

void* DefaultCalloc(size_t count, size_t size) {
    return AdviseHugePages(std::calloc(count, size), count * size);
}

// A block that grows to the huge-page size moves to a fresh one asked for
// as such: the runtime's own growth keeps the small pages of the block it
// moves, and of the part added the fresh pages it adds.
void* DefaultRealloc(void* block, size_t size) {
    if (block && size >= kHugePageBlock) {
        const size_t held = malloc_usable_size(block);
        if (held < size) {
            void* grown = AdviseHugePages(std::malloc(size), size);
            if (!grown) return nullptr;
            std::memcpy(grown, block, held);
            std::free(block);
            return grown;
        }
    }
    return AdviseHugePages(std::realloc(block, size), size);
}

// Constant-initialised: valid before any dynamic initialiser of any file.
KMemoryHooks sHooks = {&DefaultMalloc, &DefaultCalloc, &DefaultRealloc, &std::free,
                       &malloc_usable_size};

KMemoryAllocator* sStringAllocator = nullptr;

void DeleteStringAllocatorAtExit() {
    delete sStringAllocator;
    sStringAllocator = nullptr;
}

// Built on first use and never destroyed, so arrays that outlive it at exit
// (statics of other files) can still release their blocks.
KMemoryAllocator& ArrayAllocator() {
    alignas(KMemoryAllocator) static unsigned char storage[sizeof(KMemoryAllocator)];
    static KMemoryAllocator* const allocator = new (storage) KMemoryAllocator;
    return *allocator;
}

}  // namespace

KMemoryHooks KSetMemoryHooks(const KMemoryHooks& hooks) {
    const KMemoryHooks previous = sHooks;
    if (hooks.mMalloc) sHooks.mMalloc = hooks.mMalloc;
    if (hooks.mCalloc) sHooks.mCalloc = hooks.mCalloc;
    if (hooks.mRealloc) sHooks.mRealloc = hooks.mRealloc;
    if (hooks.mFree) sHooks.mFree = hooks.mFree;
    if (hooks.mMsize) sHooks.mMsize = hooks.mMsize;
    return previous;
}

KMemoryHooks KGetMemoryHooks() { return sHooks; }

void* KMalloc(size_t size) { return sHooks.mMalloc(size); }

void* KCalloc(size_t count, size_t size) { return sHooks.mCalloc(count, size); }

void* KRealloc(void* block, size_t size) { return sHooks.mRealloc(block, size); }

void KFree(void* block) {
    if (block) sHooks.mFree(block);
}

char* KStrDup(const char* text) {
    if (!text) return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(KMalloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

void KMemoryAllocator::Shutdown() {}

void* KArrayCalloc(size_t size) { return ArrayAllocator().Calloc(1, size); }

void* KArrayRealloc(void* block, size_t size) { return ArrayAllocator().Realloc(block, size); }

void KArrayFree(void* block) { ArrayAllocator().Free(block); }

KMemoryAllocator* GetStringAllocator() {
    if (!sStringAllocator) {
        static const bool exitHandlerRegistered =
            std::atexit(&DeleteStringAllocatorAtExit) == 0;
        (void)exitHandlerRegistered;
        sStringAllocator = new KMemoryAllocator;
    }
    return sStringAllocator;
}

void ReleaseStringAllocator() {
    if (!sStringAllocator) return;
    KMemoryAllocator* allocator = sStringAllocator;
    allocator->Shutdown();
    sStringAllocator = nullptr;
    delete allocator;
}

}  // namespace rudsdk_20102
