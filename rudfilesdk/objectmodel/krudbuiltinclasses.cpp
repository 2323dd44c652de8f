#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"

namespace rudsdk_20102 {

namespace {

struct ClassRow {
    KRudClassId* mClassId;      // the class's static handle; null: found by name only
    const char* mName;
    const KRudClassId* mParent;  // null for a root class
    const char* mRudType;       // null: files never name the class
    const char* mRudSubType;    // null: none
    const char* mPrefix;        // null: none set ("" is set explicitly)
    KRudCreateFunction mCreate;  // null: an ancestor's allocator serves
};

#define KRUD_CLASS_ROW(Class, Parent, RudType, RudSubType, Prefix, Create) \
    {&Class::ClassId, #Class, Parent, RudType, RudSubType, Prefix, Create}
#define KRUD_OWN(Class) KRudAllocateObject<Class>

// Later classes add their rows at their place in this order; a row's
// parent is always registered above it.
const ClassRow kBuiltInClasses[] = {
    //             Class        Parent   RUD type  sub-type  prefix   create
    KRUD_CLASS_ROW(KRudObject, nullptr, "Object", "",       nullptr, KRUD_OWN(KRudObject)),
    KRUD_CLASS_ROW(KRudObjectMetaData, &KRudObject::ClassId, "ObjectMetaData", nullptr,
                   "ObjectMetaData::", KRUD_OWN(KRudObjectMetaData)),
};

#undef KRUD_CLASS_ROW
#undef KRUD_OWN

}  // namespace

bool KRudRegisterBuiltInClasses(KRudClassRegistry& registry)
{
    for (const ClassRow& row : kBuiltInClasses) {
        const KRudClassId parent = row.mParent ? *row.mParent : KRudClassId();
        KRudClassId id =
            registry.RegisterClass(row.mName, parent, row.mCreate, row.mRudType, row.mRudSubType);
        if (row.mClassId)
            *row.mClassId = id;
        if (row.mPrefix)
            id.SetObjectTypePrefix(row.mPrefix);
    }
    return true;
}

}  // namespace rudsdk_20102
