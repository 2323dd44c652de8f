#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSCURVE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSCURVE_H

// KRudNurbsCurve: a NURBS curve, its control points those of the geometry
// (w is the rational weight) with one knot vector.
//
// Forms: 0 open, 1 closed, 2 periodic ("Open", "Closed", "Periodic" in
// files), numbered the other way round from the surface types of
// KRudNurbsParameters. With n control points and order k the curve has
// n + k knots when open, n + k + 1 when closed and n + 2k - 1 when
// periodic; a count that comes out negative (the order is -1 until set)
// gives an empty knot vector.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudNurbsCurve : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudNurbsCurve)

public:
    enum EForm { eOPEN = 0, eCLOSED = 1, ePERIODIC = 2 };

    using KRudGeometry::InitControlPoints;
    // Stores the form, makes count zero points and sizes the knot vector by
    // the current order (zero knots). Set the order first. False when the
    // knots cannot be allocated.
    bool InitControlPoints(int count, EForm form);

    // By the rule above from the current control points, order and form.
    int GetKnotCount() const;
    // The knots sized by the last InitControlPoints; null when empty.
    double* GetKnotVector() const { return const_cast<double*>(mKnots.GetArray()); }

    void SetOrder(int order) { mOrder = order; }
    int GetOrder() const { return mOrder; }
    // "Dimension": 3 unless set.
    void SetDimension(int dimension) { mDimension = dimension; }
    int GetDimension() const { return mDimension; }
    EForm GetForm() const { return mForm; }

    // True when some control point's w differs from 1 by more than 1e-6.
    bool IsRational() const;
    // The "Rational" flag as a file gave it; true unless set.
    void SetRational(bool rational) { mRational = rational; }
    bool GetRational() const { return mRational; }

    // Other's order, dimension, form, points and knots, then the geometry's
    // copies; the rational flag stays.
    KRudNurbsCurve& operator=(const KRudNurbsCurve& other);
    // Type 1: an instance of this curve, type 2: a new one; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudNurbsCurve.
    KRudNurbsCurve* TypedClone(KRudObject* container, int cloneType) const;
    // eNURBS_CURVE, "NurbsCurve".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudNurbsCurve(KRudObjectRegistrar* manager, const char* name);
    ~KRudNurbsCurve() override;

    // Frees the knots, order back to -1, then the geometry's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    bool mRational = true;
    KArrayTemplate<double> mKnots;
    EForm mForm = eOPEN;
    int mOrder = -1;
    int mDimension = 3;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSCURVE_H
