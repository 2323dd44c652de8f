#ifndef TESTS_BASE_KMEMORY_TEST_HOOKS_H
#define TESTS_BASE_KMEMORY_TEST_HOOKS_H

// Allocation hooks for tests: count every call, remember the last size
// asked for, and fail allocations on request. Installed for the lifetime of
// one KCountingHooks object; blocks are still served by the C runtime, so
// blocks may cross the installation boundary in either direction.

#include <cstdlib>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

class KCountingHooks {
public:
    KCountingHooks() {
        Reset();
        mPrevious = KSetMemoryHooks({&Malloc, &Calloc, &Realloc, &Free, nullptr});
    }
    ~KCountingHooks() { KSetMemoryHooks(mPrevious); }
    KCountingHooks(const KCountingHooks&) = delete;
    KCountingHooks& operator=(const KCountingHooks&) = delete;

    static void Reset() {
        sMallocs = sCallocs = sReallocs = sFrees = 0;
        sLastSize = 0;
        sFail = false;
    }

    inline static int sMallocs = 0;
    inline static int sCallocs = 0;
    inline static int sReallocs = 0;
    inline static int sFrees = 0;
    inline static size_t sLastSize = 0;
    // While set, every allocation returns null.
    inline static bool sFail = false;

private:
    static void* Malloc(size_t size) {
        ++sMallocs;
        sLastSize = size;
        return sFail ? nullptr : std::malloc(size);
    }
    static void* Calloc(size_t count, size_t size) {
        ++sCallocs;
        sLastSize = count * size;
        return sFail ? nullptr : std::calloc(count, size);
    }
    static void* Realloc(void* block, size_t size) {
        ++sReallocs;
        sLastSize = size;
        return sFail ? nullptr : std::realloc(block, size);
    }
    static void Free(void* block) {
        ++sFrees;
        std::free(block);
    }

    KMemoryHooks mPrevious;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KMEMORY_TEST_HOOKS_H
