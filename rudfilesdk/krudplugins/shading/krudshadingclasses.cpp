// The shading classes' rows in the built-in class list.

#include "rudfilesdk/krudplugins/shading/krudshadingobject.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

KRudClassId KRudShadingObject::ClassId;
KRudClassId KRudShadingNode::ClassId;

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

const KRudBuiltInClassRow kShadingClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(14, KRudShadingObject, &KRudTakeNodeContainer::ClassId, nullptr,
                           nullptr, nullptr, KRUD_OWN(KRudShadingObject)),
    KRUD_BUILTIN_CLASS_ROW(15, KRudShadingNode, &KRudShadingObject::ClassId, nullptr, nullptr,
                           nullptr, KRUD_OWN(KRudShadingNode)),
    KRUD_BUILTIN_CLASS_ROW(57, KRudSurfaceMaterial, &KRudShadingObject::ClassId, "Material",
                           nullptr, "Material::", KRUD_OWN(KRudSurfaceMaterial)),
    KRUD_BUILTIN_CLASS_ROW(106, KRudSurfaceLambert, &KRudSurfaceMaterial::ClassId, nullptr,
                           nullptr, nullptr, KRUD_OWN(KRudSurfaceLambert)),
    // Registered under its C++ base, so that a Phong material is a Lambert
    // one for KRudCast as it is for the compiler.
    KRUD_BUILTIN_CLASS_ROW(107, KRudSurfacePhong, &KRudSurfaceLambert::ClassId, nullptr,
                           nullptr, nullptr, KRUD_OWN(KRudSurfacePhong)),
};

#undef KRUD_OWN

const KRudBuiltInClassRows kShadingRows(kShadingClasses,
                                        int(sizeof kShadingClasses / sizeof *kShadingClasses));

}  // namespace

}  // namespace rudsdk_20102
