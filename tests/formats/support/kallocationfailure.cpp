#include "tests/formats/support/kallocationfailure.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations through operator new since a KAllocationFailure was made,
// and the one of them that fails (from 1; 0 for none).
bool sCounting = false;
long sAllocations = 0;
long sFailing = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (sCounting && ++sAllocations == sFailing)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace rudsdk_20102 {

KAllocationFailure::KAllocationFailure(long failing)
{
    sAllocations = 0;
    sFailing = failing;
    sCounting = true;
}

KAllocationFailure::~KAllocationFailure() { sCounting = false; }

long KAllocationFailure::GetCount() const { return sAllocations; }

}  // namespace rudsdk_20102
