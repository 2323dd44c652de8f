// The built-in class rows of the layer container, the geometries and the
// deformer bases.

#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// The parent of a row is given as the address of its ClassId, so building the table does not need
// that id's value yet. Within the table a parent stands before the classes derived from it: 79
// before 80, 80 before 81 and 82, 82 before 83.
const KRudBuiltInClassRow kGeometryClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(52, KRudDeformer, &KRudTakeNodeContainer::ClassId, "Deformer", nullptr, "Deformer::",
                           KRudAllocateObject<KRudDeformer>),
    KRUD_BUILTIN_CLASS_ROW(53, KRudSubDeformer, &KRudTakeNodeContainer::ClassId, "SubDeformer", nullptr,
                           "SubDeformer::", KRudAllocateObject<KRudSubDeformer>),
    KRUD_BUILTIN_CLASS_ROW(79, KRudLayerContainer, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudLayerContainer>),
    KRUD_BUILTIN_CLASS_ROW(80, KRudGeometryBase, &KRudLayerContainer::ClassId, "Geometry", nullptr, "Geometry::",
                           KRudAllocateObject<KRudGeometryBase>),
    KRUD_BUILTIN_CLASS_ROW(81, KRudShape, &KRudGeometryBase::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudShape>),
    KRUD_BUILTIN_CLASS_ROW(82, KRudGeometry, &KRudGeometryBase::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudGeometry>),
    KRUD_BUILTIN_CLASS_ROW(83, KRudMesh, &KRudGeometry::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudMesh>),
};

// The row count comes from the array's own size, seven here, so a row added above is counted
// without a change on this line. The array has to stand before this object, because static objects
// of one source file are initialised in the order they are defined.
const KRudBuiltInClassRows kGeometryRows(kGeometryClasses,
                                         int(sizeof kGeometryClasses / sizeof *kGeometryClasses));

}  // namespace

}  // namespace rudsdk_20102
