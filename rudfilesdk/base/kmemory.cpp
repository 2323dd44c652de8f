#include "rudfilesdk/base/kmemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "rudfilesdk/base/internal/kmemorypages.h"
#include "rudfilesdk/base/internal/kmemorypoison.h"

namespace rudsdk_20102 {

namespace {

// Large blocks (a mesh's points, a reader's corner lists) ask for huge
// pages where the system grants them on request: the first touch of a
// fresh block then faults once per 2 MB instead of once per 4 KB page,
// which is most of the cost of filling it on a virtual machine.
constexpr size_t kHugePageBlock = size_t(4) << 20;
// Blocks from this size on have their pages made present at once, in one
// call, rather than one fault per page at first touch: on a virtual
// machine a fault costs 10 to 40 us, the same page asked for in bulk about
// a tenth of that. Blocks are asked for to be filled, so few pages are
// made present that would not have been touched.
constexpr size_t kPopulatedBlock = size_t(64) << 10;
constexpr uintptr_t kPage = 4096;

// The advice for the whole pages of block: its own, with the runtime's
// header before it and its rounding after it, so that a mapping of its own
// stays one.
void Advise(void* block, size_t size, int advice) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

// A fresh block, or one just moved, made ready to be filled. The advice is
// only a request: where the system refuses it, pages come as they are
// touched.
void* PrepareLargeBlock(void* block, size_t size) {
    if (!block || size < kPopulatedBlock) return block;
#ifdef MADV_HUGEPAGE
    if (size >= kHugePageBlock) Advise(block, size, MADV_HUGEPAGE);
#endif
    // A reused block is left alone: asking again for pages it has costs a
    // walk of all of them.
    if (!KArePagesPresent(block, size)) KMakePagesPresent(block, size);
    return block;
}

// Large blocks freed are kept, up to a bound, for the next large requests:
// their pages are present and written, where a block the runtime gives
// back to the system (or one it trims from its heap) comes back as fresh
// pages, which cost far more to fill again than to copy into. A document
// read after another then fills the first one's blocks.
class KeptBlocks {
public:
    // A kept block of at least size usable bytes and at most twice as many;
    // null when none fits.
    void* Take(size_t size) {
        std::lock_guard<std::mutex> lock(mMutex);
        int best = -1;
        for (int i = 0; i < mCount; ++i) {
            const size_t held = mBlocks[i].mSize;
            if (held >= size && held / 2 <= size && (best < 0 || held < mBlocks[best].mSize)) best = i;
        }
        if (best < 0) return nullptr;
        void* block = mBlocks[best].mBlock;
        KSetMemoryPoisoned(block, mBlocks[best].mSize, false);
        Remove(best);
        return block;
    }
    // Whether the block, of held usable bytes, is kept; false leaves it to
    // the caller to free. The blocks freed last are the likeliest to be
    // asked for again: the oldest make room for it.
    bool Keep(void* block, size_t held) {
        if (held > kMaxBytes) return false;
        std::lock_guard<std::mutex> lock(mMutex);
        while (mCount == kMaxBlocks || held > kMaxBytes - mBytes) {
            KSetMemoryPoisoned(mBlocks[0].mBlock, mBlocks[0].mSize, false);
            std::free(mBlocks[0].mBlock);
            Remove(0);
        }
        // Under the sanitizer a kept block reads as freed memory.
        KSetMemoryPoisoned(block, held, true);
        mBlocks[mCount++] = Kept{block, held};
        mBytes += held;
        return true;
    }
    size_t Bytes() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBytes;
    }

private:
    // About what the runtime itself keeps at most at the top of its heap.
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    static constexpr int kMaxBlocks = 64;
    struct Kept {
        void* mBlock;
        size_t mSize;
    };
    // Keeps the others in the order they were freed.
    void Remove(int index) {
        mBytes -= mBlocks[index].mSize;
        --mCount;
        std::memmove(&mBlocks[index], &mBlocks[index + 1], sizeof(Kept) * size_t(mCount - index));
    }

    std::mutex mMutex;
    Kept mBlocks[kMaxBlocks] = {};  // oldest first
    int mCount = 0;
    size_t mBytes = 0;
};

// The C runtime learns from the mapped blocks freed to it: each raises the
// size from which a block gets a mapping of its own to the block's size
// (up to 32 MB) and the free memory its heap keeps to twice that. Blocks
// kept here never reach it, so it would go on mapping every block from
// 128 KB on afresh, the creation-order slabs among them, and giving its
// heap back at each release: the next scene made would fault all of it in
// again. A block of the largest size it learns from, mapped and freed
// without a page touched, teaches it what those frees taught it.
void TeachRuntimeLargeFrees() {
    constexpr size_t kLargestLearnt = (size_t(32) << 20) - 2 * kPage;
    void* volatile block = std::malloc(kLargestLearnt);
    std::free(block);
}

// Built on first use and never destroyed, so that blocks freed at exit
// (statics of other files) still go through it.
KeptBlocks& Kept() {
    alignas(KeptBlocks) static unsigned char storage[sizeof(KeptBlocks)];
    static KeptBlocks* const kept = (TeachRuntimeLargeFrees(), new (storage) KeptBlocks);
    return *kept;
}

void* DefaultMalloc(size_t size) {
    if (size >= kPopulatedBlock) {
        if (void* block = Kept().Take(size)) return block;
    }
    return PrepareLargeBlock(std::malloc(size), size);
}

void* DefaultCalloc(size_t count, size_t size) {
    // The product fits: calloc refuses one that does not.
    if (size != 0 && count <= SIZE_MAX / size && count * size >= kPopulatedBlock) {
        if (void* block = Kept().Take(count * size)) return std::memset(block, 0, count * size);
    }
    void* block = std::calloc(count, size);
    return block ? PrepareLargeBlock(block, count * size) : nullptr;
}

bool RequestsReachKeptBlocks();

void DefaultFree(void* block) {
    if (block && RequestsReachKeptBlocks()) {
        const size_t held = malloc_usable_size(block);
        if (held >= kPopulatedBlock && Kept().Keep(block, held)) return;
    }
    std::free(block);
}

// A first block (block null, as a growing array asks for it) is a malloc:
// it takes a kept block like any other large request, else every block an
// array asks for first would come fresh while the blocks freed went on
// filling the kept ones. A block that grows to a large size moves to a
// fresh one made ready before the copy: the runtime's own growth would
// fault the pages it copies to one by one, and keep the small pages of the
// block it moves.
void* DefaultRealloc(void* block, size_t size) {
    if (!block) return DefaultMalloc(size);
    if (size >= kPopulatedBlock) {
        const size_t held = malloc_usable_size(block);
        if (held < size) {
            void* grown = DefaultMalloc(size);
            if (!grown) return nullptr;
            std::memcpy(grown, block, held);
            DefaultFree(block);
            return grown;
        }
    }
    return PrepareLargeBlock(std::realloc(block, size), size);
}

// Constant-initialised: valid before any dynamic initialiser of any file.
KMemoryHooks sHooks = {&DefaultMalloc, &DefaultCalloc, &DefaultRealloc, &DefaultFree,
                       &malloc_usable_size};

// Whether a later request can take a block kept now: one of the request
// hooks in force is a default one. While an application's own hooks serve
// every request, a block kept would stay out of reach, held by the process
// until the bound evicted it.
bool RequestsReachKeptBlocks() {
    return sHooks.mMalloc == &DefaultMalloc || sHooks.mCalloc == &DefaultCalloc ||
           sHooks.mRealloc == &DefaultRealloc;
}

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

bool KArePagesPresent(const void* block, size_t size) {
    const uintptr_t middle = (reinterpret_cast<uintptr_t>(block) + size / 2) & ~(kPage - 1);
    unsigned char present = 0;
    return mincore(reinterpret_cast<void*>(middle), kPage, &present) == 0 && (present & 1);
}

void KMakePagesPresent(void* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
    Advise(block, size, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)size;
#endif
}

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

size_t KMemoryKeptBytes() { return Kept().Bytes(); }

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
