#ifndef TESTS_OBJECTMODEL_KALLOCATIONTRACKER_H
#define TESTS_OBJECTMODEL_KALLOCATIONTRACKER_H

// Allocation hooks for object model tests: track every block handed out
// through the hooks while installed (so that a run can prove it returned
// them all) and, on request, fail the Nth allocation counted from the
// installation (malloc, calloc and every realloc that asks for a block).
// Blocks from before the installation are freed without being counted.

#include <cstdlib>
#include <unordered_map>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

class KAllocationTracker {
public:
    // failAt 0 fails nothing.
    explicit KAllocationTracker(long failAt = 0) {
        sFailAt = failAt;
        sAllocations = 0;
        sFailed = false;
        Blocks().clear();
        mPrevious = KSetMemoryHooks({&Malloc, &Calloc, &Realloc, &Free, nullptr});
    }
    ~KAllocationTracker() { KSetMemoryHooks(mPrevious); }
    KAllocationTracker(const KAllocationTracker&) = delete;
    KAllocationTracker& operator=(const KAllocationTracker&) = delete;

    static size_t LiveBlocks() { return Blocks().size(); }
    static size_t LiveBytes() {
        size_t bytes = 0;
        for (const auto& block : Blocks()) bytes += block.second;
        return bytes;
    }
    // Allocations asked for so far, the failed one included.
    static long Allocations() { return sAllocations; }
    // Whether the Nth allocation came and was failed.
    static bool Failed() { return sFailed; }
    // No further allocation fails.
    static void StopFailing() { sFailAt = 0; }

private:
    static std::unordered_map<void*, size_t>& Blocks() {
        static std::unordered_map<void*, size_t> blocks;
        return blocks;
    }
    static bool FailThisOne() {
        if (++sAllocations != sFailAt) return false;
        sFailed = true;
        return true;
    }
    static void* Track(void* block, size_t size) {
        if (block) Blocks()[block] = size;
        return block;
    }
    static void* Malloc(size_t size) { return FailThisOne() ? nullptr : Track(std::malloc(size), size); }
    static void* Calloc(size_t count, size_t size) {
        return FailThisOne() ? nullptr : Track(std::calloc(count, size), count * size);
    }
    static void* Realloc(void* block, size_t size) {
        if (size != 0 && FailThisOne()) return nullptr;
        void* moved = std::realloc(block, size);
        if (moved || size == 0) Blocks().erase(block);
        return Track(moved, size);
    }
    static void Free(void* block) {
        Blocks().erase(block);
        std::free(block);
    }

    inline static long sFailAt = 0;
    inline static long sAllocations = 0;
    inline static bool sFailed = false;
    KMemoryHooks mPrevious;
};

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KALLOCATIONTRACKER_H
