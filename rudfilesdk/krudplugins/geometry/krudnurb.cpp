/*
 * Implements a NURBS surface whose points live in the geometry base, whose knots and settings live
 * in the parameters base, and whose multiplicities are its own. InitControlPoints sizes all three
 * together, and assignment reuses it before copying values in.
 */
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"

namespace rudsdk_20102 {

KRudClassId KRudNurb::ClassId;

namespace {

// count ones; empty for count 0.
bool FillOnes(KArrayTemplate<int>& multiplicity, int count)
{
    multiplicity.Clear();
    // An empty direction counts as success without asking for an allocation.
    if (count == 0) return true;
    if (!multiplicity.SetCount(count)) return false;
    for (int& entry : multiplicity) entry = 1;
    return true;
}

}  // namespace

KRudNurb::KRudNurb(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudNurb::~KRudNurb() = default;

void KRudNurb::Reset()
{
    ResetParameters();
    mUMultiplicity.Clear();
    mVMultiplicity.Clear();
}

void KRudNurb::Destruct(bool recursive, bool dependents)
{
    Reset();
    KRudGeometry::Destruct(recursive, dependents);
}

bool KRudNurb::InitControlPoints(int uCount, int uType, int vCount, int vType)
{
    int points = 0;
    if (!KRudGridPointCount(uCount, vCount, points)) return false;
    KRudGeometry::InitControlPoints(points);
    const bool knots = InitGrid(uCount, uType, vCount, vType);
    // Each result is kept in its own variable so that one failure does not skip sizing the other
    // vectors.
    const bool u = FillOnes(mUMultiplicity, uCount);
    const bool v = FillOnes(mVMultiplicity, vCount);
    // The base call's result is not used, so the point count is compared to learn whether the
    // points were made.
    return knots && u && v && GetControlPointsCount() == points;
}

KRudNurb& KRudNurb::operator=(const KRudNurb& other)
{
    // Without this test Reset would free the very knots and multiplicities about to be copied.
    if (&other == this) return *this;
    Reset();
    // Orders must be in place before InitControlPoints sizes the knots: 4 open points of order 4
    // need 8 knots, but with the order 0 left by Reset only 4.
    CopySettings(other);
    InitControlPoints(other.GetUCount(), other.GetUType(), other.GetVCount(), other.GetVType());
    CopyKnots(other);
    mUMultiplicity.CopyFrom(other.mUMultiplicity);
    mVMultiplicity.CopyFrom(other.mVMultiplicity);
    // Comes after InitControlPoints, which makes zero points and would wipe values copied earlier.
    KRudGeometry::operator=(other);
    return *this;
}

KRudObject* KRudNurb::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy(*this, container, cloneType);
}

KRudNurb* KRudNurb::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudNurb::GetAttributeType() const
{
    return eNURB;
}

KString KRudNurb::GetTypeName() const
{
    return KString("Nurb");
}

}  // namespace rudsdk_20102
