// The built-in class rows of selection sets and nodes, exclusive
// collections and display layers.

#include "rudfilesdk/krudplugins/documents/kruddisplaylayer.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

const KRudBuiltInClassRow kSelectionClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(39, KRudCollectionExclusive, &KRudCollection::ClassId, "CollectionExclusive",
                           nullptr, "CollectionExclusive::", KRUD_OWN(KRudCollectionExclusive)),
    // Files store a selection set as a collection, so the RUD-type index
    // keeps KRudCollection for that name.
    KRUD_BUILTIN_CLASS_ROW(45, KRudSelectionSet, &KRudCollection::ClassId, "Collection", nullptr,
                           "SelectionSet::", KRUD_OWN(KRudSelectionSet)),
    KRUD_BUILTIN_CLASS_ROW(46, KRudSelectionNode, &KRudObject::ClassId, "SelectionNode", nullptr,
                           "SelectionNode::", KRUD_OWN(KRudSelectionNode)),
    KRUD_BUILTIN_CLASS_ROW(47, KRudDisplayLayer, &KRudCollectionExclusive::ClassId, "CollectionExclusive",
                           "DisplayLayer", "DisplayLayer::", KRUD_OWN(KRudDisplayLayer)),
};

#undef KRUD_OWN

const KRudBuiltInClassRows kSelectionRows(kSelectionClasses,
                                          int(sizeof kSelectionClasses / sizeof *kSelectionClasses));

}  // namespace

}  // namespace rudsdk_20102
