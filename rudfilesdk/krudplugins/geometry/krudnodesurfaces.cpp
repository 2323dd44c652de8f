// KRudNode: the typed getters of the patch, NURBS and subdivision
// geometries, found as the mesh is (the default attribute must be a
// geometry; then the first connected attribute of the type).

#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

KRudNurb* KRudNode::GetNurb() const
{
    return KRudCast<KRudNurb>(GetGeometryAttributeOfType(KRudNodeAttribute::eNURB));
}

KRudPatch* KRudNode::GetPatch() const
{
    return KRudCast<KRudPatch>(GetGeometryAttributeOfType(KRudNodeAttribute::ePATCH));
}

KRudNurbsCurve* KRudNode::GetNurbsCurve() const
{
    return KRudCast<KRudNurbsCurve>(GetGeometryAttributeOfType(KRudNodeAttribute::eNURBS_CURVE));
}

KRudNurbsSurface* KRudNode::GetNurbsSurface() const
{
    return KRudCast<KRudNurbsSurface>(GetGeometryAttributeOfType(KRudNodeAttribute::eNURBS_SURFACE));
}

KRudSubdiv* KRudNode::GetSubdiv() const
{
    return KRudCast<KRudSubdiv>(GetGeometryAttributeOfType(KRudNodeAttribute::eSUBDIV));
}

}  // namespace rudsdk_20102
