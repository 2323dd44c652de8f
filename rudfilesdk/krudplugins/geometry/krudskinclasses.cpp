// The built-in class rows of skins, clusters and weighted maps.

#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Each row ties a class to its parent's id and to the function that allocates it. The parent's id
// is given by address, so the table does not depend on when that id receives its value.
const KRudBuiltInClassRow kSkinClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(4, KRudGeometryWeightedMap, &KRudObject::ClassId, "GeometryWeightedMap", nullptr,
                           "GeometryWeightedMap::", KRudAllocateObject<KRudGeometryWeightedMap>),
    KRUD_BUILTIN_CLASS_ROW(59, KRudSkin, &KRudDeformer::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudSkin>),
    KRUD_BUILTIN_CLASS_ROW(61, KRudCluster, &KRudSubDeformer::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudCluster>),
};

// The count follows from the array size, so a new row needs no other change.
const KRudBuiltInClassRows kSkinRows(kSkinClasses, int(sizeof kSkinClasses / sizeof *kSkinClasses));

}  // namespace

}  // namespace rudsdk_20102
