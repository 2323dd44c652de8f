/*
 * Creates and destroys heap values whose type is known only by a runtime code, with
 * KRudVisitStorage turning the code into a C++ type.
 */
#include "rudfilesdk/objectmodel/krudtypes.h"

#include <new>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/krudtypestorage.h"

namespace rudsdk_20102 {

void* KRudTypeAllocate(int code)
{
    void* value = nullptr;
    KRudVisitStorage(code, [&value](auto tag) {
        using T = typename decltype(tag)::Type;
        void* block = KMalloc(sizeof(T));
        // Value-initialised: numbers and plain records start at zero.
        if (block) value = new (block) T();
    });
    return value;
}

bool KRudTypeDeallocate(int code, void* value)
{
    return KRudVisitStorage(code, [value](auto tag) {
        using T = typename decltype(tag)::Type;
        // Leaves the visitor only, so a known code with a null value still gives true.
        if (!value) return;
        static_cast<T*>(value)->~T();
        KFree(value);
    });
}

}  // namespace rudsdk_20102
