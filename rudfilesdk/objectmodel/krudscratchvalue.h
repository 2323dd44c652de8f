#ifndef RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H
#define RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H

// A temporary value of one ERudType, value-initialised as KRudTypeAllocate
// makes it, destroyed when it goes out of scope. Null storage for the
// undefined type. Values compared on every checked property write are
// made in place rather than on the heap.

#include <cstddef>

#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudScratchValue {
public:
    explicit KRudScratchValue(int type);
    ~KRudScratchValue();
    KRudScratchValue(const KRudScratchValue&) = delete;
    KRudScratchValue& operator=(const KRudScratchValue&) = delete;

    void* Get() const { return mStorage; }

private:
    int mType;
    void* mStorage = nullptr;
    // Room for every storage type up to a 4 x 4 matrix.
    alignas(std::max_align_t) unsigned char mInPlace[128];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H
