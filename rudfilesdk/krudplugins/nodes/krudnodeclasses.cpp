// The built-in class rows of nodes and node attributes.

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Ties the node class and its attribute base to their parent class, names and allocators; parents
// are given by address, so their ids are not read while the table is built.
const KRudBuiltInClassRow kNodeClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(50, KRudNode, &KRudTakeNodeContainer::ClassId, "Model", nullptr,
                           "Model::", KRudAllocateObject<KRudNode>),
    KRUD_BUILTIN_CLASS_ROW(58, KRudNodeAttribute, &KRudTakeNodeContainer::ClassId,
                           "NodeAttribute", nullptr, "NodeAttribute::",
                           KRudAllocateObject<KRudNodeAttribute>),
};

// Constructed during static initialization, with the count taken from the array (two rows now), so
// an added row needs no edit here.
const KRudBuiltInClassRows kNodeRows(kNodeClasses, int(sizeof kNodeClasses / sizeof *kNodeClasses));

}  // namespace

}  // namespace rudsdk_20102
