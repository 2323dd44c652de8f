#ifndef TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H
#define TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H

// Records the largest single request made through the allocation hooks
// while one of these lives, and counts the requests of at least a given
// size: readers must not size memory by counts that the file's bytes do
// not back, nor copy what they can hand over.

#include <cstdint>
#include <cstdlib>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

class KLargestRequest {
public:
    // Requests of at least counted bytes are counted (Counted).
    explicit KLargestRequest(size_t counted = SIZE_MAX)
    {
        Largest() = 0;
        Counted() = 0;
        CountedFrom() = counted;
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
    static int& Counted()
    {
        static int counted = 0;
        return counted;
    }

private:
    static size_t& CountedFrom()
    {
        static size_t from = SIZE_MAX;
        return from;
    }
    static void Note(size_t size)
    {
        Largest() = size > Largest() ? size : Largest();
        Counted() += size >= CountedFrom() ? 1 : 0;
    }
    static void* Malloc(size_t size) { Note(size); return malloc(size); }
    static void* Calloc(size_t count, size_t size) { Note(count * size); return calloc(count, size); }
    static void* Realloc(void* block, size_t size) { Note(size); return realloc(block, size); }
    static void Free(void* block) { free(block); }
    KMemoryHooks mPrevious;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KLARGESTREQUEST_H
