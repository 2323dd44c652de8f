/*
 * Implements a NURBS curve: control points in the geometry base, one knot vector here. The knot
 * count is computed by the surface parameters' shared rule from point count, order and form, so
 * all three must be set before the knots are sized.
 */
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"

#include <cmath>

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbsparameters.h"

namespace rudsdk_20102 {

KRudClassId KRudNurbsCurve::ClassId;

KRudNurbsCurve::KRudNurbsCurve(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudNurbsCurve::~KRudNurbsCurve() = default;

void KRudNurbsCurve::Destruct(bool recursive, bool dependents)
{
    mKnots.Clear();
    mOrder = -1;
    KRudGeometry::Destruct(recursive, dependents);
}

int KRudNurbsCurve::GetKnotCount() const
{
    // The surface types number the same three forms from the other end.
    return KRudNurbsParameters::KnotCount(GetControlPointsCount(), mOrder, KRudNurbsParameters::eOPEN - mForm);
}

bool KRudNurbsCurve::InitControlPoints(int count, EForm form)
{
    mForm = form;
    // The points are made before the knots because GetKnotCount reads the current point count.
    KRudGeometry::InitControlPoints(count);
    const int knots = GetKnotCount();
    mKnots.Clear();
    // No knots is a success: 0 points with the unset order -1 come out as -1, which KnotCount
    // turns into 0.
    return knots == 0 || mKnots.SetCount(knots);
}

bool KRudNurbsCurve::IsRational() const
{
    const KRudVector4* points = GetControlPoints();
    for (int i = 0; i < GetControlPointsCount(); ++i) {
        // The tolerance keeps rounding noise in w from making a curve rational.
        if (std::fabs(points[i][3] - 1.0) > 1e-6) return true;
    }
    return false;
}

KRudNurbsCurve& KRudNurbsCurve::operator=(const KRudNurbsCurve& other)
{
    if (&other == this) return *this;
    // Copied ahead of InitControlPoints, which sizes the knots by this order.
    mOrder = other.mOrder;
    mDimension = other.mDimension;
    InitControlPoints(other.GetControlPointsCount(), other.mForm);
    mKnots.CopyFrom(other.mKnots);
    KRudGeometry::operator=(other);
    return *this;
}

KRudObject* KRudNurbsCurve::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy(*this, container, cloneType);
}

KRudNurbsCurve* KRudNurbsCurve::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudNurbsCurve::GetAttributeType() const
{
    return eNURBS_CURVE;
}

KString KRudNurbsCurve::GetTypeName() const
{
    return KString("NurbsCurve");
}

}  // namespace rudsdk_20102
