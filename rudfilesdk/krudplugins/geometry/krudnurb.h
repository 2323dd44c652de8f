#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURB_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURB_H

// KRudNurb: a NURBS surface in the form the files call "Nurb". Its control
// points (those of the geometry) form a U count x V count grid, point
// (u, v) at index v x U count + u; the orders, steps, types, knot vectors
// and flags are those of KRudNurbsParameters. Beside them it keeps one
// multiplicity per control point along each direction (all 1 when made).
//
// Building: SetOrder first, then InitControlPoints, then the points, knots
// and multiplicities, and SetStep: a tessellation takes that many steps
// between control points, and a new surface's steps of 0 tessellate to no
// triangle (the mesh writers leave such a surface out, with a warning).

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbsparameters.h"

namespace rudsdk_20102 {

class KRudNurb : public KRudGeometry, public KRudNurbsParameters {
    KRUD_OBJECT_DECLARE(KRudNurb)

public:
    using KRudGeometry::InitControlPoints;
    // uCount x vCount zero points, the counts and types stored, both knot
    // vectors sized by the current orders and both multiplicity vectors
    // filled with ones. False, with nothing changed, for a negative count
    // or a grid of more than INT_MAX points; false too when the vectors
    // cannot be allocated.
    bool InitControlPoints(int uCount, int uType, int vCount, int vType);

    // U count and V count ints; null when empty.
    int* GetUMultiplicityVector() const { return const_cast<int*>(mUMultiplicity.GetArray()); }
    int* GetVMultiplicityVector() const { return const_cast<int*>(mVMultiplicity.GetArray()); }

    // Other's flags, surface mode, orders, steps, grid, knots and
    // multiplicities, then the geometry's copies.
    KRudNurb& operator=(const KRudNurb& other);
    // Type 1: an instance of this surface, type 2: a new one; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudNurb.
    KRudNurb* TypedClone(KRudObject* container, int cloneType) const;
    // eNURB, "Nurb".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudNurb(KRudObjectRegistrar* manager, const char* name);
    ~KRudNurb() override;

    // Reset, then the geometry's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    // The parameters' reset and the multiplicities freed.
    void Reset();

    KArrayTemplate<int> mUMultiplicity;
    KArrayTemplate<int> mVMultiplicity;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURB_H
