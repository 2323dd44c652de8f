// The built-in class rows of the patch, NURBS, trimmed-surface, procedural
// and subdivision geometries.

#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudproceduralgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Only the order number and the class differ between rows. The class also picks the
// KRudAllocateObject instance, so a row cannot pair one class with the allocator of another.
#define KRUD_SURFACE_ROW(Order, Class) \
    KRUD_BUILTIN_CLASS_ROW(Order, Class, &KRudGeometry::ClassId, nullptr, nullptr, nullptr, KRudAllocateObject<Class>)

// The order numbers run from 84 to 91 without a gap or a repeat.
const KRudBuiltInClassRow kSurfaceClasses[] = {
    KRUD_SURFACE_ROW(84, KRudPatch),
    KRUD_SURFACE_ROW(85, KRudNurb),
    KRUD_SURFACE_ROW(86, KRudNurbsSurface),
    KRUD_SURFACE_ROW(87, KRudNurbsCurve),
    KRUD_SURFACE_ROW(88, KRudTrimNurbsSurface),
    KRUD_SURFACE_ROW(89, KRudBoundary),
    KRUD_SURFACE_ROW(90, KRudProceduralGeometry),
    KRUD_SURFACE_ROW(91, KRudSubdiv),
};

#undef KRUD_SURFACE_ROW

// The count is worked out from the array, so a row added to the table is included without a second
// edit here.
const KRudBuiltInClassRows kSurfaceRows(kSurfaceClasses, int(sizeof kSurfaceClasses / sizeof *kSurfaceClasses));

}  // namespace

}  // namespace rudsdk_20102
