// The built-in class rows of the small node attributes (null, marker,
// skeleton, optical reference, LOD group) and of the generic node.

#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Ties six classes to their parent classes and allocators in one table, which the object after it
// hands over as a whole. Each row gives the parent as the address of its ClassId, not as a value
// read here, and a KRudAllocateObject instance for the row's own class, so the two class names in
// a row must agree. Only the generic node's row passes strings; the others pass null there.
const KRudBuiltInClassRow kSmallAttributeClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(51, KRudGenericNode, &KRudTakeNodeContainer::ClassId, "GenericNode",
                           nullptr, "", KRudAllocateObject<KRudGenericNode>),
    KRUD_BUILTIN_CLASS_ROW(70, KRudLodGroup, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudLodGroup>),
    KRUD_BUILTIN_CLASS_ROW(71, KRudNull, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudNull>),
    KRUD_BUILTIN_CLASS_ROW(72, KRudMarker, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudMarker>),
    KRUD_BUILTIN_CLASS_ROW(77, KRudSkeleton, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudSkeleton>),
    KRUD_BUILTIN_CLASS_ROW(78, KRudOpticalReference, &KRudNodeAttribute::ClassId, nullptr, nullptr,
                           nullptr, KRudAllocateObject<KRudOpticalReference>),
};

// Nothing else here refers to this object: constructing it is what passes the rows on. The count
// comes from the array's size, 6 now, so an added row is included without another edit.
const KRudBuiltInClassRows kSmallAttributeRows(
    kSmallAttributeClasses, int(sizeof kSmallAttributeClasses / sizeof *kSmallAttributeClasses));

}  // namespace

}  // namespace rudsdk_20102
