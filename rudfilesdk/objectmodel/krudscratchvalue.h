#ifndef RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H
#define RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H

// A temporary value of one ERudType (zeroed by KRudTypeAllocate), freed when
// it goes out of scope. Null storage for the undefined type.

#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudScratchValue {
public:
    explicit KRudScratchValue(int type) : mType(type), mStorage(KRudTypeAllocate(type)) {}
    ~KRudScratchValue() { KRudTypeDeallocate(mType, mStorage); }
    KRudScratchValue(const KRudScratchValue&) = delete;
    KRudScratchValue& operator=(const KRudScratchValue&) = delete;

    void* Get() const { return mStorage; }

private:
    int mType;
    void* mStorage;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSCRATCHVALUE_H
