// The built-in class rows of caches and vertex cache deformers.

#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Parents are given by the address of their ClassId, not its value, so the table does not depend
// on those ids being set up first.
const KRudBuiltInClassRow kCacheClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(10, KRudCache, &KRudObject::ClassId, "Cache", nullptr, "Cache::",
                           KRudAllocateObject<KRudCache>),
    KRUD_BUILTIN_CLASS_ROW(60, KRudVertexCacheDeformer, &KRudDeformer::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudVertexCacheDeformer>),
};

// The row count comes from the array's size, 2 here, so it follows when a row is added.
const KRudBuiltInClassRows kCacheRows(kCacheClasses, int(sizeof kCacheClasses / sizeof *kCacheClasses));

}  // namespace

}  // namespace rudsdk_20102
