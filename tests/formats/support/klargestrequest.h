#ifndef TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H
#define TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H

// Records the largest single request made through the allocation hooks
// while one of these lives: readers must not size memory by counts that
// the file's bytes do not back.

#include <cstdlib>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

class KLargestRequest {
public:
    KLargestRequest()
    {
        Largest() = 0;
        mPrevious = KSetMemoryHooks({&Malloc, &Calloc, &Realloc, &Free, nullptr});
    }
    ~KLargestRequest() { KSetMemoryHooks(mPrevious); }
    KLargestRequest(const KLargestRequest&) = delete;
    KLargestRequest& operator=(const KLargestRequest&) = delete;

    static size_t& Largest()
    {
        static size_t largest = 0;
        return largest;
    }

private:
    static void Note(size_t size) { Largest() = size > Largest() ? size : Largest(); }
    static void* Malloc(size_t size) { Note(size); return malloc(size); }
    static void* Calloc(size_t count, size_t size) { Note(count * size); return calloc(count, size); }
    static void* Realloc(void* block, size_t size) { Note(size); return realloc(block, size); }
    static void Free(void* block) { free(block); }
    KMemoryHooks mPrevious;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H
