/*
 * Builds a temporary of a type chosen at run time inside the object when it fits, else through
 * KRudTypeAllocate, and destroys it the matching way.
 */
#include "rudfilesdk/objectmodel/krudscratchvalue.h"

#include <new>

#include "rudfilesdk/objectmodel/krudtypestorage.h"

namespace rudsdk_20102 {

namespace {

template <class T>
constexpr bool FitsInPlace(size_t room)
{
    // With 128 bytes of room a 128-byte type still fits, unless it needs stricter alignment than
    // the buffer has.
    return sizeof(T) <= room && alignof(T) <= alignof(std::max_align_t);
}

}  // namespace

KRudScratchValue::KRudScratchValue(int type) : mType(type)
{
    KRudVisitStorage(type, [this](auto tag) {
        using T = typename decltype(tag)::Type;
        if constexpr (FitsInPlace<T>(sizeof(mInPlace)))
            mStorage = new (mInPlace) T();
        else
            mStorage = KRudTypeAllocate(mType);
    });
}

KRudScratchValue::~KRudScratchValue()
{
    // Null storage also differs from the buffer and takes this branch.
    if (mStorage != mInPlace) {
        KRudTypeDeallocate(mType, mStorage);
        return;
    }
    // Placement new took no heap block, so only the destructor runs.
    KRudVisitStorage(mType, [this](auto tag) {
        using T = typename decltype(tag)::Type;
        static_cast<T*>(mStorage)->~T();
    });
}

}  // namespace rudsdk_20102
