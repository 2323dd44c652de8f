#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDBOUNDARY_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDBOUNDARY_H

// KRudBoundary: a closed trimming loop made of NURBS curves: the
// KRudNurbsCurve objects connected to it as sources, in connection order.
// Its property "OuterBoundary" (Bool, false when made) tells the outer
// boundary of a region of a KRudTrimNurbsSurface from the holes cut in it.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudNurbsCurve;

class KRudBoundary : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudBoundary)

public:
    int GetCurveCount() const;
    // Null outside 0..GetCurveCount() - 1.
    KRudNurbsCurve* GetCurve(int index) const;

    // Type 1: an instance of this boundary, type 2: a new one; both get
    // clones of this boundary's curves in place of their own, then the
    // geometry's copies. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudBoundary.
    KRudBoundary* TypedClone(KRudObject* container, int cloneType) const;
    // eBOUNDARY, "Boundary".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

    // The take-node container's construction, then "OuterBoundary".
    bool Construct(KRudObject* source) override;

protected:
    KRudBoundary(KRudObjectRegistrar* manager, const char* name);
    ~KRudBoundary() override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDBOUNDARY_H
