#ifndef TESTS_OBJECTMODEL_KRUDLIVEOBJECTS_H
#define TESTS_OBJECTMODEL_KRUDLIVEOBJECTS_H

// Test helper: how many objects of all classes are alive in the process,
// to show that what an operation makes for itself it also destroys.

#include "rudfilesdk/objectmodel/krudclassregistry.h"

namespace rudsdk_20102 {

inline int KRudLiveObjectCount()
{
    int live = 0;
    for (KRudClassId id = KRudClassRegistry::GetNextClassId(KRudClassId()); id.IsValid();
         id = KRudClassRegistry::GetNextClassId(id))
        live += id.GetInstanceCount();
    return live;
}

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KRUDLIVEOBJECTS_H
