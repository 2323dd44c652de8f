#ifndef TESTS_FORMATS_SUPPORT_KALLOCATIONFAILURE_H
#define TESTS_FORMATS_SUPPORT_KALLOCATIONFAILURE_H

// Memory that runs out, for tests: a program that uses KAllocationFailure
// takes this library's operator new, which counts its allocations while a
// KAllocationFailure lives and makes the chosen one throw std::bad_alloc.
// Non-throwing new is not counted: its callers cope with null, and no
// exception is at stake.

namespace rudsdk_20102 {

class KAllocationFailure {
public:
    // failing: the allocation that fails, from 1; 0 for none.
    explicit KAllocationFailure(long failing);
    ~KAllocationFailure();
    KAllocationFailure(const KAllocationFailure&) = delete;
    KAllocationFailure& operator=(const KAllocationFailure&) = delete;

    // The allocations made so far, the failing one included.
    long GetCount() const;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KALLOCATIONFAILURE_H
